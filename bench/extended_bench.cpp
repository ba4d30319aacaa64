// The extended format's operations on everyday operands (values of the size
// the conversions meet), beside the x87 unit's on x86 hosts, and the 128-bit
// by 64-bit division both ways it can be done.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "core/extended.h"
#include "core/wide_integer.h"

namespace orvessa::bench {
namespace {

using detail::Extended;

constexpr std::size_t kCount = 1024;
constexpr std::size_t kMask = kCount - 1;

// Normal operands between about 1e-6 and 1e6, of either sign, drawn once.
const std::array<Extended, kCount>& Operands() {
  static const std::array<Extended, kCount> operands = [] {
    std::array<Extended, kCount> values{};
    std::mt19937_64 rng(42);
    for (Extended& v : values) {
      const auto biased = static_cast<std::uint16_t>(16383 - 20 + rng() % 41);
      v = Extended::FromBits(static_cast<std::uint16_t>(biased | (rng() & 0x8000)), rng() | (std::uint64_t{1} << 63));
    }
    return values;
  }();
  return operands;
}

// Each iteration takes the next operand, or the next two, from `v`.
template <typename T, typename Op>
void Binary(benchmark::State& state, const std::array<T, kCount>& v, Op op) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(op(v[i & kMask], v[(i + 1) & kMask]));
    ++i;
  }
}

template <typename T, typename Op>
void Unary(benchmark::State& state, const std::array<T, kCount>& v, Op op) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(op(v[i++ & kMask]));
}

void Add(benchmark::State& state) { Binary(state, Operands(), [](Extended a, Extended b) { return a + b; }); }
void Multiply(benchmark::State& state) { Binary(state, Operands(), [](Extended a, Extended b) { return a * b; }); }
void Divide(benchmark::State& state) { Binary(state, Operands(), [](Extended a, Extended b) { return a / b; }); }
void ToDouble(benchmark::State& state) { Unary(state, Operands(), [](Extended a) { return a.ToDouble().bits; }); }

// The division at the heart of a / b, as built on this host and by the
// reciprocal that hosts without a 128-bit type use.
template <bool kByReciprocal>
void DivideWords(benchmark::State& state) {
  const auto& v = Operands();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::uint64_t d = v[i & kMask].significand(), hi = v[(i + 1) & kMask].significand() >> 1;
    if constexpr (kByReciprocal) {
      benchmark::DoNotOptimize(detail::DivideByReciprocal(hi, 0, d, detail::Reciprocal(d)));
    } else {
      benchmark::DoNotOptimize(detail::Divide(hi, 0, d));
    }
    ++i;
  }
}

BENCHMARK(Add)->Name("ExtendedAdd/Orvessa");
BENCHMARK(Multiply)->Name("ExtendedMultiply/Orvessa");
BENCHMARK(Divide)->Name("ExtendedDivide/Orvessa");
BENCHMARK(ToDouble)->Name("ExtendedToDouble/Orvessa");
BENCHMARK(DivideWords<false>)->Name("ExtendedDivideWords/host");
BENCHMARK(DivideWords<true>)->Name("ExtendedDivideWords/reciprocal");

#if defined(__x86_64__) || defined(__i386__)
// The same operands in the x87 unit (its default 64-bit precision).
const std::array<long double, kCount>& X87Operands() {
  static const std::array<long double, kCount> operands = [] {
    std::array<long double, kCount> values{};
    for (std::size_t i = 0; i < kCount; ++i) {
      const Extended x = Operands()[i];
      values[i] = std::ldexp(static_cast<long double>(x.significand()), (x.signExponent() & 0x7FFF) - 16383 - 63);
      if (x.IsNegative()) values[i] = -values[i];
    }
    return values;
  }();
  return operands;
}

void X87Add(benchmark::State& state) {
  Binary(state, X87Operands(), [](long double a, long double b) { return a + b; });
}
void X87Multiply(benchmark::State& state) {
  Binary(state, X87Operands(), [](long double a, long double b) { return a * b; });
}
void X87Divide(benchmark::State& state) {
  Binary(state, X87Operands(), [](long double a, long double b) { return a / b; });
}
void X87ToDouble(benchmark::State& state) {
  Unary(state, X87Operands(), [](long double a) { return static_cast<double>(a); });
}

BENCHMARK(X87Add)->Name("ExtendedAdd/x87");
BENCHMARK(X87Multiply)->Name("ExtendedMultiply/x87");
BENCHMARK(X87Divide)->Name("ExtendedDivide/x87");
BENCHMARK(X87ToDouble)->Name("ExtendedToDouble/x87");
#endif

}  // namespace
}  // namespace orvessa::bench
