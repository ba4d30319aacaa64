#include "ui/application.h"

#include <QWidget>
#include <exception>
#include <string>

#include "ui/accessibility.h"
#include "ui/error_display.h"
#include "core/errors.h"
#include "locale/decimal_separator.h"

namespace orvessa {

namespace {
constexpr char kTitle[] = "Orvessa";
// What an error that is not a std::exception carries into the display.
constexpr std::string_view kUnknownError = "Unknown error";
}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // The application name, not applicationDisplayName: Qt would append a
  // display name to every window's caption ("Instructions — Orvessa").
  setApplicationName(QString::fromLatin1(kTitle));
  // The application id that names the desktop file, the icon and the
  // metainfo; Wayland takes it as the window's app id.
  setDesktopFileName(QStringLiteral("io.github.orvessa.Orvessa"));
  numbers_ = SystemNumberOptions();
  InstallAccessibleRoles();
}

Application* Application::Instance() { return qobject_cast<Application*>(QCoreApplication::instance()); }

NumberOptions Application::Numbers() {
  const Application* app = Instance();
  return app != nullptr ? app->numbers_ : NumberOptions{};
}

QString Application::Title() { return QString::fromLatin1(kTitle); }

void Application::Dispatch(const std::function<void()>& handler) noexcept {
  std::string message;
  try {
    handler();
    return;
  } catch (const Exception& error) {
    // The whole message: what() would stop at a NUL byte of a quoted text.
    message = error.message();
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    message = kUnknownError;
  }
  if (Application* app = Instance()) app->ShowError(message);
}

bool Application::TakesInput(const QWidget* window) {
  const QWidget* modal = QApplication::activeModalWidget();
  return modal == nullptr || (window != nullptr && window->window() == modal);
}

void Application::Beep() {
  Application* app = Instance();
  if (app && app->beeper_) {
    app->beeper_();
  } else {
    QApplication::beep();
  }
}

void Application::SetBeeper(Beeper beeper) { beeper_ = std::move(beeper); }

void Application::SetErrorDisplay(ErrorDisplay display) { display_ = std::move(display); }

void Application::ShowError(std::string_view message) {
  const QString text = QString::fromStdString(WithClosingPeriod(message));
  // The display may open a nested loop; an error there has nowhere else to go.
  try {
    if (display_) {
      display_(Title(), text);
    } else {
      ShowErrorBox(Title(), text);
    }
  } catch (...) {
  }
}

bool Application::notify(QObject* receiver, QEvent* event) {
  bool handled = true;
  Dispatch([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

bool Application::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) numbers_ = SystemNumberOptions();
  return QApplication::event(event);
}

}  // namespace orvessa
