#include "common/text_value.h"

#include <locale.h>
#include <stdlib.h>

#include <string>

namespace {

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool IsDecimalDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }

// The value of a hexadecimal digit character, or 16 for any other character.
int DigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return 16;
}

// The base that a letter after "&" selects, or 0 when the character is no base letter.
int BaseOfLetter(QChar c) {
  switch (c.toLower().unicode()) {
    case u'h': return 16;
    case u'b': return 2;
    case u'o':
    case u'q': return 8;
    default: return 0;
  }
}

// The integer after "&": an optional base letter, then the digits of that base.
long double BasedInteger(QStringView text) {
  qsizetype i = 0;
  int base = 8;
  if (!text.isEmpty() && BaseOfLetter(text[0]) != 0) base = BaseOfLetter(text[i++]);
  long double value = 0;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) value = value * base + DigitValue(text[i]);
  return value;
}

// Appends the characters of `text` from `i` on while `fits` accepts them; returns the count taken.
template <typename Fits>
qsizetype TakeWhile(QStringView text, qsizetype& i, std::string& taken, Fits fits) {
  const qsizetype start = i;
  while (i < text.size() && fits(text[i])) taken += text[i++].toLatin1();
  return i - start;
}

// The exponent part after a mantissa, with E or D written as "e", or nothing when no exponent
// digits follow the letter.
std::string ExponentPart(QStringView text, qsizetype i) {
  if (i >= text.size() || !QStringView(u"EeDd").contains(text[i])) return {};
  ++i;
  std::string exponent = "e";
  if (i < text.size() && IsSign(text[i])) exponent += text[i++].toLatin1();
  return TakeWhile(text, i, exponent, IsDecimalDigit) > 0 ? exponent : std::string();
}

// Converts in the "C" locale, so that the decimal point is "." whatever locale the program runs in.
long double ConvertDecimal(const std::string& number) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtold_l(number.c_str(), nullptr, cLocale);
}

long double DecimalNumber(QStringView text) {
  std::string number;
  qsizetype i = 0;
  if (i < text.size() && IsSign(text[i])) number += text[i++].toLatin1();
  bool pointTaken = false;
  qsizetype digitCount = 0;
  TakeWhile(text, i, number, [&](QChar c) {
    if (IsDecimalDigit(c)) {
      ++digitCount;
      return true;
    }
    if (c != QLatin1Char('.') || pointTaken) return false;
    pointTaken = true;
    return true;
  });
  if (digitCount == 0) return 0;
  return ConvertDecimal(number + ExponentPart(text, i));
}

}  // namespace

long double TextValue(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  const QStringView rest = QStringView(text).mid(start);
  if (!rest.isEmpty() && rest[0] == QLatin1Char('&')) return BasedInteger(rest.mid(1));
  return DecimalNumber(rest);
}
