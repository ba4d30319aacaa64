// The limits that orvessa-texture runs under: it reads files from
// elsewhere with libraries not written for hostile input, so a header that
// makes one of them run away ends in that child, not in the window or the
// converter. One implementation per platform.
#pragma once

#include <cstdint>

class QProcess;

namespace orvessa::process {

struct ChildLimits {
  // Address space: a plate solution or a picture's header needs a few MB,
  // a run that asks for more is stopped (its allocation fails).
  std::uint64_t addressSpaceBytes = std::uint64_t{2} << 30;
  // Processor time: reading a solution takes milliseconds.
  int cpuSeconds = 60;
};

// The child that `process` starts next gets `limits`, and leaves no core
// file. Call before QProcess::start.
void LimitChild(QProcess& process, const ChildLimits& limits);

#ifndef _WIN32
// The same for the calling process: for a child of fork() before exec.
// Only system calls, so it is safe there.
void ApplyLimits(const ChildLimits& limits);
#endif

}  // namespace orvessa::process
