#include "cli/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace orvessa::cli {

namespace {
// One read: large enough that a million short lines take a few hundred
// system calls, small enough to stay in the cache.
constexpr std::size_t kBlock = 64 * 1024;
// U+FEFF in UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

LineReader::LineReader(int fd, std::function<void()> beforeWaiting)
    : fd_(fd), beforeWaiting_(std::move(beforeWaiting)) {}

bool LineReader::Fill() {
  // Drop the lines already handed out, once per block at most: a long line
  // is moved only when the buffer is compacted, never at each block.
  if (lineStart_ > 0) {
    buffer_.erase(0, lineStart_);
    lineStart_ = 0;
  }
  if (beforeWaiting_) beforeWaiting_();
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kBlock);
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data() + old, kBlock);
  } while (got < 0 && errno == EINTR);
  buffer_.resize(old + (got > 0 ? static_cast<std::size_t>(got) : 0));
  if (got < 0) error_ = errno;
  return got > 0;
}

bool LineReader::Next(std::string_view& line) {
  tooLong_ = false;
  for (;;) {
    const char* from = buffer_.data() + lineStart_ + scanned_;
    const std::size_t rest = buffer_.size() - lineStart_ - scanned_;
    const void* newline = std::memchr(from, '\n', rest);
    std::size_t length;
    std::size_t next;
    if (newline != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(newline) - (buffer_.data() + lineStart_));
      next = lineStart_ + length + 1;
    } else {
      scanned_ += rest;
      if (scanned_ > kLongestLine) {
        // What is held of a line too long to keep is dropped; the search
        // for its end goes on in the blocks that follow.
        tooLong_ = true;
        buffer_.clear();
        lineStart_ = 0;
        scanned_ = 0;
      }
      if (!atEnd_ && Fill()) continue;
      atEnd_ = true;
      if (scanned_ == 0 && !tooLong_) return false;
      length = scanned_;
      next = lineStart_ + length;
    }
    tooLong_ = tooLong_ || length > kLongestLine;
    line = tooLong_ ? std::string_view() : std::string_view(buffer_.data() + lineStart_, length);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // The whole first line is in the buffer, so a mark that came in pieces is whole here.
    if (firstLine_ && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    firstLine_ = false;
    lineStart_ = next;
    scanned_ = 0;
    return true;
  }
}

void SplitWords(std::string_view line, std::vector<std::string_view>& words) {
  // A plain loop: find_first_of with a set of two characters runs a memchr
  // per character of the line, a quarter of a whole batch.
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  words.clear();
  const char* p = line.data();
  const char* const end = p + line.size();
  for (;;) {
    while (p != end && isBlank(*p)) ++p;
    if (p == end) return;
    const char* const start = p;
    while (p != end && !isBlank(*p)) ++p;
    words.emplace_back(start, static_cast<std::size_t>(p - start));
  }
}

}  // namespace orvessa::cli
