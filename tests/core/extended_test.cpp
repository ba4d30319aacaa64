// Extended against values worked out by hand from the rounding rules (on
// every host, so that 32-bit and big-endian hosts are checked too), and on
// x86 against the x87 unit bit for bit, on edge operands and on seeded
// random ones.
#include "core/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/core/x87_extended.h"

namespace orvessa {
namespace {

using detail::Extended;

// The fields as the 80-bit format stores them.
struct Bits {
  // Bit 15 is the sign and the low 15 bits are the exponent, biased by 16383, so 0x3FFF means 2^0
  // and 0xC000 a negative value with 2^1.
  std::uint16_t se;
  // All 64 bits are stored, the integer bit included at bit 63, so a normal value is sig *
  // 2^(exponent - 16383 - 63). Exponent field 0 scales like field 1, which makes {0x0000, 1} equal
  // to 2^-16445.
  std::uint64_t sig;
};

Extended Make(Bits b) { return Extended::FromBits(b.se, b.sig); }

std::string Hex(Extended x) {
  // Four hex digits, a colon, 16 digits and the terminator take 22 bytes; 3 prints as
  // 4000:C000000000000000.
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, x.signExponent(), x.significand());
  return text;
}

// NaNs match any NaN; everything else bit for bit (so -0 and +0 differ).
::testing::AssertionResult Same(Extended got, Extended want) {
  // Sign and payload of a NaN are ignored, so one kNaN in a table stands for each invalid result.
  // If just one side is a NaN, the fields differ and the comparison below fails.
  if (got.IsNaN() && want.IsNaN()) return ::testing::AssertionSuccess();
  // The fields are compared rather than the values, because operator== treats -0 and +0 as equal
  // and would hide a wrong sign.
  if (got.signExponent() == want.signExponent() && got.significand() == want.significand()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << Hex(got) << ", want " << Hex(want);
}

// The same for doubles.
::testing::AssertionResult SameDouble(double got, double want) {
  if ((std::isnan(got) && std::isnan(want)) || std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want)) {
    return ::testing::AssertionSuccess();
  }
  const auto text = [](double v) {
    char buffer[40];
    // Hexadecimal floating text is exact, so two doubles that differ in the last bit never print
    // alike.
    std::snprintf(buffer, sizeof buffer, "%a", v);
    return std::string(buffer);
  };
  return ::testing::AssertionFailure() << "got " << text(got) << ", want " << text(want);
}

// The integer bit alone: the significand of every power of two in the normal range. With exponent
// 0x3FFF it is 1.
constexpr std::uint64_t kTop = 0x8000000000000000;

// Values that recur in the tables.
constexpr Bits kOne{0x3FFF, kTop};
constexpr Bits kTwo{0x4000, kTop};
constexpr Bits kThree{0x4000, 0xC000000000000000};
constexpr Bits kHalf{0x3FFE, kTop};
constexpr Bits kZero{0x0000, 0};
constexpr Bits kMinusZero{0x8000, 0};
// 0x7FFE is the largest finite exponent, since 0x7FFF is kept for infinities and NaNs. One more
// unit in the last place would overflow.
constexpr Bits kMaxFinite{0x7FFE, 0xFFFFFFFFFFFFFFFF};
// 2^-16382. Below it the exponent stays at its minimum and the integer bit is clear, so precision
// shrinks bit by bit.
constexpr Bits kMinNormal{0x0001, kTop};
constexpr Bits kMinSubnormal{0x0000, 1};
// One unit below kMinNormal. Both have the same scale, so adding kMinSubnormal carries straight
// into bit 63 and gives kMinNormal without rounding.
constexpr Bits kMaxSubnormal{0x0000, 0x7FFFFFFFFFFFFFFF};
constexpr Bits kInfinity{0x7FFF, kTop};
constexpr Bits kMinusInfinity{0xFFFF, kTop};
// The quiet NaN that the x87 unit delivers for an invalid operation, with the sign bit set.
constexpr Bits kNaN{0xFFFF, 0xC000000000000000};
constexpr Bits kUlpOfOne{0x3FC0, kTop};   // 2^-63
constexpr Bits kHalfUlpOfOne{0x3FBF, kTop};  // 2^-64

// The enumerators' values index kOpNames, so a new or moved operation needs the same change there,
// and in kOps to be tested against the x87 unit.
enum class Op { kAdd, kSubtract, kMultiply, kDivide };

struct ArithmeticRow {
  const char* edge;
  Op op;
  // `want` is a op b rounded once to 64 significant bits, to nearest with ties to even. Subnormal
  // results have fewer bits to round to.
  Bits a, b, want;
};

// Traced example, the carry with a tie: 0xFFFFFFFFFFFFFFFF + 0x8000000000000002 is
// 0x18000000000000001, 65 bits long. Shifting right by one leaves 0xC000000000000000 and drops a
// 1, exactly half a unit, so the even significand stays and the exponent grows to 0x4000. Another,
// in the subnormals: 0x8000000000000006 / 4 is 0x2000000000000001 with remainder 2 of 4, a tie
// that goes up to the even 0x2000000000000002. The rows also feed CommutesAndNegates and
// EdgeOperands.
const ArithmeticRow kArithmeticRows[] = {
    {"1 + 1", Op::kAdd, kOne, kOne, kTwo},
    {"tie at bit 65 goes down to even", Op::kAdd, kOne, kHalfUlpOfOne, kOne},
    {"tie at bit 65 goes up to even", Op::kAdd, {0x3FFF, 0x8000000000000001}, kHalfUlpOfOne, {0x3FFF, 0x8000000000000002}},
    {"just above the tie goes up", Op::kAdd, kOne, {0x3FBF, 0x8000000000000001}, {0x3FFF, 0x8000000000000001}},
    {"exact carry out of 64 bits", Op::kAdd, {0x3FFF, 0xFFFFFFFFFFFFFFFF}, kUlpOfOne, kTwo},
    {"rounding carries out of 64 bits", Op::kAdd, {0x3FFF, 0xFFFFFFFFFFFFFFFF}, kHalfUlpOfOne, kTwo},
    {"carry, then a tie at the new last bit", Op::kAdd, {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FFF, 0x8000000000000002}, {0x4000, 0xC000000000000000}},
    {"cancellation to one ulp", Op::kSubtract, {0x3FFF, 0x8000000000000001}, kOne, kUlpOfOne},
    {"1 - 2^-64 is exact", Op::kSubtract, kOne, kHalfUlpOfOne, {0x3FFE, 0xFFFFFFFFFFFFFFFF}},
    {"1 - 2^-65 is a tie, back to 1", Op::kSubtract, kOne, {0x3FBE, kTop}, kOne},
    {"borrow across the sticky bits", Op::kSubtract, kOne, {0x3F00, 0xFFFFFFFFFFFFFFFF}, kOne},
    {"x - x is +0", Op::kSubtract, kThree, kThree, kZero},
    {"-x + x is +0", Op::kAdd, {0xC000, 0xC000000000000000}, kThree, kZero},
    {"-0 + -0 is -0", Op::kAdd, kMinusZero, kMinusZero, kMinusZero},
    {"-0 + 0 is +0", Op::kAdd, kMinusZero, kZero, kZero},
    {"0 - 0 is +0", Op::kSubtract, kZero, kZero, kZero},
    {"-0 - 0 is -0", Op::kSubtract, kMinusZero, kZero, kMinusZero},
    {"x + 0 is x", Op::kAdd, kMinSubnormal, kMinusZero, kMinSubnormal},
    {"subnormal + subnormal", Op::kAdd, kMinSubnormal, kMinSubnormal, {0x0000, 2}},
    {"subnormals add up to the smallest normal", Op::kAdd, kMaxSubnormal, kMinSubnormal, kMinNormal},
    {"normal - subnormal to a subnormal", Op::kSubtract, kMinNormal, kMinSubnormal, kMaxSubnormal},
    {"max + max overflows", Op::kAdd, kMaxFinite, kMaxFinite, kInfinity},
    {"max + half an ulp ties up to infinity", Op::kAdd, kMaxFinite, {0x7FBE, kTop}, kInfinity},
    {"max + less than half an ulp stays", Op::kAdd, kMaxFinite, {0x7FBD, 0xFFFFFFFFFFFFFFFF}, kMaxFinite},
    {"inf - inf is invalid", Op::kAdd, kInfinity, kMinusInfinity, kNaN},
    {"inf + x is inf", Op::kAdd, kMinusInfinity, kMaxFinite, kMinusInfinity},
    {"NaN + x is NaN", Op::kAdd, kNaN, kOne, kNaN},

    {"3 * 3", Op::kMultiply, kThree, kThree, {0x4002, 0x9000000000000000}},
    {"3 * (1 + 2^-63): tie up to even", Op::kMultiply, kThree, {0x3FFF, 0x8000000000000001}, {0x4000, 0xC000000000000002}},
    {"3 * (1 + 3 * 2^-63): tie down to even", Op::kMultiply, kThree, {0x3FFF, 0x8000000000000003}, {0x4000, 0xC000000000000004}},
    {"(1 + 2^-32)^2: tie down to even", Op::kMultiply, {0x3FFF, 0x8000000080000000}, {0x3FFF, 0x8000000080000000}, {0x3FFF, 0x8000000100000000}},
    {"(2 - 2^-63)^2: below 2^127 before normalizing", Op::kMultiply, {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x4000, 0xFFFFFFFFFFFFFFFE}},
    {"x * 1 normalizes a product below 2^127", Op::kMultiply, {0x3FFF, 0xFFFFFFFFFFFFFFFF}, kOne, {0x3FFF, 0xFFFFFFFFFFFFFFFF}},
    {"smallest normal / 2 is subnormal", Op::kMultiply, kMinNormal, kHalf, {0x0000, 0x4000000000000000}},
    {"smallest normal * 2^-63 is the smallest subnormal", Op::kMultiply, kMinNormal, kUlpOfOne, kMinSubnormal},
    {"half the smallest subnormal ties to 0", Op::kMultiply, kMinNormal, kHalfUlpOfOne, kZero},
    {"just above half the smallest subnormal", Op::kMultiply, kMinNormal, {0x3FBF, 0x8000000000000001}, kMinSubnormal},
    {"1.5 subnormal units tie up to 2", Op::kMultiply, kMinNormal, {0x3FC0, 0xC000000000000000}, {0x0000, 2}},
    {"negative underflow to -0", Op::kMultiply, kMinNormal, {0xBFBF, kTop}, kMinusZero},
    {"subnormal rounding up to the smallest normal", Op::kMultiply, {0x0001, 0xFFFFFFFFFFFFFFFF}, kHalf, kMinNormal},
    {"subnormal * 2^63 is normal", Op::kMultiply, kMinSubnormal, {0x403E, kTop}, kMinNormal},
    {"subnormal * subnormal is 0", Op::kMultiply, kMinSubnormal, {0x8000, 1}, kMinusZero},
    {"max * 2 overflows", Op::kMultiply, kMaxFinite, kTwo, kInfinity},
    {"max * -1", Op::kMultiply, kMaxFinite, {0xBFFF, kTop}, {0xFFFE, 0xFFFFFFFFFFFFFFFF}},
    {"0 * inf is invalid", Op::kMultiply, kZero, kInfinity, kNaN},
    {"-0 * 3 is -0", Op::kMultiply, kMinusZero, kThree, kMinusZero},
    {"inf * -1 is -inf", Op::kMultiply, kInfinity, {0xBFFF, kTop}, kMinusInfinity},

    {"1 / 3 rounds up", Op::kDivide, kOne, kThree, {0x3FFD, 0xAAAAAAAAAAAAAAAB}},
    {"2 / 3 rounds up", Op::kDivide, kTwo, kThree, {0x3FFE, 0xAAAAAAAAAAAAAAAB}},
    {"1 / 10 rounds up", Op::kDivide, kOne, {0x4002, 0xA000000000000000}, {0x3FFB, 0xCCCCCCCCCCCCCCCD}},
    {"3 / 3", Op::kDivide, kThree, kThree, kOne},
    {"(2^64 - 1) / (2^64 - 2): the larger significand first", Op::kDivide, {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FFF, 0xFFFFFFFFFFFFFFFE}, {0x3FFF, 0x8000000000000001}},
    {"subnormal quotient above the tie", Op::kDivide, {0x0001, 0x8000000000000003}, {0x4001, kTop}, {0x0000, 0x2000000000000001}},
    {"subnormal quotient ties down to even", Op::kDivide, {0x0001, 0x8000000000000002}, {0x4001, kTop}, {0x0000, 0x2000000000000000}},
    {"subnormal quotient ties up to even", Op::kDivide, {0x0001, 0x8000000000000006}, {0x4001, kTop}, {0x0000, 0x2000000000000002}},
    {"subnormal / subnormal", Op::kDivide, kMaxSubnormal, kMaxSubnormal, kOne},
    {"1 / smallest subnormal overflows", Op::kDivide, kOne, kMinSubnormal, kInfinity},
    {"max / 0.5 overflows", Op::kDivide, kMaxFinite, kHalf, kInfinity},
    {"smallest normal / max underflows to 0", Op::kDivide, kMinNormal, kMaxFinite, kZero},
    {"1 / -0 is -inf", Op::kDivide, kOne, kMinusZero, kMinusInfinity},
    {"0 / 0 is invalid", Op::kDivide, kZero, kMinusZero, kNaN},
    {"inf / inf is invalid", Op::kDivide, kInfinity, kMinusInfinity, kNaN},
    {"3 / inf is +0", Op::kDivide, kThree, kInfinity, kZero},
    {"-0 / 3 is -0", Op::kDivide, kMinusZero, kThree, kMinusZero},
    {"inf / 0 is inf", Op::kDivide, kMinusInfinity, kZero, kMinusInfinity},
};

Extended Apply(Op op, Extended a, Extended b) {
  switch (op) {
    case Op::kAdd: return a + b;
    case Op::kSubtract: return a - b;
    case Op::kMultiply: return a * b;
    case Op::kDivide: return a / b;
  }
  // Reached only by a value outside the enumerators; it gives the function a result on every path.
  return Extended();
}

TEST(ExtendedArithmetic, RoundsAsTheRulesSay) {
  for (const ArithmeticRow& row : kArithmeticRows) {
    // EXPECT and not ASSERT, so that one wrong row does not hide the rows after it; `edge` tells
    // which one failed.
    EXPECT_TRUE(Same(Apply(row.op, Make(row.a), Make(row.b)), Make(row.want))) << row.edge;
  }
}

// Each row's hand-worked result again, by the symmetries of rounding to
// nearest: the operands swapped, both signs flipped (the result's flips,
// except for an exact zero sum, which is +0 either way), and a - b as
// a + (-b) and b - a as its negation.
TEST(ExtendedArithmetic, CommutesAndNegates) {
  for (const ArithmeticRow& row : kArithmeticRows) {
    const Extended a = Make(row.a), b = Make(row.b), want = Make(row.want);
    switch (row.op) {
      case Op::kAdd:
        EXPECT_TRUE(Same(b + a, want)) << row.edge;
        // Subtracting -b has to agree with adding b, for zeros, infinities and NaNs as well.
        EXPECT_TRUE(Same(a - -b, want)) << row.edge;
        // A sum of opposite values is +0 in either order of signs: -3 + 3 and 3 + -3 both give +0,
        // so the negated result would wrongly ask for -0.
        if (!want.IsZero()) {
          EXPECT_TRUE(Same(-a + -b, -want)) << row.edge;
        }
        break;
      case Op::kSubtract:
        EXPECT_TRUE(Same(a + -b, want)) << row.edge;
        // The same exception for differences: 3 - 3 is +0 and so is its mirror image.
        if (!want.IsZero()) {
          EXPECT_TRUE(Same(b - a, -want)) << row.edge;
          EXPECT_TRUE(Same(-a - -b, -want)) << row.edge;
        }
        break;
      case Op::kMultiply:
        EXPECT_TRUE(Same(b * a, want)) << row.edge;
        // No exception for zero here, because the sign of a product is the exclusive or of the
        // operands' signs even when the result is 0: -0 * 3 is -0 and 0 * 3 is +0. A NaN row
        // passes too, as -want is still a NaN.
        EXPECT_TRUE(Same(-a * b, -want)) << row.edge;
        EXPECT_TRUE(Same(a * -b, -want)) << row.edge;
        break;
      case Op::kDivide:
        // Only the signs are varied. Swapping the operands would need the reciprocal, which does
        // not follow from a quotient that was already rounded.
        EXPECT_TRUE(Same(-a / b, -want)) << row.edge;
        EXPECT_TRUE(Same(a / -b, -want)) << row.edge;
        break;
    }
  }
}

struct ToDoubleRow {
  const char* edge;
  Bits x;
  // Kept as an integer so that -0, infinities and the last bit are stated exactly, without relying
  // on how a literal is converted.
  std::uint64_t want;  // the double's bits
};

// A normal double keeps 53 of the 64 bits, so the low 11 are dropped and 0x400 is exactly half of
// the last kept unit, 0x800. In 0x8000000000000C00 the kept part is odd and the rest is a tie,
// hence up to ...0002. The exponents differ by 16383 - 1023 = 0x3C00, so 0x3C01 is the smallest
// normal double's exponent. Below it more bits go, down to 0x3BCD for 2^-1074.
const ToDoubleRow kToDoubleRows[] = {
    {"1", kOne, 0x3FF0000000000000},
    {"1 + 2^-53 ties down to even", {0x3FFF, 0x8000000000000400}, 0x3FF0000000000000},
    {"1 + 3 * 2^-53 ties up to even", {0x3FFF, 0x8000000000000C00}, 0x3FF0000000000002},
    {"just above the tie", {0x3FFF, 0x8000000000000401}, 0x3FF0000000000001},
    {"2 - 2^-53 ties up across the binade", {0x3FFF, 0xFFFFFFFFFFFFFC00}, 0x4000000000000000},
    {"-1/3", {0xBFFD, 0xAAAAAAAAAAAAAAAB}, 0xBFD5555555555555},
    {"largest double", {0x43FE, 0xFFFFFFFFFFFFF800}, 0x7FEFFFFFFFFFFFFF},
    {"below the tie above the largest double", {0x43FE, 0xFFFFFFFFFFFFFBFF}, 0x7FEFFFFFFFFFFFFF},
    {"the tie above the largest double overflows", {0x43FE, 0xFFFFFFFFFFFFFC00}, 0x7FF0000000000000},
    {"2^1024 overflows", {0x43FF, kTop}, 0x7FF0000000000000},
    {"largest extended overflows", {0xFFFE, 0xFFFFFFFFFFFFFFFF}, 0xFFF0000000000000},
    {"smallest normal double", {0x3C01, kTop}, 0x0010000000000000},
    {"smallest subnormal double", {0x3BCD, kTop}, 0x0000000000000001},
    {"half the smallest subnormal ties to 0", {0x3BCC, kTop}, 0x0000000000000000},
    {"just above that half", {0x3BCC, 0x8000000000000001}, 0x0000000000000001},
    {"-1.5 subnormal units tie to -2", {0xBBCD, 0xC000000000000000}, 0x8000000000000002},
    {"a subnormal that rounds to the smallest normal", {0x3C00, 0xFFFFFFFFFFFFF800}, 0x0010000000000000},
    {"the largest subnormal double", {0x3C00, 0xFFFFFFFFFFFFF000}, 0x000FFFFFFFFFFFFF},
    {"far below the doubles", {0x0123, kTop}, 0x0000000000000000},
    {"extended subnormal", {0x8000, 1}, 0x8000000000000000},
    {"-0", kMinusZero, 0x8000000000000000},
    {"-inf", kMinusInfinity, 0xFFF0000000000000},
    {"NaN", kNaN, 0x7FF8000000000000},
};

TEST(ExtendedToDouble, RoundsOnceToNearestEven) {
  for (const ToDoubleRow& row : kToDoubleRows) {
    EXPECT_TRUE(SameDouble(Make(row.x).ToDouble().ToDouble(), std::bit_cast<double>(row.want))) << row.edge;
  }
}

struct FromDoubleRow {
  const char* edge;
  std::uint64_t bits;  // the double's bits
  Bits want;
};

// Every double fits, as 53 bits go into 64 and the exponent range is wider. A subnormal double
// therefore becomes a normal value: the 52 ones of 0x000FFFFFFFFFFFFF move up to bit 63 and give
// 0xFFFFFFFFFFFFF000 with exponent 0x3C00. The row for 0.1 ends in D000, the double's own error,
// and not in the ...CCCD of 1 / 10 rounded to 64 bits.
const FromDoubleRow kFromDoubleRows[] = {
    {"1", 0x3FF0000000000000, kOne},
    {"0.1", 0x3FB999999999999A, {0x3FFB, 0xCCCCCCCCCCCCD000}},
    {"-2", 0xC000000000000000, {0xC000, kTop}},
    {"largest double", 0x7FEFFFFFFFFFFFFF, {0x43FE, 0xFFFFFFFFFFFFF800}},
    {"smallest normal double", 0x0010000000000000, {0x3C01, kTop}},
    {"largest subnormal double", 0x000FFFFFFFFFFFFF, {0x3C00, 0xFFFFFFFFFFFFF000}},
    {"smallest subnormal double", 0x0000000000000001, {0x3BCD, kTop}},
    {"-0", 0x8000000000000000, kMinusZero},
    {"+0", 0x0000000000000000, kZero},
    {"+inf", 0x7FF0000000000000, kInfinity},
    {"-inf", 0xFFF0000000000000, kMinusInfinity},
};

TEST(ExtendedFromDouble, IsExactAndRoundTrips) {
  for (const FromDoubleRow& row : kFromDoubleRows) {
    // The DoubleBits is filled from the raw pattern, so no host floating-point operation touches
    // the input.
    const Extended x = Extended::FromDouble({row.bits});
    EXPECT_TRUE(Same(x, Make(row.want))) << row.edge;
    EXPECT_EQ(x.ToDouble().bits, row.bits) << row.edge;
  }
  EXPECT_TRUE(Extended::FromDouble({0x7FF8000000000000}).IsNaN());
  // A signalling pattern, with the top fraction bit clear. It must not be mistaken for infinity,
  // whose fraction is 0.
  EXPECT_TRUE(Extended::FromDouble({0x7FF0000000000001}).IsNaN());
}

TEST(ExtendedFromUnsigned, IsExact) {
  const struct {
    std::uint64_t v;
    Bits want;
  } rows[] = {
      {0, kZero},
      {1, kOne},
      {10, {0x4002, 0xA000000000000000}},
      {0x8000000000000000, {0x403E, kTop}},
      {0xFFFFFFFFFFFFFFFF, {0x403E, 0xFFFFFFFFFFFFFFFF}},
  };
  // A 64-bit significand holds any 64-bit integer, so there is no rounding and the way back must
  // return the same number. 10 is 0xA shifted up by 60 bits, with exponent 16383 + 3 = 0x4002.
  for (const auto& row : rows) {
    EXPECT_TRUE(Same(Extended::FromUnsigned(row.v), Make(row.want))) << row.v;
    EXPECT_EQ(Extended::FromUnsigned(row.v).WholeToUnsigned(), row.v);
  }
}

struct WholeRow {
  const char* edge;
  Bits x, truncated, rounded;
};

// With exponent 0x403D the last bit is worth 0.5, so 0xFFFFFFFFFFFFFFFF is 2^63 - 0.5. Truncation
// clears that bit; rounding finds a tie above the odd 2^63 - 1 and goes up to 2^63, which needs
// exponent 0x403E. From 0x403E on the last bit is worth at least 1 and every finite value is
// already whole.
const WholeRow kWholeRows[] = {
    {"2.5", {0x4000, 0xA000000000000000}, kTwo, kTwo},
    {"3.5", {0x4000, 0xE000000000000000}, kThree, {0x4001, kTop}},
    {"-2.9", {0xC000, 0xB99999999999999A}, {0xC000, kTop}, {0xC000, 0xC000000000000000}},
    {"0.75", {0x3FFE, 0xC000000000000000}, kZero, kOne},
    {"0.5 goes to the even 0", kHalf, kZero, kZero},
    {"-0.5 keeps its sign", {0xBFFE, kTop}, kMinusZero, kMinusZero},
    {"-0.4", {0xBFFD, 0xCCCCCCCCCCCCCCCD}, kMinusZero, kMinusZero},
    {"2^63 - 0.5 carries into the next binade", {0x403D, 0xFFFFFFFFFFFFFFFF}, {0x403D, 0xFFFFFFFFFFFFFFFE}, {0x403E, kTop}},
    {"2^62 + 0.5 ties down", {0x403D, 0x8000000000000001}, {0x403D, 0x8000000000000000}, {0x403D, 0x8000000000000000}},
    {"2^64 - 1 is whole", {0x403E, 0xFFFFFFFFFFFFFFFF}, {0x403E, 0xFFFFFFFFFFFFFFFF}, {0x403E, 0xFFFFFFFFFFFFFFFF}},
    {"smallest subnormal", kMinSubnormal, kZero, kZero},
    {"largest finite", kMaxFinite, kMaxFinite, kMaxFinite},
    {"-inf", kMinusInfinity, kMinusInfinity, kMinusInfinity},
};

TEST(ExtendedWhole, TruncatesTowardZeroAndRoundsTiesToEven) {
  for (const WholeRow& row : kWholeRows) {
    EXPECT_TRUE(Same(Make(row.x).TruncateToWhole(), Make(row.truncated))) << row.edge;
    EXPECT_TRUE(Same(Make(row.x).RoundToWhole(), Make(row.rounded))) << row.edge;
  }
  EXPECT_TRUE(Make(kNaN).TruncateToWhole().IsNaN());
  EXPECT_TRUE(Make(kNaN).RoundToWhole().IsNaN());
  // The last bit is worth 0.5 here, so the integer is the significand shifted right by one.
  EXPECT_EQ(Make({0x403D, 0xFFFFFFFFFFFFFFFE}).WholeToUnsigned(), 0x7FFFFFFFFFFFFFFFu);
  EXPECT_EQ(Make(kMinusZero).WholeToUnsigned(), 0u);
}

TEST(ExtendedCompare, OrdersValuesAndNaNsAreUnordered) {
  const struct {
    const char* edge;
    Bits a, b;
    // Both false means greater or unordered; the row's label tells which.
    bool equal, less;
  } rows[] = {
      {"-0 and +0", kMinusZero, kZero, true, false},
      {"1 and 1 + ulp", kOne, {0x3FFF, 0x8000000000000001}, false, true},
      {"2 and 1", kTwo, kOne, false, false},
      {"-1 and -0", {0xBFFF, kTop}, kMinusZero, false, true},
      {"+0 and -1", kZero, {0xBFFF, kTop}, false, false},
      {"-2 and -1", {0xC000, kTop}, {0xBFFF, kTop}, false, true},
      {"smallest subnormal and smallest normal", kMinSubnormal, kMinNormal, false, true},
      {"-smallest normal and -smallest subnormal", {0x8001, kTop}, {0x8000, 1}, false, true},
      {"-inf and -max", kMinusInfinity, {0xFFFE, 0xFFFFFFFFFFFFFFFF}, false, true},
      {"inf and inf", kInfinity, kInfinity, true, false},
      {"NaN and NaN", kNaN, kNaN, false, false},
      {"NaN and 1", kNaN, kOne, false, false},
      {"1 and NaN", kOne, kNaN, false, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Make(row.a) == Make(row.b), row.equal) << row.edge;
    // For two negative values the larger magnitude is the lesser one, so -2 < -1 although its
    // exponent field is higher.
    EXPECT_EQ(Make(row.a) < Make(row.b), row.less) << row.edge;
  }
}

#ifdef ORVESSA_HAVE_X87
using x87::FromExtended;
using x87::StoreToDouble;
using x87::ToExtended;

// The operands: edge values of every kind, then random ones drawn so that
// results land near each edge of the format.
class Operands {
 public:
  // The seed fixes the whole sequence, and every method draws from the one generator. An added or
  // removed draw changes all operands after it.
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  // A significand: random, short (few bits set, so that sums and products
  // are often exact or ties), or a run of ones.
  std::uint64_t Significand() {
    switch (rng_() % 4) {
      // The two shifts leave one short run of random bits and kTop then sets the integer bit.
      // Shifting right by 60 and left by 8 keeps four random bits, at positions 8 to 11.
      case 0: return rng_() >> (rng_() % 64) << (rng_() % 64) | kTop;
      // The shift is at most 63, which leaves kTop alone, so the integer bit is set here too.
      case 1: return ~std::uint64_t{0} << (rng_() % 64);
      default: return rng_() | kTop;
    }
  }

