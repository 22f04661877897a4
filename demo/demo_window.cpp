/*
 * Runs the speed demo as a message-driven dialog whose handlers communicate through the global
 * demoState. Creation resets that state and leaves the sprite path for the initialisation message,
 * which fills in the settings and starts the timer. Size messages keep the canvas and the circle's
 * centre in step with the window, and each timer message draws and times one batch of stamps.
 */
#include "demo/demo_window.h"

#include "artwork/icon_resources.h"
#include "canvas/canvas_control.h"
#include "canvas/canvas_engine.h"
#include "demo/demo_state.h"
#include "platform/controls.h"
#include "platform/dialog_window.h"
#include "platform/perf_counter.h"
#include "render/sprite_problem_report.h"
#include "render/stamp_sprite.h"

namespace {

// The sprite of the window being made; the initialisation event puts it into DemoState.
QString& DemoSprite() {
  static QString path;
  return path;
}

void Initialise() {
  demoState.frequency = QueryPerformanceFrequency();
  demoState.centered = 1;
  demoState.autoClear = 1;
  demoState.angle = 0;
  demoState.transparentColor = 0;
  demoState.showOutlines = 0;
  demoState.zoomPercent = 100;
  demoState.spritePath = DemoSprite();
  // Started after the settings above are in place, since a tick divides by the frequency and draws
  // with these options.
  demoState.dialog->SetTimer(ID_DEMOTIMER, kTimerPeriodMs);
}

// The centre follows the window even when no canvas is found.
void FitCanvas() {
  const QSize client = demoState.dialog->size();
  if (QWidget* canvas = GetDlgItem(demoState.dialog, ID_DEMOCANVAS)) canvas->resize(client);
  demoState.center = CircleCenter(client);
}

void StampBatch() {
  DrawTarget* canvas = CanvasTarget(demoState.dialog, ID_DEMOCANVAS);
  if (!canvas) return;
  // Static, so that one report object sees the problems of successive ticks.
  static SpriteProblemReport report;
  SpriteProblem problem = SpriteProblem::kNone;
  demoState.tickStart = QueryPerformanceCounter();
  for (int i = 0; i < kStampsPerTick; ++i) {
    // The angle carries over between ticks, so each batch continues the circle: 25 steps of 0.05
    // are 1.25 radians, about a fifth of a turn.
    demoState.angle = NextAngle(demoState.angle);
    demoState.target = CirclePoint(demoState.angle, demoState.center);
    // Clearing before every stamp leaves only the batch's last one visible, and its cost is part
    // of the measured time.
    if (demoState.autoClear) ClearTarget(*canvas, TargetBackground{});
    const StampOptions options{demoState.angle,
                               demoState.target,
                               demoState.centered != 0,
                               demoState.transparentColor,
                               demoState.showOutlines != 0,
                               demoState.zoomPercent};
    if (const StampOutcome rects = StampSprite(*canvas, demoState.spritePath, options)) {
      demoState.stampRect = rects->stamp;
      demoState.imageRect = rects->image;
      // Each stamp overwrites the problem, so the one reported belongs to the last stamp of the
      // batch. The rectangles keep their earlier values when a stamp fails.
      problem = rects->problem;
    } else {
      problem = rects.error();
    }
  }
  demoState.tickEnd = QueryPerformanceCounter();
  const long double seconds =
      static_cast<long double>(demoState.tickEnd - demoState.tickStart) / static_cast<long double>(demoState.frequency);
  demoState.dialog->setWindowTitle(BatchCaption(seconds));
  // Once a tick, outside the measured span: the 25 stamps of a tick share their sprite.
  report.Note(demoState.spritePath, problem);
}

}  // namespace

DialogWindow* CreateDemoWindow(const QString& spritePath) {
  // The reset has to come before the dialog pointer is stored below, or it would wipe that
  // pointer, which the message handlers use.
  demoState = DemoState{};
  DemoSprite() = spritePath;
  auto* window = new DialogWindow(DemoCallback);
  demoState.dialog = window;
  window->setWindowTitle(QStringLiteral("Spinmark"));
  window->setWindowIcon(LoadIconResource(QStringLiteral("spinmark")));
  window->move(300, 300);
  window->resize(200, 200);
  auto* canvas = new CanvasControl(window, ID_DEMOCANVAS);
  canvas->setGeometry(0, 0, 200, 200);
  return window;
}

LRESULT DemoCallback(HWND, unsigned message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: Initialise(); break;
    case WM_SIZE: FitCanvas(); break;
    case WM_TIMER: StampBatch(); break;
    default: break;
  }
  return 0;
}
