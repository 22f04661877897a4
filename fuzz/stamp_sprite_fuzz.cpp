// StampSprite on any file content, named as each sprite format, onto a real canvas control. The
// input's last byte picks the zoom, angle, placement and modes. Nothing may crash, and whatever the
// file holds the call must end as a stamp does: rectangles given, the canvas's size and drawing
// modes as they were, and a square whose side is the scaled image's diagonal plus about 6 pixels.
// Whatever the fast PNG and JPEG decoders give must be Qt's pixels, and a part of a JPEG image
// decoded alone the whole decode's pixels there. A PNG file the fast decoder refuses for what libpng
// refuses as well decodes in no way.
#include <QApplication>
#include <QByteArrayView>
#include <QColorSpace>
#include <QFile>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "canvas/canvas_control.h"
#include "canvas/canvas_engine.h"
#include "fuzz/fuzz_support.h"
#include "render/sprite_file.h"
#include "render/sprite_file_jpeg.h"
#include "render/sprite_file_png.h"
#include "render/sprite_scale.h"
#include "render/stamp_sprite.h"

namespace {

constexpr int kCanvasId = 514;
constexpr int kZooms[] = {100, 25, 50, 200, 400, 1, 0, -100};
constexpr float kAngles[] = {0.0f, 0.5f, 1.5707964f, -2.75f};
const char* const kSuffixes[] = {"bmp", "jpg", "gif", "png"};

QWidget* window = nullptr;
CanvasControl* canvas = nullptr;

StampOptions OptionsFor(std::uint8_t choice) {
  const StampPoint target{(choice & 0x20) ? -25 : 70, (choice & 0x20) ? 130 : 50};
  return {kAngles[(choice >> 3) % 4], target, ((choice >> 6) & 1) != 0, 0x00FF00FF, ((choice >> 7) & 1) != 0,
          kZooms[choice % 8]};
}

QString Shown(const StampRect& r) {
  return QStringLiteral("(%1, %2, %3, %4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

// Whether the image size that the file's header claims, scaled by `zoom`, keeps every rectangle
// coordinate far inside 32 bits; beyond that the rectangles wrap around, as they are meant to.
// The size is the one the stamp reads: asking Qt directly would hand libpng files it is never
// given, such as one whose text chunk claims a gigabyte.
bool RectanglesCannotWrap(const QString& path, int zoom) {
  const QSize claimed = SpriteFile(path).HeaderSize();
  const long long largest = std::max(claimed.width(), claimed.height());
  return largest * std::abs(zoom) / 100 < (1LL << 28);
}

void CheckStampShape(const StampRect& stampRect, const StampRect& imageRect, const QString& path, int zoom) {
  if (!RectanglesCannotWrap(path, zoom)) return;
  const long long w = static_cast<long long>(imageRect.right) - imageRect.left + 1;
  const long long h = static_cast<long long>(imageRect.bottom) - imageRect.top + 1;
  const long long side = static_cast<long long>(stampRect.right) - stampRect.left + 1;
  const QString detail =
      path + QStringLiteral(": square ") + Shown(stampRect) + QStringLiteral(", image ") + Shown(imageRect);
  FUZZ_CHECK(zoom < 0 || (w >= 0 && h >= 0), detail);
  FUZZ_CHECK(static_cast<long long>(stampRect.bottom) - stampRect.top + 1 == side, detail);
  const long double diagonal = std::sqrt(static_cast<long double>(w * w + h * h));
  FUZZ_CHECK(side == std::llrint(6 + diagonal), detail);
}

// The image's pixels without the colour space Qt tags some images with, which no stamp reads.
QImage Untagged(QImage image) {
  image.setColorSpace(QColorSpace());
  return image;
}

// The file's pixels through the fast decoders and through Qt alone, for the two formats the fast
// decoders read (Qt alone reads the others either way, and leaves some BMP pixels unset). A JPEG
// that lacks only its end marker is a file the fast decoder takes and Qt's reader here may
// refuse, and a 16-bit RGB PNG with a transparent colour one that Qt misreads and is never given.
void CheckDecodersAgree(const QString& path, const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(data, static_cast<qsizetype>(size));
  const bool jpeg = bytes.startsWith("\xFF\xD8\xFF");
  if (!jpeg && !bytes.startsWith("\x89PNG\r\n\x1A\n")) return;
  SpriteFile file(path);
  const QImage fast = file.Decode().value_or(QImage());
  // What the fast PNG decoder refuses as libpng refuses it is never given to Qt: nothing decodes.
  const std::optional<FastRefusal> refusal = file.FastDecoderRefusal();
  const bool libpngRefusesToo = refusal == FastRefusal::kChunkCut || refusal == FastRefusal::kUnknownCritical ||
                                refusal == FastRefusal::kNoPalette;
  FUZZ_CHECK(!libpngRefusesToo || fast.isNull(), path + QStringLiteral(": a file libpng refuses decoded"));
  const QImage qt = Untagged(ConvertedForScaling(SpriteFile(path).DecodeWithQt().value_or(QImage())));
  if (qt.isNull() && (jpeg || QtMisreadsPng(bytes))) return;
  FUZZ_CHECK(Untagged(ConvertedForScaling(fast)) == qt, path + QStringLiteral(": the fast decoder differs from Qt's"));
}

// One of four parts of an image of that size, by `choice`: the middle, the top rows, the last
// pixel or the left column.
QRect PartOf(QSize size, std::uint8_t choice) {
  const int w = size.width(), h = size.height();
  switch (choice % 4) {
    case 0: return {w / 4, h / 3, std::max(1, w / 2), std::max(1, h / 3)};
    case 1: return {0, 0, w, std::min(h, 9)};
    case 2: return {w - 1, h - 1, 1, 1};
    default: return {0, 0, 1, h};
  }
}

// A part of a JPEG image decoded alone: the pixels of the whole fast decode there, and nothing
// when the whole decode gives nothing.
void CheckPartAgrees(const QString& path, std::uint8_t choice) {
  SpriteFileDevice wholeFile, partFile;
  if (!wholeFile.OpenRegularFile(QFile::encodeName(path)) || !partFile.OpenRegularFile(QFile::encodeName(path))) return;
  const FastOpen whole = OpenJpegSprite(wholeFile), part = OpenJpegSprite(partFile);
  if (!whole || !part || (*whole)->Size().isEmpty()) return;
  const QRect rect = PartOf((*whole)->Size(), choice);
  const QImage all = (*whole)->Decode().value_or(QImage());
  const QImage piece = (*part)->DecodePart(rect).value_or(QImage());
  FUZZ_CHECK(piece.isNull() == all.isNull(), path + QStringLiteral(": a part decodes unlike the whole"));
  FUZZ_CHECK(piece.isNull() || piece == all.copy(rect), path + QStringLiteral(": a part's pixels differ"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartOffscreenApplication();
  window = new QWidget;
  window->resize(160, 120);
  canvas = new CanvasControl(window, kCanvasId);
  canvas->setGeometry(0, 0, 160, 120);
  window->show();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const StampOptions options = OptionsFor(size > 0 ? data[size - 1] : 0);
  DrawTarget& target = canvas->target();
  for (const char* suffix : kSuffixes) {
    const QString path = ScratchPath(QStringLiteral("sprite.") + QLatin1String(suffix));
    WriteFileBytes(path, data, size);
    const StampOutcome rects = StampSprite(target, path, options);
    FUZZ_CHECK(rects.has_value(), path + QStringLiteral(": no rectangles"));
    FUZZ_CHECK(!target.inclusive, path + QStringLiteral(": canvas modes changed"));
    FUZZ_CHECK(target.picture.size() == QSize(160, 120), path + QStringLiteral(": canvas picture resized"));
    CheckStampShape(rects->stamp, rects->image, path, options.zoomPercent);
    CheckDecodersAgree(path, data, size);
  }
  if (QByteArrayView(data, static_cast<qsizetype>(size)).startsWith("\xFF\xD8\xFF")) {
    CheckPartAgrees(ScratchPath(QStringLiteral("sprite.jpg")), data[size - 2]);
  }
  QApplication::processEvents();
  return 0;
}
