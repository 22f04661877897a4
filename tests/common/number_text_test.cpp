/*
 * Checks how NumberText writes a long double with a limited number of significant digits: sign or
 * blank, plain or exponent form, rounding and non-finite values. Tables of exact texts go through
 * ExpectTexts, which labels each failing row. Sweeps over float and double bit patterns go through
 * ExpectReadsBack, which turns the text back into a number with TextValue and compares within a
 * relative tolerance.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/text_value.h"

namespace {

// The value is a long double so that a float or double literal keeps its exact binary value,
// including its error against the decimal spelling.
struct Case {
  long double value;
  int digits;
  const char* text;
};

void ExpectTexts(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.value) << " with " << c.digits);
    EXPECT_EQ(NumberText(c.value, c.digits).toStdString(), c.text);
  }
}

TEST(NumberText, PlainFormWithBlankOrMinus) {
  ExpectTexts({
      {0, 7, " 0"},
      {-0.0L, 15, " 0"},
      {5, 15, " 5"},
      {-5, 15, "-5"},
      {12.5, 7, " 12.5"},
      {0.5, 7, " .5"},
      {-0.5, 7, "-.5"},
      {-35, 7, "-35"},
      {25, 15, " 25"},
      {15128749, 15, " 15128749"},
      {-1234.25, 7, "-1234.25"},
  });
}

TEST(NumberText, SevenDigitsForFloatsFifteenForIntegers) {
  ExpectTexts({
      {12345678, 7, " 1.234568E+7"},
      {12345678, 15, " 12345678"},
      {0.1f, 7, " .1"},  // 0.100000001490116119...
      {0.1f, 15, " .100000001490116"},
      {1.2345678f, 7, " 1.234568"},  // 1.23456776142120361...
      {1.2345678f, 15, " 1.2345677614212"},
      {123456789012345, 15, " 123456789012345"},
      {1234567890123456, 15, " 1.23456789012346E+15"},
  });
}

TEST(NumberText, TiesJudgedByFirstDroppedDigitAlone) {
  ExpectTexts({
      {0.125, 2, " .12"},
      {0.375, 2, " .38"},
      {2.5, 1, " 2"},
      {3.5, 1, " 4"},
      {-2.5, 1, "-2"},
      {12345.25, 6, " 12345.2"},
      {12345.75, 6, " 12345.8"},
      {1.25L + std::ldexp(1.0L, -20), 2, " 1.2"},  // a 5 followed by non-zero digits is still a tie
      {0.12345, 4, " .1234"},                      // 0.1234500000000000041...
      {2.675, 3, " 2.67"},                         // 2.6749999999999998223...
      {1.5e-10, 1, " 1E-10"},                      // 1.4999999999999999900...E-10
      {1.5L - std::ldexp(1.0L, -63), 1, " 1"},     // 1.49999999999999999989...
  });
}

// The form is chosen after rounding: 9999999.5 becomes 10000000, which has eight digits where
// seven are allowed, and so takes an exponent.
TEST(NumberText, RoundingCarriesIntoNewDigit) {
  ExpectTexts({
      {9999999.5L, 7, " 1E+7"},
      {0.99999996L, 7, " 1"},
      {-9.96, 2, "-10"},
      {5e-7, 7, " .0000005"},  // 4.99999999999999977...E-7
  });
}

// With 7 digits, 5E-8 would need eight places after the point and gets an exponent, while 5e-7
// above needs seven and stays plain.
TEST(NumberText, ExponentFormBeyondDigitsBeforeOrAfterPoint) {
  ExpectTexts({
      {10000000, 7, " 1E+7"},
      {-12345678, 7, "-1.234568E+7"},
      {1e300, 15, " 1E+300"},
      {0.0000001234567L, 7, " 1.234567E-7"},
      {0.00000005, 7, " 5E-8"},
      {1.5e-10, 7, " 1.5E-10"},
      {-1.5e-10, 7, "-1.5E-10"},
      {LDBL_MAX, 15, " 1.18973149535723E+4932"},
      {-LDBL_TRUE_MIN, 7, "-3.6452E-4951"},
  });
}

TEST(NumberText, NonFiniteValuesHaveFixedTexts) {
  EXPECT_EQ(NumberText(std::numeric_limits<long double>::quiet_NaN(), 7), " NaN");
  EXPECT_EQ(NumberText(std::numeric_limits<long double>::infinity(), 7), " Inf");
  EXPECT_EQ(NumberText(-std::numeric_limits<long double>::infinity(), 15), "-Inf");
}

// Reading the text back must give the value within the rounding to `digits` significant digits.
void ExpectReadsBack(long double value, int digits, long double tolerance) {
  const QString text = NumberText(value, digits);
  // The conversion runs before this check, so NaN and infinity patterns still pass through
  // NumberText, but they have no difference to measure.
  if (!std::isfinite(value)) return;
  const long double back = TextValue(text);
  // The tolerance is relative, so zero must read back exactly.
  EXPECT_LE(std::fabs(back - value), std::fabs(value) * tolerance)
      << text.toStdString() << " for " << static_cast<double>(value);
}

// A dropped part starting with 5 can be rounded down, so the error may approach 0.6 of the last
// digit, or 6e-7 of a value near 1 with 7 digits.
TEST(NumberText, FloatBitPatternsReadBack) {
  // The counter is 64 bits wide because a 32-bit one would wrap and never exceed UINT32_MAX.
  for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 0x10003) {
    ExpectReadsBack(std::bit_cast<float>(static_cast<uint32_t>(bits)), 7, 6e-7L);
  }
}

TEST(NumberText, DoubleBitPatternsReadBack) {
  for (uint64_t step = 0; step < 0x10000; ++step) {
    // The multiplier has 1 in its top 16 bits, so successive steps move through signs and
    // exponents while the lower bits vary too.
    ExpectReadsBack(std::bit_cast<double>(step * 0x0001000300050007ULL), 15, 6e-15L);
  }
}

}  // namespace
