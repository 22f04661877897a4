// Decimal digit strings of non-negative reals and their rounding, shared by the number texts.
#pragma once

#include <string>

// A non-negative number as its significant decimal digits: the value is 0.d1d2d3... x 10^pointPosition.
// `digits` has neither leading nor trailing zeros and is empty for zero. `pointPosition` counts the
// digits that stand before the decimal point; when it is negative, that many zeros stand between the
// point and the first digit, and when it exceeds the digit count, zeros fill up to the point.
struct DecimalDigits {
  std::string digits;
  long pointPosition = 0;
};

// How a first dropped digit of exactly 5 decides the rounding.
enum class FiveRule {
  // The 5 alone decides, whatever follows it: the last kept digit is made even.
  kFirstDroppedDigitAlone,
  // A 5 followed by any non-zero digit rounds up; a 5 followed only by zeros makes the last kept
  // digit even.
  kUpUnlessOnlyZerosFollow,
};

// The exact decimal expansion of a finite magnitude >= 0 (every binary real has a finite one).
DecimalDigits ExactDecimalDigits(long double magnitude);

// A finite magnitude >= 0 rounded to `significant` (>= 1) digits, to nearest with ties to even.
DecimalDigits NearestDecimalDigits(long double magnitude, int significant);

// Keeps the first `keep` digits of `number` and rounds by the first dropped digit under `rule`.
// `keep` may be zero or negative, which rounds at a place left of the first digit; a carry may add
// a digit in front.
void RoundDigits(DecimalDigits& number, long keep, FiveRule rule);
