/*
 * Turns JSON text into Value trees with a recursive-descent parser over a single cursor, and turns
 * Value trees back into text by appending to a string. Parsing goes from ParseDocument to
 * ParseValue, which picks a branch by the first character and recurses through objects and arrays
 * with a depth count; a syntax fault leaves through Fail, which reports the cursor's position.
 * Writing does not validate strings or depth, so CheckStorable has to run before it. That check is
 * a plain yes/no walk, followed by a second walk that builds the path to the fault only when the
 * first one says no.
 */
#include "engine/storage/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace engine::json
{
namespace
{
// Works directly on the caller's characters, so the text must outlive the parser. The text need
// not end in a zero byte, which is why reads are preceded by a test against _end. The cursor _p
// moves backwards only to place an error message.
class Parser
{
public:
    Parser(std::string_view text, int maxDepth)
        : _begin(text.data()), _p(text.data()), _end(text.data() + text.size()), _maxDepth(maxDepth)
    {
    }

    Value ParseDocument()
    {
        // A UTF-8 byte-order mark is skipped. The length is tested first so that a shorter text is
        // not read past its end.
        if (_end - _p >= 3 && static_cast<unsigned char>(_p[0]) == 0xEF &&
            static_cast<unsigned char>(_p[1]) == 0xBB && static_cast<unsigned char>(_p[2]) == 0xBF)
            _p += 3;
        SkipSpace();
        if (_p == _end) Fail("empty document");
        // The root starts from depth 0 and a container adds one on entry, so a root object is
        // level 1 and a lone scalar stays at 0.
        Value v = ParseValue(0);
        SkipSpace();
        if (_p != _end) Fail("unexpected content after the end of the document");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        std::size_t line = 1, column = 1;
        for (const char* q = _begin; q < _p && q < _end; ++q)
        {
            if (*q == '\n')
            {
                ++line;
                column = 1;
            }
            else
                ++column;
        }
        throw JsonError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what,
                        line, column);
    }

    void SkipSpace()
    {
        while (_p < _end && (*_p == ' ' || *_p == '\t' || *_p == '\n' || *_p == '\r'))
            ++_p;
    }

    // depth is the level of the enclosing container; only objects and arrays raise it. The cursor
    // must already be past any white space, and it ends just after the value.
    Value ParseValue(int depth)
    {
        if (_p == _end) Fail("unexpected end of the document");
        switch (*_p)
        {
        case '{':
            return ParseObject(depth + 1);
        case '[':
            return ParseArray(depth + 1);
        case '"':
            return Value(ParseString());
        case 't':
            Literal("true");
            return Value(true);
        case 'f':
            Literal("false");
            return Value(false);
        case 'n':
            Literal("null");
            return Value();
        default:
            // A number can start only with a minus or a digit, so "+1" and ".5" end up as
            // unexpected characters.
            if (*_p == '-' || (*_p >= '0' && *_p <= '9')) return ParseNumber();
            Fail(std::string("unexpected character '") + Printable(*_p) + "'");
        }
    }

    // Gives bytes outside printable ASCII as hex, for example \xC3, so that half of a UTF-8
    // sequence never lands in an error message.
    static std::string Printable(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F) return std::string(1, c);
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", u);
        return buf;
    }

    // Compares only the word's own length. "truex" passes here and fails in the caller, which
    // finds the x where a separator or the end should be.
    void Literal(std::string_view word)
    {
        if (static_cast<std::size_t>(_end - _p) < word.size() || std::string_view(_p, word.size()) != word)
            Fail("invalid literal");
        _p += word.size();
    }

    // Runs before the container's content is parsed, so it also bounds the recursion. With a limit
    // of 3, level 3 passes and level 4 fails.
    void EnterDepth(int depth)
    {
        if (depth > _maxDepth) Fail("nesting deeper than " + std::to_string(_maxDepth) + " levels");
    }

    // Expects the cursor on the opening brace and leaves it after the closing one.
    Value ParseObject(int depth)
    {
        EnterDepth(depth);
        ++_p; // {
        Value::Map map;
        SkipSpace();
        if (_p < _end && *_p == '}')
        {
            ++_p;
            return Value(std::move(map));
        }
        for (;;)
        {
            // After a comma the loop comes back here and insists on a key, so {"a":1,} is
            // rejected. The empty object has to be handled before the loop for the same reason.
            SkipSpace();
            if (_p == _end || *_p != '"') Fail("expected a string key");
            const char* keyAt = _p;
            std::string key = ParseString();
            SkipSpace();
            if (_p == _end || *_p != ':') Fail("expected ':' after a key");
            ++_p;
            SkipSpace();
            Value v = ParseValue(depth);
            auto [it, inserted] = map.try_emplace(std::move(key), std::move(v));
            // A repeated key is an error instead of replacing the first value. The cursor returns
            // to the repeated key's opening quote, otherwise the message would point behind its
            // value.
            if (!inserted)
            {
                _p = keyAt;
                Fail("duplicate key \"" + it->first + "\"");
            }
            SkipSpace();
            if (_p == _end) Fail("unexpected end inside an object");
            if (*_p == ',')
            {
                ++_p;
                continue;
            }
            if (*_p == '}')
            {
                ++_p;
                return Value(std::move(map));
            }
            Fail("expected ',' or '}' in an object");
        }
    }

    Value ParseArray(int depth)
    {
        EnterDepth(depth);
        ++_p; // [
        Value::List list;
        SkipSpace();
        if (_p < _end && *_p == ']')
        {
            ++_p;
            return Value(std::move(list));
        }
        for (;;)
        {
            SkipSpace();
            // A trailing comma as in [1,] brings ParseValue to the closing bracket, which it
            // rejects as an unexpected character.
            list.push_back(ParseValue(depth));
            SkipSpace();
            if (_p == _end) Fail("unexpected end inside a list");
            if (*_p == ',')
            {
                ++_p;
                continue;
            }
            if (*_p == ']')
            {
                ++_p;
                return Value(std::move(list));
            }
            Fail("expected ',' or ']' in a list");
        }
    }

    // Reads exactly four hex digits, shifting in four bits for each: "00e9" gives 0, 0, 0xE, 0xE9.
    // It may return a surrogate half; ParseString sorts those out.
    unsigned Hex4()
    {
        if (_end - _p < 4) Fail("truncated \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = *_p++;
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
            {
                // The digit was already consumed, so step back to report its own position.
                --_p;
                Fail("invalid \\u escape");
            }
        }
        return v;
    }

    // Expects a code point up to 0x10FFFF that is not a surrogate, which ParseString ensures. 0xE9
    // takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
    static void AppendUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp < 0x800)
        {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        else if (cp < 0x10000)
        {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Length of the valid UTF-8 sequence at p (0 when invalid).
    static std::size_t Utf8Length(const unsigned char* p, const unsigned char* end)
    {
        // The first byte is read without a test, so callers must pass a non-empty range.
        const unsigned c = p[0];
        if (c < 0x80) return 1;
        std::size_t n;
        unsigned cp;
        // The lead byte fixes the length and gives the top bits of the code point. A stray
        // continuation byte, or a lead of 0xF8 and above, matches no branch and is invalid.
        if ((c & 0xE0) == 0xC0)
        {
            n = 2;
            cp = c & 0x1F;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            n = 3;
            cp = c & 0x0F;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            n = 4;
            cp = c & 0x07;
        }
        else
            return 0;
        // A sequence cut off by the end of the text is invalid; testing this first keeps the loop
        // inside the range.
        if (static_cast<std::size_t>(end - p) < n) return 0;
        for (std::size_t i = 1; i < n; ++i)
        {
            if ((p[i] & 0xC0) != 0x80) return 0;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) return 0; // overlong
        // Surrogates are not valid in UTF-8 even when the bytes are well formed: ED A0 80 decodes
        // to 0xD800 and is refused here.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
        return n;
    }

public:
    // Static and public so that the storability checks can apply the same UTF-8 rule as the reader
    // without having a parser. An empty string is valid.
    static bool ValidUtf8(std::string_view s)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const auto* end = p + s.size();
        while (p < end)
        {
            const std::size_t n = Utf8Length(p, end);
            if (n == 0) return false;
            p += n;
        }
        return true;
    }

private:
    // Decodes one string, for keys and values alike, with the cursor on the opening quote at entry
    // and after the closing quote on return.
    std::string ParseString()
    {
        ++_p; // opening quote
        std::string out;
        for (;;)
        {
            const char* run = _p;
            // Plain ASCII is collected as a run and appended in one go. The loop stops at whatever
            // needs a decision: a quote, a backslash, a control character, a byte from 0x80 up, or
            // the end.
            while (_p < _end && *_p != '"' && *_p != '\\' && static_cast<unsigned char>(*_p) >= 0x20 &&
                   static_cast<unsigned char>(*_p) < 0x80)
                ++_p;
            out.append(run, static_cast<std::size_t>(_p - run));
            if (_p == _end) Fail("unterminated string");
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"')
            {
                ++_p;
                return out;
            }
            if (c < 0x20) Fail("control character in a string");
            // Multi-byte sequences are checked and copied unchanged, one at a time.
            if (c >= 0x80)
            {
                const std::size_t n = Utf8Length(reinterpret_cast<const unsigned char*>(_p),
                                                 reinterpret_cast<const unsigned char*>(_end));
                if (n == 0) Fail("invalid UTF-8 in a string");
                out.append(_p, n);
                _p += n;
                continue;
            }
            // backslash
            ++_p;
            if (_p == _end) Fail("unterminated string");
            switch (*_p++)
            {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
            {
                unsigned cp = Hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF)
                {
                    if (_end - _p < 6 || _p[0] != '\\' || _p[1] != 'u')
                        Fail("unpaired surrogate in a \\u escape");
                    _p += 2;
                    const unsigned lo = Hex4();
                    if (lo < 0xDC00 || lo > 0xDFFF) Fail("unpaired surrogate in a \\u escape");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                else if (cp >= 0xDC00 && cp <= 0xDFFF)
                    Fail("unpaired surrogate in a \\u escape");
                AppendUtf8(out, cp);
                break;
            }
            default:
                // The switch has already moved past the escape letter; go back so that the error
                // points at it.
                --_p;
                Fail("invalid escape in a string");
            }
        }
    }

    // Walks the JSON number grammar by hand first and converts afterwards, because from_chars
    // alone would not enforce it, for example on leading zeros.
    Value ParseNumber()
    {
        const char* start = _p;
        if (*_p == '-') ++_p;
        if (_p == _end) Fail("invalid number");
        // A leading zero stands alone. In "01" the number ends after the 0, and the 1 then fails
        // in the caller as unexpected content.
        if (*_p == '0')
            ++_p;
        else if (*_p >= '1' && *_p <= '9')
            while (_p < _end && *_p >= '0' && *_p <= '9')
                ++_p;
        else
            Fail("invalid number");
        // The spelling decides the type, not the value: 1 is an int, while 1.0 and 1e0 are floats.
        bool isFloat = false;
        if (_p < _end && *_p == '.')
        {
            isFloat = true;
            ++_p;
            if (_p == _end || *_p < '0' || *_p > '9') Fail("invalid number: digits expected after '.'");
            while (_p < _end && *_p >= '0' && *_p <= '9')
                ++_p;
        }
        if (_p < _end && (*_p == 'e' || *_p == 'E'))
        {
            isFloat = true;
            ++_p;
            if (_p < _end && (*_p == '+' || *_p == '-')) ++_p;
            if (_p == _end || *_p < '0' || *_p > '9') Fail("invalid number: digits expected in the exponent");
            while (_p < _end && *_p >= '0' && *_p <= '9')
                ++_p;
        }
        if (!isFloat)
        {
            std::int64_t i = 0;
            const auto res = std::from_chars(start, _p, i);
            // Besides overflow, this makes sure the conversion used exactly the characters scanned
            // above. The cursor goes back to the number's start for the message.
            if (res.ec != std::errc() || res.ptr != _p)
            {
                _p = start;
                Fail("integer out of the 64-bit range");
            }
            return Value(i);
        }
        double d = 0;
        const auto res = std::from_chars(start, _p, d);
        // A value such as 1e400 is an error here instead of becoming infinity.
        if (res.ec != std::errc() || res.ptr != _p || !std::isfinite(d))
        {
            _p = start;
            Fail("number out of the float range");
        }
        return Value(d);
    }

    // _begin is kept for counting error positions; parsing itself works between _p and _end.
    const char* _begin;
    const char* _p;
    const char* _end;
    int _maxDepth;
};

