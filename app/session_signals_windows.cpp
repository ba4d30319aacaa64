// The session's end on Windows: WM_ENDSESSION, sent to every top-level
// window when the user logs off or shuts down and the session is really
// ending (its wParam TRUE). Windows may end the process as soon as the
// message returns, so the loop's own end (quit, then the return from exec)
// never comes; the program ends right there with exit code 0, as closing
// the main window does. It keeps nothing that would need saving.
#include "app/session_signals.h"

#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <cstdio>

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
