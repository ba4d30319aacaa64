#include "app/session_signals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace orvessa {

namespace {

constexpr std::array kSessionEndSignals{SIGTERM, SIGHUP};

// The pipe's ends; -1 while no instance exists. The handler reads the write
// end only, which is set before the handlers are installed.
int read_end = -1;
volatile std::sig_atomic_t write_end = -1;

// How long the loop has to take the pipe's byte and end the program: a loop
// kept busy (a box laying out a megabyte of pasted blanks) reads it late,
// and the session's end must not wait for that; well under a second.
constexpr long kGraceNanoseconds = 700'000'000;
// The timer that ends the grace with SIGALRM; made before the handlers are
// installed, armed by them (timer_settime is async-signal-safe).
timer_t grace_timer;
bool grace_timer_made = false;

// Async-signal-safe: write(), timer_settime() and errno only. A full pipe already
// holds a wake-up, so a failed write loses nothing.
extern "C" void OnSessionEndSignal(int) {
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(write_end, &byte, 1);
  if (grace_timer_made) {
    struct itimerspec grace {};
    grace.it_value.tv_nsec = kGraceNanoseconds;
    timer_settime(grace_timer, 0, &grace, nullptr);
  }
  errno = saved_errno;
}

// The grace is over and the loop has not ended the program: end it as the
// loop would have, with 0.
extern "C" void OnGraceOver(int) { _exit(0); }

void SetDisposition(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSessionEndSignals) sigaction(signal, &action, nullptr);
  // The grace handler stays: a signal's alarm may still be due while the
  // program ends.
  if (handler == SIG_DFL) return;
  struct sigaction grace {};
  grace.sa_handler = OnGraceOver;
  sigemptyset(&grace.sa_mask);
  sigaction(SIGALRM, &grace, nullptr);
}

}  // namespace

SessionSignals::SessionSignals(QObject* parent) : QObject(parent) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their default
  read_end = ends[0];
  write_end = ends[1];
  if (!grace_timer_made) {
    struct sigevent expiry {};
    expiry.sigev_notify = SIGEV_SIGNAL;
    expiry.sigev_signo = SIGALRM;
    grace_timer_made = timer_create(CLOCK_MONOTONIC, &expiry, &grace_timer) == 0;
  }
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
