#include "app/startup.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QtGlobal>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <string>
#ifdef _WIN32
#include <windows.h>
#endif

#include "app/session_signals.h"
#include "app/startup_messages.h"
#include "ui/application.h"
#include "ui/long_text_caret.h"
#include "ui/main_window.h"

namespace orvessa {

namespace {

// Qt's name for the program when the system gives it none.
char kProgramName[] = "orvessa";
char kPlatformOption[] = "-platform";
char kX11Platform[] = "xcb";

// In a Wayland session Qt runs natively on Wayland once its wayland plugin
// is installed, and there a client cannot centre or place its windows, keep
// one on top or choose a dialog's buttons. So when the user has chosen no
// platform (QT_QPA_PLATFORM unset or empty) and an X display is there
// (DISPLAY, XWayland in a Wayland session), the program runs on X11.
// On Windows there is one platform, whatever DISPLAY says (Wine sets it).
bool RunsOnX11ByChoiceOfItsOwn() {
#ifdef _WIN32
  return false;
#else
  return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY");
#endif
}

#ifdef _WIN32
// Qt shows a box of its own, captioned with the program's file name and in
// Qt's words, when the windows platform plugin is missing or cannot load,
// and only then says so to a console that a windowed program does not have.
// The plugin is tried first, where Qt takes it from (platforms\ beside the
// program, unless QT_QPA_PLATFORM_PLUGIN_PATH or QT_PLUGIN_PATH name
// another folder); failing, the one line is shown in a message box.
bool WindowsPlatformLoads() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH") || !qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH")) {
    return true;  // the user's folder; Qt reports on it itself
  }
  wchar_t program[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return true;
  std::wstring plugin(program, length);
  plugin.resize(plugin.find_last_of(L'\\') + 1);
  plugin += L"platforms\\qwindows.dll";
  HMODULE module = LoadLibraryExW(plugin.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) return false;
  FreeLibrary(module);
  return true;
}

int FailWithoutWindowsPlatform() {
  constexpr char kLine[] = "cannot start: its windows platform plugin (platforms\\qwindows.dll) is missing or cannot be loaded";
  std::fprintf(stderr, "orvessa: %s\n", kLine);
  std::fflush(stderr);
  const QString text = QString::fromLatin1(kLine);
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()), L"Orvessa", MB_OK | MB_ICONERROR);
  return 1;
}
#endif

// Steps after the application object: the main window, then the loop; the
// main window makes the Instructions window and the About box at their
// first showing. Start-up ends once the loop has taken its first turn, with
// the main window shown.
// Files named on the command line then open as if they had been dropped on
// the main window, once it is shown.
int CreateWindowsAndRun(Application& app, StartupMessages& startup, const QStringList& files) {
  TForm1 form1;
  form1.show();
  QTimer::singleShot(0, &app, [&startup] { startup.End(); });
  if (!files.isEmpty()) {
    QTimer::singleShot(0, &form1, [&form1, files] { Application::Dispatch([&] { form1.OpenFiles(files); }); });
  }
  return app.exec();
}

// The command line's arguments that name files: those open as if dropped
// (a file manager's "Open with"); every other argument, Qt's own options
// among them, is passed over.
QStringList FilesNamed(int argc, char** argv) {
  QStringList files;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    const QString name = QFile::decodeName(argv[i]);
    if (QFileInfo(name).isFile()) files << name;
  }
  return files;
}

}  // namespace

int RunProgram(int argc, char** argv) {
#ifdef _WIN32
  if (!WindowsPlatformLoads()) return FailWithoutWindowsPlatform();
#endif
  StartupMessages startup;
  // The program takes only files on its command line, so Qt's own options (-title,
  // -geometry, -platform, -style, -reverse, ...) must not take effect: Qt
  // sees the program's name only, and the platform the program picks. The
  // environment (DISPLAY, QT_QPA_PLATFORM, the locale) still applies.
  int qt_argc = 1;
  char* qt_argv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : kProgramName, nullptr, nullptr,
                     nullptr};
  if (RunsOnX11ByChoiceOfItsOwn()) {
    qt_argv[qt_argc++] = kPlatformOption;
    qt_argv[qt_argc++] = kX11Platform;
  }
  Application app(qt_argc, qt_argv);

  LongTextCaret long_text_caret;
  SessionSignals session;
  QObject::connect(&session, &SessionSignals::sessionEnded, &app, &QCoreApplication::quit);

  try {
    return CreateWindowsAndRun(app, startup, FilesNamed(argc, argv));
  } catch (const std::exception& error) {
    // Only creating the windows can get here; the loop's handlers are guarded.
    startup.Discard();
    std::fprintf(stderr, "orvessa: cannot start: %s\n", error.what());
    QMessageBox::critical(nullptr, Application::Title(), QString::fromLocal8Bit(error.what()));
    return 1;
  }
}

}  // namespace orvessa
