/*
 * Converts between raw file name bytes and QString by cutting the input into runs. FileNameText
 * decodes runs of valid UTF-8 and maps each byte that SequenceLength rejects to a lone low
 * surrogate. NativeFileName finds those units with IsKeptByte, turns them back into bytes and
 * encodes the text between them as UTF-8.
 */
#include "platform/file_name_text.h"

#include <cstdint>

namespace {

constexpr char16_t kFirstKeptByte = 0xDC80;  // holds byte 0x80; 0xDCFF holds 0xFF

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none: no
// overlong forms, no surrogates, nothing past U+10FFFF.
qsizetype SequenceLength(const QByteArray& bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return static_cast<std::uint8_t>(bytes[at + i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  qsizetype length = 0;
  // For four leads the second byte shows an overlong form (E0 80, F0 80), a surrogate (ED A0) or a
  // value past U+10FFFF (F4 90), so its range narrows there.
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() - at < length || byte(1) < low || byte(1) > high) return 0;
  for (qsizetype i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  return length;
}

bool IsKeptByte(const QString& text, qsizetype at) {
  const char16_t unit = text[at].unicode();
  const bool inRange = unit >= kFirstKeptByte && unit <= kFirstKeptByte + 0x7F;
  // After a high surrogate the unit is half of a real character: U+10080 is D800 DC80, and that
  // DC80 must not become byte 0x80.
  return inRange && (at == 0 || !text[at - 1].isHighSurrogate());
}

}  // namespace

QString FileNameText(const QByteArray& native) {
  QString text;
  qsizetype runStart = 0, at = 0;
  const auto endRun = [&] { text += QString::fromUtf8(native.constData() + runStart, at - runStart); };
  while (at < native.size()) {
    const qsizetype length = SequenceLength(native, at);
    if (length > 0) {
      at += length;
      continue;
    }
    endRun();
    // Byte 0xE9 becomes 0xDC80 + 0x69 = 0xDCE9.
    text += QChar(static_cast<char16_t>(kFirstKeptByte + (static_cast<std::uint8_t>(native[at]) - 0x80)));
    // Steps past one byte only, so a valid sequence right after a bad byte is still decoded.
    runStart = ++at;
  }
  endRun();
  return text;
}

QByteArray NativeFileName(const QString& text) {
  QByteArray native;
  qsizetype runStart = 0;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (!IsKeptByte(text, at)) continue;
    native += QStringView(text).sliced(runStart, at - runStart).toUtf8();
    native += static_cast<char>(0x80 + (text[at].unicode() - kFirstKeptByte));
    runStart = at + 1;
  }
  native += QStringView(text).sliced(runStart).toUtf8();
  return native;
}

QStringList ArgumentTexts(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << FileNameText(QByteArray(argv[i]));
  return arguments;
}
