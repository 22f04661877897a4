/*
 * Checks FormatFixed, which writes a long double through a mask of # and 0 placeholders. The value
 * is rounded to eighteen significant digits first and to the decimals of the mask second, ties
 * going to the even digit. ExpectTexts compares the complete text for each table row, while NaN
 * and the infinities, which ignore the mask, are checked directly.
 */
#include "demo/format_fixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case {
  long double value;
  const char* mask;
  const char* text;
};

void ExpectTexts(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // The cast to double serves only the message; the call below gets the full long double.
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.value) << " with " << c.mask);
    EXPECT_EQ(FormatFixed(c.value, QString::fromLatin1(c.mask)).toStdString(), c.text);
  }
}

// 0.0625 and 0.1875 are exact in binary and thus true ties: 0.062 and 0.188 both end in an even
// digit.
TEST(FormatFixed, CaptionSeconds) {
  ExpectTexts({
      {0.0421, "###.000", "0.042"},
      {12.5, "###.000", "12.500"},
      {1234.5678, "###.000", "1234.568"},
      {0.9996, "###.000", "1.000"},
      {0, "###.000", "0.000"},
      {0.0625, "###.000", "0.062"},
      {0.1875, "###.000", "0.188"},
  });
}

// The 18th digit of 0.0625 stands for 1e-19. Adding 2^-66, about 1.4e-20, vanishes in the first
// rounding and leaves a tie, while 2^-50, about 8.9e-16, survives and tips it upwards.
TEST(FormatFixed, RoundsEighteenDigitsThenDecimals) {
  ExpectTexts({
      {0.0625L + std::ldexp(1.0L, -66), "###.000", "0.062"},  // below the 18th digit: still a tie
      {0.0625L + std::ldexp(1.0L, -50), "###.000", "0.063"},  // 5 followed by a non-zero digit
      {999.9996, "###.000", "1000.000"},
      {0.0004, "###.000", "0.000"},
      {0.0006, "###.000", "0.001"},
      {123456789.25, "###.000", "123456789.250"},
  });
}

TEST(FormatFixed, RequiredAndOptionalPlaceholders) {
  ExpectTexts({
      {1.5, "00.00", "01.50"},
      {1.5, "#0.0", "1.5"},
      {0.25, ".0", "0.2"},
      {2.5, "#", "2"},
      {3.5, "###", "4"},
      {7, "000", "007"},
      {7, "#.", "7."},
  });
}

// Negative zero loses its sign.
TEST(FormatFixed, SignAndNonFiniteValues) {
  ExpectTexts({
      {-12.5, "###.000", "-12.500"},
      {-0.0, "###.000", "0.000"},
  });
  EXPECT_EQ(FormatFixed(std::numeric_limits<long double>::quiet_NaN(), "###.000"), "NaN");
  EXPECT_EQ(FormatFixed(std::numeric_limits<long double>::infinity(), "###.000"), "Inf");
  EXPECT_EQ(FormatFixed(-std::numeric_limits<long double>::infinity(), "###.000"), "-Inf");
}

}  // namespace
