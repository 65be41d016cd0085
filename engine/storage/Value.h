#pragma once
// engine::Value: the typed value of the save library (see docs/save-format.md).
//
// A Value is one of null, bool, int (64-bit), float (64-bit double), string, list or
// string-keyed map. Ints and floats are distinct types: a Value built from an int is an int
// and stays one through a save and a load; a float stays a float even when it holds a whole
// number. Dates are strings in the round-trip "o" form (engine::DateTime formats and parses
// them); records are maps of their field names.

#include "engine/storage/DateTime.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine
{

// Thrown when a Value is read as a type it does not hold (AsInt on a string, ...).
class ValueTypeError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class Value
{
public:
    enum class Type
    {
        Null,
        Bool,
        Int,
        Float,
        String,
        List,
        Map
    };

    using List = std::vector<Value>;
    using Map = std::map<std::string, Value, std::less<>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : _data(b) {}
    // Every integer type is an int. An unsigned value above INT64_MAX throws std::out_of_range.
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    Value(T i) : _data(ToInt64(i))
    {
    }
    Value(double d) : _data(d) {}
    // A float is widened through its shortest decimal text, so 0.1f is stored as 0.1 rather
    // than 0.100000001490116; reading it back as float gives the same float (FloatToDouble).
    Value(float f);
    Value(const char* s) : _data(std::string(s)) {}
    Value(std::string s) : _data(std::move(s)) {}
    Value(std::string_view s) : _data(std::string(s)) {}
    Value(List l) : _data(std::move(l)) {}
    Value(Map m) : _data(std::move(m)) {}
    // A date is stored as its round-trip "o" text.
    Value(const DateTime& date);

    static Value MakeList() { return Value(List{}); }
    static Value MakeMap() { return Value(Map{}); }

    Type GetType() const { return static_cast<Type>(_data.index()); }
    static const char* TypeName(Type type);
    const char* TypeName() const { return TypeName(GetType()); }

    bool IsNull() const { return GetType() == Type::Null; }
    bool IsBool() const { return GetType() == Type::Bool; }
    bool IsInt() const { return GetType() == Type::Int; }
    bool IsFloat() const { return GetType() == Type::Float; }
    bool IsNumber() const { return IsInt() || IsFloat(); }
    bool IsString() const { return GetType() == Type::String; }
    bool IsList() const { return GetType() == Type::List; }
    bool IsMap() const { return GetType() == Type::Map; }

    // Strict accessors: throw ValueTypeError unless the value holds exactly that type.
    bool AsBool() const;
    std::int64_t AsInt() const;
    double AsFloat() const;
    const std::string& AsString() const;
    const List& AsList() const;
    List& AsList();
    const Map& AsMap() const;
    Map& AsMap();
    // Lenient: an int or a float as double.
    double AsNumber() const;
    // A string holding a round-trip date; nullopt for any other value or text.
    std::optional<DateTime> AsDate() const;

    // Typed read without throwing: nullopt unless the value holds exactly that type.
    // T may be bool, any integer type (range-checked), float, double, std::string,
    // DateTime, List or Map.
    template <class T> std::optional<T> TryGet() const;

    // Map access. Find returns null when this is not a map or has no such key.
    const Value* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Turns a null value into an empty map first; throws ValueTypeError for other types.
    Value& operator[](std::string_view key);
    // List append; a null value becomes an empty list first.
    void PushBack(Value v);
    // Elements of a list or entries of a map; 0 for other types.
    std::size_t Size() const;

    friend bool operator==(const Value& a, const Value& b) { return a._data == b._data; }

private:
    template <class T> static std::int64_t ToInt64(T i)
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t))
        {
            if (i > static_cast<T>(INT64_MAX))
                throw std::out_of_range("engine::Value: integer above INT64_MAX");
        }
        return static_cast<std::int64_t>(i);
    }
    [[noreturn]] void ThrowType(Type wanted) const;

    std::variant<std::monostate, bool, std::int64_t, double, std::string, List, Map> _data;
};

// Widens a float through its shortest decimal text when that reads back as the same float
// (nearly always), else exactly; so saved floats look like what was set and round-trip.
double FloatToDouble(float f);
// Narrows a double to the nearest float; nullopt when that is not finite (beyond the float
// range after rounding, or not finite to begin with).
inline std::optional<float> DoubleToFloat(double d)
{
    // Doubles below FLT_MAX + half an ulp round to FLT_MAX; from there on to infinity.
    constexpr double limit = 3.4028235677973366e38;
    if (!(d < limit && d > -limit)) return std::nullopt;
    return static_cast<float>(d);
}

template <class T> std::optional<T> Value::TryGet() const
{
    if constexpr (std::is_same_v<T, bool>)
    {
        if (IsBool()) return AsBool();
    }
    else if constexpr (std::is_integral_v<T>)
    {
        if (!IsInt()) return std::nullopt;
        const std::int64_t i = AsInt();
        if constexpr (std::is_unsigned_v<T>)
        {
            if (i < 0) return std::nullopt;
            if (static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return std::nullopt;
        }
        else
        {
            if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) return std::nullopt;
        }
        return static_cast<T>(i);
    }
    else if constexpr (std::is_same_v<T, double>)
    {
        if (IsFloat()) return AsFloat();
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        if (IsFloat()) return DoubleToFloat(AsFloat());
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        if (IsString()) return AsString();
    }
    else if constexpr (std::is_same_v<T, DateTime>)
    {
        return AsDate();
    }
    else if constexpr (std::is_same_v<T, List>)
    {
        if (IsList()) return AsList();
    }
    else if constexpr (std::is_same_v<T, Map>)
    {
        if (IsMap()) return AsMap();
    }
    else
    {
        static_assert(sizeof(T) == 0, "engine::Value::TryGet: unsupported type");
    }
    return std::nullopt;
}

} // namespace engine
