// RenderImageFile on any file content: the input is written as a .bmp file and drawn onto an
// off-screen bitmap at its own corners, stretched partly off the bitmap, and stretched over the
// widest area the coordinates allow. Nothing may crash, the bitmap keeps its size, and what the
// reader hands out never exceeds the engine's size cap (run.sh bounds the memory as well).
#include <climits>
#include <cstddef>
#include <cstdint>

#include "canvas/bmp_reader.h"
#include "canvas/canvas_engine.h"
#include "canvas/draw_target.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct Corners {
  int x1, y1, x2, y2;
};

constexpr Corners kPlacements[] = {
    {0, 0, kWidth - 1, kHeight - 1},
    {-20, -10, 100, 30},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartOffscreenApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QString path = ScratchPath(QStringLiteral("session.bmp"));
  static const BitmapHandle bitmap = NewBitmap(kWidth, kHeight);
  WriteFileBytes(path, data, size);

  const QImage loaded = LoadBmpFile(path);
  if (!loaded.isNull()) {
    FUZZ_CHECK(loaded.format() == QImage::Format_RGB32, QStringLiteral("format %1").arg(loaded.format()));
    FUZZ_CHECK(loaded.width() <= kMaxBitmapSide && loaded.height() <= kMaxBitmapSide &&
                   static_cast<long long>(loaded.width()) * loaded.height() <= kMaxBitmapPixels,
               QStringLiteral("%1 x %2 pixels loaded").arg(loaded.width()).arg(loaded.height()));
  }
  SelectTarget(bitmap);
  for (const Corners& c : kPlacements) RenderImageFile(path, c.x1, c.y1, c.x2, c.y2);
  const DrawTarget* target = CurrentTarget();
  FUZZ_CHECK(target == bitmap, QStringLiteral("the bitmap is no longer the current target"));
  FUZZ_CHECK(target->picture.size() == QSize(kWidth, kHeight), QStringLiteral("the bitmap changed its size"));
  return 0;
}
