#pragma once
// Errors of the save library and the preference store. Both kinds name the file's path.
//   SaveFormatError: the file was read but its content cannot be parsed (garbage, empty,
//                    truncated, too large or too deeply nested, wrong header). Recovery
//                    (copy to ".broken", start fresh) is allowed.
//   SaveIoError:     the file cannot be read or written (permission, full disk, a directory
//                    or a symbolic link at the path). Nothing may be deleted because of it.
//   SaveVersionError: a SaveIoError for a file written by a newer format version. It is never
//                    recovered or overwritten; the game names the file and the version and stops.
// Other failures are not SaveErrors: an unstorable value (NaN, invalid UTF-8, nesting too
// deep) is std::invalid_argument, a document over the size limit std::length_error.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine
{

class SaveError : public std::runtime_error
{
public:
    SaveError(const std::filesystem::path& path, const std::string& message)
        : std::runtime_error(message), _path(path)
    {
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

class SaveFormatError : public SaveError
{
public:
    using SaveError::SaveError;
};

class SaveIoError : public SaveError
{
public:
    using SaveError::SaveError;
};

class SaveVersionError : public SaveIoError
{
public:
    SaveVersionError(const std::filesystem::path& path, const std::string& message, long long foundVersion)
        : SaveIoError(path, message), _foundVersion(foundVersion)
    {
    }
    long long FoundVersion() const { return _foundVersion; }

private:
    long long _foundVersion;
};

// A path in quotes, for messages.
inline std::string Quoted(const std::filesystem::path& p)
{
    std::string s;
    s.reserve(p.native().size() + 2);
    s += '\'';
    s += p.native();
    s += '\'';
    return s;
}

// The error for a file of a newer format version than this build reads.
inline SaveVersionError NewerVersionError(const std::filesystem::path& path, long long found, int supported)
{
    return SaveVersionError(path,
                            "Cannot read " + Quoted(path) + ": it is of format version " +
                                std::to_string(found) +
                                ", from a newer version of the game (this build reads up to version " +
                                std::to_string(supported) + "); the file is left as it is",
                            found);
}
} // namespace engine
