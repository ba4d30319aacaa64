#include "core/number_scan.h"

namespace orvessa::detail {

namespace {

// Only the space character is a blank; a tab is an ordinary character.
constexpr char kBlank = ' ';
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Eight bytes as one word, p[0] in the lowest byte on any host.
std::uint64_t LoadEight(const char* p) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(p[i]);
  return word;
}

// True when all eight bytes are '0' to '9': each byte's high nibble is 3,
// and adding 6 does not carry into it.
bool AreEightDigits(std::uint64_t word) {
  return ((word & 0xF0F0F0F0F0F0F0F0ULL) | (((word + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) >> 4)) ==
         0x3333333333333333ULL;
}

// The value of eight digit bytes, p[0] the most significant: pairs, then
// quadruples, then the two halves, each combined in one multiplication.
std::uint32_t EightDigitsValue(std::uint64_t word) {
  word -= 0x3030303030303030ULL;
  word = (word * 10) + (word >> 8);  // pairs in bytes 0, 2, 4, 6
  word = (((word & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
          (((word >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
         32;
  return static_cast<std::uint32_t>(word);
}

// Skips blanks from p, eight at a time where it can.
const char* SkipBlanks(const char* p, const char* end) {
  while (end - p >= 8 && LoadEight(p) == kBlank * kEveryByte) p += 8;
  while (p != end && *p == kBlank) ++p;
  return p;
}

// Reads a run of digits from p into `digits` (digits × 10 + digit, wrapping
// harmlessly past 19 digits); returns where the run ends.
const char* ReadDigits(const char* p, const char* end, std::uint64_t& digits) {
  for (std::uint64_t word; end - p >= 8 && AreEightDigits(word = LoadEight(p)); p += 8) {
    digits = digits * 100000000 + EightDigitsValue(word);
  }
  for (; p != end && IsDigit(*p); ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
  return p;
}

}  // namespace

ScannedNumber ScanNumber(std::string_view text, char separator) {
  ScannedNumber number;
  const char* p = text.data();
  const char* const end = p + text.size();

  // 1. Leading blanks. 2. One optional sign.
  p = SkipBlanks(p, end);
  if (p != end && (*p == '+' || *p == '-')) {
    number.negative = *p == '-';
    ++p;
  }

  // 3. Integer digits. 4. The separator and fraction digits.
  const char* const integerStart = p;
  p = ReadDigits(p, end, number.digits);
  number.integerDigits = std::string_view(integerStart, static_cast<std::size_t>(p - integerStart));
  bool readSomething = p != integerStart;
  if (p != end && *p == separator) {
    ++p;
    readSomething = true;
    const char* const fractionStart = p;
    p = ReadDigits(p, end, number.digits);
    number.fractionDigits = std::string_view(fractionStart, static_cast<std::size_t>(p - fractionStart));
  }
  // 5. A digit or the separator is needed: "." is a number, "" and "+" are not.
  if (!readSomething) return number;

  // 6. The exponent: an optional sign, then digits gathered until the value
  //    reaches 500; "1e" and "1E+" have the exponent 0.
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool minus = false;
    if (p != end && (*p == '+' || *p == '-')) {
      minus = *p == '-';
      ++p;
    }
    int exponent = 0;
    for (; p != end && IsDigit(*p) && exponent < kExponentReadLimit; ++p) exponent = exponent * 10 + (*p - '0');
    number.exponent = minus ? -exponent : exponent;
  }

  // 7. Trailing blanks. 8. Then the text must end: a second separator or
  //    sign, a comma, a tab, a letter or a leftover exponent digit is no
  //    number.
  p = SkipBlanks(p, end);
  number.valid = p == end;
  return number;
}

}  // namespace orvessa::detail
