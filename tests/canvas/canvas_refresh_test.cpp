// What the screen shows of a canvas: deferred and immediate drawing, RefreshCanvas painting at
// once, and the changed-area tracking that lets it repaint only what changed.
#include <QFile>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QWindow>
#include <functional>
#include <random>

#include "canvas_test_support.h"

namespace canvas_test {
namespace {

// Records the rectangle of every paint event a widget receives.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
  std::vector<QRect> rects;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
    return false;
  }
};

// Whether the screen shows exactly the canvas's picture; names the first pixel that differs.
testing::AssertionResult ShowsPicture(const CanvasControl& canvas) {
  const QImage screen = ScreenImage(canvas);
  const QImage& picture = const_cast<CanvasControl&>(canvas).target().picture;
  if (screen.size() != picture.size()) {
    return testing::AssertionFailure() << "screen " << screen.width() << "x" << screen.height() << ", picture "
                                       << picture.width() << "x" << picture.height();
  }
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (screen.pixel(x, y) != picture.pixel(x, y)) {
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") shows " << std::hex
                                           << screen.pixel(x, y) << " instead of " << picture.pixel(x, y);
      }
    }
  }
  return testing::AssertionSuccess();
}

// A shown 20 x 16 canvas whose first paints are over, selected as the programs select it.
class Refresh : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    canvas = AddCanvas(QSize(20, 16), kCanvasId, QPoint(4, 3));
    ShowWindow();
    // On X11 the canvas has a native window of its own, exposed after its top-level window.
    if (QWindow* own = canvas->windowHandle()) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(own));
    }
    QCoreApplication::processEvents();
    SelectTarget(window.get(), kCanvasId, true);
    RefreshCanvas();
    recorder = std::make_unique<PaintRecorder>(canvas);
  }
  CanvasControl* canvas = nullptr;
  std::unique_ptr<PaintRecorder> recorder;
};

TEST_F(Refresh, DeferredDrawingReachesTheScreenAtRefreshCanvas) {
  const QImage before = ScreenImage(*canvas);
  ClearTarget(AsInt(kRed), 0);
  DrawBox(1, 1, 8, 8, 0, AsInt(kBlue), kFillWithLine, 0);
  PrintText("ab");
  EXPECT_EQ(ScreenImage(*canvas), before);
  EXPECT_TRUE(recorder->rects.empty());
  RefreshCanvas();  // no event processing in between: the paint happens inside the call
  EXPECT_TRUE(ShowsPicture(*canvas));
  EXPECT_EQ(recorder->rects.size(), 1u);
}

TEST_F(Refresh, WithoutDeferralEveryOperationReachesTheScreenAtOnce) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString image = folder.filePath("block.bmp");
  QImage block(3, 2, QImage::Format_RGB32);
  block.fill(ToQRgb(kGreen));
  ASSERT_TRUE(block.save(image, "BMP"));
  SelectTarget(window.get(), kCanvasId, false);
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"ClearTarget", [] { ClearTarget(AsInt(kRed), 0); }},
      {"DrawBox", [] { DrawBox(2, 2, 9, 7, 0, AsInt(kBlue), kFillWithLine, 0); }},
      {"PrintText",
       [] {
         SetTextPos(5, 6);
         PrintText("  ");
       }},
      {"RenderImageFile", [&] { RenderImageFile(image, 12, 10, 17, 13); }},
  };
  for (const auto& [name, operation] : operations) {
    const QImage before = Picture();
    operation();
    EXPECT_NE(Picture(), before) << name << " drew nothing";
    EXPECT_TRUE(ShowsPicture(*canvas)) << name;
  }
}

TEST_F(Refresh, RefreshAfterNoChangePaintsNothingAndTheScreenStaysRight) {
  RefreshCanvas();
  EXPECT_TRUE(recorder->rects.empty());
  EXPECT_TRUE(ShowsPicture(*canvas));
}

TEST_F(Refresh, HiddenCanvasShowsItsPictureWhenShownAgain) {
  canvas->hide();
  ClearTarget(AsInt(kYellow), 0);
  RefreshCanvas();
  canvas->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(ShowsPicture(*canvas));
}

// Which part of the canvas RefreshCanvas paints after a piece of drawing.
struct ChangeCase {
  const char* name;
  std::function<void(CanvasControl&)> draw;
  QRect painted;  // in canvas pixels, null for no paint; the whole control is 20 x 16
};
void PrintTo(const ChangeCase& change, std::ostream* out) { *out << change.name; }

