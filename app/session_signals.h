// Ends the program as closing its main window does when the session ends.
// Under POSIX (session_signals.cpp):
// SIGTERM (log-off, shut-down, kill) and SIGHUP (its terminal closed). The
// signal handler only writes a byte to a pipe, which the message loop reads,
// and arms a timer that ends the process with 0 after 0.7 s if the loop,
// busy, has not ended it by then.
// On Windows (session_signals_windows.cpp): WM_ENDSESSION.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace orvessa {

// One at a time: the handlers write to a pipe that belongs to the instance.
class SessionSignals : public QObject {
  Q_OBJECT

 public:
  // Takes over SIGTERM and SIGHUP until destroyed.
  explicit SessionSignals(QObject* parent = nullptr);
  ~SessionSignals() override;

 signals:
  // Emitted from the message loop once per burst of signals.
  void sessionEnded();

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace orvessa
