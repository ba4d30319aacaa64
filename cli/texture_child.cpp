#include "cli/texture_child.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <cstdio>

#include "cli/diagnostics.h"
#include "process/child_end.h"
#include "process/child_limits.h"
#include "process/texture_tool_location.h"

namespace orvessa::cli {

namespace {
QString FromLocal(std::string_view text) { return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())); }

// Qt 6.5 and later switch a process under a locale that is not UTF-8 (the
// C locale of scripts and cron) to C.UTF-8 when the application object is
// made, and say so on standard error. The converter reads no text through
// Qt after this point, and the child takes the caller's own locale, so
// that notice is no concern of the converter's users: it is passed over,
// and every other message of Qt's goes on as before.
QtMessageHandler g_previousHandler = nullptr;
void PassOverLocaleNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("Detected locale \""))) return;
  if (g_previousHandler) {
    g_previousHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}
}  // namespace

ExitCode RunTextureChild(std::span<const std::string_view> arguments, std::string_view subject) {
  // QProcess watches its child through the event dispatcher of an
  // application object, which the other commands never need.
  static int argc = 1;
  static char name[] = "orvessa-convert";
  static char* argv[] = {name, nullptr};
  g_previousHandler = qInstallMessageHandler(PassOverLocaleNotice);
  const QCoreApplication application(argc, argv);
  qInstallMessageHandler(g_previousHandler);

  const QString tool = process::TextureToolPath(QCoreApplication::applicationDirPath());
  QStringList words;
  for (const std::string_view word : arguments) words << FromLocal(word);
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
      Report(process::StoppedLine(FromLocal(subject), end.code).toStdString());
      return ExitCode::kSoftware;
    case process::ChildEnd::Kind::kExited:
      break;
  }
  return static_cast<ExitCode>(end.code);
}

}  // namespace orvessa::cli
