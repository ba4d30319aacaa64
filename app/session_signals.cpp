#include "app/session_signals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orvessa {

namespace {

constexpr std::array kSessionEndSignals{SIGTERM, SIGHUP};

// The pipe's ends; -1 while no instance exists. The handler reads the write
// end only, which is set before the handlers are installed.
int read_end = -1;
volatile std::sig_atomic_t write_end = -1;

// Async-signal-safe: write() and errno only. A full pipe already holds a
// wake-up, so a failed write loses nothing.
extern "C" void OnSessionEndSignal(int) {
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(write_end, &byte, 1);
  errno = saved_errno;
}

void SetDisposition(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSessionEndSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

SessionSignals::SessionSignals(QObject* parent) : QObject(parent) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their default
  read_end = ends[0];
  write_end = ends[1];
  notifier_ = new QSocketNotifier(read_end, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SessionSignals::Drain);
  SetDisposition(OnSessionEndSignal);
}

SessionSignals::~SessionSignals() {
  if (notifier_ == nullptr) return;
  SetDisposition(SIG_DFL);
  close(write_end);
  close(read_end);
  write_end = -1;
  read_end = -1;
}

void SessionSignals::Drain() {
  char bytes[64];
  while (read(read_end, bytes, sizeof bytes) > 0) {
  }
  emit sessionEnded();
}

}  // namespace orvessa
