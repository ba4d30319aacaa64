#include "app/startup.h"

#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "ui/application.h"
#include "ui/about_box.h"
#include "ui/instructions_window.h"
#include "ui/main_window.h"

namespace orvessa {

namespace {

// While the application object comes up, Qt reports a platform it cannot
// open (no display, say) as a platform warning that names the cause
// ("could not connect to display :9"), then as a fatal message after which
// it would abort. The handler keeps the first platform warning and turns the
// fatal message into exit code 1.
QtMessageHandler previous_handler = nullptr;
std::string* startup_cause = nullptr;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    const bool from_platform = context.category && std::string_view(context.category).starts_with("qt.qpa");
    if ((type == QtWarningMsg || type == QtCriticalMsg) && from_platform && startup_cause->empty()) {
      *startup_cause = text.toStdString();
    }
    previous_handler(type, context, text);
    return;
  }
  const std::string cause = startup_cause->empty() ? text.toStdString() : *startup_cause;
  std::fprintf(stderr, "orvessa: cannot start: %s\n", cause.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

// Steps after the application object: the windows, then the loop.
int CreateWindowsAndRun(Application& app) {
  TForm1 form1;
  TForm2 form2(&form1);
  TAboutform aboutform(&form1);
  form1.SetSecondaryWindows(&form2, &aboutform);
  form1.show();
  return app.exec();
}

}  // namespace

int RunProgram(int argc, char** argv) {
  std::string cause;
  startup_cause = &cause;
  previous_handler = qInstallMessageHandler(StartupMessageHandler);
  Application app(argc, argv);
  qInstallMessageHandler(previous_handler);
  startup_cause = nullptr;

  try {
    return CreateWindowsAndRun(app);
  } catch (const std::exception& error) {
    // Only creating the windows can get here; the loop's handlers are guarded.
    const QString message = QString::fromLocal8Bit(error.what());
    std::fprintf(stderr, "orvessa: cannot start: %s\n", error.what());
    QMessageBox::critical(nullptr, Application::Title(), message);
    return 1;
  }
}

}  // namespace orvessa
