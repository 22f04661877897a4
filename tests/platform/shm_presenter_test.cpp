// Pictures put straight into a native window through shared memory, read back from the X server:
// what a present shows where the picture covers the region and beyond it, over several presents
// that take the buffers in turn and a picture that outgrows them. Runs under a real X server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/shm_presenter.h"

namespace {

constexpr QRgb kBeyond = 0xff204060;

// The X server's pixels of a widget's window.
QImage ScreenOf(const QWidget& widget) {
  return widget.screen()->grabWindow(widget.winId(), 0, 0, widget.width(), widget.height()).toImage().convertToFormat(
      QImage::Format_RGB32);
}

QImage Gradient(QSize size, int seed) {
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, qRgb((x * 7 + seed) & 255, (y * 5 + seed) & 255, seed & 255));
  }
  return picture;
}

// The first pixel of `area` where the screen differs from `expected(x, y)`, or success.
template <typename Expected>
testing::AssertionResult Shows(const QImage& screen, const QRect& area, Expected expected) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (screen.pixel(x, y) != expected(x, y)) {
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") shows " << std::hex << screen.pixel(x, y)
                                           << " instead of " << expected(x, y);
      }
    }
  }
  return testing::AssertionSuccess();
}

class Presenter : public testing::Test {
 protected:
  void SetUp() override {
    window.resize(120, 90);
    child = new QWidget(&window);
    child->setAttribute(Qt::WA_NativeWindow);
    child->setAttribute(Qt::WA_PaintOnScreen);
    child->setGeometry(10, 10, 100, 70);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    presenter = ShmPresenter::ForWidget(*child);
    ASSERT_NE(presenter, nullptr) << "an X server with shared memory at depth 24";
  }
  QImage Screen() {
    QCoreApplication::processEvents();
    return ScreenOf(*child);
  }

  QWidget window;
  QWidget* child = nullptr;
  std::unique_ptr<ShmPresenter> presenter;
};

TEST_F(Presenter, ShowsThePictureAndFillsTheRegionBeyondIt) {
  const QImage picture = Gradient(QSize(60, 40), 3);
  ASSERT_TRUE(presenter->Present(picture, QRegion(child->rect()), kBeyond));
  const QImage screen = Screen();
  EXPECT_TRUE(Shows(screen, picture.rect(), [&](int x, int y) { return picture.pixel(x, y); }));
  EXPECT_TRUE(Shows(screen, QRect(60, 0, 40, 70), [](int, int) { return kBeyond; }));
  EXPECT_TRUE(Shows(screen, QRect(0, 40, 60, 30), [](int, int) { return kBeyond; }));
}

// Each present shows exactly its region of its own picture, whichever buffer it took, and leaves
// the rest of the window as the presents before left it.
TEST_F(Presenter, PresentsInTurnShowOnlyTheirRegions) {
  const QSize size(100, 70);
  QImage shown = Gradient(size, 0);
  ASSERT_TRUE(presenter->Present(shown, QRegion(shown.rect()), kBeyond));
  const QRect regions[] = {{5, 5, 20, 10}, {50, 30, 40, 30}, {0, 0, 100, 1}, {99, 0, 1, 70}, {30, 20, 10, 40}};
  int seed = 1;
  for (const QRect& region : regions) {
    const QImage next = Gradient(size, seed++ * 40);
    ASSERT_TRUE(presenter->Present(next, QRegion(region), kBeyond));
    for (int y = region.top(); y <= region.bottom(); ++y) {
      for (int x = region.left(); x <= region.right(); ++x) shown.setPixel(x, y, next.pixel(x, y));
    }
    EXPECT_TRUE(Shows(Screen(), shown.rect(), [&](int x, int y) { return shown.pixel(x, y); }))
        << "after the region " << region.x() << "," << region.y() << " " << region.width() << "x" << region.height();
  }
}

TEST_F(Presenter, APictureThatOutgrowsTheBuffersIsShownWhole) {
  ASSERT_TRUE(presenter->Present(Gradient(QSize(10, 10), 9), QRegion(0, 0, 10, 10), kBeyond));
  ASSERT_TRUE(presenter->Present(Gradient(QSize(10, 10), 19), QRegion(0, 0, 10, 10), kBeyond));
  const QImage large = Gradient(QSize(100, 70), 77);
  ASSERT_TRUE(presenter->Present(large, QRegion(large.rect()), kBeyond));
  EXPECT_TRUE(Shows(Screen(), large.rect(), [&](int x, int y) { return large.pixel(x, y); }));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
