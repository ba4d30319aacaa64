// The peer of orvessa-convert's batch mode, as a user of ERFA writes it:
// getline, the words split in place, strtod + eraD2tf / eraA2af / eraTf2a /
// eraAf2a + snprintf, one output line per input line ("Error" out of range,
// an empty line for a text that is not a number or an unknown command).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/erfa_pipelines.h"

namespace {

using orvessa::bench::kTextBuffer;

constexpr int kMostWords = 8;

// Splits `line` at blanks in place; returns the number of words.
int SplitInPlace(char* line, char* (&words)[kMostWords]) {
  int count = 0;
  for (char* word = std::strtok(line, " \t\r\n"); word != nullptr; word = std::strtok(nullptr, " \t\r\n")) {
    if (count == kMostWords) return kMostWords + 1;
    words[count++] = word;
  }
  return count;
}

// The text for one line of words, or an empty text.
std::string Convert(char* (&w)[kMostWords], int count) {
  using namespace orvessa::bench;
  char out[kTextBuffer];
  const std::string command = count > 0 ? w[0] : "";
  if (command == "hms" && count == 2 && ErfaDecimalToHms(w[1], out)) return out;
  if (command == "dms" && count == 2 && ErfaDecimalToDms(w[1], out)) return out;
  if (command == "ra" && count == 4 && ErfaHmsToDecimal(w[1], w[2], w[3], out)) return out;
  if (command == "dec" && count == 5 && ErfaDmsToDecimal(w[1][0], w[2], w[3], w[4], out)) return out;
  if (command == "corner" && count == 8 && ErfaHmsToDecimal(w[1], w[2], w[3], out)) {
    std::string corner = std::string(out) + ", ";
    if (ErfaDmsToDecimal(w[4][0], w[5], w[6], w[7], out)) return corner + out;
  }
  return {};
}

}  // namespace

int main() {
  char* line = nullptr;
  std::size_t capacity = 0;
  char* words[kMostWords];
  while (getline(&line, &capacity, stdin) > 0) {
    const std::string text = Convert(words, SplitInPlace(line, words));
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }
  std::free(line);
  return std::fflush(stdout) == 0 ? 0 : 74;
}