void WriteDouble(double d, std::string& out)
{
    if (!std::isfinite(d)) throw std::invalid_argument("a float that is not finite has no JSON form");
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, d);
    const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    out += s;
    // to_chars writes 2.0 as "2", which would be read back as an int; the suffix makes it "2.0". A
    // text like 1e+300 already has its exponent and stays as it is.
    if (s.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

// Recurses through lists and maps without counting levels; the depth limit is CheckStorable's
// part.
void WriteValue(const Value& v, std::string& out)
{
    switch (v.GetType())
    {
    case Value::Type::Null:
        out += "null";
        break;
    case Value::Type::Bool:
        out += v.AsBool() ? "true" : "false";
        break;
    case Value::Type::Int:
    {
        // The longest 64-bit integer takes 20 characters with its sign.
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, v.AsInt());
        out.append(buf, res.ptr);
        break;
    }
    case Value::Type::Float:
        WriteDouble(v.AsFloat(), out);
        break;
    case Value::Type::String:
        WriteString(v.AsString(), out);
        break;
    case Value::Type::List:
    {
        out += '[';
        bool first = true;
        for (const Value& e : v.AsList())
        {
            if (!first) out += ',';
            first = false;
            WriteValue(e, out);
        }
        out += ']';
        break;
    }
    case Value::Type::Map:
    {
        out += '{';
        bool first = true;
        for (const auto& [k, e] : v.AsMap())
        {
            if (!first) out += ',';
            first = false;
            WriteString(k, out);
            out += ':';
            WriteValue(e, out);
        }
        out += '}';
        break;
    }
    }
}

