/*
 * Sorts the end of a QProcess into three kinds, and gives Qt callers the plain-string lines as
 * QString.
 */
#include "process/child_end.h"

#include <QFileInfo>
#include <QProcess>

#include "process/child_end_line.h"

namespace orvessa::process {

ChildEnd EndOf(const QProcess& process) {
  // Tested first, since exit status and code say nothing of a child that never ran.
  if (process.error() == QProcess::FailedToStart) return {ChildEnd::Kind::kNotStarted, 0};
  // Qt gives the signal as the exit code of a crashed child.
  if (process.exitStatus() == QProcess::CrashExit) return {ChildEnd::Kind::kStopped, process.exitCode()};
  return {ChildEnd::Kind::kExited, process.exitCode()};
}

QString StoppedLine(const QString& subject, int code) {
  // The std::string argument selects the string_view overload, so this is no recursion.
  return QString::fromStdString(StoppedLine(subject.toStdString(), code));
}

QString TimedOutLine(const QString& subject, int seconds) {
  return QString::fromStdString(TimedOutLine(subject.toStdString(), seconds));
}

QString NotStartedLine(const QString& tool, const QString& reason) {
  const QFileInfo file(tool);
  // Existence is tested first: a missing file is not executable either and would pass for
  // kNotAProgram. The file is looked at now, after the failed start.
  const ToolState state = !file.exists()         ? ToolState::kMissing
                          : !file.isExecutable() ? ToolState::kNotAProgram
                                                 : ToolState::kPresent;
  return QString::fromStdString(NotStartedLine(tool.toStdString(), state, reason.toStdString()));
}

QString NotStartedLine(const QString& tool, const QProcess& process) { return NotStartedLine(tool, process.errorString()); }

}  // namespace orvessa::process
