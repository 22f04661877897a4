#include "sheet/rotation_sheet.h"

#include <algorithm>
#include <cstring>

#include "canvas/canvas_engine.h"
#include "canvas/pixel_bits.h"
#include "sheet/parallel_jobs.h"

namespace {

// `lowerBound` when not every turn is drawn yet, and the sheet would be larger still.
QString TooLarge(QSize size, bool lowerBound) {
  if (size.isEmpty()) return QStringLiteral("the sheet would be larger than the largest picture");
  return QStringLiteral("the sheet would be %1%2 x %3 pixels, more than the largest picture")
      .arg(lowerBound ? QStringLiteral("at least ") : QString())
      .arg(size.width())
      .arg(size.height());
}

bool SheetFits(const SheetLayout& layout) {
  const QSize size = layout.SheetSize();
  return !size.isEmpty() && BitmapFitsCap(size.width(), size.height());
}

// Frames a thread turns between two looks of the calling thread at what they drew: few enough
// that a refusal or a cancel comes soon, enough that the threads seldom wait for each other.
constexpr int kFramesPerJob = 4;

// The turns, a batch at a time: `draw(k, worker)` turns frame k on one of the threads, then
// `take(k)` sees its result on the calling thread, in order, until it returns false.
bool TurnInBatches(int frames, int jobs, const std::function<void(int k, int worker)>& draw,
                   const std::function<bool(int k)>& take) {
  const int batch = kFramesPerJob * jobs;
  for (int first = 0; first < frames; first += batch) {
    const int count = std::min(batch, frames - first);
    RunInParallel(count, jobs, [&](int index, int worker) { draw(first + index, worker); });
    for (int k = first; k < first + count; ++k) {
      if (!take(k)) return false;
    }
  }
  return true;
}

// The memory the threads' own pictures may take together, whatever the number of jobs asked: a
// large sprite turns on fewer threads rather than on a picture a thread.
constexpr long long kJobPicturesBytes = 256LL << 20;

// The jobs that keep the threads' turning squares, and the frames of a batch when no sheet is
// made, within kJobPicturesBytes; at least one.
int JobsWithinMemory(int jobs, int side, int cell, bool makeSheet) {
  const long long squareBytes = 4LL * side * side;
  const long long framesBytes = makeSheet ? 0 : 4LL * kFramesPerJob * cell * cell;
  return static_cast<int>(std::clamp(kJobPicturesBytes / (squareBytes + framesBytes), 1LL, std::max(1LL, 1LL * jobs)));
}

// One turning square for each thread.
std::vector<QImage> Squares(const TurnableSprite& sprite, int jobs) {
  std::vector<QImage> squares;
  for (int k = 0; k < jobs; ++k) squares.emplace_back(sprite.Side(), sprite.Side(), QImage::Format_RGB32);
  return squares;
}

bool Stepped(const SheetOptions& options, QString& problem) {
  if (!options.progress || options.progress->Step()) return true;
  problem = ProgressSteps::CancelledReason();
  return false;
}

// The layout of the union of every turn's drawn pixels in the turning square. A first pass over
// the turns, so that the sheet is made once at its final size and no frame has to be kept. The
// union only grows, so a sheet too large for the turns drawn so far is refused at once.
std::optional<SheetLayout> LayOutTurns(const TurnableSprite& sprite, const std::vector<FrameTurn>& turns,
                                       COLORREF key, const SheetOptions& options, std::vector<QImage>& squares,
                                       QString& problem) {
  const auto frames = static_cast<int>(turns.size());
  const auto layOut = [&](const QRect& drawn) {
    return LayOutSheet(frames, drawn, sprite.Side(), sprite.Pivot(), options.padding, options.powerOfTwo);
  };
  std::vector<QRect> bounds(turns.size());
  QRect drawn;
  const bool allTaken = TurnInBatches(
      frames, static_cast<int>(squares.size()),
      [&](int k, int worker) { bounds[k] = sprite.TurnedBounds(turns[k].radians, key, squares[worker]); },
      [&](int k) {
        drawn |= bounds[k];
        if (options.makeSheet && !drawn.isEmpty() && !SheetFits(layOut(drawn))) {
          problem = TooLarge(layOut(drawn).SheetSize(), k + 1 < frames);
          return false;
        }
        return Stepped(options, problem);
      });
  if (!allTaken) return std::nullopt;
  if (drawn.isEmpty()) {
    problem = QStringLiteral("no pixel of the sprite differs from the key colour");
    return std::nullopt;
  }
  return layOut(drawn);
}

// Copies the cell of `square` at `origin` to `cell` of the picture whose rows of `rowBytes` start
// at `target`: key-coloured pixels become fully transparent, all others opaque. Threads copy to
// cells of one picture side by side, so it is written through its bits alone.
void CopyCell(const QImage& square, QPoint origin, COLORREF key, uchar* target, qsizetype rowBytes,
              const QRect& cell) {
  const QRgb keyBits = ToQRgb(key) & kColourBits;
  for (int y = 0; y < cell.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(square.constScanLine(origin.y() + y)) + origin.x();
    auto* to = reinterpret_cast<QRgb*>(target + (cell.top() + y) * rowBytes) + cell.left();
    for (int x = 0; x < cell.width(); ++x) {
      const QRgb colour = from[x] & kColourBits;
      to[x] = colour == keyBits ? 0 : colour | kOpaque;
    }
  }
}

// A fully transparent picture, cleared in bands of rows on `jobs` threads: a large sheet's memory
// is cleared, and first touched, side by side.
QImage Transparent(QSize size, int jobs) {
  constexpr int kBandRows = 64;
  QImage image(size, QImage::Format_ARGB32);
  if (image.isNull()) return image;
  uchar* const bits = image.bits();
  const qsizetype rowBytes = image.bytesPerLine();
  RunInParallel((size.height() + kBandRows - 1) / kBandRows, jobs, [&](int band, int) {
    const int rows = std::min(kBandRows, size.height() - band * kBandRows);
    std::memset(bits + band * kBandRows * rowBytes, 0, static_cast<std::size_t>(rows * rowBytes));
  });
  return image;
}

QString NoMemoryFor(QSize size) {
  return QStringLiteral("not enough memory for a picture of %1 x %2 pixels").arg(size.width()).arg(size.height());
}

}  // namespace