  // A finite value with biased exponent `biased`, clamped to the format; at
  // 0 a subnormal.
  Extended WithExponent(long biased) {
    const std::uint16_t sign = (rng_() & 1) ? 0x8000 : 0;
    // Exponent 0x7FFF would encode an infinity or a NaN, so larger requests end at the largest
    // finite exponent.
    if (biased >= 0x7FFF) biased = 0x7FFE;
    // A shift of 1 to 63 clears the integer bit, as a subnormal needs, and leaves at least the
    // value 1, so this never yields zero.
    if (biased <= 0) return Extended::FromBits(sign, Significand() >> (1 + rng_() % 63));
    return Extended::FromBits(static_cast<std::uint16_t>(sign | biased), Significand());
  }

  long Exponent() {
    switch (rng_() % 4) {
      case 0: return static_cast<long>(rng_() % 0x7FFF);        // anywhere
      case 1: return static_cast<long>(rng_() % 140);           // near the subnormals
      case 2: return 0x7FFE - static_cast<long>(rng_() % 140);  // near the overflow
      default: return 16383 + Spread(70);                       // everyday values
    }
  }

  // Whole numbers from -width to width: Spread(2) takes the remainder by 5, 0 to 4, and subtracts
  // 2. The cast comes before the subtraction because the generator's type is unsigned and would
  // wrap below zero.
  long Spread(long width) { return static_cast<long>(rng_() % (2 * width + 1)) - width; }

