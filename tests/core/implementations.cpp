/*
 * Builds tables of function pointers through which one test row can run against either
 * implementation. The product's entries wrap its public functions and set the separator around
 * each call that depends on it, while the reference's functions go in directly because they take
 * it as an argument. Both tables are constants with static storage, so the pointers handed out
 * stay valid.
 */
#include "tests/core/implementations.h"

#include "core/conversions.h"
#include "core/number_text.h"

#ifdef ORVESSA_HAVE_X87_REFERENCE
#include "tests/reference/x87_reference.h"
#endif

namespace orvessa::testing {

namespace {

// Sets the public separator for one call and puts "." back afterwards, as
// the application sets the user's one.
class SeparatorScope {
 public:
  explicit SeparatorScope(char separator) { SetDecimalSeparator(separator); }
  ~SeparatorScope() { SetDecimalSeparator('.'); }
  // A copy's destructor would put "." back while the original scope still needs its own separator.
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;
};

// Members are matched by position: formatWhole and formatFixed4 share a type, so swapping them
// would still compile.
const Implementation kProduct = {
    "Product",
    [](std::string_view text, char separator) {
      // The scope outlives the call in the return statement, and its destructor also runs when
      // ParseNumber throws, so a failing row leaves "." for the next.
      SeparatorScope scope(separator);
      return ParseNumber(text);
    },
    [](double v, char separator) {
      SeparatorScope scope(separator);
      return FormatWhole(v);
    },
    [](double v, char separator) {
      SeparatorScope scope(separator);
      return FormatFixed4(v);
    },
    WholePart,
    RoundHalfEven,
    [](std::string_view text, char separator) {
      SeparatorScope scope(separator);
      return DecimalToHMS(text);
    },
    [](std::string_view text, char separator) {
      SeparatorScope scope(separator);
      return DecimalToDMS(text);
    },
    [](std::string_view h, std::string_view m, std::string_view s, char separator) {
      SeparatorScope scope(separator);
      return HMSToDecimal(h, m, s);
    },
    [](std::string_view sign, std::string_view d, std::string_view m, std::string_view s, char separator) {
      SeparatorScope scope(separator);
      return DMSToDecimal(sign, d, m, s);
    },
};

#ifdef ORVESSA_HAVE_X87_REFERENCE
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
  // A null reference is left out, so callers can dereference every element.
  if (const Implementation* reference = X87Reference()) all.push_back(reference);
  return all;
}

std::string ImplementationName(const ::testing::TestParamInfo<const Implementation*>& info) {
  return info.param->name;
}

}  // namespace orvessa::testing