std::optional<RotationSheet> RenderRotationSheet(const TurnableSprite& sprite, const std::vector<FrameTurn>& turns,
                                                 COLORREF key, QString& problem, const SheetOptions& options) {
  std::vector<QImage> squares = Squares(sprite, JobsWithinMemory(options.jobs, sprite.Side(), 0, true));
  const std::optional<SheetLayout> layout = LayOutTurns(sprite, turns, key, options, squares, problem);
  if (!layout) return std::nullopt;
  squares.resize(static_cast<std::size_t>(
      JobsWithinMemory(static_cast<int>(squares.size()), sprite.Side(), layout->cell, options.makeSheet)));
  RotationSheet sheet{*layout, {}};
  const QSize cellSize(layout->cell, layout->cell);
  QImage target = options.makeSheet ? Transparent(layout->SheetSize(), static_cast<int>(squares.size())) : QImage();
  if (options.makeSheet && target.isNull()) {
    problem = NoMemoryFor(layout->SheetSize());
    return std::nullopt;
  }
  uchar* const targetBits = options.makeSheet ? target.bits() : nullptr;
  const qsizetype targetRowBytes = target.bytesPerLine();
  std::vector<QImage> frames(turns.size());  // each frame alone when no sheet is made
  const auto draw = [&](int k, int worker) {
    sprite.DrawTurned(turns[k].radians, key, squares[worker]);
    if (options.makeSheet) {
      CopyCell(squares[worker], layout->cellOrigin, key, targetBits, targetRowBytes, layout->FrameRect(k));
      return;
    }
    QImage frame(cellSize, QImage::Format_ARGB32);
    if (frame.isNull()) return;
    CopyCell(squares[worker], layout->cellOrigin, key, frame.bits(), frame.bytesPerLine(), QRect(QPoint(0, 0), cellSize));
    frames[k] = std::move(frame);
  };
  const auto take = [&](int k) {
    if (!options.makeSheet && frames[k].isNull()) {
      problem = NoMemoryFor(cellSize);
      return false;
    }
    const QImage frame = options.makeSheet ? QImage() : std::move(frames[k]);
    if (options.eachFrame && !options.eachFrame(k, options.makeSheet ? target.copy(layout->FrameRect(k)) : frame)) {
      problem = QStringLiteral("a frame does not encode as PNG");
      return false;
    }
    return Stepped(options, problem);
  };
  if (!TurnInBatches(static_cast<int>(turns.size()), static_cast<int>(squares.size()), draw, take)) return std::nullopt;
  if (options.makeSheet) sheet.image = std::move(target);
  return sheet;
}
