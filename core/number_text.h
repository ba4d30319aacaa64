// The number text rules: how a typed text becomes a double, and how a double
// is written as a whole number or with four decimals. Pure functions of their
// arguments, the decimal separator among them (NumberOptions), so that calls
// from several threads with different separators are safe. The
// floating-point environment of the caller (rounding mode, precision,
// exception flags and masks) is the same after every call as before, also
// when a call throws. Inside, values are held as
// their bits and never as doubles, so that not even a store of a subnormal
// on 32-bit x86's x87 stack can raise a flag; a double passes the x87 stack
// only here, where that host's calling convention passes every returned
// double through it.
#pragma once

#include <string>
#include <string_view>

#include "core/errors.h"

namespace orvessa {

// How numbers are read and written. The windows and the converter hand in
// the separator of the user's locale (locale/decimal_separator.h); a file
// format such as JSON keeps the default ".".
struct NumberOptions {
  char decimalSeparator = '.';
};

// Reads a typed number: optional blanks (spaces only), an optional sign,
// digits with at most one decimal separator, an optional exponent, optional
// blanks. Throws EConvertError for a text that is not a number and EOverflow
// for a number beyond the range of a double.
//   " 12.5 " -> 12.5     "1e" -> 1      "-." -> -0.0     "1e-400" -> 0
//   "1e499" -> EOverflow   "1e4999" -> EConvertError (beyond the extended
//   format)   "1e5000" -> EConvertError (exponent reading stops at 500)
double ParseNumber(std::string_view text, NumberOptions options = {});

// Writes v in general form with up to 15 significant digits.
//   52 -> "52"   -0.0 -> "0"   1e15 -> "1E15"   0.0001 -> "0.0001"
//   0.00001 -> "1E-5"   12.5 -> "12.5"   infinity -> "INF", NaN -> "NAN"
std::string FormatWhole(double v, NumberOptions options = {});

// Writes v with exactly four decimals, rounded half away from zero on its
// 18-digit decimal picture, with at most seven significant digits.
//   0.03125 -> "0.0313"   -0.00004999 -> "0.0000" (never "-0.0000")
//   the double nearest 0.30005 -> "0.3000"   1234.56789 -> "1234.5680"
//   -12345678.9 -> "-1.234568E7"   -infinity -> "-INF", NaN -> "NAN"
std::string FormatFixed4(double v, NumberOptions options = {});

}  // namespace orvessa
