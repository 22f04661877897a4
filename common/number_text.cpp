/*
 * Turns a number into text by expanding its magnitude to exact decimal digits, rounding those, and
 * letting the rounded digits choose between a plain and an exponent layout. The sign is taken from
 * the value beforehand, because the digit code handles magnitudes only. Both layouts rely on
 * digits without trailing zeros.
 */
#include "common/number_text.h"

#include <algorithm>
#include <cmath>

#include "common/decimal_digits.h"

namespace {

constexpr int kMaxDigits = 64;

QString Latin1(const std::string& text, size_t from, size_t count = std::string::npos) {
  return QString::fromLatin1(text.substr(from, count));
}

long DigitCount(const DecimalDigits& number) { return static_cast<long>(number.digits.size()); }

// Counts filler zeros as well as digits. With 7 digits, 0.0000123 is "123" at point -4 and takes 3
// + 4 = 7 places, so it stays plain; 0.00000123 takes 8 and becomes 1.23E-6.
bool FitsPlainForm(const DecimalDigits& number, int digits) {
  const long placesBeforePoint = std::max(number.pointPosition, 0L);
  const long placesAfterPoint = std::max(DigitCount(number) - number.pointPosition, 0L);
  return placesBeforePoint <= digits && placesAfterPoint <= digits;
}

QString PlainForm(const DecimalDigits& number) {
  if (number.digits.empty()) return QStringLiteral("0");
  const long point = number.pointPosition;
  const long count = DigitCount(number);
  QString text;
  if (point > 0) {
    text += Latin1(number.digits, 0, static_cast<size_t>(std::min(point, count)));
    if (point > count) text += QString(point - count, QLatin1Char('0'));
  }
  if (count > point) {
    text += QLatin1Char('.');
    if (point < 0) text += QString(-point, QLatin1Char('0'));
    text += Latin1(number.digits, static_cast<size_t>(std::max(point, 0L)));
  }
  return text;
}

// Needs at least one digit. Moving the point behind the first digit of 0.d1d2... lowers the
// exponent by one, so "1234568" at point 8 gives 1.234568E+7.
QString ExponentForm(const DecimalDigits& number) {
  QString text = Latin1(number.digits, 0, 1);
  if (number.digits.size() > 1) text += QLatin1Char('.') + Latin1(number.digits, 1);
  const long exponent = number.pointPosition - 1;
  text += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
  return text + QString::number(std::labs(exponent));
}

}  // namespace

QString NumberText(long double value, int digits) {
  if (std::isnan(value)) return QStringLiteral(" NaN");
  const QString sign = value < 0 ? QStringLiteral("-") : QStringLiteral(" ");
  if (std::isinf(value)) return sign + QStringLiteral("Inf");

  const int kept = std::clamp(digits, 1, kMaxDigits);
  DecimalDigits number = ExactDecimalDigits(std::fabs(value));
  RoundDigits(number, kept, FiveRule::kFirstDroppedDigitAlone);
  return sign + (FitsPlainForm(number, kept) ? PlainForm(number) : ExponentForm(number));
}
