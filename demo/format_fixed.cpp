/*
 * Formats a number by a mask in three steps: the mask is reduced to its integer placeholders and a
 * count of decimals, the value is rounded to that many decimals as a digit string, and the integer
 * and fraction parts are written out separately. Digits are addressed by their place relative to
 * the decimal point, so places outside the stored digits read as zeros.
 */
#include "demo/format_fixed.h"

#include <cmath>

#include "common/decimal_digits.h"

namespace {

constexpr int kSignificantDigits = 18;

struct FixedMask {
  QString integerPlaceholders;  // the '#' and '0' before the point, in order
  long decimals = 0;            // placeholders after the point
  bool hasPoint = false;
};

bool IsPlaceholder(QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0'); }

FixedMask ParseMask(const QString& mask) {
  FixedMask parsed;
  for (const QChar c : mask) {
    if (c == QLatin1Char('.')) {
      parsed.hasPoint = true;
    } else if (IsPlaceholder(c)) {
      if (parsed.hasPoint) {
        ++parsed.decimals;
      } else {
        parsed.integerPlaceholders += c;
      }
    }
  }
  // FillPlaceholders reads the first placeholder unconditionally, so the list must not be empty.
  if (parsed.integerPlaceholders.isEmpty()) parsed.integerPlaceholders = QStringLiteral("#");
  return parsed;
}

// The digit at a place counted from the decimal point: 0 is the first digit after it, -1 the units.
QChar DigitAt(const DecimalDigits& number, long place) {
  // For 12.5, stored as "125" at point 2, place -1 is index 1, the '2', and place 0 is index 2,
  // the '5'.
  const long index = number.pointPosition + place;
  const bool inDigits = index >= 0 && index < static_cast<long>(number.digits.size());
  return QLatin1Char(inDigits ? number.digits[static_cast<size_t>(index)] : '0');
}

// The integer digits, at least "0".
QString IntegerDigits(const DecimalDigits& number) {
  QString digits;
  for (long place = -number.pointPosition; place < 0; ++place) digits += DigitAt(number, place);
  return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString FractionDigits(const DecimalDigits& number, long decimals) {
  QString digits;
  for (long place = 0; place < decimals; ++place) digits += DigitAt(number, place);
  return digits;
}

// The loop stops short of the leftmost placeholder, which is handled afterwards because it takes
// all digits still left. "1234" in "###" places 4 and 3, then "12" at once; "7" in "000" becomes
// "007".
QString FillPlaceholders(const QString& digits, const QString& placeholders) {
  QString text;
  qsizetype remaining = digits.size();
  for (qsizetype i = placeholders.size() - 1; i > 0; --i) {
    if (remaining > 0) {
      text.prepend(digits[--remaining]);
    } else if (placeholders[i] == QLatin1Char('0')) {
      text.prepend(QLatin1Char('0'));
    }
  }
  if (remaining > 0) {
    text.prepend(digits.left(remaining));
  } else if (placeholders[0] == QLatin1Char('0')) {
    text.prepend(QLatin1Char('0'));
  }
  return text;
}

}  // namespace

QString FormatFixed(long double value, const QString& mask) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  const QString sign = value < 0 ? QStringLiteral("-") : QString();
  if (std::isinf(value)) return sign + QStringLiteral("Inf");

  const FixedMask parsed = ParseMask(mask);
  DecimalDigits number = NearestDecimalDigits(std::fabs(value), kSignificantDigits);
  // Turns a count of decimals into a count of kept digits. 1234.5678 has point 4, so 4 + 3 = 7
  // digits stay and give 1234.568; 0.0004 has point -3, so none stay and it becomes 0.000.
  RoundDigits(number, number.pointPosition + parsed.decimals, FiveRule::kUpUnlessOnlyZerosFollow);

  QString text = sign + FillPlaceholders(IntegerDigits(number), parsed.integerPlaceholders);
  if (parsed.hasPoint) text += QLatin1Char('.') + FractionDigits(number, parsed.decimals);
  return text;
}
