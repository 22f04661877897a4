// Frames per second of a rotation export: 360 turns of the default sprite (bin/sprites/world.png
// beside this program) at zoom 400, as `rotamark --export-rotations 360 --zoom 400` makes them.
//
//   bench_rotation_sheet [benchmark flags]
//
// BM_RenderSheet is the work of the turns alone: one decode and scale, then both passes over the
// frames (their drawn area, then the cells). BM_ExportFiles adds what the export does after it:
// the PNG encoding of the sheet and the description, written into a temporary folder.
// BM_ExportFramesOnly writes the same turns as frame files alone, with no sheet made.
// BM_RefuseTooLarge is how long an export of a 1024 x 768 photo that cannot fit takes to say so.
// BM_PixelArtExport is a whole export of turns as pixel art.
// BM_SheetOnJobs is the whole export of the sheet on one thread and on every core the program may
// use (the second argument 0), of the default sprite at 400 % and of the 256 x 256 disc (a sprite
// path in ROTAMARK_DISC_SPRITE, else made here) at 100 %.
// BM_ManySprites exports 200 sprites of 64 x 64 with 16 turns each into one folder, as
// `rotamark --export-rotations 16 --output-dir DIR SPRITE...` does, on one thread or every core.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QTemporaryDir>
#include <QTransform>

#include "sheet/rotation_export.h"
#include "sheet/parallel_jobs.h"
#include "sheet/rotation_sheet.h"
#include "sheet/sprite_exports.h"
#include "sheet/turnable_sprite.h"
#include "tool/rotation_turns.h"

namespace {

constexpr int kFrames = 360;
constexpr int kZoom = 400;

QString DefaultSprite() { return QCoreApplication::applicationDirPath() + QStringLiteral("/sprites/world.png"); }

void ReportFrames(benchmark::State& state) {
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}

void BM_RenderSheet(benchmark::State& state) {
  const std::vector<FrameTurn> turns = RotationTurns(kFrames, 0, true);
  for (auto _ : state) {
    QString problem;
    const std::optional<TurnableSprite> sprite = TurnableSprite::Load(DefaultSprite(), kZoom, problem);
    if (!sprite) {
      state.SkipWithError(qPrintable(problem));
      return;
    }
    benchmark::DoNotOptimize(RenderRotationSheet(*sprite, turns, 0, problem));
  }
  ReportFrames(state);
}
BENCHMARK(BM_RenderSheet)->Unit(benchmark::kMillisecond);

// Times whole exports of the default sprite's turns: the sheet, or the frames alone.
void TimeExports(benchmark::State& state, bool sheet) {
  const QTemporaryDir folder;
  RotationExport request;
  request.spritePath = DefaultSprite();
  request.turns = RotationTurns(kFrames, 0, true);
  request.zoomPercent = kZoom;
  request.output = folder.filePath(QStringLiteral("sheet.png"));
  request.writeSheet = sheet;
  request.writeFrames = !sheet;
  for (auto _ : state) {
    const ExportOutcome outcome = ExportRotations(request);
    if (!outcome.problem.isEmpty()) {
      state.SkipWithError(qPrintable(outcome.problem));
      return;
    }
  }
  ReportFrames(state);
}

void BM_ExportFiles(benchmark::State& state) { TimeExports(state, true); }
BENCHMARK(BM_ExportFiles)->Unit(benchmark::kMillisecond);

void BM_ExportFramesOnly(benchmark::State& state) { TimeExports(state, false); }
BENCHMARK(BM_ExportFramesOnly)->Unit(benchmark::kMillisecond);

// A photo of varied colours, so that every pixel of it is drawn.
QImage Photo() {
  QImage photo(1024, 768, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x & 255, y & 255, (x + y) & 255));
  }
  return photo;
}

void BM_RefuseTooLarge(benchmark::State& state) {
  const QTemporaryDir folder;
  RotationExport request;
  request.spritePath = folder.filePath(QStringLiteral("photo.png"));
  if (!Photo().save(request.spritePath)) {
    state.SkipWithError("cannot write the photo");
    return;
  }
  request.turns = RotationTurns(kFrames, 0, true);
  request.zoomPercent = kZoom;
  request.output = folder.filePath(QStringLiteral("sheet.png"));
  for (auto _ : state) benchmark::DoNotOptimize(ExportRotations(request));
}
BENCHMARK(BM_RefuseTooLarge)->Unit(benchmark::kMillisecond);

