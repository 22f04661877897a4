/*
 * Builds a throwaway program folder for each test, runs the real main window in it and measures
 * what that window paints. SetUp fills the folder and makes it the current directory too, so a
 * test that needs other settings or files changes them before it calls open(). The accessors look
 * controls up by ID in window_, so they need an open window. The colour and ink helpers work on
 * pictures taken from the canvas or a label, and so judge painted pixels rather than widget state.
 * TearDown closes a window the test left open and puts the current directory back.
 */
#include "tests/tool/main_window_fixture.h"

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QtMath>

#include "canvas/canvas_control.h"
#include "canvas/canvas_engine.h"
#include "platform/controls.h"
#include "platform/module_path.h"
#include "tool/ids.h"
#include "tool/main_window.h"
#include "tool/tool_options.h"

void MainWindowTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  previousDirectory_ = QDir::currentPath();
  QDir(dir_.path()).mkdir(QStringLiteral("sprites"));
  const QString sprite = qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/sprites/world.png");
  // ROTAMARK_BIN has to name the folder that holds sprites/world.png; without it the copy fails
  // here and the message shows the path that was tried.
  ASSERT_TRUE(QFile::copy(sprite, folder() + QStringLiteral("sprites/world.png"))) << sprite.toStdString();
  OverrideModuleFileName(folder() + QStringLiteral("rotamark"));
  QDir::setCurrent(dir_.path());
  // toolOptions is global and outlives a window, so it goes back to its defaults lest one test's
  // options reach the next.
  toolOptions = {};
}

void MainWindowTest::TearDown() {
  // window_ is a QPointer and turns null once the window is deleted, so a test may already have
  // called close() itself.
  if (window_) close();
  QDir::setCurrent(previousDirectory_);
  OverrideModuleFileName(QString());
}

QString MainWindowTest::folder() const { return dir_.path() + QLatin1Char('/'); }

QString MainWindowTest::settingsPath() const { return folder() + QStringLiteral("rotamark.ini"); }

void MainWindowTest::writeSettings(const QStringList& keyLines) const {
  QFile file(settingsPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[All]\n");
  for (const QString& line : keyLines) file.write((line + QLatin1Char('\n')).toUtf8());
}

DialogWindow* MainWindowTest::open() {
  window_ = CreateMainWindow();
  StartDialog(window_);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window_));
  return window_;
}

void MainWindowTest::close() {
  window_->close();
  // processEvents() does not carry out deleteLater() requests outside a running event loop, so
  // they are delivered explicitly; without this window_ could stay set after close().
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

QLabel* MainWindowTest::angleLabel() const { return qobject_cast<QLabel*>(GetDlgItem(window_, ID_ANGLE)); }

QLineEdit* MainWindowTest::fileNameBox() const { return qobject_cast<QLineEdit*>(GetDlgItem(window_, ID_FILENAME)); }

QWidget* MainWindowTest::canvas() const { return GetDlgItem(window_, ID_CANVAS); }

QImage MainWindowTest::canvasPicture() const { return static_cast<CanvasControl*>(canvas())->target().picture; }

unsigned MainWindowTest::canvasColor(int x, int y) const { return ToColorRef(canvasPicture().pixel(x, y)); }

QToolButton* MainWindowTest::toolbarButton(const QString& caption) const {
  if (QWidget* bar = GetDlgItem(window_, ID_TOOLBAR)) {
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
      if (button->text() == caption) return button;
    }
  }
  return nullptr;
}

void MainWindowTest::turnWheel(int delta, QWidget* widget) const {
  if (!widget) widget = canvas();
  const QPointF at = QRectF(widget->rect()).center();
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::instance()->notify(widget, &event);
}

int CountColor(const QImage& picture, unsigned color) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) count += ToColorRef(picture.pixel(x, y)) == color ? 1 : 0;
  }
  return count;
}

bool HasBlack(const QImage& picture, const QRect& area) {
  // Clipping to the picture keeps pixel() in range; an area wholly outside gives an empty
  // rectangle, no loop pass and false.
  const QRect inside = area & picture.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (ToColorRef(picture.pixel(x, y)) == 0) return true;
    }
  }
  return false;
}

::testing::AssertionResult ShowsAngleTextsWhole(const QLabel& label) {
  const int room = label.contentsRect().width();
  for (const char* angle : {"12.5", "-12.5", "-100", "999", "-999", "355", ".5", "0"}) {
    // A minus sign takes the place of the third space, so "Angle:  -12.5" and "Angle:   12.5" have
    // the same number of characters.
    const QString text =
        QStringLiteral("Angle:  ") + (angle[0] == '-' ? QString() : QStringLiteral(" ")) + QString::fromLatin1(angle);
    const int width = label.fontMetrics().horizontalAdvance(text);
    if (width > room) {
      return ::testing::AssertionFailure()
             << '"' << text.toStdString() << "\" is " << width << " pixels wide, the label has " << room << " ("
             << label.font().family().toStdString() << ", " << label.font().pointSizeF() << " pt)";
    }
  }
  return ::testing::AssertionSuccess();
}

QRect AngleTextInk(QLabel& label) {
  const QImage picture = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal scale = picture.devicePixelRatio();
  const QRect contents = label.contentsRect();
  // Edges are rounded inward so that no device pixel shared with the frame counts as text. At
  // scale 1.5, a left edge of 1 becomes 2, and a right edge of 63 becomes floor(96) - 1 = 95.
  const QRect inside(QPoint(qCeil(contents.left() * scale), qCeil(contents.top() * scale)),
                     QPoint(qFloor((contents.right() + 1) * scale) - 1, qFloor((contents.bottom() + 1) * scale) - 1));
  // Uniting a null rectangle with a pixel gives that pixel's rectangle, so the first dark pixel
  // starts the box.
  QRect ink;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (qGray(picture.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

::testing::AssertionResult ShowsReadableAngleText(QLabel& label, qreal scale) {
  const QString text = label.text();
  label.setText(QStringLiteral("Angle:  -999"));
  const QRect ink = AngleTextInk(label);
  // The height is taken from digits alone, because the "g" in "Angle" reaches below the baseline
  // and would make the text seem taller.
  const QRect digits = [&] {
    label.setText(QStringLiteral("2500"));
    return AngleTextInk(label);
  }();
  // The label's own text comes back before any verdict, so failing checks leave it unchanged too.
  label.setText(text);
  const QRect contents(label.contentsRect().topLeft() * scale, label.contentsRect().size() * scale);
  const auto failure = [&] {
    return ::testing::AssertionFailure() << "\"Angle:  -999\" in " << label.font().family().toStdString() << ", "
                                         << label.font().pointSizeF() << " pt paints " << ink.width() << " x "
                                         << ink.height() << " pixels from x " << ink.left() << ", digits "
                                         << digits.height() << " tall, inside " << contents.width() << " pixels: ";
  };
  if (label.font().pointSizeF() < 8) return failure() << "smaller than 8 points";
  if (digits.height() < qRound(7 * scale)) return failure() << "digits too short to read";
  // An ink edge that merely touches the first or last column inside the frame already fails, which
  // is what guarantees the blank column on either side.
  if (ink.left() <= contents.left() || ink.right() >= contents.right()) return failure() << "cut at the frame";
  return ::testing::AssertionSuccess();
}
