// Waiting in the window tests under Wine, which have no Qt Test: the event
// loop runs until a condition holds, and gives up after a long limit so
// that a fault fails the test instead of hanging it.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <functional>

namespace orvessa::testing {

// Whether `condition` came to hold within `milliseconds` of events.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 30000) {
  const QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

}  // namespace orvessa::testing