// A whole pixel-art export at zoom 100, as `rotamark --export-rotations N --pixel-art` makes it:
// N frames (the first argument) of the default sprite, or of it shrunk to a side of the second
// argument when that is not 0. A third argument of 0 makes the same export plain, to compare.
void BM_PixelArtExport(benchmark::State& state) {
  const QTemporaryDir folder;
  const int frames = static_cast<int>(state.range(0));
  const int side = static_cast<int>(state.range(1));
  RotationExport request;
  request.spritePath = DefaultSprite();
  if (side > 0) {
    request.spritePath = folder.filePath(QStringLiteral("sprite.png"));
    QImage(DefaultSprite()).scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(request.spritePath);
  }
  request.turns = RotationTurns(frames, 0, true);
  request.pixelArt = state.range(2) != 0;
  request.output = folder.filePath(QStringLiteral("sheet.png"));
  for (auto _ : state) {
    const ExportOutcome outcome = ExportRotations(request);
    if (!outcome.problem.isEmpty()) {
      state.SkipWithError(qPrintable(outcome.problem));
      return;
    }
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PixelArtExport)
    ->Args({16, 64, 1})
    ->Args({16, 64, 0})
    ->Args({360, 0, 1})
    ->Args({360, 0, 0})
    ->Unit(benchmark::kMillisecond);

// A disc of 256 x 256 pixels in rings of colour on the black key, like the disc of the peers'
// fixtures.
QString DiscSprite(const QTemporaryDir& folder) {
  const QString given = qEnvironmentVariable("ROTAMARK_DISC_SPRITE");
  if (!given.isEmpty()) return given;
  QImage disc(256, 256, QImage::Format_RGB32);
  disc.fill(Qt::black);
  QPainter painter(&disc);
  for (int ring = 0; ring < 8; ++ring) {
    painter.setBrush(QColor::fromHsv(ring * 45, 200, 250));
    painter.drawEllipse(QPoint(128, 128), 127 - 15 * ring, 127 - 15 * ring);
  }
  painter.end();
  const QString path = folder.filePath(QStringLiteral("disc.png"));
  disc.save(path);
  return path;
}

void BM_SheetOnJobs(benchmark::State& state) {
  const QTemporaryDir folder;
  RotationExport request;
  const bool disc = state.range(0) != 0;
  request.spritePath = disc ? DiscSprite(folder) : DefaultSprite();
  request.turns = RotationTurns(kFrames, 0, true);
  request.zoomPercent = disc ? 100 : kZoom;
  request.output = folder.filePath(QStringLiteral("sheet.png"));
  request.jobs = static_cast<int>(state.range(1));
  for (auto _ : state) {
    const ExportOutcome outcome = ExportRotations(request);
    if (!outcome.problem.isEmpty()) {
      state.SkipWithError(qPrintable(outcome.problem));
      return;
    }
  }
  state.counters["jobs"] = JobsOrCores(request.jobs);
  ReportFrames(state);
}
BENCHMARK(BM_SheetOnJobs)
    ->ArgNames({"disc", "jobs"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ManySprites(benchmark::State& state) {
  constexpr int kSprites = 200, kTurns = 16;
  const QTemporaryDir folder;
  const QImage world(DefaultSprite());
  QStringList sprites;
  for (int k = 0; k < kSprites; ++k) {
    sprites << folder.filePath(QStringLiteral("sprite%1.png").arg(k));
    world.scaled(64, 64).transformed(QTransform().rotate(k % 4 * 90)).save(sprites.back());
  }
  const QString output = folder.filePath(QStringLiteral("out"));
  QDir().mkdir(output);
  RotationExport each;
  each.turns = RotationTurns(kTurns, 0, true);
  each.jobs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (const ExportOutcome& outcome : ExportSprites(each, sprites, output)) {
      if (!outcome.problem.isEmpty()) {
        state.SkipWithError(qPrintable(outcome.problem));
        return;
      }
    }
  }
  state.counters["jobs"] = JobsOrCores(each.jobs);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSprites * kTurns, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ManySprites)->ArgName("jobs")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
