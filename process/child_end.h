// How a run of orvessa-texture ended, in the one line that the converter
// writes and the window's error box shows: a child that crashed, was
// stopped by its limits or could not start is told apart from one that
// exited with its own answer.
#pragma once

#include <QString>

class QProcess;

namespace orvessa::process {

// After the child's end (QProcess::finished) or its failure to start.
//   exited with 65 -> {kExited, 65}   SIGSEGV -> {kStopped, 11}
//   no such file -> {kNotStarted, 0}
struct ChildEnd {
  enum class Kind { kExited, kStopped, kNotStarted };
  Kind kind = Kind::kExited;
  // The exit code, or the signal (on Windows the status) that ended it.
  int code = 0;
};
ChildEnd EndOf(const QProcess& process);

// "m42.wcs could not be read: its reader stopped (signal 11)"
QString StoppedLine(const QString& subject, int code);
// "m42.wcs could not be read: its reader took longer than 60 seconds and was stopped"
QString TimedOutLine(const QString& subject, int seconds);
// "the texture job cannot run: /usr/libexec/orvessa/orvessa-texture is missing"
QString NotStartedLine(const QString& tool, const QProcess& process);
// The same with the system's reason for a start that failed ("Permission denied").
QString NotStartedLine(const QString& tool, const QString& reason);

}  // namespace orvessa::process