class RefreshArea : public Refresh, public testing::WithParamInterface<ChangeCase> {};

TEST_P(RefreshArea, PaintsOnlyTheChangedArea) {
  GetParam().draw(*canvas);
  RefreshCanvas();
  std::vector<QRect> expected;
  if (!GetParam().painted.isNull()) expected.push_back(GetParam().painted);
  EXPECT_EQ(recorder->rects, expected);
  EXPECT_TRUE(ShowsPicture(*canvas));
  recorder->rects.clear();
  RefreshCanvas();
  EXPECT_TRUE(recorder->rects.empty()) << "a second refresh has nothing left to paint";
}

const QRect kWhole(0, 0, 20, 16);

void WriteStripes(const QString& path) {
  QImage stripes(2, 2, QImage::Format_RGB32);
  stripes.fill(ToQRgb(kBlue));
  stripes.setPixel(0, 0, ToQRgb(kRed));
  stripes.save(path, "BMP");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RefreshArea,
    testing::Values(
        ChangeCase{"Box", [](CanvasControl&) { DrawBox(2, 3, 6, 8, 0, AsInt(kRed), kNoFill, 0); }, QRect(2, 3, 4, 5)},
        ChangeCase{"TwoBoxesPaintTheirUnion",
                   [](CanvasControl&) {
                     DrawBox(1, 1, 3, 3, 0, AsInt(kRed), kNoFill, 0);
                     DrawBox(10, 8, 13, 12, 0, AsInt(kRed), kNoFill, 0);
                   },
                   QRect(QPoint(1, 1), QPoint(12, 11))},
        ChangeCase{"BoxPartlyOutside", [](CanvasControl&) { DrawBox(15, 12, 40, 40, 0, AsInt(kRed), kNoFill, 0); },
                   QRect(QPoint(15, 12), QPoint(19, 15))},
        ChangeCase{"BoxOutside", [](CanvasControl&) { DrawBox(-9, -9, -2, -2, 0, AsInt(kRed), kNoFill, 0); }, QRect()},
        ChangeCase{"Clear", [](CanvasControl&) { ClearTarget(AsInt(kRed), 0); }, kWhole},
        ChangeCase{"MarkedPixelWork", [](CanvasControl&) { PutPixel(7, 9, kGreen); }, QRect(7, 9, 1, 1)},
        ChangeCase{"MarkClippedToThePicture",
                   [](CanvasControl&) {
                     TargetDC()->setPixel(19, 0, ToQRgb(kGreen));
                     MarkTargetChanged(QRect(17, -5, 10, 7));
                   },
                   QRect(QPoint(17, 0), QPoint(19, 1))},
        ChangeCase{"UnmarkedPixelWork", [](CanvasControl&) { TargetDC()->setPixel(7, 9, ToQRgb(kGreen)); }, kWhole},
        ChangeCase{"PixelWorkAfterTheLastMark",
                   [](CanvasControl&) {
                     PutPixel(1, 1, kGreen);
                     TargetDC()->setPixel(12, 12, ToQRgb(kGreen));
                   },
                   kWhole},
        ChangeCase{"Resize", [](CanvasControl& canvas) { canvas.resize(18, 16); }, QRect(0, 0, 18, 16)},
        ChangeCase{"ResizeOfAHiddenCanvas",
                   [](CanvasControl& canvas) {
                     canvas.hide();
                     canvas.resize(18, 15);
                     canvas.show();
                     DrawBox(1, 1, 3, 3, 0, AsInt(kRed), kNoFill, 0);
                   },
                   QRect(0, 0, 18, 15)},
        ChangeCase{"ImageFile",
                   [](CanvasControl&) {
                     QTemporaryDir folder;
                     WriteStripes(folder.filePath("stripes.bmp"));
                     RenderImageFile(folder.filePath("stripes.bmp"), 3, 4, 6, 7);
                   },
                   QRect(3, 4, 4, 4)}),
    [](const testing::TestParamInfo<ChangeCase>& param) { return std::string(param.param.name); });

