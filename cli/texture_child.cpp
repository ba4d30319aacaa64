#include "cli/texture_child.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/diagnostics.h"
#include "process/child_limits.h"

#ifdef _WIN32
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "process/child_end.h"
#include "process/texture_tool_location.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "process/child_end_line.h"
#include "process/helper_location.h"
#endif

namespace orvessa::cli {

namespace {

#ifdef _WIN32

// QProcess watches its child through the event dispatcher of an
// application object, which the other commands never need.
ExitCode RunChild(std::span<const std::string_view> arguments, std::string_view subject) {
  static int argc = 1;
  static char name[] = "orvessa-convert";
  static char* argv[] = {name, nullptr};
  const QCoreApplication application(argc, argv);

  const QString tool = process::TextureToolPath(QCoreApplication::applicationDirPath());
  QStringList words;
  // The words are UTF-8 (main reads them from the wide command line), not
  // in the ANSI code page that fromLocal8Bit assumes.
  for (const std::string_view word : arguments) words << QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
  QProcess child;
  child.setProgram(tool);
  child.setArguments(words);
  // The child reads and writes the converter's own standard streams.
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.setInputChannelMode(QProcess::ForwardedInputChannel);
  process::LimitChild(child, process::ChildLimits{});
  std::fflush(stderr);
  child.start();
  if (child.waitForStarted(-1)) child.waitForFinished(-1);
  const process::ChildEnd end = process::EndOf(child);
  switch (end.kind) {
    case process::ChildEnd::Kind::kNotStarted:
      Report(process::NotStartedLine(tool, child).toStdString());
      return ExitCode::kUnavailable;
    case process::ChildEnd::Kind::kStopped:
      Report(process::StoppedLine(QString::fromUtf8(subject.data(), static_cast<qsizetype>(subject.size())), end.code).toStdString());
      return ExitCode::kSoftware;
    case process::ChildEnd::Kind::kExited:
      break;
  }
  return static_cast<ExitCode>(end.code);
}

#else

// The line of a helper that could not start, with the system's reason.
std::string NotStarted(const std::string& tool, int error) {
  return process::NotStartedLine(tool, process::StateOf(tool), std::strerror(error));
}

// fork and exec, not QProcess: the converter on POSIX loads no Qt at all
// (and Qt 6.5 and later, given an application object, would switch a C
// locale to C.UTF-8 and say so on standard error), and qemu-user, under which the Raspberry Pi builds run
// their tests, does not emulate the clone flags that QProcess starts with.
ExitCode RunChild(std::span<const std::string_view> arguments, std::string_view subject) {
  const std::string path = process::TextureToolPathFrom(process::RunningProgramFolder());
  std::vector<std::string> words{path};
  for (const std::string_view word : arguments) words.emplace_back(word);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // The child tells a failed exec through this pipe, which closes at a
  // successful one.
  int failure[2];
  if (::pipe2(failure, O_CLOEXEC) != 0) {
    Report(NotStarted(path, errno));
    return ExitCode::kUnavailable;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(failure[0]);
    process::ApplyLimits(process::ChildLimits{});
    ::execv(path.c_str(), argv.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(failure[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(failure[1]);
  if (pid < 0) {
    const int error = errno;
    ::close(failure[0]);
    Report(NotStarted(path, error));
    return ExitCode::kUnavailable;
  }
  int execError = 0;
  ssize_t got;
  do {
    got = ::read(failure[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(failure[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof execError)) {
    Report(NotStarted(path, execError));
    return ExitCode::kUnavailable;
  }
  if (WIFSIGNALED(status)) {
    Report(process::StoppedLine(subject, WTERMSIG(status)));
    return ExitCode::kSoftware;
  }
  return static_cast<ExitCode>(WEXITSTATUS(status));
}

#endif

}  // namespace

ExitCode RunTextureChild(std::span<const std::string_view> arguments, std::string_view subject) {
  return RunChild(arguments, subject);
}

}  // namespace orvessa::cli
