/*
 * Pins down how TextValue reads a number from the start of a text: it skips blanks, takes the
 * characters that fit, ignores the rest and gives 0 when no number begins there. The tables go
 * through ExpectValues, which compares without tolerance. Infinite results and characters outside
 * Latin-1 are checked separately.
 */
#include "common/text_value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case {
  const char* text;
  long double value;
};

void ExpectValues(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextValue(QString::fromLatin1(c.text)), c.value);
  }
}

TEST(TextValue, SkipsOnlyTheFourBlanks) {
  ExpectValues({
      {" 42", 42},
      {"\t42", 42},
      {"\r\n42", 42},
      {" \t\r\n -7", -7},
      {"\f42", 0},
      {"\v42", 0},
      {"_42", 0},
  });
}

// "1.2.3" ends at its second point, and a sign must stand directly before the digits or the point.
TEST(TextValue, SignAndDecimalPoint) {
  ExpectValues({
      {"+5", 5},
      {"-5", -5},
      {"12.5", 12.5},
      {".5", 0.5},
      {"-.25", -0.25},
      {"5.", 5},
      {"1.2.3", 1.2L},
      {"--5", 0},
      {"+-5", 0},
      {"- 5", 0},
  });
}

// D works like E. An exponent without digits is dropped and the number before it stands, so "1e+"
// gives 1; "1e2.5" stops at the point and gives 100.
TEST(TextValue, ExponentLettersAndSigns) {
  ExpectValues({
      {"1E3", 1000},
      {"1e+3", 1000},
      {"2.5e-2", 0.025L},
      {"1D2", 100},
      {"1d-2", 0.01L},
      {"-1.5E1", -15},
      {"1e", 1},
      {"1e+", 1},
      {"1ex", 1},
      {"1e--2", 1},
      {"1e2.5", 100},
  });
}

TEST(TextValue, StopsAtFirstCharacterThatDoesNotFit) {
  ExpectValues({
      {"12abc", 12},
      {"1 2", 1},
      {"12,5", 12},
      {"7%", 7},
      {"0x10", 0},
  });
}

TEST(TextValue, TextWithoutDigitsGivesZero) {
  ExpectValues({
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"+.e1", 0},
      {"e5", 0},
      {"Angle:", 0},
  });
}

// Without a letter the base is 8: "&17" is 1 x 8 + 7 = 15, and "&18" stops at the 8, leaving 1.
// Eight hex Fs stay positive instead of wrapping to -1.
TEST(TextValue, AmpersandStartsIntegerInAnotherBase) {
  ExpectValues({
      {"&H1F", 31},
      {"&hff", 255},
      {"&HFFFFFFFF", 4294967295.0L},
      {"&B101", 5},
      {"&b102", 2},
      {"&O17", 15},
      {"&o17", 15},
      {"&Q17", 15},
      {"&q17", 15},
      {"&17", 15},
      {"&18", 1},
      {"  &H10", 16},
      {"&o", 0},
      {"&H", 0},
      {"&Hg", 0},
      {"&X1", 0},
      {"-&H10", 0},
      {"&H1.5", 1},
  });
}

TEST(TextValue, ConvertsDecimalTextExactly) {
  ExpectValues({
      {"0.1", 0.1L},
      {"12.345", 12.345L},
      {"123456789012345678901234567890", 123456789012345678901234567890.0L},
      {"0.000000000000000000000000000001", 1e-30L},
      {"15128749", 15128749},
  });
}

// The exponent may exceed any integer type, and a zero mantissa must stay 0 instead of becoming
// NaN. In the last case 10^5000 lies beyond the range of long double, yet the exponent brings the
// value back to 1.
TEST(TextValue, HugeExponentsGiveInfinityOrZero) {
  EXPECT_EQ(TextValue(QStringLiteral("1e999999999")), HUGE_VALL);
  EXPECT_EQ(TextValue(QStringLiteral("-1E99999999999999999999")), -HUGE_VALL);
  EXPECT_EQ(TextValue(QStringLiteral("1e-99999999999999999999")), 0);
  EXPECT_EQ(TextValue(QStringLiteral("0e999999999")), 0);
  EXPECT_EQ(TextValue(QStringLiteral("1") + QString(5000, QLatin1Char('0')) + QStringLiteral("e-5000")), 1);
}

TEST(TextValue, ReadsNonLatinTextWithoutTakingIt) {
  EXPECT_EQ(TextValue(QStringLiteral("3\u00B2")), 3);
  EXPECT_EQ(TextValue(QStringLiteral("\u0663")), 0);  // an Arabic-Indic digit is no decimal digit
}

}  // namespace
