#include "render/sprite_problem_report.h"

#include <QCoreApplication>

#include "canvas/canvas_engine.h"
#include "platform/file_name_text.h"
#include "render/turned_stamp.h"

namespace {

std::int64_t Extent(std::int32_t low, std::int32_t high) { return static_cast<std::int64_t>(high) - low + 1; }

// Whether the stamp may have drawn no image: it beeped, its image is empty or larger than a bitmap
// (an enlargement that large still draws, which FindSpriteProblem tells), or its square is beyond
// the turn's reach.
bool StampWentWrong(bool beeped, const StampRect& stampRect, const StampRect& imageRect) {
  return beeped || !BitmapFitsCap(Extent(imageRect.left, imageRect.right), Extent(imageRect.top, imageRect.bottom)) ||
         Extent(stampRect.left, stampRect.right) > kLargestTurnedSide;
}

}  // namespace

void SpriteProblemReport::AfterStamp(const QString& path, int zoomPercent, bool beeped, const StampRect& stampRect,
                                     const StampRect& imageRect) {
  Note(path,
       StampWentWrong(beeped, stampRect, imageRect) ? FindSpriteProblem(path, zoomPercent) : SpriteProblem::kNone);
}

void SpriteProblemReport::Note(const QString& path, SpriteProblem problem) {
  if (path == lastPath_ && problem == lastProblem_) return;
  lastPath_ = path;
  lastProblem_ = problem;
  if (problem == SpriteProblem::kNone) return;
  const QString line = QCoreApplication::applicationName() + QStringLiteral(": sprite ") + path + QStringLiteral(": ") +
                       SpriteProblemText(problem) + QLatin1Char('\n');
  std::fputs(NativeFileName(line).constData(), out_);
  std::fflush(out_);
}
