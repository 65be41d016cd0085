#pragma once
// Tavrin::Gameplay::Base::BigNumber: an amount held as a float mantissa times a
// power of 1000, the mantissa kept in [1, 1000) (below 1 only at power 0), with a cached
// display text such as 12, 3.45K, 1.20M or 7.00a.
//
// Follows the game's rules, with these choices where it leaves room or where it had faults:
// - C++ value semantics. Copying a BigNumber (copy constructor, assignment, returning "a
//   itself" for a neutral operand) copies it exactly, stored text included. The classic copy
//   constructor BigNumber(BigNumber b), which normalises and refreshes the text, is Copy(b).
// - The text is formatted lazily: every change marks it stale and the first ToString() after
//   the change formats it; ToString() of an unchanged amount returns the cached text.
//   A loaded amount shows its stored text until it changes.
// - Number format: "." as the decimal point. The general format (GetStartString and the text
//   of UpdatePrefix) is the float's shortest round-trip text (1.2345K). F0 and F2 round the
//   float's exact value to the nearest, halves away from zero (2.5 -> "3", 1.125K -> "1.13K").
//   A zero never shows a minus sign.
// - The suffix is always that of the current power (also for a loaded amount).
// - Never NaN or infinity, never a hang:
//   * the normalising loop is bounded: a zero mantissa goes to power 0 at once; a negative
//     mantissa walked down from a high power that would overflow the float range saturates to
//     the most negative amount, -3.4028235e38 at power 0; powers are kept within
//     +/-MaxPrefixIndex, an amount beyond saturates to the largest one (999.99994 at
//     MaxPrefixIndex);
//   * a result beyond the float range (a product by a huge factor, a sum of amounts 12 powers
//     apart) is computed in double and kept at a higher power, so it stays exact to float
//     precision; an infinite result (an infinite operand, a division by 0) saturates: positive
//     to the largest amount, negative to the most negative one;
//   * an operation whose result is undefined (a NaN operand, 0 x infinity, 0 / 0) returns the
//     unchanged copy; BigNumber(NaN) is zero.
// - + and - of two big numbers whose powers differ by 13 or more compute at the larger power
//   (the classic NormalizeTo would overflow there); below that they follow the usual rules.
// - Beyond the classic operators: a > b is b < a; a > f is !(a <= f), a >= f is !(a < f).
//   Operators with a number on the right take any arithmetic type, converted to float (a
//   double beyond the float range becomes an infinity).

#include "engine/storage/Value.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

namespace Tavrin::Gameplay::Base
{

class BigNumber
{
public:
    // Largest power kept; an amount beyond saturates.
    static constexpr int MaxPrefixIndex = 1'000'000'000;

    // Mantissa 0, power 0, suffix empty, text "0".
    BigNumber() = default;
    // A negative value (or NaN) gives zero; otherwise mantissa = value, then normalise.
    explicit BigNumber(float value);
    // The classic BigNumber(BigNumber b): mantissa, power and accurate flag, then normalise.
    static BigNumber Copy(const BigNumber& b);
    // The stored fields as the save library fills them, without normalising: the text is
    // shown as stored until the amount changes (an empty text is formatted from the fields).
    // Nullopt when number is not finite or prefixIndex is beyond +/-MaxPrefixIndex.
    static std::optional<BigNumber> FromStored(float number, int prefixIndex, std::string textFormat);

    float Number() const { return _number; }
    int PrefixIndex() const { return _prefixIndex; }
    // The suffix of the current power.
    std::string Prefix() const { return GetPrefix(_prefixIndex); }
    bool IsAccurate() const { return _accurate; }

    void Update();
    const std::string& ToString() const;
    std::string GetStartString() const;
    void ToZero();
    void SetAccurate();
    void UpdatePrefix();
    void PrefixInc();
    void PrefixDec();

    static std::string GetPrefix(int index);
    static std::string toBase26(int i);
    // b's mantissa expressed at a's power (in float; infinite when that overflows).
    static float NormalizeTo(const BigNumber& a, const BigNumber& b);

    // Exact: same mantissa and power.
    bool Equals(const BigNumber& other) const;
    std::size_t GetHashCode() const;

    // Save form: {"number": float, "prefixIndex": int, "textFormat": string}.
    engine::Value ToSaveValue() const;
    // Nullopt unless v is a map whose present fields have the right types and ranges (missing
    // fields keep the defaults of BigNumber()).
    static std::optional<BigNumber> FromSaveValue(const engine::Value& v);

    // --- Arithmetic ---
    static BigNumber Add(const BigNumber& a, float f);
    static BigNumber Subtract(const BigNumber& a, float f);
    static BigNumber Add(const BigNumber& a, const BigNumber& b);
    static BigNumber Subtract(const BigNumber& a, const BigNumber& b);
    static BigNumber Multiply(const BigNumber& a, float f);
    static BigNumber Divide(const BigNumber& a, float f);
    static BigNumber Multiply(const BigNumber& a, const BigNumber& b);

