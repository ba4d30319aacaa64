#include <QProcess>

#include "process/child_limits.h"

namespace orvessa::process {

void LimitChild(QProcess& process, const ChildLimits& limits) {
  // Runs in the child between fork and exec, where only system calls are
  // safe: setrlimit is one.
  process.setChildProcessModifier([limits] { ApplyLimits(limits); });
}

}  // namespace orvessa::process
