/*
 * Composes each error's full message at construction; the display period is added separately, to a
 * copy.
 */
#include "core/errors.h"

namespace orvessa {

namespace {

std::string QuoteNotANumber(std::string_view text) {
  constexpr std::string_view kTail = "' is not a valid floating point value";
  std::string message;
  // The 1 counts the opening quote; kTail brings the closing one.
  message.reserve(text.size() + 1 + kTail.size());
  message += '\'';
  message += text;
  message += kTail;
  return message;
}

}  // namespace

EConvertError::EConvertError(std::string_view text) : Exception(QuoteNotANumber(text)) {}
EOverflow::EOverflow() : Exception("Floating point overflow") {}
EInvalidOp::EInvalidOp() : Exception("Invalid floating point operation") {}

std::string WithClosingPeriod(std::string_view message) {
  std::string text(message);
  // Where char is signed, uncast UTF-8 bytes would be negative, compare below '.' and get no
  // period.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

}  // namespace orvessa
