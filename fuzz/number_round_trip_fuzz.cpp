// NumberText, TextValue and FormatFixed over bit patterns taken from the input: 32- and 64-bit
// integers, floats, doubles and extended reals (any 80-bit pattern, invalid encodings included).
//
// What must hold, and why it is the property and not a stronger one:
// - An integer of up to 15 digits is written exactly ("-35", " 200") and reads back as itself.
// - A real written with n significant digits reads back within one unit of its n-th digit (a
//   first dropped digit of exactly 5 may round away from the nearer side, so half a unit is not
//   guaranteed), and writing what was read gives the same text again: a value that went through
//   the settings file once stays the same text however often it is saved and loaded.
// - Seven digits do not single out a float (that takes nine), so a float read back from its text
//   is in general another float. Where neighbouring floats lie almost a unit of the seventh digit
//   apart (from 8 to 8.39, for one), that float may sit just across a tie of the first dropped
//   digit and be written one unit lower. So "Theta" may change by one unit of its last digit at
//   the first save after it was set, and never again: storing the text as a float and writing it
//   again gives the same text from the second time on.
// - FormatFixed with the caption mask writes at least one integer digit, a point and three
//   decimals, and the text reads back within half a thousandth (plus the 18-digit rounding).
#include <QRegularExpression>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/number_text.h"
#include "common/text_value.h"
#include "demo/format_fixed.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int kIntegerDigits = 15;
constexpr int kFloatDigits = 7;