  // A pair for `op`: b's exponent chosen from a's so that sums cancel or
  // barely touch, and products and quotients land near the subnormals, the
  // overflow, or anywhere.
  std::pair<Extended, Extended> Pair(Op op) {
    const long ea = Exponent();
    const Extended a = WithExponent(ea);
    long eb = Exponent();
    const int choice = static_cast<int>(rng_() % 3);
    if (op == Op::kAdd || op == Op::kSubtract) {
      // Exponents at most 2 apart make the leading bits cancel when the signs oppose.
      if (choice == 0) eb = ea + Spread(2);
      // A gap of up to 130 runs past the 64 bits of a significand, so the smaller operand may
      // overlap, decide only the rounding, or vanish.
      if (choice == 1) eb = ea + Spread(130);
      if (choice == 0 && rng_() % 2 == 0) {  // nearly equal significands
        const auto sign = static_cast<std::uint16_t>(rng_() & 0x8000);
        // b is a's significand moved by -4 to 4, with a random sign so that both addition and
        // subtraction cancel. The step can clear the integer bit, as 0x8000000000000000 - 1 does,
        // so the fields go through Canonical.
        return {a, x87::Canonical(a.signExponent() ^ sign, a.significand() + static_cast<std::uint64_t>(Spread(4)))};
      }
    } else {
      // `edge` is the biased exponent the result should have: around 0, around 0x7FFF, or
      // anywhere.
      const long edge = choice == 0 ? Spread(140) : choice == 1 ? 0x7FFF + Spread(140) : Exponent();
      // A product's biased exponent is about ea + eb - 16383 and a quotient's ea - eb + 16383;
      // both are solved for eb. With ea 16000 and edge 100, eb is 483 for a product and 32283 for
      // a quotient. WithExponent clamps an eb that falls outside the format.
      eb = op == Op::kMultiply ? edge + 16383 - ea : ea - edge + 16383;
    }
    return {a, WithExponent(eb)};
  }

