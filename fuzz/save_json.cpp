// The save library's JSON reader and its typed values. Contract: a refusal is a JsonError; a
// parsed value is storable as it is, writes back to text that reads as the same value, and that
// text is the writer's fixed point. Every typed read agrees with the value's type.
#include "engine/storage/DateTime.h"
#include "engine/storage/Json.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <limits>

namespace
{
using engine::Value;

// Works out from the stored 64-bit integer whether T can hold it, then requires TryGet to succeed
// in exactly that case. For 200 the int8_t read must be empty while the uint8_t read must give
// 200; for -1 every unsigned read must be empty.
template <class T> void CheckInteger(const Value& v)
{
    const auto got = v.TryGet<T>();
    if (!v.IsInt())
    {
        FUZZ_REQUIRE(!got, "an integer read of a non-integer");
        return;
    }
    const std::int64_t i = v.AsInt();
    bool fits;
    // The sign is tested before the cast: -1 turned into a uint64_t is the largest value of that
    // type and would seem to fit.
    if constexpr (std::is_unsigned_v<T>)
        fits = i >= 0 && std::uint64_t(i) <= std::uint64_t(std::numeric_limits<T>::max());
    else
        fits = i >= std::numeric_limits<T>::min() && i <= std::numeric_limits<T>::max();
    FUZZ_REQUIRE(got.has_value() == fits, "an integer read range-checked wrongly");
    if (got) FUZZ_REQUIRE(std::int64_t(*got) == i, "an integer read changed the value");
}

void CheckTypedReads(const Value& v, int depth)
{
    CheckInteger<std::int8_t>(v);
    CheckInteger<std::uint8_t>(v);
    CheckInteger<std::int32_t>(v);
    CheckInteger<std::uint32_t>(v);
    CheckInteger<std::int64_t>(v);
    CheckInteger<std::uint64_t>(v);
    FUZZ_REQUIRE(v.TryGet<bool>().has_value() == v.IsBool(), "a bool read");
    FUZZ_REQUIRE(v.TryGet<std::string>().has_value() == v.IsString(), "a string read");
    FUZZ_REQUIRE(v.TryGet<double>().has_value() == v.IsFloat(), "a double read");
    // Whether a float read succeeds is not tied to the value's type here; a result, when there is
    // one, has to be finite.
    if (auto f = v.TryGet<float>()) FUZZ_REQUIRE(std::isfinite(*f), "a float read gave a non-finite float");
    if (v.IsNumber()) FUZZ_REQUIRE(std::isfinite(v.AsNumber()), "a parsed number is not finite");
    // Strings that are no date skip this block.
    if (auto date = v.AsDate())
    {
        // A date read from text formats back to a date that reads the same.
        const Value again(*date);
        FUZZ_REQUIRE(again.AsDate() == date, "a date does not survive its own text: " + v.AsString());
        FUZZ_REQUIRE(engine::DateTime::Parse(date->ToString()) == date, "a date's text reads differently");
    }
    if (v.IsList())
        for (const Value& e : v.AsList())
            CheckTypedReads(e, depth + 1);
    if (v.IsMap())
        for (const auto& [key, e] : v.AsMap())
        {
            // Compares addresses, so Find has to return the very element stored in the map; an
            // equal copy would fail.
            FUZZ_REQUIRE(v.Find(key) == &e, "a map entry cannot be found by its key");
            CheckTypedReads(e, depth + 1);
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Value value;
    try
    {
        value = engine::json::Parse(fuzz::Text(data, size));
    }
    catch (const engine::JsonError& e)
    {
        // Lines and columns count from one, so a zero means the error carries no position.
        FUZZ_REQUIRE(e.Line() >= 1 && e.Column() >= 1, "an error without a place: " + std::string(e.what()));
        return 0;
    }
    try
    {
        engine::json::CheckStorable(value, engine::json::MaxDepth);
    }
    catch (const std::invalid_argument& e)
    {
        fuzz::Fail(__FILE__, __LINE__, std::string("a parsed value is not storable: ") + e.what());
    }
    CheckTypedReads(value, 0);

    const std::string text = engine::json::Write(value);
    Value again;
    try
    {
        again = engine::json::Parse(text);
    }
    catch (const engine::JsonError& e)
    {
        fuzz::Fail(__FILE__, __LINE__, std::string("written text does not read: ") + e.what() + "\n" + text);
    }
    FUZZ_REQUIRE(again == value, "the value changed through a write and a read:\n" + text);
    // Equal values could still be written differently, so the second text is compared as well. The
    // input itself may differ from both, in its spacing for instance.
    FUZZ_REQUIRE(engine::json::Write(again) == text, "writing is not stable:\n" + text);
    return 0;
}
