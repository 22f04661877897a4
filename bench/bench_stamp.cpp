// Speed of StampSprite, of each of its stages alone, and of a plain pipeline of Qt's own calls
// doing the same job, on a shown 640 x 480 canvas.
//
//   bench_stamp [benchmark flags] [SPRITE [ZOOMS [ANGLE]]]
//
// SPRITE is an image file; without it the benchmark writes four sprites of its own into a
// temporary folder (64 x 64 PNG, 256 x 256 PNG with alpha, the same 256 x 256 pixels with the
// chunks image editors add, 1024 x 768 JPEG). ZOOMS is a
// comma-separated list of zoom percentages (default 100,200), ANGLE the angle in radians
// (default 0.5). Medians are what to read: --benchmark_repetitions=15
// --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <QApplication>
#include <QBitmap>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "canvas/canvas_control.h"
#include "canvas/canvas_engine.h"
#include "render/sprite_file.h"
#include "render/sprite_scale.h"
#include "render/stamp_geometry.h"
#include "render/stamp_sprite.h"
#include "render/turned_stamp.h"

namespace {

constexpr int kCanvasId = 500;
constexpr COLORREF kKey = 0x00FF00FF;  // magenta
constexpr StampPoint kTarget{320, 240};

struct Scene {
  std::unique_ptr<QWidget> window;
  CanvasControl* canvas = nullptr;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void ShowCanvas() {
  Scene& scene = TheScene();
  scene.window = std::make_unique<QWidget>();
  scene.window->resize(640, 480);
  scene.canvas = new CanvasControl(scene.window.get(), kCanvasId);
  scene.canvas->setGeometry(0, 0, 640, 480);
  scene.window->show();
  QApplication::processEvents();
}

// Sprites of the kinds the programs stamp: a small opaque one on a key-coloured ground, a mid-sized
// one with soft transparent edges, and a photograph-sized JPEG with fine detail.
QString WriteSmallSprite(const QTemporaryDir& folder) {
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(0xFFFF00FF);
  QPainter painter(&image);
  QRadialGradient gradient(24, 24, 32);
  gradient.setColorAt(0, QColor(120, 200, 255));
  gradient.setColorAt(1, QColor(10, 40, 120));
  painter.setBrush(gradient);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(2, 2, 60, 60);
  painter.end();
  const QString path = folder.filePath("sprite64.png");
  image.save(path);
  return path;
}

QString WriteAlphaSprite(const QTemporaryDir& folder) {
  QImage image(256, 256, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QRadialGradient gradient(100, 100, 130);
  gradient.setColorAt(0, QColor(255, 230, 120, 255));
  gradient.setColorAt(0.7, QColor(200, 80, 20, 220));
  gradient.setColorAt(1, QColor(90, 20, 0, 0));
  painter.setBrush(gradient);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(8, 8, 240, 240);
  painter.end();
  const QString path = folder.filePath("alpha256.png");
  image.save(path);
  return path;
}

void AppendChunk(QByteArray& png, const char* type, const QByteArray& contents) {
  const auto big32 = [&png](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) png.append(static_cast<char>(value >> shift & 0xFF));
  };
  const QByteArray typed = QByteArray(type) + contents;
  big32(static_cast<std::uint32_t>(contents.size()));
  png.append(typed);
  big32(libdeflate_crc32(0, typed.constData(), static_cast<std::size_t>(typed.size())));
}

// The same pixels as an image editor saves them: the colour-space, gamma, chromaticity and
// resolution chunks after the header.
QString WriteEditorsSprite(const QTemporaryDir& folder, const QString& plain) {
  QFile in(plain);
  in.open(QIODevice::ReadOnly);
  const QByteArray bytes = in.readAll();
  constexpr qsizetype kAfterHeader = 8 + 25;
  QByteArray png = bytes.first(kAfterHeader);
  AppendChunk(png, "sRGB", QByteArray(1, '\0'));
  AppendChunk(png, "gAMA", QByteArray("\x00\x00\xB1\x8F", 4));
  AppendChunk(png, "cHRM", QByteArray::fromHex("00007a2600008084 0000fa00000080e8 000075300000ea60 00003a9800001770"));
  AppendChunk(png, "pHYs", QByteArray("\x00\x00\x0E\xC4\x00\x00\x0E\xC4\x01", 9));
  png.append(bytes.sliced(kAfterHeader));
  const QString path = folder.filePath("editors256.png");
  QFile out(path);
  out.open(QIODevice::WriteOnly);
  out.write(png);
  return path;
}

QString WritePhoto(const QTemporaryDir& folder) {
  QImage image(1024, 768, QImage::Format_RGB32);
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> noise(-12, 12);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int wave = static_cast<int>(60 * std::sin(x / 37.0) * std::cos(y / 23.0));
      row[x] = qRgb(std::clamp(x / 4 + wave + noise(random), 0, 255), std::clamp(y / 3 + noise(random), 0, 255),
                    std::clamp(128 - wave + noise(random), 0, 255));
    }
  }
  const QString path = folder.filePath("photo1024.jpg");
  image.save(path, "jpeg", 90);
  return path;
}

struct Setting {
  QString path;
  int zoom;
  float angle;
};

std::string Label(const Setting& s) {
  return QFileInfo(s.path).fileName().toStdString() + "/zoom:" + std::to_string(s.zoom);
}

