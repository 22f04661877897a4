/*
 * Converts names between raw bytes and text so that the bytes survive the round trip.
 * NameFromNative steps through the input with SequenceLength, decoding valid sequences and
 * escaping other bytes one by one; NativeName looks for those escapes and encodes the text between
 * them as UTF-8.
 */
#include "platform/native_name.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // the byte b stands as kEscapeBase + b (b from 0x80)

// The length of the valid UTF-8 sequence at `at`, or 0 when its first byte starts none.
int SequenceLength(const QByteArray& bytes, qsizetype at, char32_t& code) {
  const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[at + k]); };
  const unsigned char lead = byte(0);
  int length = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  // C0 and C1 could only start overlong forms, and F5 upwards only codes beyond U+10FFFF, so
  // neither counts as a lead byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, lowest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (int k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(k) & 0x3F);
  }
  // E0 80 AF decodes to 0x2F, below 0x800, and is refused as overlong. Encoded surrogates are
  // refused too, or they would look like escapes on the way back.
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code < lowest || code > 0x10FFFF || surrogate ? 0 : length;
}

}  // namespace

QString NameFromNative(const QByteArray& native) {
  QString name;
  name.reserve(native.size());
  for (qsizetype at = 0; at < native.size();) {
    char32_t code = 0;
    const int length = SequenceLength(native, at, code);
    if (length == 0) {
      name += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(native[at])));
      // Only one byte is consumed, so the next is tested afresh: E2 41 gives U+DCE2 and then "A".
      ++at;
      continue;
    }
    name += QString::fromUcs4(&code, 1);
    at += length;
  }
  return name;
}

QByteArray NativeName(const QString& name) {
  QByteArray native;
  native.reserve(name.size());
  qsizetype start = 0;  // of the text not yet converted
  for (qsizetype k = 0; k < name.size(); ++k) {
    const char16_t unit = name[k].unicode();
    // A low surrogate after a high one belongs to a character: U+1F480 is D83D DC80, and its
    // second half must not become the byte 80.
    const bool paired = k > 0 && name[k - 1].isHighSurrogate();
    if (unit < kEscapeBase + 0x80 || unit > kEscapeBase + 0xFF || paired) continue;
    native += name.mid(start, k - start).toUtf8();
    native += static_cast<char>(unit - kEscapeBase);
    start = k + 1;
  }
  return native + name.mid(start).toUtf8();
}

QStringList ArgumentNames(int argc, char** argv) {
  QStringList names;
  for (int k = 0; k < argc; ++k) names << NameFromNative(QByteArray(argv[k]));
  return names;
}
