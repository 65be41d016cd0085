/*
 * Builds one-line JSON records and appends batches of them to a file that rotates by size. Append
 * measures the whole batch first, renames the file if the batch would not fit, and then writes, so
 * a batch is not split between the two files.
 */
#include "services/sdk/JsonLinesFile.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/storage/DateTime.h"

#include <fstream>

namespace services
{
std::string RecordLine(engine::Engine& engine, const std::string& kind, const nlohmann::ordered_json& body)
{
    nlohmann::ordered_json line;
    line["time"] = engine::DateTime::FromTimePoint(engine.Clock().UtcNow()).ToString();
    line["kind"] = kind;
    // The body's fields follow time and kind; a field with one of those names overwrites the value
    // set above.
    for (auto it = body.begin(); it != body.end(); ++it)
        line[it.key()] = it.value();
    // Invalid UTF-8 in a parameter is replaced rather than losing the whole line.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

JsonLinesFile::JsonLinesFile(std::filesystem::path path, std::uintmax_t sizeLimit)
    : _path(std::move(path)), _sizeLimit(sizeLimit)
{
}

std::filesystem::path JsonLinesFile::RotatedPath() const
{
    std::filesystem::path rotated = _path;
    rotated += ".1";
    return rotated;
}

bool JsonLinesFile::Append(const std::vector<std::string>& lines)
{
    if (lines.empty()) return true;
    std::uintmax_t adding = 0;
    for (const std::string& line : lines)
        adding += line.size() + 1;
    std::error_code ec;
    std::filesystem::create_directories(_path.parent_path(), ec);
    const std::uintmax_t size =
        std::filesystem::exists(_path, ec) ? std::filesystem::file_size(_path, ec) : 0;
    // With a limit of 100 and a file of 90 bytes, a batch of 10 still fits and one of 11 rotates.
    // An empty file is not rotated, so a batch above the limit is written whole.
    if (!ec && size > 0 && size + adding > _sizeLimit) std::filesystem::rename(_path, RotatedPath(), ec);

    std::ofstream out(_path, std::ios::app | std::ios::binary);
    for (const std::string& line : lines)
        out << line << '\n';
    out.flush();
    if (!out)
    {
        // Logs the first of a run of failures; a successful write rearms the message.
        if (!_failureLogged)
            engine::Log::Error("Cannot write " + _path.string() + "; its records are dropped");
        _failureLogged = true;
        return false;
    }
    _failureLogged = false;
    return true;
}
} // namespace services
