/*
 * Gathers text in memory and writes it out once 64 KiB or more are pending, or on Flush. The first
 * write error sticks: later calls write nothing more, drop what is pending and return false.
 */
#include "cli/output.h"

#include <cerrno>
#include <unistd.h>

namespace orvessa::cli {

namespace {
// Gathered bytes that trigger a write.
constexpr std::size_t kBlock = 64 * 1024;
}  // namespace

void Output::Write(std::string_view text) {
  pending_ += text;
  if (pending_.size() >= kBlock) Flush();
}

void Output::Line(std::string_view text) {
  pending_ += text;
  pending_ += '\n';
  if (pending_.size() >= kBlock) Flush();
}

bool Output::Flush() {
  std::size_t done = 0;
  while (error_ == 0 && done < pending_.size()) {
    // A write may take only part of the bytes, so `done` marks where the next one starts.
    const ssize_t wrote = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
      error_ = errno;
    } else if (wrote == 0) {
      error_ = EIO;
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  pending_.clear();
  return error_ == 0;
}

}  // namespace orvessa::cli
