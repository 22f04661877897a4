// A canvas on a screen scaled by 2: its picture keeps the widget's logical size, and each canvas
// pixel shows as a 2 x 2 block of device pixels.
#include <QApplication>

#include "canvas_test_support.h"

namespace canvas_test {
namespace {

using Rows = std::vector<std::string>;

// `picture` enlarged `factor` times, each pixel becoming a factor x factor block.
QImage Blocks(const QImage& picture, int factor) {
  // Fast transformation copies the nearest pixel, so enlarging adds no blended colours that a
  // legend would sketch as '?'.
  return picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

class ScaledCanvas : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    // The offset is in logical pixels: at scale 2 the canvas begins at device pixel (6, 4), so a
    // wrong origin would shift the screen sketch.
    canvas = AddCanvas(QSize(6, 4), kCanvasId, QPoint(3, 2));
    ShowWindow();
    SelectTarget(window.get(), kCanvasId, true);
  }
  CanvasControl* canvas = nullptr;
};

TEST_F(ScaledCanvas, ThePictureHasTheLogicalSize) {
  ASSERT_EQ(canvas->devicePixelRatioF(), 2.0) << "QT_SCALE_FACTOR did not take effect";
  EXPECT_EQ(Picture().size(), QSize(6, 4));
  canvas->resize(7, 5);
  EXPECT_EQ(Picture().size(), QSize(7, 5));
}

TEST_F(ScaledCanvas, DrawingIsInCanvasPixelsAndShowsAsBlocks) {
  ClearTarget(AsInt(kWhite), 0);
  // The box ends before column 6 and row 4, so its red border lies on column 5 and row 3; the
  // green pixel then replaces its last corner.
  DrawBox(0, 0, 6, 4, 0, AsInt(kRed), AsInt(kBlue), 0);
  PutPixel(5, 3, kGreen);
  const Legend legend{{kWhite, '.'}, {kRed, '#'}, {kBlue, 'b'}, {kGreen, 'g'}};
  EXPECT_EQ(Sketch(Picture(), legend), (Rows{"######", "#bbbb#", "#bbbb#", "#####g"}));
  RefreshCanvas();
  const QImage screen = ScreenImage(*canvas);
  EXPECT_EQ(screen.size(), QSize(12, 8));
  EXPECT_EQ(Sketch(screen, legend), Sketch(Blocks(Picture(), 2), legend));
  const QImage grabbed = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Sketch(grabbed, legend), Sketch(Blocks(Picture(), 2), legend));
}

TEST_F(ScaledCanvas, PartialRefreshesShowTheRightBlocks) {
  ClearTarget(AsInt(kWhite), 0);
  RefreshCanvas();
  // This box covers columns 2 to 3 and rows 1 to 2, apart from the blue pixel, so the second
  // refresh has two separate changes to show over the white.
  DrawBox(2, 1, 4, 3, 0, AsInt(kRed), kFillWithLine, 0);
  PutPixel(0, 3, kBlue);
  RefreshCanvas();
  const Legend legend{{kWhite, '.'}, {kRed, '#'}, {kBlue, 'b'}};
  EXPECT_EQ(Sketch(ScreenImage(*canvas), legend), Sketch(Blocks(Picture(), 2), legend));
}

}  // namespace
}  // namespace canvas_test

int main(int argc, char** argv) {
  // Qt reads both variables while QApplication is constructed, so they must be set before it. A
  // platform chosen by the caller is kept, but the scale is forced because the tests expect 2.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