StampGeometry GeometryFor(const Setting& s, QSize size) {
  return ComputeStampGeometry(size.width(), size.height(), s.angle, kTarget, 1, s.zoom);
}

QImage DecodeSprite(const QString& path) {
  SpriteFile file(path);
  return file.Decode().value_or(QImage());
}

void WholeStamp(benchmark::State& state, Setting s) {
  DrawTarget& canvas = TheScene().canvas->target();
  const StampOptions options{s.angle, kTarget, true, kKey, false, s.zoom};
  for (auto _ : state) benchmark::DoNotOptimize(StampSprite(canvas, s.path, options));
}

void ReadAndDecode(benchmark::State& state, Setting s) {
  for (auto _ : state) benchmark::DoNotOptimize(DecodeSprite(s.path));
}

ScaledSprite ScaleFor(const QImage& decoded, const StampGeometry& g) {
  const QRect needed = SampledImagePart(g, TheScene().canvas->target().picture.size());
  return ScaleOverBlack(decoded, static_cast<int>(g.W), static_cast<int>(g.H), needed);
}

void Scale(benchmark::State& state, Setting s) {
  const QImage decoded = DecodeSprite(s.path);
  const StampGeometry g = GeometryFor(s, decoded.size());
  for (auto _ : state) benchmark::DoNotOptimize(ScaleFor(decoded, g));
}

void TurnAndKeyedCopy(benchmark::State& state, Setting s) {
  const QImage decoded = DecodeSprite(s.path);
  const StampGeometry g = GeometryFor(s, decoded.size());
  const ScaledSprite image = ScaleFor(decoded, g);
  QImage& canvas = TheScene().canvas->target().picture;
  for (auto _ : state) {
    benchmark::DoNotOptimize(StampTurned(canvas, image, g, ToQRgb(kKey), WorkSquareFill(kKey)));
  }
}

// The repaint that follows a stamp of this setting: the square's area on the canvas.
void Repaint(benchmark::State& state, Setting s) {
  const StampGeometry g = GeometryFor(s, DecodeSprite(s.path).size());
  const QRect square(g.stampRect.left, g.stampRect.top, static_cast<int>(g.S), static_cast<int>(g.S));
  DrawTarget& canvas = TheScene().canvas->target();
  for (auto _ : state) {
    TargetDC(canvas);
    MarkTargetChanged(canvas, square);
    RefreshCanvas(canvas);
  }
}

// The same job done the obvious way with Qt: load, smooth scale, a rotated unsmoothed draw into a
// key-filled square, a mask of the key colour, a masked draw onto the canvas, the repaint.
void QtPipeline(benchmark::State& state, Setting s) {
  const QColor key = QColor::fromRgb(ToQRgb(kKey));
  CanvasControl& control = *TheScene().canvas;
  for (auto _ : state) {
    const QImage loaded(s.path);
    const StampGeometry g = GeometryFor(s, loaded.size());
    const QImage scaled =
        loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            .scaled(static_cast<int>(g.W), static_cast<int>(g.H), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int side = static_cast<int>(g.S);
    QImage work(side, side, QImage::Format_RGB32);
    work.fill(key);
    QPainter turn(&work);
    turn.translate(static_cast<qreal>(g.C), static_cast<qreal>(g.C));
    turn.rotate(s.angle * 180.0 / M_PI);
    turn.translate(static_cast<qreal>(-g.hw), static_cast<qreal>(-g.hh));
    turn.drawImage(0, 0, scaled);
    turn.end();
    QPixmap sprite = QPixmap::fromImage(work);
    sprite.setMask(QBitmap::fromImage(work.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
    QPainter copy(&control.target().picture);
    copy.drawPixmap(g.stampRect.left, g.stampRect.top, sprite);
    copy.end();
    control.repaint(QRect(g.stampRect.left, g.stampRect.top, side, side));
  }
}

std::vector<int> ParseZooms(const char* text) {
  std::vector<int> zooms;
  for (const QString& part : QString(text).split(',', Qt::SkipEmptyParts)) zooms.push_back(part.toInt());
  return zooms;
}

void Register(const Setting& s) {
  const std::string label = Label(s);
  const auto add = [&](const char* stage, void (*run)(benchmark::State&, Setting)) {
    benchmark::RegisterBenchmark((std::string(stage) + "/" + label).c_str(), run, s)->Unit(benchmark::kMicrosecond);
  };
  add("stamp", WholeStamp);
  add("read+decode", ReadAndDecode);
  add("scale", Scale);
  add("turn+key", TurnAndKeyedCopy);
  add("repaint", Repaint);
  add("qt_pipeline", QtPipeline);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  ShowCanvas();

  QTemporaryDir folder;
  std::vector<QString> sprites;
  if (argc > 1) {
    sprites.push_back(QFile::decodeName(argv[1]));
  } else {
    const QString alpha = WriteAlphaSprite(folder);
    sprites = {WriteSmallSprite(folder), alpha, WriteEditorsSprite(folder, alpha), WritePhoto(folder)};
  }
  const std::vector<int> zooms = ParseZooms(argc > 2 ? argv[2] : "100,200");
  const float angle = argc > 3 ? QString(argv[3]).toFloat() : 0.5f;
  for (const QString& sprite : sprites) {
    for (const int zoom : zooms) Register({sprite, zoom, angle});
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheScene().window.reset();  // widgets go before the application does
  return 0;
}
