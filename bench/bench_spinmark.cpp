// The speed demo's own figure: the seconds per batch of 25 stamps that its caption shows, for the
// default sprite, one timer tick per iteration. Run it from the folder that holds sprites/world.png
// (build/bin), on any Qt platform:
//   cd build/bin && ./bench_spinmark --benchmark_repetitions=50 --benchmark_report_aggregates_only=true
//   cd build/bin && xvfb-run -a ./bench_spinmark -platform xcb --benchmark_repetitions=50 ...
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "common/text_value.h"
#include "demo/demo_state.h"
#include "demo/demo_window.h"
#include "platform/dialog_window.h"

namespace {

void BM_SpinmarkTick(benchmark::State& state) {
  DialogWindow* window = CreateDemoWindow();
  StartDialog(window);
  if (!QTest::qWaitForWindowExposed(window)) state.SkipWithError("the demo window was never shown");
  for (auto _ : state) {
    window->SendMessage(WM_TIMER, ID_DEMOTIMER, 0);
    state.SetIterationTime(static_cast<double>(TextValue(window->windowTitle())));
  }
  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_SpinmarkTick)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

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