// The input's first bytes, zero-padded, so that every target sees a full pattern.
struct Patterns {
  unsigned char bytes[16] = {};
  explicit Patterns(const std::uint8_t* data, std::size_t size) {
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  }
  template <typename T>
  T As() const {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
};

QString Shown(long double value) { return NumberText(value, 21); }

// Whether an extended real is an encoding the processor computes with: the explicit integer bit
// must be set exactly when the exponent is not zero.
bool IsCanonicalExtended(const unsigned char* bytes) {
  const bool integerBit = (bytes[7] & 0x80) != 0;
  const int exponent = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
  return exponent == 0 ? !integerBit : integerBit;
}

// One unit of the n-th significant digit of `value` (finite, non-zero).
long double UnitOfLastDigit(long double value, int digits) {
  long double magnitude = std::fabs(value);
  int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
  if (std::pow(10.0L, exponent) > magnitude) --exponent;
  if (std::pow(10.0L, exponent + 1) <= magnitude) ++exponent;
  return std::pow(10.0L, exponent - digits + 1);
}

// A text that reads back as an infinity is right only for the very largest extended reals, whose
// rounding to the digits written went past the largest one.
bool RoundedBeyondTheLargest(long double value, long double unit) {
  return std::numeric_limits<long double>::max() - std::fabs(value) <= unit;
}

void CheckInteger(long long value) {
  const QString text = NumberText(value, kIntegerDigits);
  const QString expected = (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value);
  FUZZ_CHECK(text == expected, QStringLiteral("%1 written as \"%2\"").arg(value).arg(text));
  FUZZ_CHECK(TextValue(text) == value, QStringLiteral("\"%1\" read back as %2").arg(text, Shown(TextValue(text))));
}

// Reading a written real back: within one unit of the last digit, and written again the same.
void CheckReal(long double value, int digits) {
  const QString text = NumberText(value, digits);
  if (!std::isfinite(value)) {
    const QString expected = std::isnan(value) ? QStringLiteral(" NaN")
                             : value < 0       ? QStringLiteral("-Inf")
                                               : QStringLiteral(" Inf");
    FUZZ_CHECK(text == expected, QStringLiteral("non-finite written as \"%1\"").arg(text));
    return;
  }
  const long double read = TextValue(text);
  // Only a failing check spends time on the description.
  const auto detail = [&] {
    return QStringLiteral("%1 with %2 digits is \"%3\", read back as %4")
        .arg(Shown(value))
        .arg(digits)
        .arg(text, Shown(read));
  };
  if (value == 0) {
    FUZZ_CHECK(text == QStringLiteral(" 0") && read == 0, detail());
    return;
  }
  if (std::isinf(read)) {
    FUZZ_CHECK(RoundedBeyondTheLargest(value, UnitOfLastDigit(value, digits)), detail());
    return;
  }
  // Written with the long double's own precision, the read value may be a neighbour of the
  // written one whose digits still round to the same text.
  // The smallest extended real is added for units that lie below the least it can hold.
  const long double tolerance =
      UnitOfLastDigit(value, digits) * (1 + 1e-9L) + std::numeric_limits<long double>::denorm_min();
  FUZZ_CHECK(std::fabs(read - value) <= tolerance, detail());
  FUZZ_CHECK(NumberText(read, digits) == text,
             detail() + QStringLiteral(", written again \"%1\"").arg(NumberText(read, digits)));
}

// Written with 18 to 20 digits, a text may lie so close to the middle between two long doubles
// that reading it back and rounding again changes the last digit; those counts are left out.
bool RoundTripsThroughLongDouble(int digits) { return digits <= 17 || digits >= 21; }

// Storing a written float and writing it again: at most one unit of the last digit away, and
// from then on the same text.
void CheckFloatThroughSettings(float value) {
  if (!std::isfinite(value)) return;
  const QString first = NumberText(value, kFloatDigits);
  const long double firstRead = TextValue(first);
  const QString second = NumberText(static_cast<float>(firstRead), kFloatDigits);
  const QString third = NumberText(static_cast<float>(TextValue(second)), kFloatDigits);
  const auto detail = [&] {
    return QStringLiteral("%1 is \"%2\", then \"%3\", then \"%4\"").arg(Shown(value), first, second, third);
  };
  if (firstRead == 0) {
    FUZZ_CHECK(second == first && third == first, detail());
    return;
  }
  const long double unit = UnitOfLastDigit(firstRead, kFloatDigits);
  FUZZ_CHECK(std::fabs(TextValue(second) - firstRead) <= unit * (1 + 1e-9L), detail());
  FUZZ_CHECK(third == second, detail());
}

void CheckCaption(long double value) {
  static const QRegularExpression kPositive(QStringLiteral("^\\d+\\.\\d{3}$"));
  static const QRegularExpression kNegative(QStringLiteral("^-\\d+\\.\\d{3}$"));
  const QString text = FormatFixed(value, QStringLiteral("###.000"));
  const auto detail = [&] { return QStringLiteral("%1 formatted \"%2\"").arg(Shown(value), text.left(80)); };
  if (std::isnan(value)) {
    FUZZ_CHECK(text == QStringLiteral("NaN"), detail());
    return;
  }
  if (std::isinf(value)) {
    FUZZ_CHECK(text == (value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf")), detail());
    return;
  }
  FUZZ_CHECK((value < 0 ? kNegative : kPositive).match(text).hasMatch(), detail());
  const long double read = TextValue(text);
  if (std::isinf(read)) {
    FUZZ_CHECK(RoundedBeyondTheLargest(value, std::fabs(value) * 1e-17L), detail());
    return;
  }
  const long double tolerance = 0.0005L * (1 + 1e-12L) + std::fabs(value) * 1e-17L;
  FUZZ_CHECK(std::fabs(read - value) <= tolerance, detail());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Patterns patterns(data, size);
  const int digits = 1 + patterns.bytes[10] % 64;

  // Each reading of the input starts once the input is long enough to fill it, so short inputs
  // explore the integers and floats quickly: the exact expansion of an extreme extended real takes
  // milliseconds.
  CheckInteger(patterns.As<std::int32_t>());
  const auto single = patterns.As<float>();
  CheckReal(single, kFloatDigits);
  CheckFloatThroughSettings(single);
  CheckCaption(single);
  if (size < 8) return 0;

  const auto wide = patterns.As<std::int64_t>();
  constexpr long long kFifteenDigits = 999'999'999'999'999;
  if (wide >= -kFifteenDigits && wide <= kFifteenDigits) CheckInteger(wide);
  const auto real = patterns.As<double>();
  CheckReal(real, kIntegerDigits);
  if (RoundTripsThroughLongDouble(digits)) CheckReal(real, digits);
  CheckCaption(real);
  if (size < 10) return 0;

  long double extended = 0;
  std::memcpy(&extended, patterns.bytes, 10);
  if (IsCanonicalExtended(patterns.bytes)) {
    if (RoundTripsThroughLongDouble(digits)) CheckReal(extended, digits);
    CheckCaption(extended);
  } else {
    // What the processor makes of an invalid encoding is its own affair; it must not crash.
    (void)NumberText(extended, digits);
    (void)FormatFixed(extended, QStringLiteral("###.000"));
  }
  return 0;
}
