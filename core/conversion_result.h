// What a conversion gives back: the text for the panel's result label, or a
// range failure, which carries "Error" and makes the caller beep first.
#pragma once

#include <string>

namespace orvessa {

struct ConversionResult {
  std::string text;
  bool rangeFailure;
};

}  // namespace orvessa
