#pragma once
// An append-only file of JSON lines, as the desktop services keep their records. When a write would take
// the file past its size limit, the file becomes "<name>.1" (replacing an older one) and a new file
// starts, so the two together never hold much more than twice the limit.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine
{
class Engine;
}

namespace services
{
// One record line: {"time": now as UTC round-trip text, "kind": kind, ...the fields of body}.
std::string RecordLine(engine::Engine& engine, const std::string& kind, const nlohmann::ordered_json& body);

class JsonLinesFile
{
public:
    JsonLinesFile(std::filesystem::path path, std::uintmax_t sizeLimit);

    // Appends the lines (each without its newline); a failure is logged once and the lines are dropped.
    bool Append(const std::vector<std::string>& lines);
    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path RotatedPath() const;

private:
    std::filesystem::path _path;
    std::uintmax_t _sizeLimit;
    bool _failureLogged = false;
};
} // namespace services
