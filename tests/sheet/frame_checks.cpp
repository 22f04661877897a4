/*
 * Compares two lists of frames pixel by pixel and cuts a written sheet back into cells that can
 * serve as one of those lists. NearColours turns the numbers of MeasureColourErrors into a test
 * result, while FirstDifference stands alone for exact comparison. Nothing is kept between calls.
 */
#include "tests/sheet/frame_checks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace {

std::string Where(std::size_t frame, int x, int y) {
  return "frame " + std::to_string(frame) + " at " + std::to_string(x) + "," + std::to_string(y);
}

}  // namespace

// Scans row by row from the top, so the pixel reported is the topmost, then leftmost. Colour
// counts even where both pixels are fully transparent. The values print as eight hex digits of
// alpha, red, green and blue: opaque red is ffff0000.
std::string FirstDifference(const QImage& shown, const QImage& expected) {
  if (shown.size() != expected.size()) return "sizes differ";
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixel(x, y) == expected.pixel(x, y)) continue;
      return QStringLiteral("at %1,%2: %3 instead of %4")
          .arg(x)
          .arg(y)
          .arg(shown.pixel(x, y), 8, 16, QLatin1Char('0'))
          .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'))
          .toStdString();
    }
  }
  return {};
}

ColourErrors MeasureColourErrors(const std::vector<QImage>& shown, const std::vector<QImage>& source) {
  ColourErrors errors;
  double total = 0;
  int drawn = 0;
  for (std::size_t k = 0; k < source.size() && k < shown.size(); ++k) {
    // Unequal sizes are reported through alphaDifference, the field NearColours looks at before
    // the colour limits, so the zero errors here cannot pass for a match.
    if (shown[k].size() != source[k].size()) return {"frame " + std::to_string(k) + ": sizes differ", 0, 0};
    for (int y = 0; y < source[k].height(); ++y) {
      for (int x = 0; x < source[k].width(); ++x) {
        const QRgb from = source[k].pixel(x, y);
        const QRgb to = shown[k].pixel(x, y);
        if (qAlpha(to) != qAlpha(from) && errors.alphaDifference.empty()) errors.alphaDifference = Where(k, x, y);
        if (qAlpha(from) != 255) continue;
        // A change from (10, 20, 30) to (13, 24, 30) is a distance of 5.
        const double error = std::hypot(qRed(to) - qRed(from), qGreen(to) - qGreen(from), qBlue(to) - qBlue(from));
        errors.worst = std::max(errors.worst, error);
        total += error;
        ++drawn;
      }
    }
  }
  errors.mean = drawn > 0 ? total / drawn : 0;
  return errors;
}

testing::AssertionResult NearColours(const std::vector<QImage>& shown, const std::vector<QImage>& source, double worst,
                                     double mean) {
  // Checked first because MeasureColourErrors stops at the end of the shorter list and would
  // ignore surplus frames.
  if (shown.size() != source.size()) return testing::AssertionFailure() << "the frame counts differ";
  const ColourErrors errors = MeasureColourErrors(shown, source);
  if (!errors.alphaDifference.empty()) return testing::AssertionFailure() << "alpha differs " << errors.alphaDifference;
  // Both limits are exclusive: an error equal to its limit fails, so a limit of 0 refuses even
  // identical frames.
  if (errors.worst >= worst || errors.mean >= mean) {
    return testing::AssertionFailure() << "colours " << errors.worst << " away at worst and " << errors.mean
                                       << " on average, not below " << worst << " and " << mean;
  }
  return testing::AssertionSuccess();
}

std::vector<QImage> SheetCells(const QString& sheetPath, const QString& descriptionPath) {
  const QImage sheet = QImage(sheetPath).convertToFormat(QImage::Format_ARGB32);
  QFile description(descriptionPath);
  if (!description.open(QIODevice::ReadOnly)) return {};
  std::vector<QImage> cells;
  // Text that is not JSON, or has no array under this key, gives no cells.
  for (const QJsonValue frame : QJsonDocument::fromJson(description.readAll())[QStringLiteral("frames")].toArray()) {
    const QJsonObject cell = frame[QStringLiteral("frame")].toObject();
    cells.push_back(sheet.copy(cell[QStringLiteral("x")].toInt(), cell[QStringLiteral("y")].toInt(),
                               cell[QStringLiteral("w")].toInt(), cell[QStringLiteral("h")].toInt()));
  }
  return cells;
}
