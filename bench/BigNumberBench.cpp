// BigNumber: add and compare under 20 ns each, cached text under 10 ns.
#include "framework/economy/BigNumber.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

using Tavrin::Gameplay::Base::BigNumber;

namespace
{
// A power of two, so i % N on the unsigned counter reduces to a bit mask and adds next to nothing
// to timings of a few nanoseconds.
constexpr std::size_t N = 256; // a few amounts, cycled, so nothing folds into a constant

// The seed alone decides the sequence, so a benchmark works on the same amounts from run to run.
// maxPower is inclusive: rng() % (maxPower + 1) with maxPower 3 yields 0, 1, 2 or 3.
std::array<BigNumber, N> Amounts(unsigned seed, int maxPower)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> mantissa(1.0f, 999.0f);
    std::array<BigNumber, N> out;
    for (auto& b : out)
    {
        b = *BigNumber::FromStored(mantissa(rng), static_cast<int>(rng() % (maxPower + 1)), "");
        b.Update();
    }
    return out;
}

std::array<float, N> Floats(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> value(1.0f, 5000.0f);
    std::array<float, N> out;
    for (auto& f : out)
        f = value(rng);
    return out;
}
} // namespace

static void BM_BigNumberAddBigNumber(benchmark::State& state)
{
    // Separate seeds make the operands differ, and powers from 0 to 3 make the pairs mix equal and
    // unequal ones.
    const auto a = Amounts(1, 3), b = Amounts(2, 3);
    std::size_t i = 0;
    for (auto _ : state)
    {
        BigNumber r = a[i % N] + b[i % N];
        benchmark::DoNotOptimize(r);
        ++i;
    }
}
BENCHMARK(BM_BigNumberAddBigNumber);

static void BM_BigNumberAddFloat(benchmark::State& state)
{
    const auto a = Amounts(3, 1);
    const auto f = Floats(4);
    std::size_t i = 0;
    for (auto _ : state)
    {
        BigNumber r = a[i % N] + f[i % N];
        benchmark::DoNotOptimize(r);
        ++i;
    }
}
BENCHMARK(BM_BigNumberAddFloat);

// The wallet's pattern: balance = balance + income, every second, text shown afterwards.
static void BM_BigNumberAccumulate(benchmark::State& state)
{
    BigNumber balance(1000.0f);
    const auto income = Amounts(5, 1);
    std::size_t i = 0;
    for (auto _ : state)
    {
        // The balance carries over, so an addition has to wait for the one before it, unlike the
        // independent sums above.
        balance += income[i % N];
        benchmark::DoNotOptimize(balance);
        ++i;
    }
}
BENCHMARK(BM_BigNumberAccumulate);

static void BM_BigNumberCompare(benchmark::State& state)
{
    const auto a = Amounts(6, 3), b = Amounts(7, 3);
    std::size_t i = 0;
    for (auto _ : state)
    {
        const BigNumber& x = a[i % N];
        const BigNumber& y = b[i % N];
        bool r = x >= y;
        benchmark::DoNotOptimize(r);
        r = x < y;
        benchmark::DoNotOptimize(r);
        ++i;
    }
    // An iteration makes two comparisons, so the item rate counts single ones: 30 ns per iteration
    // means 15 ns per comparison.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_BigNumberCompare);

static void BM_BigNumberCachedText(benchmark::State& state)
{
    const auto a = Amounts(8, 10);
    for (const auto& b : a)
        benchmark::DoNotOptimize(b.ToString()); // formatted once
    std::size_t i = 0;
    for (auto _ : state)
    {
        // The warm-up went through the same 256 elements this index cycles over, so no amount is
        // asked for its text for the first time here.
        const std::string& s = a[i % N].ToString();
        benchmark::DoNotOptimize(s.data());
        ++i;
    }
}
BENCHMARK(BM_BigNumberCachedText);

// For comparison: the first ToString after a change formats the text.
static void BM_BigNumberAddThenText(benchmark::State& state)
{
    const auto a = Amounts(9, 10), b = Amounts(10, 10);
    std::size_t i = 0;
    for (auto _ : state)
    {
        // r is new in each iteration, so the time covers the addition as well as the formatting.
        BigNumber r = a[i % N] + b[i % N];
        benchmark::DoNotOptimize(r.ToString().data());
        ++i;
    }
}
BENCHMARK(BM_BigNumberAddThenText);
