// Stamps per second of a Ctrl-drag in the real rotamark main window. The window is opened from a
// temporary program folder holding the default sprite (bin/sprites/world.png beside this
// program), the most recent stamp is grabbed with a Ctrl-press at its centre, and a stream of
// mouse moves follows, each of which restamps the sprite under the cursor (clear, load, turn,
// copy, repaint). Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
//
//   bench_drag --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//
// Read the median of "stamps/s".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/controls.h"
#include "platform/dialog_window.h"
#include "platform/module_path.h"
#include "platform/window_proc.h"
#include "tool/ids.h"
#include "tool/main_window.h"
#include "tool/tool_state.h"

namespace {

QPointer<DialogWindow>& MainWindow() {
  static QPointer<DialogWindow> window;
  return window;
}

// Opens the main window as on a first run from `folder`, which gets a copy of the default sprite.
bool OpenMainWindow(const QTemporaryDir& folder) {
  const QString sprite = QCoreApplication::applicationDirPath() + QStringLiteral("/sprites/world.png");
  if (!folder.isValid() || !QDir(folder.path()).mkdir(QStringLiteral("sprites")) ||
      !QFile::copy(sprite, folder.filePath(QStringLiteral("sprites/world.png")))) {
    return false;
  }
  OverrideModuleFileName(folder.filePath(QStringLiteral("rotamark")));
  QDir::setCurrent(folder.path());
  MainWindow() = CreateMainWindow();
  StartDialog(MainWindow());
  QApplication::processEvents();
  return true;
}

void CloseMainWindow() {
  if (MainWindow()) MainWindow()->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  OverrideModuleFileName(QString());
}

void SendMouse(QWidget* canvas, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers keys) {
  QMouseEvent event(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), button, held, keys);
  QApplication::sendEvent(canvas, &event);
}

// The cursor's way: small steps around a circle of 40 pixels, as a hand moves a sprite about.
std::array<QPoint, 32> DragPath() {
  std::array<QPoint, 32> path{};
  for (std::size_t i = 0; i < path.size(); ++i) {
    const double turn = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(path.size());
    path[i] =
        QPoint(static_cast<int>(std::lround(40 * std::cos(turn))), static_cast<int>(std::lround(40 * std::sin(turn))));
  }
  return path;
}

void BM_CtrlDrag(benchmark::State& state) {
  QWidget* canvas = GetDlgItem(MainWindow(), ID_CANVAS);
  const QPoint grab(toolState.target.x, toolState.target.y);
  SendMouse(canvas, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  if (GetCapture() != canvas) {
    state.SkipWithError("the Ctrl-press did not start a drag");
    return;
  }
  const std::array<QPoint, 32> path = DragPath();
  const StampRect start = toolState.lastImageRect;
  std::size_t step = 0;
  for (auto _ : state) {
    SendMouse(canvas, QEvent::MouseMove, grab + path[step++ % path.size()], Qt::NoButton, Qt::LeftButton,
              Qt::NoModifier);
    QApplication::processEvents();
  }
  SendMouse(canvas, QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  if (toolState.lastImageRect == start) state.SkipWithError("the moves did not restamp the sprite");
  state.counters["stamps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CtrlDrag)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const QTemporaryDir folder;
  if (!OpenMainWindow(folder)) {
    fprintf(stderr, "bench_drag: cannot set up a program folder with %s/sprites/world.png\n",
            qPrintable(QCoreApplication::applicationDirPath()));
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CloseMainWindow();
  return 0;
}