    friend BigNumber operator+(const BigNumber& a, const BigNumber& b) { return Add(a, b); }
    friend BigNumber operator-(const BigNumber& a, const BigNumber& b) { return Subtract(a, b); }
    friend BigNumber operator*(const BigNumber& a, const BigNumber& b) { return Multiply(a, b); }
    template <class T>
        requires std::is_arithmetic_v<T>
    friend BigNumber operator+(const BigNumber& a, T f)
    {
        return Add(a, ToFloat(f));
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    friend BigNumber operator-(const BigNumber& a, T f)
    {
        return Subtract(a, ToFloat(f));
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    friend BigNumber operator*(const BigNumber& a, T f)
    {
        return Multiply(a, ToFloat(f));
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    friend BigNumber operator/(const BigNumber& a, T f)
    {
        return Divide(a, ToFloat(f));
    }
    // a op= x is a = a op x, computed in place.
    BigNumber& operator+=(const BigNumber& b);
    BigNumber& operator-=(const BigNumber& b);
    BigNumber& operator*=(const BigNumber& b);
    template <class T>
        requires std::is_arithmetic_v<T>
    BigNumber& operator+=(T f)
    {
        return AddAssign(ToFloat(f), false);
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    BigNumber& operator-=(T f)
    {
        return AddAssign(ToFloat(f), true);
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    BigNumber& operator*=(T f)
    {
        return MultiplyAssign(ToFloat(f));
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    BigNumber& operator/=(T f)
    {
        return DivideAssign(ToFloat(f));
    }

    // --- Comparisons ---
    friend bool operator==(const BigNumber& a, const BigNumber& b);
    friend bool operator>=(const BigNumber& a, const BigNumber& b);
    friend bool operator<(const BigNumber& a, const BigNumber& b)
    {
        return a._prefixIndex < b._prefixIndex || (a._prefixIndex == b._prefixIndex && a._number < b._number);
    }
    friend bool operator<=(const BigNumber& a, const BigNumber& b)
    {
        return a._prefixIndex < b._prefixIndex ||
               (a._prefixIndex == b._prefixIndex && a._number <= b._number);
    }
    friend bool operator>(const BigNumber& a, const BigNumber& b) { return b < a; }

    template <class T>
        requires std::is_arithmetic_v<T>
    friend bool operator==(const BigNumber& a, T f)
    {
        return a._prefixIndex == 0 && a._number == ToFloat(f);
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    friend bool operator<(const BigNumber& a, T f)
    {
        return a._prefixIndex < 0 || (a._prefixIndex == 0 && a._number < ToFloat(f));
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    friend bool operator<=(const BigNumber& a, T f)
    {
        return a._prefixIndex < 0 || (a._prefixIndex == 0 && a._number <= ToFloat(f));
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    friend bool operator>(const BigNumber& a, T f)
    {
        return !(a <= f);
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    friend bool operator>=(const BigNumber& a, T f)
    {
        return !(a < f);
    }

private:
    enum class TextState : std::uint8_t
    {
        Cached, // _text is current
        Fixed,  // stale; format as in Update (F0 / F2)
        General // stale; format as in UpdatePrefix (shortest round-trip)
    };

    template <class T> static float ToFloat(T v)
    {
        if constexpr (std::is_floating_point_v<T> && !std::is_same_v<T, float>)
        {
            if (v > static_cast<T>(3.4028234663852886e38)) return std::numeric_limits<float>::infinity();
            if (v < static_cast<T>(-3.4028234663852886e38)) return -std::numeric_limits<float>::infinity();
        }
        return static_cast<float>(v);
    }

    BigNumber& AddAssign(float f, bool subtract);
    BigNumber& MultiplyAssign(float f);
    BigNumber& DivideAssign(float f);
    // The operations on the normalised copy of the left operand (this).
    void ApplyAdd(float f, bool subtract);
    void ApplyAdd(const BigNumber& b, bool subtract);
    void ApplyMultiply(float f);
    void ApplyDivide(float f);
    void ApplyMultiply(const BigNumber& b);

    void Normalise();
    // Sets mantissa and power from a result computed in double (one rounding, like the float
    // operation), then Update(). A NaN leaves the amount unchanged (returns false).
    bool SetResult(double mantissa, std::int64_t power);
    void SaturateMax();
    void SaturateNegative();
    void RefreshText() const;

    float _number = 0.0f;
    int _prefixIndex = 0;
    bool _accurate = false;
    mutable TextState _textState = TextState::Fixed; // "0" for the zero amount
    mutable std::string _text;
};

std::ostream& operator<<(std::ostream& os, const BigNumber& b);

// JSON (data assets, debug): the save form's fields, or a plain number (BigNumber(value)).
void to_json(nlohmann::json& j, const BigNumber& b);
void from_json(const nlohmann::json& j, BigNumber& b);

} // namespace Tavrin::Gameplay::Base

template <> struct std::hash<Tavrin::Gameplay::Base::BigNumber>
{
    std::size_t operator()(const Tavrin::Gameplay::Base::BigNumber& b) const noexcept
    {
        return b.GetHashCode();
    }
};
