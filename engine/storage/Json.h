#pragma once
// The JSON text of the save library: a strict RFC 8259 reader into engine::Value and a writer
// back (docs/save-format.md).
//   - A number without fraction and exponent is an int (it must fit in 64 bits); one with a
//     fraction or an exponent is a float (it must be finite). The writer always gives a float
//     a '.' or an exponent (2.0, 1e+300), so the type survives.
//   - Strings must be valid UTF-8; \u escapes (with surrogate pairs) are decoded.
//   - Nesting is bounded; duplicate keys in one object, trailing content, a leading byte-order
//     mark excepted, and anything else malformed is a JsonError.

#include "engine/storage/Value.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine
{

class JsonError : public std::runtime_error
{
public:
    JsonError(const std::string& message, std::size_t line, std::size_t column)
        : std::runtime_error(message), _line(line), _column(column)
    {
    }
    std::size_t Line() const { return _line; }
    std::size_t Column() const { return _column; }

private:
    std::size_t _line, _column;
};

namespace json
{
// Deepest nesting of lists and maps the reader accepts (the root object counts as 1).
inline constexpr int MaxDepth = 64;

Value Parse(std::string_view text, int maxDepth = MaxDepth);

// Appends the compact JSON text of a value. Throws std::invalid_argument for a non-finite
// float; strings are written as they are, so check values with CheckStorable first.
void Write(const Value& value, std::string& out);
std::string Write(const Value& value);
void WriteString(std::string_view s, std::string& out);

// Throws std::invalid_argument naming what is wrong when the value cannot be stored: a
// non-finite float, a string or key that is not valid UTF-8, or nesting deeper than maxDepth
// (a scalar is depth 0, a list of scalars depth 1).
void CheckStorable(const Value& value, int maxDepth);
bool IsValidUtf8(std::string_view s);
} // namespace json

} // namespace engine
