#pragma once
// Shared by the fuzz targets: contract checks that stop the fuzzer with a message, a scratch
// folder per process for readers that only take files, and input splitting.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace fuzz
{
// A broken contract is a finding like a crash: libFuzzer saves the input when the process aborts.
[[noreturn]] inline void Fail(const char* file, int line, const std::string& what)
{
    std::fprintf(stderr, "\n%s:%d: contract broken: %s\n", file, line, what.c_str());
    std::abort();
}

#define FUZZ_REQUIRE(cond, what)                                                                             \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond)) ::fuzz::Fail(__FILE__, __LINE__, std::string(#cond) + ": " + (what));                   \
    } while (0)

inline std::string_view Text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The input up to the first NUL byte and what follows it (empty when there is none). Targets that
// read two things (a JSON file and its binary sidecar, several arguments) take them this way.
inline std::pair<std::string_view, std::string_view> SplitAtNul(std::string_view in)
{
    const auto nul = in.find('\0');
    if (nul == std::string_view::npos) return {in, {}};
    return {in.substr(0, nul), in.substr(nul + 1)};
}

// A folder of this process on a memory file system when there is one, removed at exit.
inline const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path path = []
    {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        auto p = base / ("globkins-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(ScratchFolder(), ignored);
            });
        return p;
    }();
    return path;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) Fail(__FILE__, __LINE__, "cannot write the scratch file " + file.string());
}
} // namespace fuzz
