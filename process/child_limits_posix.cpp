#include <sys/resource.h>

#include "process/child_limits.h"

namespace orvessa::process {

namespace {

// AddressSanitizer reserves terabytes of shadow memory at start: a build
// with it limits processor time only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

}  // namespace

void ApplyLimits(const ChildLimits& limits) {
  if (kLimitAddressSpace) {
    const rlimit space{limits.addressSpaceBytes, limits.addressSpaceBytes};
    setrlimit(RLIMIT_AS, &space);
  }
  // SIGXCPU at the soft limit, SIGKILL a little later if it is caught.
  const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds) + 5};
  setrlimit(RLIMIT_CPU, &cpu);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
}

}  // namespace orvessa::process
