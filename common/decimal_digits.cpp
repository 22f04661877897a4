#include "common/decimal_digits.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kLog10Of2 = 0.301029995663981195;

void StripZeros(DecimalDigits& number) {
  std::string& digits = number.digits;
  const auto last = digits.find_last_not_of('0');
  if (last == std::string::npos) {
    number = {};
    return;
  }
  digits.resize(last + 1);
  const auto first = digits.find_first_not_of('0');
  digits.erase(0, first);
  number.pointPosition -= static_cast<long>(first);
}

// An upper bound of the significant digits in the exact expansion of a finite magnitude. With
// magnitude = m x 2^(e - LDBL_MANT_DIG) for an integer m < 2^LDBL_MANT_DIG, the expansion ends no later
// than LDBL_MANT_DIG - e places after the point and starts no higher than e x log10(2) places before it.
int ExactDigitBound(long double magnitude) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  const int fractionPlaces = exponent < LDBL_MANT_DIG ? LDBL_MANT_DIG - exponent : 0;
  const int leadingPlace = static_cast<int>(std::floor(exponent * kLog10Of2));
  return leadingPlace + fractionPlaces + 3;  // 1 for the leading place itself, 2 to spare
}

void IncrementLastDigit(DecimalDigits& number) {
  std::string& digits = number.digits;
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) {
    digits.insert(digits.begin(), '1');
    ++number.pointPosition;
  } else {
    ++digits[i - 1];
  }
}

}  // namespace

// printf's exponent form is exact in glibc. Its decimal point follows the C locale of the moment, so
// only the digits and the exponent are read from it.
DecimalDigits NearestDecimalDigits(long double magnitude, int significant) {
  const int precision = significant - 1;
  const int length = std::snprintf(nullptr, 0, "%.*Le", precision, magnitude);
  std::vector<char> text(static_cast<size_t>(length) + 1);
  std::snprintf(text.data(), text.size(), "%.*Le", precision, magnitude);

  DecimalDigits number;
  const char* c = text.data();
  for (; *c != '\0' && *c != 'e'; ++c) {
    if (*c >= '0' && *c <= '9') number.digits.push_back(*c);
  }
  const long exponent = *c == 'e' ? std::strtol(c + 1, nullptr, 10) : 0;
  number.pointPosition = exponent + 1;
  StripZeros(number);
  return number;
}

DecimalDigits ExactDecimalDigits(long double magnitude) {
  return NearestDecimalDigits(magnitude, ExactDigitBound(magnitude));
}

void RoundDigits(DecimalDigits& number, long keep, FiveRule rule) {
  std::string& digits = number.digits;
  if (keep >= static_cast<long>(digits.size())) return;
  if (keep < 0) {  // the first dropped digit is a zero in front of the digits
    number = {};
    return;
  }
  const auto kept = static_cast<size_t>(keep);
  const char firstDropped = digits[kept];
  const bool lastKeptOdd = kept > 0 && (digits[kept - 1] - '0') % 2 == 1;
  const bool nonZeroFollows = digits.find_first_not_of('0', kept + 1) != std::string::npos;
  const bool breaksTieUp = lastKeptOdd || (rule == FiveRule::kUpUnlessOnlyZerosFollow && nonZeroFollows);
  const bool roundUp = firstDropped > '5' || (firstDropped == '5' && breaksTieUp);
  digits.resize(kept);
  if (roundUp) IncrementLastDigit(number);
  StripZeros(number);
}
