// The peer of the converter's environment test: the decimal separator that
// a Qt program (as the windows do) reads from this process's environment,
// printed alone.
#include <cstdio>

#include "locale/decimal_separator.h"

int main() {
  std::printf("%c\n", orvessa::SystemNumberOptions().decimalSeparator);
  return 0;
}
