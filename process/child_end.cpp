#include "process/child_end.h"

#include <QFileInfo>
#include <QProcess>

namespace orvessa::process {

ChildEnd EndOf(const QProcess& process) {
  if (process.error() == QProcess::FailedToStart) return {ChildEnd::Kind::kNotStarted, 0};
  // Qt gives the signal as the exit code of a crashed child.
  if (process.exitStatus() == QProcess::CrashExit) return {ChildEnd::Kind::kStopped, process.exitCode()};
  return {ChildEnd::Kind::kExited, process.exitCode()};
}

QString StoppedLine(const QString& subject, int code) {
#ifdef Q_OS_WIN
  const QString how = QStringLiteral("status 0x%1").arg(static_cast<unsigned>(code), 8, 16, QLatin1Char('0'));
#else
  const QString how = QStringLiteral("signal %1").arg(code);
#endif
  return QStringLiteral("%1 could not be read: its reader stopped (%2)").arg(subject, how);
}

QString TimedOutLine(const QString& subject, int seconds) {
  return QStringLiteral("%1 could not be read: its reader took longer than %2 seconds and was stopped")
      .arg(subject)
      .arg(seconds);
}

QString NotStartedLine(const QString& tool, const QString& reason) {
  const QFileInfo file(tool);
  const QString what = !file.exists()       ? QStringLiteral("is missing")
                       : !file.isExecutable() ? QStringLiteral("is not a program that can run")
                                              : QStringLiteral("cannot start (%1)").arg(reason);
  return QStringLiteral("the texture job cannot run: %1 %2").arg(tool, what);
}

QString NotStartedLine(const QString& tool, const QProcess& process) { return NotStartedLine(tool, process.errorString()); }

}  // namespace orvessa::process
