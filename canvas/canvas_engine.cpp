/*
 * Holds one pointer to the current drawing target and passes calls that name no target on to the
 * overloads taking a DrawTarget, turning integer colour codes into their variant types on the way.
 * A set of live targets backs that pointer: StartTarget adds to it, while ForgetTarget removes
 * from it and drops the pointer if it matches. Functions that set a target's fields here go
 * through CurrentTarget, which first fits a canvas's picture to its control.
 */
#include "canvas/canvas_engine.h"

#include <QGuiApplication>
#include <unordered_set>

#include "canvas/canvas_control.h"
#include "canvas/target_setup.h"
#include "platform/controls.h"

namespace {

DrawTarget* current = nullptr;

// Every target that exists, so that a stale or foreign handle never becomes the current target.
std::unordered_set<DrawTarget*>& LiveTargets() {
  // Built on first use, so it exists even for a target started during static initialisation.
  static std::unordered_set<DrawTarget*> targets;
  return targets;
}

ForegroundChoice ForegroundFrom(int color) {
  if (color == kDefaultColor) return SystemColor{};
  if (color == kKeepColor) return PresentColor{};
  return static_cast<COLORREF>(color);
}

BackgroundChoice BackgroundFrom(int color) {
  if (color == kTransparentText) return TransparentText{};
  if (color == kDefaultColor) return SystemColor{};
  if (color == kKeepColor) return PresentColor{};
  return static_cast<COLORREF>(color);
}

// Here -1 means the line colour and -2 no fill, while BackgroundFrom reads -1 as the system colour
// and -2 as transparent text. The codes must be tested before the cast, which would make -1 plain
// white.
FillColor FillFrom(int fillColor) {
  if (fillColor == kNoFill) return NoFill{};
  if (fillColor == kFillWithLine) return FillWithLine{};
  return static_cast<COLORREF>(fillColor);
}

}  // namespace

void StartTarget(DrawTarget& target) {
  target.foreground = SystemWindowTextColor();
  target.background = SystemButtonFaceColor();
  target.transparentText = false;
  target.inclusive = false;
  target.font = QGuiApplication::font();
  target.font.setPointSize(8);
  target.textPos = QPoint(0, 0);
  LiveTargets().insert(&target);
}

void MakeCurrentIfNone(DrawTarget& target) {
  if (!current) current = &target;
}

void ForgetTarget(DrawTarget& target) {
  LiveTargets().erase(&target);
  if (current == &target) current = nullptr;
}

DrawTarget* CanvasTarget(HWND window, int controlId) {
  // The cast gives null for an object of another class as well as for a null pointer.
  auto* canvas = qobject_cast<CanvasControl*>(GetDlgItem(window, controlId));
  return canvas ? &canvas->target() : nullptr;
}

void SelectTarget(HWND window, int controlId, bool deferred) {
  current = CanvasTarget(window, controlId);
  if (current) current->deferred = deferred;
}

// The lookup compares addresses without reading through the handle, so one already freed can be
// passed.
void SelectTarget(BitmapHandle bitmap) { current = LiveTargets().contains(bitmap) ? bitmap : nullptr; }

DrawTarget* CurrentTarget() {
  if (current) FitToControl(*current);
  return current;
}

BitmapHandle NewBitmap(int width, int height) {
  QImage picture = NewPicture(width, height);
  if (picture.isNull()) return nullptr;
  // NewPicture leaves the pixels uninitialised. This fill is not recorded in filledWith, so the
  // first ClearTarget still fills the whole picture.
  picture.fill(qRgb(0, 0, 0));
  auto* bitmap = new DrawTarget;
  StartTarget(*bitmap);
  bitmap->picture = std::move(picture);
  return bitmap;
}

void FreeBitmap() {
  DrawTarget* bitmap = CurrentTarget();
  // A target with a control belongs to that canvas and must not be deleted here.
  if (!bitmap || bitmap->control) return;
  // Must precede the delete, or the set and the current pointer would keep a dangling address.
  ForgetTarget(*bitmap);
  delete bitmap;
}

void ClearTarget(int color, int /*fillStyle: every style fills solid*/) {
  if (!current) return;
  ClearTarget(*current, color == kDefaultColor ? ClearColor(TargetBackground{}) : static_cast<COLORREF>(color));
}

void SetTargetColors(int foreground, int background) {
  if (current) SetTargetColors(*current, ForegroundFrom(foreground), BackgroundFrom(background));
}

QImage* TargetDC() { return current ? &TargetDC(*current) : nullptr; }

void MarkTargetChanged(const QRect& area) {
  if (current) MarkTargetChanged(*current, area);
}

void DrawBox(int x1, int y1, int x2, int y2, int cornerPercent, int color, int fillColor, int /*fillStyle*/) {
  if (!current) return;
  const LineColor line = color == kDefaultColor ? LineColor(TargetForeground{}) : static_cast<COLORREF>(color);
  DrawBox(*current, x1, y1, x2, y2, cornerPercent, line, FillFrom(fillColor));
}

void SetInclusive(bool on) {
  if (DrawTarget* target = CurrentTarget()) target->inclusive = on;
}

void SetTextPos(int x, int y) {
  if (DrawTarget* target = CurrentTarget()) target->textPos = QPoint(x, y);
}

void PrintText(const QString& text) {
  if (current) PrintText(*current, text);
}

void SetTargetFont(const QFont& font) {
  if (DrawTarget* target = CurrentTarget()) target->font = font;
}

void RefreshCanvas() {
  if (current) RefreshCanvas(*current);
}

void SaveTargetBmp(const QString& path) {
  if (current) SaveTargetBmp(*current, path);
}

// With no current target `problem` stays as it was, so an unchanged value does not prove that the
// picture was drawn.
void RenderImageFile(const QString& path, int x1, int y1, int x2, int y2, QString* problem) {
  if (current) RenderImageFile(*current, path, x1, y1, x2, y2, problem);
}