// Text reaches at most a line height past its box on either side; the paint covers at least the box.
TEST_F(Refresh, TextPaintsAroundItsBox) {
  SetTargetColors(kKeepColor, AsInt(kRed));
  SetTextPos(6, 2);
  PrintText("  ");
  const int lineHeight = CurrentTarget()->textPos.y() - 2;
  RefreshCanvas();
  ASSERT_EQ(recorder->rects.size(), 1u);
  const QRect painted = recorder->rects.front();
  EXPECT_EQ(painted.top(), 2);
  EXPECT_EQ(painted.height(), std::min(lineHeight, 16 - 2));
  EXPECT_LE(painted.left(), 6);
  EXPECT_TRUE(ShowsPicture(*canvas));
}

// Whether every pixel of the canvas's picture has the colour.
testing::AssertionResult Uniform(const CanvasControl& canvas, COLORREF color) {
  const QImage& picture = const_cast<CanvasControl&>(canvas).target().picture;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) != ToQRgb(color)) {
        return testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") holds " << std::hex << picture.pixel(x, y);
      }
    }
  }
  return testing::AssertionSuccess();
}

// A pixel changed through TargetDC without MarkTargetChanged is cleared by the next clear in the
// colour of the clear before, whether a refresh came between or not, and reaches the screen.
TEST_F(Refresh, PixelWorkNeverMarkedIsClearedLikeTheRest) {
  for (const bool refreshBetween : {false, true}) {
    SCOPED_TRACE(refreshBetween ? "refresh between" : "no refresh between");
    ClearTarget(AsInt(kWhite), 0);
    DrawBox(1, 1, 4, 4, 0, AsInt(kBlue), kFillWithLine, 0);
    ClearTarget(AsInt(kWhite), 0);
    TargetDC()->setPixel(15, 12, ToQRgb(kRed));
    if (refreshBetween) RefreshCanvas();
    ClearTarget(AsInt(kWhite), 0);
    EXPECT_TRUE(Uniform(*canvas, kWhite));
    RefreshCanvas();
    EXPECT_TRUE(ShowsPicture(*canvas));
  }
}

// A long, fixed mixture of drawing, pixel work with and without telling the engine, clears (most
// in the colour of the clear before) and refreshes: after every clear the whole picture has its
// colour, and after every refresh the screen shows the picture exactly, as a full repaint would.
TEST_F(Refresh, ScreenMatchesThePictureAfterEveryRefresh) {
  std::mt19937 random(20240601);
  auto coordinate = [&random] { return static_cast<int>(random() % 26) - 3; };
  const COLORREF colors[] = {kRed, kGreen, kBlue, kYellow, kWhite};
  auto color = [&] { return AsInt(colors[random() % 5]); };
  // A pixel of the picture at its present size.
  auto pixel = [&] {
    const QSize size = CurrentTarget()->picture.size();
    return QPoint(static_cast<int>(random() % static_cast<unsigned>(size.width())),
                  static_cast<int>(random() % static_cast<unsigned>(size.height())));
  };
  for (int step = 0; step < 400; ++step) {
    switch (random() % 8) {
      case 0: DrawBox(coordinate(), coordinate(), coordinate(), coordinate(), 0, color(), color(), 0); break;
      case 1: {
        const QPoint at = pixel();
        PutPixel(at.x(), at.y(), static_cast<COLORREF>(color()));
        break;
      }
      case 2:
        SetTargetColors(color(), color());
        SetTextPos(coordinate(), coordinate());
        PrintText("Mw");
        break;
      case 3:
        SetInclusive(random() % 2 == 0);
        DrawBox(coordinate(), coordinate(), coordinate(), coordinate(), 40, color(), kNoFill, 0);
        break;
      case 4: {
        const COLORREF clear = random() % 4 == 0 ? static_cast<COLORREF>(color()) : kWhite;
        ClearTarget(AsInt(clear), 0);
        ASSERT_TRUE(Uniform(*canvas, clear)) << "after step " << step;
        break;
      }
      case 5: {  // pixel work the engine is not told of
        const QPoint at = pixel();
        TargetDC()->setPixel(at, ToQRgb(color()));
        break;
      }
      case 6: canvas->resize(18 + static_cast<int>(random() % 4), 14 + static_cast<int>(random() % 4)); break;
      default: RefreshCanvas(); ASSERT_TRUE(ShowsPicture(*canvas)) << "after step " << step;
    }
  }
}

}  // namespace
}  // namespace canvas_test
