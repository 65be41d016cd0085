/*
 * Implements the typed value on top of the variant _data, whose alternative index serves as the
 * type tag. Checked accessors compare that tag and go through ThrowType on a mismatch, while Find,
 * AsDate and Size answer with an empty result instead. Indexing and PushBack turn a null into a
 * container, so nested documents can be built from a default Value.
 */
#include "engine/storage/Value.h"

#include "engine/storage/DateTime.h"

#include <charconv>
#include <cmath>
#include <string>

namespace engine
{

double FloatToDouble(float f)
{
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buf[32];
    // For 0.2f the text is "0.2", which reads back as the double 0.2; a plain cast would give
    // about 0.200000003. The text has no terminator, so the parse below stops at res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    const auto back = std::from_chars(buf, res.ptr, d);
    // The shortest float text read as a double and narrowed again is the same float for all
    // but a handful of floats (double rounding); those keep their exact value.
    if (back.ec != std::errc() || static_cast<float>(d) != f) return static_cast<double>(f);
    return d;
}

Value::Value(float f) : _data(FloatToDouble(f)) {}

Value::Value(const DateTime& date) : _data(date.ToString()) {}

// GetType casts the variant index to Type, so the enumerators must stay in the order of the
// alternatives in _data.
const char* Value::TypeName(Type type)
{
    switch (type)
    {
    case Type::Null:
        return "null";
    case Type::Bool:
        return "bool";
    case Type::Int:
        return "int";
    case Type::Float:
        return "float";
    case Type::String:
        return "string";
    case Type::List:
        return "list";
    case Type::Map:
        return "map";
    }
    return "?";
}

void Value::ThrowType(Type wanted) const
{
    throw ValueTypeError(std::string("engine::Value: expected ") + TypeName(wanted) + ", holds " +
                         TypeName());
}

bool Value::AsBool() const
{
    if (!IsBool()) ThrowType(Type::Bool);
    return std::get<bool>(_data);
}

std::int64_t Value::AsInt() const
{
    if (!IsInt()) ThrowType(Type::Int);
    return std::get<std::int64_t>(_data);
}

double Value::AsFloat() const
{
    if (!IsFloat()) ThrowType(Type::Float);
    return std::get<double>(_data);
}

double Value::AsNumber() const
{
    // Ints beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    if (IsInt()) return static_cast<double>(std::get<std::int64_t>(_data));
    if (!IsFloat()) ThrowType(Type::Float);
    return std::get<double>(_data);
}

const std::string& Value::AsString() const
{
    if (!IsString()) ThrowType(Type::String);
    return std::get<std::string>(_data);
}

const Value::List& Value::AsList() const
{
    if (!IsList()) ThrowType(Type::List);
    return std::get<List>(_data);
}

Value::List& Value::AsList()
{
    if (!IsList()) ThrowType(Type::List);
    return std::get<List>(_data);
}

const Value::Map& Value::AsMap() const
{
    if (!IsMap()) ThrowType(Type::Map);
    return std::get<Map>(_data);
}

Value::Map& Value::AsMap()
{
    if (!IsMap()) ThrowType(Type::Map);
    return std::get<Map>(_data);
}

std::optional<DateTime> Value::AsDate() const
{
    if (!IsString()) return std::nullopt;
    return DateTime::Parse(std::get<std::string>(_data));
}

const Value* Value::Find(std::string_view key) const
{
    if (!IsMap()) return nullptr;
    const auto& m = std::get<Map>(_data);
    const auto it = m.find(key);
    // The pointer refers into this value's map; it survives insertions of other keys but not
    // removal of its entry or replacement of the map.
    return it == m.end() ? nullptr : &it->second;
}

Value& Value::operator[](std::string_view key)
{
    if (IsNull()) _data = Map{};
    auto& m = AsMap();
    auto it = m.find(key);
    // A missing key is inserted as null, so on a null v, v["a"]["b"] = 1 makes v a map, then "a" a
    // map, then stores 1 under "b". Use Find to look without inserting.
    if (it == m.end()) it = m.emplace(std::string(key), Value()).first;
    return it->second;
}

// Taking v by value means an element of this same list can be passed: it is copied before the
// vector may reallocate.
void Value::PushBack(Value v)
{
    if (IsNull()) _data = List{};
    AsList().push_back(std::move(v));
}

std::size_t Value::Size() const
{
    if (IsList()) return std::get<List>(_data).size();
    if (IsMap()) return std::get<Map>(_data).size();
    return 0;
}

} // namespace engine
