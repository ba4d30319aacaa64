// Standard output for many short lines: gathered in one buffer and written
// in large blocks, or at once when asked (before the program waits for
// input, and at its end).
#pragma once

#include <string>
#include <string_view>

namespace orvessa::cli {

class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}

  // Adds the text and a "\n".
  void Line(std::string_view text);
  // Adds the text as it stands.
  void Write(std::string_view text);
  // Writes what is gathered; false once any write has failed.
  bool Flush();
  // The errno of the write that failed; 0 while none has.
  int error() const { return error_; }

 private:
  int fd_;
  std::string pending_;
  int error_ = 0;
};

}  // namespace orvessa::cli
