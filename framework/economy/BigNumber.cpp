/*
 * Implements amounts held as a float mantissa times 1000 to an integer power, together with their
 * display text. Arithmetic normalises the left operand, computes in double in an Apply method and
 * hands mantissa and power to SetResult, which saturates or rounds to float and normalises again.
 * Formatting is deferred: changes mark _textState, and ToString builds the text when asked.
 * Operators == and >= round amounts at power 0 to whole numbers, while Equals and GetHashCode use
 * the stored fields.
 */
#include "framework/economy/BigNumber.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <ostream>

namespace Tavrin::Gameplay::Base
{
namespace
{
constexpr float FloatMax = std::numeric_limits<float>::max();
// The largest float below 1000: the mantissa of the largest amount.
const float MaxMantissa = std::nextafter(1000.0f, 0.0f);
// At a power this far below 0 any mantissa below 1000 divides down to 0.
constexpr int UnderflowSteps = 20;

// 1000^n (n >= 0) as a float, as the classic NormalizeTo uses it; infinite from 1000^13 on.
float Pow1000f(std::int64_t n)
{
    static constexpr float table[] = {1e0f,  1e3f,  1e6f,  1e9f,  1e12f, 1e15f, 1e18f,
                                      1e21f, 1e24f, 1e27f, 1e30f, 1e33f, 1e36f};
    // The cast folds two bounds into one test: a negative n turns into a huge index and gives
    // infinity as well.
    const auto i = static_cast<std::uint64_t>(n);
    return i < std::size(table) ? table[i] : std::numeric_limits<float>::infinity();
}

// 1000^n in double: exact to the last bit of std::pow, infinite from 1000^103 on.
double Pow1000(std::int64_t n)
{
    // Built once, on the first call. The last entry is 1e306; the next, 1e309, would exceed the
    // double range.
    static const auto table = []
    {
        std::array<double, 103> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = std::pow(10.0, 3.0 * static_cast<double>(i));
        return t;
    }();
    const auto i = static_cast<std::uint64_t>(n);
    return i < table.size() ? table[i] : std::numeric_limits<double>::infinity();
}

// The float's shortest round-trip text.
std::string General(float f)
{
    // Catches -0 too, which to_chars would write as "-0".
    if (f == 0.0f) return "0";
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

// The float's exact value rounded to `decimals` (0 or 2) places, halves away from zero.
std::string Fixed(float f, int decimals)
{
    // A float's 24-bit mantissa times 100 needs at most 31 bits, and a double has 53. So 1.005f,
    // really 1.00499999..., scales to 100.499999... and gives "1.00".
    const double scaled = static_cast<double>(f) * (decimals == 2 ? 100.0 : 1.0); // exact
    double r = std::round(scaled);
    if (r == 0.0) r = 0.0; // no "-0"
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 0);
    std::string digits(buf, res.ptr);
    if (decimals == 0) return digits;
    const bool negative = !digits.empty() && digits[0] == '-';
    std::string body = negative ? digits.substr(1) : digits;
    // Pads so that a digit stands before the point: 0.05 scales to 5, becomes "005" and then
    // "0.05".
    if (body.size() < 3) body.insert(0, 3 - body.size(), '0');
    body.insert(body.size() - 2, 1, '.');
    return negative ? "-" + body : body;
}

float RoundHalfEven(float f)
{
    // In the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(f);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

BigNumber::BigNumber(float value)
{
    if (std::isnan(value) || value < 0.0f) return; // zero
    if (std::isinf(value))
    {
        SaturateMax();
        _textState = TextState::Fixed;
        return;
    }
    _number = value;
    Update();
}

BigNumber BigNumber::Copy(const BigNumber& b)
{
    // Unlike the plain copy constructor, this normalises and drops the source's text, so a stored
    // or general text is replaced by the fixed format. The accurate flag is carried over.
    BigNumber c;
    c._number = b._number;
    c._prefixIndex = b._prefixIndex;
    c._accurate = b._accurate;
    c.Update();
    return c;
}

std::optional<BigNumber> BigNumber::FromStored(float number, int prefixIndex, std::string textFormat)
{
    if (!std::isfinite(number) || prefixIndex > MaxPrefixIndex || prefixIndex < -MaxPrefixIndex)
        return std::nullopt;
    // The fields are kept as given, without normalising: 1500 at power 0 stays so until an
    // operation calls Update. A non-empty text is shown as it stands, even if it differs from the
    // fields.
    BigNumber b;
    b._number = number;
    b._prefixIndex = prefixIndex;
    if (!textFormat.empty())
    {
        b._text = std::move(textFormat);
        b._textState = TextState::Cached;
    }
    return b;
}

// ---------------------------------------------------------------------------------------------
// Normalisation and text

void BigNumber::SaturateMax()
{
    _number = MaxMantissa;
    _prefixIndex = MaxPrefixIndex;
}

void BigNumber::SaturateNegative()
{
    _number = -FloatMax;
    _prefixIndex = 0;
}

// Leaves a mantissa from 1 to below 1000 at powers above 0; at power 0 it may be anything below
// 1000, fractions and negatives included. For example, 1500000 at power 0 becomes 1500 at 1 and
// then 1.5 at 2.
void BigNumber::Normalise()
{
    // Step 1 (once, before the loop).
    if (_number < 0.01f && _prefixIndex <= 0)
    {
        // Judges the incoming value only: -5 at power 0 becomes 0 here, while -5 at power 1 passes
        // and ends as -5000 at power 0. Likewise 5 at power -1 ends as 0.005, not 0.
        _number = 0.0f;
        _prefixIndex = 0;
    }
    // A zero walks down (or up) to power 0 unchanged: do it at once, whatever the power.
    if (_number == 0.0f)
    {
        // The assignment also turns -0 into 0.
        _number = 0.0f;
        _prefixIndex = 0;
        return;
    }
    // Step 2. Each branch ends after a bounded number of turns: (a) at most 13 for a finite
    // mantissa, (b) at most 16 for a positive one before it reaches 1, and for a negative one
    // until it would leave the float range (then it saturates), (c) at most UnderflowSteps.
    for (;;)
    {
        if (_number >= 1000.0f)
        {
            if (_prefixIndex >= MaxPrefixIndex)
            {
                SaturateMax();
                return;
            }
            _number /= 1000.0f;
            ++_prefixIndex;
            continue;
        }
        if (_number < 1.0f && _prefixIndex >= 1)
        {
            // The multiplication below would take such a mantissa past the float range to minus
            // infinity.
            if (_number < -FloatMax / 1000.0f)
            {
                SaturateNegative();
                return;
            }
            _number *= 1000.0f;
            --_prefixIndex;
            continue;
        }
        if (_prefixIndex < 0)
        {
            // Step 1 removed the negatives and the first branch brought the mantissa below 1000,
            // so from power -21 the value is under 1e-60, far below the smallest float.
            if (_prefixIndex < -UnderflowSteps)
            {
                _number = 0.0f;
                _prefixIndex = 0;
                return;
            }
            _number /= 1000.0f;
            ++_prefixIndex;
            continue;
        }
        return;
    }
}

void BigNumber::Update()
{
    Normalise();
    _textState = TextState::Fixed; // step 3, formatted on the next ToString
}

bool BigNumber::SetResult(double mantissa, std::int64_t power)
{
    // False means an undefined result, and the amount and its text stay as they were. Infinite
    // results saturate instead.
    if (std::isnan(mantissa)) return false;
    if (std::isinf(mantissa))
        mantissa > 0 ? SaturateMax() : SaturateNegative();
    else if (mantissa == 0.0)
    {
        _number = 0.0f;
        _prefixIndex = 0;
    }
    else
    {
        // An out-of-range result is normalised in double, so that it is rounded to float once.
        if (std::fabs(mantissa) > static_cast<double>(FloatMax))
        {
            // Dividing here avoids casting a double that no float can hold: 1e40 at power 0 leaves
            // the loop as 10 at power 13.
            while (std::fabs(mantissa) >= 1000.0)
            {
                mantissa /= 1000.0;
                ++power;
            }
        }
        if (power > MaxPrefixIndex)
        {
            if (mantissa > 0)
                SaturateMax();
            else
                SaturateNegative();
        }
        else
        {
            _number = static_cast<float>(mantissa);
            // The power arrives in 64 bits because it may be the sum of two powers; it is clamped
            // before being narrowed to int.
            _prefixIndex = static_cast<int>(power < -MaxPrefixIndex ? -MaxPrefixIndex : power);
            Normalise();
        }
    }
    _textState = TextState::Fixed;
    return true;
}

void BigNumber::RefreshText() const
{
    // Without the accurate flag 0.4 would show as "0". Otherwise the state picks the form: 1.5 at
    // power 1 is "1.5K" in general form and "1.50K" in fixed form.
    if (_accurate && _prefixIndex == 0 && _number > 0.0f && _number < 1.0f)
        _text = "<1";
    else if (_textState == TextState::General)
        _text = General(_number) + Prefix();
    else
        _text = Fixed(_number, _prefixIndex >= 1 ? 2 : 0) + Prefix();
    _textState = TextState::Cached;
}

const std::string& BigNumber::ToString() const
{
    if (_textState != TextState::Cached) RefreshText();
    return _text;
}

std::string BigNumber::GetStartString() const
{
    // Formats the full mantissa afresh and leaves the cached text and its state alone.
    return General(_number) + Prefix();
}

void BigNumber::ToZero()
{
    // The accurate flag survives, so a small amount added later can still show as "<1".
    _number = 0.0f;
    _prefixIndex = 0;
    _text.clear();
    _textState = TextState::Fixed; // formats as "0"
}

void BigNumber::SetAccurate()
{
    // The flag stays through later operations, but the general text form lasts only until the next
    // Update: 2.5 reads "2.5" now and "3" once it is reformatted as fixed.
    _accurate = true;
    UpdatePrefix();
}

void BigNumber::UpdatePrefix()
{
    _textState = TextState::General;
}

void BigNumber::PrefixInc()
{
    // The mantissa is untouched, so the amount grows a thousandfold, 5K to 5M; at the top power it
    // stays as it is.
    if (_prefixIndex < MaxPrefixIndex) ++_prefixIndex;
    UpdatePrefix();
}

void BigNumber::PrefixDec()
{
    // Power 0 is a floor for amounts coming from above: 5K becomes 5, and another call changes
    // nothing.
    if (_prefixIndex != 0 && _prefixIndex > -MaxPrefixIndex) --_prefixIndex;
    UpdatePrefix();
}

std::string BigNumber::GetPrefix(int index)
{
    switch (index)
    {
    case 0:
        return "";
    case 1:
        return "K";
    case 2:
        return "M";
    case 3:
        return "B";
    case 4:
        return "T";
    default:
        // Letters begin after T: index 5 gives "a", 30 gives "z" and 31 gives "aa".
        return index < 0 ? "" : toBase26(index - 4);
    }
}

std::string BigNumber::toBase26(int i)
{
    // Empty for 0, else the form of (i - 1) / 26 followed by 'a' + (i - 1) % 26.
    std::string s;
    while (i > 0)
    {
        // Letters come out last first, hence the insertion at the front. The minus 1 is there
        // because no letter stands for zero: 28 gives 'b', then 27 / 26 = 1 gives 'a', so "ab".
        s.insert(s.begin(), static_cast<char>('a' + (i - 1) % 26));
        i = (i - 1) / 26;
    }
    return s;
}

float BigNumber::NormalizeTo(const BigNumber& a, const BigNumber& b)
{
    const std::int64_t diff = std::int64_t(b._prefixIndex) - a._prefixIndex;
    // Gives b's mantissa as it would read at a's power: 2 at power 2 seen from power 1 is 2000. A
    // zero leaves early, since zero times the infinity of a large gap would be NaN.
    if (diff == 0 || b._number == 0.0f) return b._number;
    if (diff > 0) return b._number * Pow1000f(diff);
    return b._number / Pow1000f(-diff);
}

bool BigNumber::Equals(const BigNumber& other) const
{
    // Stricter than ==: 0.4 and 0 at power 0 are == but not Equals.
    return _number == other._number && _prefixIndex == other._prefixIndex;
}

std::size_t BigNumber::GetHashCode() const
{
    // The hash agrees with Equals and not with ==, which also holds for 1.8 and 2.2; a hashed
    // container therefore needs Equals as its key test.
    const float n = _number == 0.0f ? 0.0f : _number; // -0 and 0 are Equal
    std::uint32_t bits;
    std::memcpy(&bits, &n, sizeof bits);
    std::size_t h = std::hash<std::uint32_t>{}(bits);
    h ^= std::hash<int>{}(_prefixIndex) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

void BigNumber::ApplyAdd(float f, bool subtract)
{
    if (std::isnan(f)) return;
    float scaled = f;
    // Brings f to this amount's power: 500 added to 2K becomes 0.5, giving 2.5K.
    if (_prefixIndex >= 1) scaled = static_cast<float>(static_cast<double>(f) / Pow1000(_prefixIndex));
    // The limit applies after scaling, so adding 1 to 2K changes nothing while adding 2 gives
    // 2.002K. A negative f ends here as well, whether adding or subtracting.
    if (scaled <= 0.001f) return; // the unchanged copy
    const double m = static_cast<double>(_number);
    SetResult(subtract ? m - static_cast<double>(scaled) : m + static_cast<double>(scaled), _prefixIndex);
}

void BigNumber::ApplyAdd(const BigNumber& b, bool subtract)
{
    const double sign = subtract ? -1.0 : 1.0;
    // Taken in 64 bits, so the difference of two int powers cannot overflow.
    const std::int64_t diff = std::int64_t(b._prefixIndex) - _prefixIndex;
    if (diff >= 13) // computed at b's power: the classic NormalizeTo would overflow
        SetResult(static_cast<double>(_number) / Pow1000(diff) + sign * static_cast<double>(b._number),
                  b._prefixIndex);
    else if (diff <= -13)
        SetResult(static_cast<double>(_number) + sign * static_cast<double>(b._number) / Pow1000(-diff),
                  _prefixIndex);
    else
    {
        // The gap is at most twelve powers here. For 5K plus 2M, b reads 2000 at power 1, the sum
        // is 2005, and SetResult normalises it to 2.005M.
        const float n = NormalizeTo(*this, b);
        // Twelve powers up a large mantissa overflows the float: then in double.
        const double bn =
            std::isfinite(n) ? static_cast<double>(n) : static_cast<double>(b._number) * Pow1000(diff);
        SetResult(static_cast<double>(_number) + sign * bn, _prefixIndex);
    }
}

void BigNumber::ApplyMultiply(float f)
{
    // The product of two floats fits a double exactly, so rounding first happens in SetResult. A
    // NaN factor leaves the amount unchanged.
    SetResult(static_cast<double>(_number) * static_cast<double>(f), _prefixIndex);
}

void BigNumber::ApplyDivide(float f)
{
    // This is true of -0 as well, so the sign of the result comes from the amount alone.
    if (f == 0.0f)
    {
        // Infinite (or undefined for a zero amount), without dividing by zero.
        if (_number != 0.0f)
            SetResult(_number > 0 ? std::numeric_limits<double>::infinity()
                                  : -std::numeric_limits<double>::infinity(),
                      0);
        return;
    }
    SetResult(static_cast<double>(_number) / static_cast<double>(f), _prefixIndex);
}

void BigNumber::ApplyMultiply(const BigNumber& b)
{
    // Mantissas multiply and powers add: 2K times 3M is 6 at power 3, or 6.00B.
    SetResult(static_cast<double>(_number) * static_cast<double>(b._number),
              std::int64_t(_prefixIndex) + b._prefixIndex);
}

BigNumber BigNumber::Add(const BigNumber& a, float f)
{
    // Returns a plain copy with its text kept and nothing normalised, unlike the path through Copy
    // below.
    if (f == 0.0f) return a;
    BigNumber c = Copy(a);
    c.ApplyAdd(f, false);
    return c;
}

BigNumber BigNumber::Subtract(const BigNumber& a, float f)
{
    if (f == 0.0f) return a;
    BigNumber c = Copy(a);
    c.ApplyAdd(f, true);
    return c;
}

BigNumber BigNumber::Add(const BigNumber& a, const BigNumber& b)
{
    BigNumber c = Copy(a);
    c.ApplyAdd(b, false);
    return c;
}

BigNumber BigNumber::Subtract(const BigNumber& a, const BigNumber& b)
{
    // Only a is normalised by the copy; b is read with the fields it has.
    BigNumber c = Copy(a);
    c.ApplyAdd(b, true);
    return c;
}

BigNumber BigNumber::Multiply(const BigNumber& a, float f)
{
    if (f == 1.0f) return a;
    BigNumber c = Copy(a);
    c.ApplyMultiply(f);
    return c;
}

BigNumber BigNumber::Divide(const BigNumber& a, float f)
{
    if (f == 1.0f) return a;
    BigNumber c = Copy(a);
    c.ApplyDivide(f);
    return c;
}

BigNumber BigNumber::Multiply(const BigNumber& a, const BigNumber& b)
{
    BigNumber c = Copy(a);
    c.ApplyMultiply(b);
    return c;
}

// In place: Update() turns this into what Copy(*this) would be, then the same operation.
BigNumber& BigNumber::AddAssign(float f, bool subtract)
{
    // Tested before Update, so a neutral operand leaves the fields and the text untouched.
    if (f == 0.0f) return *this;
    Update();
    ApplyAdd(f, subtract);
    return *this;
}

BigNumber& BigNumber::MultiplyAssign(float f)
{
    if (f == 1.0f) return *this;
    Update();
    ApplyMultiply(f);
    return *this;
}

BigNumber& BigNumber::DivideAssign(float f)
{
    if (f == 1.0f) return *this;
    Update();
    ApplyDivide(f);
    return *this;
}

BigNumber& BigNumber::operator+=(const BigNumber& b)
{
    // With itself as operand, Update would change b before it is read; the binary form works on a
    // separate copy.
    if (&b == this) return *this = Add(*this, b);
    Update();
    ApplyAdd(b, false);
    return *this;
}

BigNumber& BigNumber::operator-=(const BigNumber& b)
{
    if (&b == this) return *this = Subtract(*this, b);
    Update();
    ApplyAdd(b, true);
    return *this;
}

BigNumber& BigNumber::operator*=(const BigNumber& b)
{
    if (&b == this) return *this = Multiply(*this, b);
    Update();
    ApplyMultiply(b);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Comparisons

bool operator==(const BigNumber& a, const BigNumber& b)
{
    // Expects normalised operands: 1000 at power 0 and 1 at power 1 are worth the same but compare
    // unequal.
    if (a._prefixIndex != b._prefixIndex) return false;
    if (a._prefixIndex != 0) return a._number == b._number;
    // Fractions are rounded away, ties to even, so 1.4 equals 1 and 2.5 equals 2.
    return RoundHalfEven(a._number) == RoundHalfEven(b._number);
}

bool operator>=(const BigNumber& a, const BigNumber& b)
{
    // The power alone decides when both are normalised, since an amount at power 1 or more is at
    // least 1000 and one at power 0 is below that.
    if (a._prefixIndex != b._prefixIndex) return a._prefixIndex > b._prefixIndex;
    if (a._prefixIndex != 0) return a._number >= b._number;
    // Rounding can lift the smaller side: 0.6 >= 1 holds, because both round to 1.
    return RoundHalfEven(a._number) >= RoundHalfEven(b._number);
}

// ---------------------------------------------------------------------------------------------
// Save and JSON forms

engine::Value BigNumber::ToSaveValue() const
{
    engine::Value::Map m;
    m.emplace("number", engine::Value(_number));
    m.emplace("prefixIndex", engine::Value(_prefixIndex));
    m.emplace("textFormat", engine::Value(ToString()));
    return engine::Value(std::move(m));
}

std::optional<BigNumber> BigNumber::FromSaveValue(const engine::Value& v)
{
    // A wrong type or an out-of-range field gives nullopt, but a missing field takes its default,
    // so an empty map loads as zero with the text "0".
    if (!v.IsMap()) return std::nullopt;
    float number = 0.0f;
    int prefixIndex = 0;
    std::string text = "0";
    if (const engine::Value* n = v.Find("number"))
    {
        if (!n->IsNumber()) return std::nullopt;
        const auto f = engine::DoubleToFloat(n->AsNumber());
        if (!f) return std::nullopt;
        number = *f;
    }
    if (const engine::Value* p = v.Find("prefixIndex"))
    {
        const auto i = p->TryGet<int>();
        if (!i) return std::nullopt;
        prefixIndex = *i;
    }
    if (const engine::Value* t = v.Find("textFormat"))
    {
        if (!t->IsString()) return std::nullopt;
        text = t->AsString();
    }
    else if (v.Find("number") || v.Find("prefixIndex"))
        text.clear(); // formatted from the fields
    return FromStored(number, prefixIndex, std::move(text));
}

std::ostream& operator<<(std::ostream& os, const BigNumber& b)
{
    return os << b.ToString();
}

void to_json(nlohmann::json& j, const BigNumber& b)
{
    j = nlohmann::json{
        {"number", b.Number()}, {"prefixIndex", b.PrefixIndex()}, {"textFormat", b.ToString()}};
}

void from_json(const nlohmann::json& j, BigNumber& b)
{
    if (j.is_number())
    {
        const auto f = engine::DoubleToFloat(j.get<double>());
        if (!f) throw std::invalid_argument("BigNumber: number out of the float range");
        // A bare number goes through the constructor and is normalised, 1500 becoming 1.5 at power
        // 1, and a negative one gives zero. The fields of an object are stored as read.
        b = BigNumber(*f);
        return;
    }
    if (!j.is_object()) throw std::invalid_argument("BigNumber: expected a number or an object");
    float number = 0.0f;
    int prefixIndex = 0;
    std::string text;
    if (const auto it = j.find("number"); it != j.end())
    {
        if (!it->is_number()) throw std::invalid_argument("BigNumber: \"number\" is not a number");
        const auto f = engine::DoubleToFloat(it->get<double>());
        if (!f) throw std::invalid_argument("BigNumber: \"number\" out of the float range");
        number = *f;
    }
    if (const auto it = j.find("prefixIndex"); it != j.end())
    {
        // A power written as 2.0 is refused too, as the library holds it as a floating-point
        // number.
        if (!it->is_number_integer())
            throw std::invalid_argument("BigNumber: \"prefixIndex\" is not an integer");
        // Read in 64 bits so that the range is checked before the value is narrowed to int.
        const auto p = it->get<std::int64_t>();
        if (p > BigNumber::MaxPrefixIndex || p < -BigNumber::MaxPrefixIndex)
            throw std::invalid_argument("BigNumber: \"prefixIndex\" out of range");
        prefixIndex = static_cast<int>(p);
    }
    if (const auto it = j.find("textFormat"); it != j.end())
    {
        if (!it->is_string()) throw std::invalid_argument("BigNumber: \"textFormat\" is not a string");
        text = it->get<std::string>();
    }
    // The assignment comes last, so a throw above leaves b as it was.
    b = *BigNumber::FromStored(number, prefixIndex, std::move(text));
}

} // namespace Tavrin::Gameplay::Base
