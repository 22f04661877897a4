// TextValue over any text, read from the input as UTF-8 and as Latin-1. Besides never crashing,
// reading must follow its own rules: leading blanks are skipped, reading stops at a character that
// fits no number, a sign in front of digits negates, and the result is never not-a-number.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/number_text.h"
#include "common/text_value.h"
#include "fuzz/fuzz_support.h"

namespace {

bool SameValue(long double a, long double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

QString Shown(const QString& text, long double value) {
  return QStringLiteral("text \"%1\" read as%2").arg(text.left(200), NumberText(value, 21));
}

void CheckReading(const QString& text) {
  const long double value = TextValue(text);
  FUZZ_CHECK(!std::isnan(value), Shown(text, value));
  // '#' never continues a number, and the blanks in front are skipped.
  FUZZ_CHECK(SameValue(TextValue(text + QLatin1Char('#')), value), Shown(text, value));
  FUZZ_CHECK(SameValue(TextValue(QStringLiteral(" \t\r\n") + text), value), Shown(text, value));
  // A minus in front of a text that starts with a digit or a point negates its value.
  if (!text.isEmpty() && ((text[0].isDigit() && text[0].unicode() < 128) || text[0] == QLatin1Char('.'))) {
    FUZZ_CHECK(SameValue(TextValue(QLatin1Char('-') + text), -value), Shown(text, value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* bytes = reinterpret_cast<const char*>(data);
  const auto length = static_cast<qsizetype>(size);
  CheckReading(QString::fromUtf8(bytes, length));
  CheckReading(QString::fromLatin1(bytes, length));
  return 0;
}
