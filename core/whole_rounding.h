// The two roundings that the conversions build on, as doubles: the core's
// own business, kept out of its interface (core/number_text.h). The tests
// and fuzz targets hold them to the x87 reference through this header.
#pragma once

namespace orvessa {

// The whole part toward zero, keeping the sign: -2.9 -> -2, -0.5 -> -0.0.
double WholePart(double v);

// The nearest whole number, a tie going to the even one, as a signed 64-bit
// integer handed back as a double: 2.5 -> 2, 59.5 -> 60, -0.4 -> +0.0.
// Throws EInvalidOp outside the range of a signed 64-bit integer.
double RoundHalfEven(double v);

}  // namespace orvessa
