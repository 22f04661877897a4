/*
 * Chooses the interface font and the angle label's font, after one attempt to make a Tahoma
 * available.
 */
#include "tool/interface_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

namespace {

const QString kTahoma = QStringLiteral("Tahoma");
constexpr int kInterfacePoints = 8;

// QFontInfo reports the face that was really matched, while font.family() would just repeat the
// name asked for.
bool ResolvesToTahoma(const QFont& font) { return QFontInfo(font).family() == kTahoma; }

void LoadTahomaMetricFace() {
  // The static runs the search on the first call; a failure is not retried.
  static const bool loaded = [] {
    if (QFontDatabase::hasFamily(kTahoma)) return true;
    const QString file = QString::fromLatin1(kTahomaMetricFile);
    return QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0;
  }();
  (void)loaded;
}

}  // namespace

QFont CreateTahomaFont() {
  LoadTahomaMetricFace();
  return QFont(kTahoma, kInterfacePoints, QFont::Normal, false);
}

QFont AngleLabelFont(const QFont& interfaceFont) {
  if (ResolvesToTahoma(interfaceFont)) return interfaceFont;
  QFont condensed(QStringLiteral("DejaVu Sans Condensed"), kInterfacePoints, QFont::Normal, false);
  // pointSizeF() is -1 for a font sized in pixels; the 8 points then stay.
  if (interfaceFont.pointSizeF() > 0) condensed.setPointSizeF(interfaceFont.pointSizeF());
  return condensed;
}
