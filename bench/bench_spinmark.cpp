// The speed demo's own figure: the seconds per batch of 25 stamps that its caption shows, for the
// default sprite. Run it from the folder that holds sprites/world.png (build/bin), on any Qt
// platform:
//   cd build/bin && ./bench_spinmark --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   cd build/bin && QT_QPA_PLATFORM=xcb xvfb-run -a ./bench_spinmark --benchmark_repetitions=5 ...
// BM_SpinmarkCaption is the program as it runs: one window and its own 100 ms timer, the captions
// of three seconds, their median in `caption_median_ms`. BM_SpinmarkFirstTick is one tick sent
// right after a new window shows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <vector>

#include "common/text_value.h"
#include "demo/demo_state.h"
#include "demo/demo_window.h"
#include "platform/dialog_window.h"

namespace {

// Counts the timer events that reach the demo window; by the time the event loop returns to the
// caller, the window has handled each one.
class TickCounter : public QObject {
 public:
  int ticks = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Timer) ++ticks;
    return false;
  }
};

// A shown demo window, or null with the benchmark stopped.
DialogWindow* ShownDemoWindow(benchmark::State& state) {
  DialogWindow* window = CreateDemoWindow();
  StartDialog(window);
  if (QTest::qWaitForWindowExposed(window)) return window;
  state.SkipWithError("the demo window was never shown");
  delete window;
  return nullptr;
}

void CloseDemoWindow(DialogWindow* window) {
  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double CaptionSeconds(const DialogWindow& window) { return static_cast<double>(TextValue(window.windowTitle())); }

void BM_SpinmarkCaption(benchmark::State& state) {
  DialogWindow* window = ShownDemoWindow(state);
  if (!window) return;
  TickCounter counter;
  window->installEventFilter(&counter);
  std::vector<double> captions;
  for (auto _ : state) {
    const int before = counter.ticks;
    if (!QTest::qWaitFor([&] { return counter.ticks > before; }, 1000)) {
      state.SkipWithError("the demo's timer stopped");
      break;
    }
    captions.push_back(CaptionSeconds(*window));
    state.SetIterationTime(captions.back());
  }
  window->removeEventFilter(&counter);
  if (!captions.empty()) {
    std::nth_element(captions.begin(), captions.begin() + captions.size() / 2, captions.end());
    state.counters["caption_median_ms"] = 1000 * captions[captions.size() / 2];
  }
  CloseDemoWindow(window);
}
BENCHMARK(BM_SpinmarkCaption)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_SpinmarkFirstTick(benchmark::State& state) {
  DialogWindow* window = ShownDemoWindow(state);
  if (!window) return;
  for (auto _ : state) {
    window->SendMessage(WM_TIMER, ID_DEMOTIMER, 0);
    state.SetIterationTime(CaptionSeconds(*window));
  }
  CloseDemoWindow(window);
}
BENCHMARK(BM_SpinmarkFirstTick)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
