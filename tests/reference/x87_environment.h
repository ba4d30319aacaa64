// Keeps the caller's floating-point environment intact across a call into the
// x87 reference, and gives the x87 unit the environment the rounding rules are
// written for (extended precision, round to nearest, all errors masked).
#pragma once

#include <cstdint>
#include <limits>

// The number rules round in an extended format with a 64-bit significand and
// the exponent range of the 80-bit format. On x86-64 that is long double.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the number rules need long double to be the x87 80-bit format "
              "(64-bit significand)");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
              "the number rules need long double to have the 15-bit exponent "
              "of the x87 80-bit format");
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "a Number is an IEEE 754 double");
#if !defined(__x86_64__) && !defined(__i386__)
#error "the floating-point environment guard is written for the x87 unit"
#endif

namespace orvessa::x87 {

// RAII: on entry, notes the x87 control and status words and MXCSR, and
// switches to the working settings if the caller's differ; on exit (also
// while an exception unwinds) puts back the caller's control words and
// exception flags. Errors are found by testing results, never by traps.
class FpEnvironmentGuard {
 public:
  FpEnvironmentGuard() noexcept {
    asm volatile("fnstcw %0" : "=m"(control_) : : "memory");
    asm volatile("fnstsw %0" : "=m"(status_) : : "memory");
    asm volatile("stmxcsr %0" : "=m"(mxcsr_) : : "memory");
    if ((control_ & kX87Relevant) != kX87Working) SetX87Control((control_ & ~kX87Relevant) | kX87Working);
    if ((mxcsr_ & kSseRelevant) != kSseWorking) SetMxcsr((mxcsr_ & ~kSseRelevant) | kSseWorking);
  }

  ~FpEnvironmentGuard() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status) : : "memory");
    if (((status ^ status_) & kX87Flags) != 0) RestoreX87Flags(status_);
    std::uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control) : : "memory");
    if (control != control_) SetX87Control(control_);
    std::uint32_t mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
    if (mxcsr != mxcsr_) SetMxcsr(mxcsr_);
  }

  FpEnvironmentGuard(const FpEnvironmentGuard&) = delete;
  FpEnvironmentGuard& operator=(const FpEnvironmentGuard&) = delete;

 private:
  // x87 control word: exception masks (bits 0-5), precision control (8-9,
  // 11 = 64-bit significand) and rounding control (10-11, 00 = nearest).
  static constexpr std::uint16_t kX87Relevant = 0x0F3F;
  static constexpr std::uint16_t kX87Working = 0x033F;
  // x87 status word: the six exception flags, stack fault and error summary.
  static constexpr std::uint16_t kX87Flags = 0x00FF;
  // MXCSR: DAZ (bit 6), masks (7-12), rounding (13-14), flush to zero (15).
  static constexpr std::uint32_t kSseRelevant = 0xFFC0;
  static constexpr std::uint32_t kSseWorking = 0x1F80;

  static void SetX87Control(std::uint16_t control) noexcept {
    asm volatile("fldcw %0" : : "m"(control) : "memory");
  }
  static void SetMxcsr(std::uint32_t mxcsr) noexcept {
    asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
  }
  // Puts back the exception flags of `status`.
  [[gnu::noinline]] static void RestoreX87Flags(std::uint16_t status) noexcept {
    if ((status & kX87Flags) == 0) {
      asm volatile("fnclex" : : : "memory");
      return;
    }
    // The flags can only be set by loading a whole environment image. In the
    // 28-byte protected-mode image the status word sits at byte offset 4.
    struct X87Environment {
      std::uint16_t control, pad0, status, pad1;
      std::uint32_t rest[5];
    } env;
    asm volatile("fnstenv %0" : "=m"(env) : : "memory");
    env.status = static_cast<std::uint16_t>((env.status & ~kX87Flags) | (status & kX87Flags));
    asm volatile("fldenv %0" : : "m"(env) : "memory");
  }

  std::uint16_t control_;
  std::uint16_t status_;
  std::uint32_t mxcsr_;
};

}  // namespace orvessa::x87
