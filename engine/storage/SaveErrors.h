#pragma once
// Errors of the save library and the preference store. Both kinds name the file's path.
//   SaveFormatError: the file was read but its content cannot be parsed (garbage, empty,
//                    truncated, too large or too deeply nested, wrong header). Recovery
//                    (copy to ".broken", start fresh) is allowed.
//   SaveIoError:     the file cannot be read or written (permission, full disk, a directory
//                    at the path). Nothing may be deleted because of it.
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
} // namespace engine
