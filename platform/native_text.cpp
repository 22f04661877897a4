#include "platform/native_text.h"

namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// The length of the valid UTF-8 sequence at `at`, with its code point, or 0 when none begins
// there: a stray continuation byte, a cut sequence, an overlong form, a surrogate or a code point
// beyond U+10FFFF.
int ValidSequence(QByteArrayView bytes, qsizetype at, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  int length = 0;
  char32_t smallest = 0;
  if (lead < 0x80u) {
    codePoint = lead;
    return 1;
  }
  if ((lead & 0xE0u) == 0xC0u) {
    length = 2, smallest = 0x80, codePoint = lead & 0x1Fu;
  } else if ((lead & 0xF0u) == 0xE0u) {
    length = 3, smallest = 0x800, codePoint = lead & 0x0Fu;
  } else if ((lead & 0xF8u) == 0xF0u) {
    length = 4, smallest = 0x10000, codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if (!IsContinuation(next)) return 0;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

QString TextFromNativeBytes(QByteArrayView bytes) {
  QString text;
  text.reserve(bytes.size());
  for (qsizetype at = 0; at < bytes.size();) {
    char32_t codePoint = 0;
    const int length = ValidSequence(bytes, at, codePoint);
    if (length == 0) {
      text.append(QChar(static_cast<char16_t>(kFirstEscape + (static_cast<unsigned char>(bytes[at]) - 0x80u))));
      ++at;
      continue;
    }
    text.append(QString::fromUcs4(&codePoint, 1));
    at += length;
  }
  return text;
}

QByteArray NativeBytesFromText(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  qsizetype runStart = 0;
  const auto flushRun = [&](qsizetype end) { bytes += QStringView(text).sliced(runStart, end - runStart).toUtf8(); };
  for (qsizetype at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at].unicode();
    if (unit < kFirstEscape || unit > kLastEscape) continue;
    // A low surrogate after a high one is half of a pair, not an escape.
    if (at > 0 && text[at - 1].isHighSurrogate()) continue;
    flushRun(at);
    bytes += static_cast<char>(0x80u + (unit - kFirstEscape));
    runStart = at + 1;
  }
  flushRun(text.size());
  return bytes;
}
