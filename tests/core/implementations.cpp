/*
 * Fills constant tables of function pointers through which one test body can call either
 * implementation. The reference table exists only when its macro is defined; otherwise its
 * accessor gives null and the list holds the product alone. The tables have static storage, so the
 * pointers handed out need no freeing.
 */
#include "tests/core/implementations.h"

#include "core/conversions.h"
#include "core/number_text.h"
#include "core/whole_rounding.h"

#ifdef ORVESSA_HAVE_X87_REFERENCE
#include "tests/reference/x87_reference.h"
#endif

namespace orvessa::testing {

namespace {

// Captureless lambdas convert to plain function pointers; each wraps the separator character in
// braces to build the options argument.
const Implementation kProduct = {
    "Product",
    [](std::string_view text, char separator) { return ParseNumber(text, {separator}); },
    [](double v, char separator) { return FormatWhole(v, {separator}); },
    [](double v, char separator) { return FormatFixed4(v, {separator}); },
    WholePart,
    RoundHalfEven,
    [](std::string_view text, char separator) { return DecimalToHMS(text, {separator}); },
    [](std::string_view text, char separator) { return DecimalToDMS(text, {separator}); },
    [](std::string_view h, std::string_view m, std::string_view s, char separator) {
      return HMSToDecimal(h, m, s, {separator});
    },
    [](std::string_view sign, std::string_view d, std::string_view m, std::string_view s, char separator) {
      return DMSToDecimal(sign, d, m, s, {separator});
    },
};

#ifdef ORVESSA_HAVE_X87_REFERENCE
// Entries follow the field order: swapping two of the same type, such as DecimalToHMS and
// DecimalToDMS, would still compile.
const Implementation kX87 = {
    "X87Reference", x87::ParseNumber,  x87::FormatWhole,  x87::FormatFixed4, x87::WholePart,
    x87::RoundHalfEven, x87::DecimalToHMS, x87::DecimalToDMS, x87::HMSToDecimal, x87::DMSToDecimal,
};
#endif

}  // namespace

const Implementation& Product() { return kProduct; }

const Implementation* X87Reference() {
#ifdef ORVESSA_HAVE_X87_REFERENCE
  return &kX87;
#else
  return nullptr;
#endif
}

std::vector<const Implementation*> AllImplementations() {
  std::vector<const Implementation*> all{&kProduct};
  // Skipping null here lets ImplementationName dereference each listed pointer unchecked.
  if (const Implementation* reference = X87Reference()) all.push_back(reference);
  return all;
}

std::string ImplementationName(const ::testing::TestParamInfo<const Implementation*>& info) {
  return info.param->name;
}

}  // namespace orvessa::testing
