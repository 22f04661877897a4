/*
 * Text and reference hold red and blue in opposite orders, so both directions go through the
 * ToQRgb and ToColorRef conversions.
 */
#include "sheet/colour_text.h"

#include <QRegularExpression>

#include "canvas/canvas_engine.h"

QString ColourText(COLORREF colour) {
  // The mask keeps alpha from adding digits.
  return QStringLiteral("#%1").arg(ToQRgb(colour) & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<COLORREF> ParseColourText(const QString& text) {
  static const QRegularExpression kPattern(QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
  if (!kPattern.match(text).hasMatch()) return std::nullopt;
  return ToColorRef(0xFF000000 | text.mid(1).toUInt(nullptr, 16));
}
