// The errors that the number rules raise. Each carries the exact message that
// the default error display shows; what() returns it unchanged.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace orvessa {

// Base of every error of the conversion core.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
};

// A text that is not a number. The message quotes the text byte for byte:
// EConvertError(" 12x ").what() -> "' 12x ' is not a valid floating point value"
class EConvertError : public Exception {
 public:
  explicit EConvertError(std::string_view text);
};

// A number beyond the range of a double: "Floating point overflow".
class EOverflow : public Exception {
 public:
  EOverflow();
};

// An operation without a meaningful result: "Invalid floating point operation".
class EInvalidOp : public Exception {
 public:
  EInvalidOp();
};

// The text a message becomes where the user reads it (the error box, the
// command line's standard error): "." appended when the message is not empty
// and its last byte, compared as an unsigned byte, is greater than '.' (0x2E).
//   "Floating point overflow" -> "Floating point overflow."
//   "Is it?" -> "Is it?."   "Done." -> "Done."   "Stop!" -> "Stop!"   "" -> ""
//   a text ending in a UTF-8 letter (last byte 0x80..0xBF) gets the period
std::string WithClosingPeriod(std::string_view message);

}  // namespace orvessa
