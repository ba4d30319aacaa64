#include "core/fp_environment.h"

namespace orvessa {

void FpEnvironmentGuard::RestoreX87Flags(std::uint16_t status) noexcept {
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

}  // namespace orvessa