// depthLeft is the number of container levels still allowed, and scalars use none. With 1, [1]
// passes, but in [[1]] the inner list meets 0 and fails. This counts levels as the parser does, so
// a value accepted for a limit does not exceed that limit when read back.
bool Storable(const Value& v, int depthLeft)
{
    switch (v.GetType())
    {
    case Value::Type::Float:
        return std::isfinite(v.AsFloat());
    case Value::Type::String:
        return Parser::ValidUtf8(v.AsString());
    case Value::Type::List:
        if (depthLeft <= 0) return false;
        for (const Value& e : v.AsList())
            if (!Storable(e, depthLeft - 1)) return false;
        return true;
    case Value::Type::Map:
        if (depthLeft <= 0) return false;
        for (const auto& [k, e] : v.AsMap())
            if (!Parser::ValidUtf8(k) || !Storable(e, depthLeft - 1)) return false;
        return true;
    default:
        return true;
    }
}

// The slow path of CheckStorable: finds the fault again and names where it is.
void Check(const Value& v, int depthLeft, const std::string& where)
{
    // These tests must stay in step with Storable: if it refuses something that is not caught
    // here, CheckStorable returns without throwing.
    switch (v.GetType())
    {
    case Value::Type::Float:
        if (!std::isfinite(v.AsFloat())) throw std::invalid_argument(where + ": a float that is not finite");
        break;
    case Value::Type::String:
        if (!Parser::ValidUtf8(v.AsString()))
            throw std::invalid_argument(where + ": a string that is not UTF-8");
        break;
    case Value::Type::List:
    {
        if (depthLeft <= 0) throw std::invalid_argument(where + ": nested too deeply");
        std::size_t i = 0;
        // The path grows with each level, so a fault may be reported at value.items[2].
        for (const Value& e : v.AsList())
            Check(e, depthLeft - 1, where + "[" + std::to_string(i++) + "]");
        break;
    }
    case Value::Type::Map:
        if (depthLeft <= 0) throw std::invalid_argument(where + ": nested too deeply");
        for (const auto& [k, e] : v.AsMap())
        {
            // Reported under the map's path, since the key itself cannot be shown as valid text.
            if (!Parser::ValidUtf8(k)) throw std::invalid_argument(where + ": a key that is not UTF-8");
            std::string path = where;
            path += '.';
            path += k;
            Check(e, depthLeft - 1, path);
        }
        break;
    default:
        break;
    }
}
} // namespace

Value Parse(std::string_view text, int maxDepth)
{
    return Parser(text, maxDepth).ParseDocument();
}

// Copies stretches that need no escape in one piece; run marks where the pending stretch begins.
// For a"b the quote at index 1 flushes "a", sets run to 2 and adds the escape, and the last append
// brings the "b". Bytes from 0x80 up are copied unchecked.
void WriteString(std::string_view s, std::string& out)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') [[likely]]
            continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

void Write(const Value& value, std::string& out)
{
    WriteValue(value, out);
}

std::string Write(const Value& value)
{
    std::string out;
    WriteValue(value, out);
    return out;
}

void CheckStorable(const Value& value, int maxDepth)
{
    if (!Storable(value, maxDepth)) Check(value, maxDepth, "value");
}

bool IsValidUtf8(std::string_view s)
{
    return Parser::ValidUtf8(s);
}

} // namespace engine::json
