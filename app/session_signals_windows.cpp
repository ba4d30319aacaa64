// The session's end on Windows: WM_ENDSESSION, sent to every top-level
// window when the user logs off or shuts down and the session is really
// ending (its wParam TRUE). Windows may end the process as soon as the
// message returns, so the loop's own end (quit, then the return from exec)
// never comes; the program ends right there with exit code 0, as closing
// the main window does. It keeps nothing that would need saving.
// And the user's regional settings while the program runs: WM_SETTINGCHANGE
// with "intl", sent when the user changes, say, the decimal symbol. Qt 6.4's
// Windows plugin leaves it alone, and QLocale::system() keeps what it read
// at start-up; the locale is read anew, and the application gets the
// LocaleChange event that takes the new separator (locale/).
#include "app/session_signals.h"

#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QtCore/private/qlocale_p.h>
#include <cstdio>
#include <cwchar>

namespace orvessa {

namespace {

class EndSessionFilter : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit EndSessionFilter(SessionSignals* session) : QObject(session), session_(session) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~EndSessionFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
        std::wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"intl") == 0) {
      {
        // Made and dropped, a QSystemLocale marks the system locale's data
        // stale; the next QLocale::system() asks Windows again.
        QSystemLocale stale;
      }
      QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LocaleChange));
      return false;
    }
    if (msg->message != WM_ENDSESSION || msg->wParam == FALSE) return false;
    emit session_->sessionEnded();
    std::fflush(nullptr);
    ExitProcess(0);
  }

 private:
  SessionSignals* session_;
};

}  // namespace

SessionSignals::SessionSignals(QObject* parent) : QObject(parent) {
  if (QCoreApplication::instance() != nullptr) new EndSessionFilter(this);
}

SessionSignals::~SessionSignals() = default;

}  // namespace orvessa
