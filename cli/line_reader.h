// Lines from a file descriptor, read in large blocks and handed out as views
// into the reader's buffer: linear in the input, and in memory bounded by the
// longest line it keeps, however long a line is; and the words of such a line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvessa::cli {

class LineReader {
 public:
  // The longest line handed out, in bytes: a megabyte, as much as the
  // windows' boxes are tested with. The rest of a longer line is read past,
  // not kept.
  static constexpr std::size_t kLongestLine = std::size_t{1} << 20;

  // `beforeWaiting` runs each time the reader is about to wait for more
  // input, so that results already made can be flushed to a reader on the
  // other side of a pipe first.
  LineReader(int fd, std::function<void()> beforeWaiting);

  // The next line without its "\n" (and without a "\r" before it); a last
  // line without "\n" counts too. A UTF-8 byte order mark that begins the
  // input, as editors on Windows write it, is no part of the first line.
  // The view lives until the next call.
  // False at the end of the input or when reading failed.
  // A line longer than kLongestLine comes as an empty view with tooLong().
  bool Next(std::string_view& line);

  // Whether the line that Next gave last was longer than kLongestLine.
  bool tooLong() const { return tooLong_; }

  // What a message says of such a line.
  static std::string TooLongMessage() {
    return "the line is longer than " + std::to_string(kLongestLine) + " bytes, the longest read";
  }

  // The errno of a read error that ended the input; 0 at its true end.
  int error() const { return error_; }

 private:
  // Appends one block from the descriptor; false at the end or on failure.
  bool Fill();

  int fd_;
  std::function<void()> beforeWaiting_;
  std::string buffer_;
  std::size_t lineStart_ = 0;  // where the next line begins in buffer_
  std::size_t scanned_ = 0;    // bytes after lineStart_ known to hold no "\n"
  bool atEnd_ = false;
  bool firstLine_ = true;
  bool tooLong_ = false;
  int error_ = 0;
};

// The words of a line, split at runs of spaces and tabs; `words` is
// cleared first, so that one vector can serve every line.
//   "hms  123.456\t" -> {"hms", "123.456"}   "" -> {}
void SplitWords(std::string_view line, std::vector<std::string_view>& words);

}  // namespace orvessa::cli