  // By reference, so that a test's own draws advance the same sequence.
  std::mt19937_64& rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

std::vector<Extended> EdgeOperands() {
  std::vector<Extended> edges;
  for (const Bits& b : {kOne, kTwo, kThree, kHalf, kZero, kMaxFinite, kMinNormal, kMinSubnormal, kMaxSubnormal,
                        kInfinity, kNaN, kUlpOfOne, kHalfUlpOfOne, Bits{0x3FFF, 0xFFFFFFFFFFFFFFFF},
                        Bits{0x3FFF, 0x8000000000000001}, Bits{0x0001, 0xFFFFFFFFFFFFFFFF}, Bits{0x3FBE, kTop},
                        Bits{0x7FBE, kTop}, Bits{0x403E, kTop}, Bits{0x43FE, 0xFFFFFFFFFFFFFC00},
                        Bits{0x3BCC, kTop}, Bits{0x3FFB, 0xCCCCCCCCCCCCCCCD}, Bits{0x4002, 0xA000000000000000}}) {
    edges.push_back(Make(b));
    edges.push_back(-Make(b));
  }
  // Each table row adds two operands, and the pairwise test grows with the square of their number.
  // Repeats do no harm.
  for (const ArithmeticRow& row : kArithmeticRows) {
    edges.push_back(Make(row.a));
    edges.push_back(Make(row.b));
  }
  return edges;
}

// The operations on long double run on the x87 unit and round by its control word, so each
// caller's test holds an x87::Nearest64.
long double ApplyX87(Op op, long double a, long double b) {
  switch (op) {
    case Op::kAdd: return a + b;
    case Op::kSubtract: return a - b;
    case Op::kMultiply: return a * b;
    case Op::kDivide: return a / b;
  }
  return 0;
}

constexpr Op kOps[] = {Op::kAdd, Op::kSubtract, Op::kMultiply, Op::kDivide};
// Indexed by the value of Op, so the order must be that of the enumerators.
const char* const kOpNames[] = {"+", "-", "*", "/"};

// Every single-operand operation and both comparisons against the x87 unit.
void ExpectUnaryLikeX87(Extended x) {
  const long double v = FromExtended(x);
  EXPECT_TRUE(SameDouble(x.ToDouble().ToDouble(), StoreToDouble(v))) << Hex(x);
  EXPECT_TRUE(Same(x.TruncateToWhole(), ToExtended(std::trunc(v)))) << Hex(x);
  // nearbyint rounds in the current mode, so it matches RoundToWhole only while that mode is to
  // nearest even.
  EXPECT_TRUE(Same(x.RoundToWhole(), ToExtended(std::nearbyint(v)))) << Hex(x);
  // The stored double is widened again, which tries FromDouble on a value near x, or on infinity
  // or zero if x lies outside the doubles.
  const double d = StoreToDouble(v);
  EXPECT_TRUE(Same(Extended::FromDouble(detail::DoubleBits::Of(d)), ToExtended(static_cast<long double>(d)))) << Hex(x);
}

void ExpectBinaryLikeX87(Op op, Extended a, Extended b) {
  const long double va = FromExtended(a), vb = FromExtended(b);
  EXPECT_TRUE(Same(Apply(op, a, b), ToExtended(ApplyX87(op, va, vb))))
      << Hex(a) << " " << kOpNames[static_cast<int>(op)] << " " << Hex(b);
  // The comparisons do not depend on `op`, so they run once per pair instead of four times. Random
  // pairs made for addition also include nearly equal values, the hard case for them.
  if (op == Op::kAdd) {
    EXPECT_EQ(a == b, va == vb) << Hex(a) << " == " << Hex(b);
    EXPECT_EQ(a < b, va < vb) << Hex(a) << " < " << Hex(b);
  }
}

TEST(ExtendedVersusX87, EdgeOperandsPairwise) {
  // Set up before the first native operation and kept to the end of the test, since all expected
  // values depend on the unit's rounding.
  x87::Nearest64 nearest;
  const std::vector<Extended> edges = EdgeOperands();
  for (const Extended a : edges) {
    ExpectUnaryLikeX87(a);
    for (const Extended b : edges) {
      // The loops visit ordered pairs, so a - b and b - a both occur, as does each operand with
      // itself.
      for (const Op op : kOps) ExpectBinaryLikeX87(op, a, b);
    }
  }
}

// A few hundred thousand operands per operation; the fuzz target goes on
// from here for as long as it runs.
TEST(ExtendedVersusX87, SeededRandomOperands) {
  constexpr int kCount = 300000;
  x87::Nearest64 nearest;
  Operands operands(20261221);
  for (const Op op : kOps) {
    // A failed EXPECT does not end the test, so the loop condition stops at the first failure and
    // prevents a flood of messages.
    for (int i = 0; i < kCount && !HasFailure(); ++i) {
      const auto [a, b] = operands.Pair(op);
      ExpectBinaryLikeX87(op, a, b);
    }
  }
  for (int i = 0; i < kCount && !HasFailure(); ++i) ExpectUnaryLikeX87(operands.WithExponent(operands.Exponent()));
}

// Results of arithmetic on doubles, stored back to double: the double
// rounding of an x87 store, on the values a conversion really meets.
TEST(ExtendedVersusX87, DoubleOperandsStoredBackToDouble) {
  x87::Nearest64 nearest;
  Operands operands(7);
  for (int i = 0; i < 200000 && !HasFailure(); ++i) {
    // Random bit patterns cover all exponents, subnormals, infinities and NaNs. The shift clears
    // b's sign bit, while a takes either sign.
    const double a = std::bit_cast<double>(operands.rng()()), b = std::bit_cast<double>(operands.rng()() >> 1);
    for (const Op op : kOps) {
      // The result is rounded to 64 bits and then to 53. For 1 + (2^-53 + 2^-70) the first
      // rounding drops 2^-70 and leaves a tie, and the second goes down to 1, where a single
      // rounding would give 1 + 2^-52. The product must reproduce the two steps.
      const Extended got = Apply(op, Extended::FromDouble(detail::DoubleBits::Of(a)), Extended::FromDouble(detail::DoubleBits::Of(b)));
      const long double want = ApplyX87(op, static_cast<long double>(a), static_cast<long double>(b));
      EXPECT_TRUE(SameDouble(got.ToDouble().ToDouble(), StoreToDouble(want)))
          << std::hexfloat << a << " " << kOpNames[static_cast<int>(op)] << " " << b;
    }
  }
}

TEST(ExtendedVersusX87, WholeValuesToUnsigned) {
  x87::Nearest64 nearest;
  Operands operands(11);
  for (int i = 0; i < 100000 && !HasFailure(); ++i) {
    // Exponents 0 to 63 keep the magnitude below 2^64, and truncation makes it whole, which
    // WholeToUnsigned expects.
    const Extended x = operands.WithExponent(16383 + static_cast<long>(operands.rng()() % 64)).TruncateToWhole();
    const Extended magnitude = x.IsNegative() ? -x : x;
    // The native cast is defined only for values that fit the integer type, which the chosen
    // exponents and the dropped sign ensure.
    EXPECT_EQ(magnitude.WholeToUnsigned(), static_cast<std::uint64_t>(FromExtended(magnitude))) << Hex(magnitude);
  }
}
#endif

}  // namespace
}  // namespace orvessa
