// A fixture that runs the real main window on the offscreen platform from a temporary program
// folder, which is also the current directory, holding a copy of the default sprite.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include "platform/dialog_window.h"

class QLabel;
class QLineEdit;
class QToolButton;

// How many pixels of the picture have the colour (0x00BBGGRR).
int CountColor(const QImage& picture, unsigned color);
// Whether some pixel of the area is black.
bool HasBlack(const QImage& picture, const QRect& area);

// Whether the label shows each angle text from -999 to 999 degrees, and those with one decimal
// such as -12.5, whole: the text is no wider than the room inside the label's frame. At the
// prescribed 8 points and 65 pixels a fourth digit ("Angle:   2500") no longer fits.
::testing::AssertionResult ShowsAngleTextsWhole(const QLabel& label);

// The box, in device pixels of the label's own picture, of the dark pixels its text paints inside
// the frame; an empty rectangle when it paints none.
QRect AngleTextInk(QLabel& label);
// Whether the label's text reads at `scale` device pixels a pixel: a face of at least 8 points
// whose digits stand at least 7 pixels tall, and "Angle:  -999" painted whole inside the frame
// with a blank column on either side.
::testing::AssertionResult ShowsReadableAngleText(QLabel& label, qreal scale);

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The temporary program folder, ending in '/'.
  QString folder() const;
  // Path of the settings file the tool reads and writes.
  QString settingsPath() const;
  // Writes a settings file with these lines (each a "key=value" line of section "All").
  void writeSettings(const QStringList& keyLines) const;

  // Creates and starts the main window; it is then shown, as after the first size event.
  DialogWindow* open();
  // Closes the window the way its close box does and lets its deletion happen.
  void close();

  DialogWindow* window() const { return window_; }
  QLabel* angleLabel() const;
  QLineEdit* fileNameBox() const;
  QWidget* canvas() const;
  // The canvas's picture, in canvas pixels.
  QImage canvasPicture() const;
  // The colour (0x00BBGGRR) of one canvas pixel.
  unsigned canvasColor(int x, int y) const;

 public:
  // The toolbar button with this caption, or null.
  QToolButton* toolbarButton(const QString& caption) const;

  // One wheel event over `widget` (the canvas by default), delivered the way the window system
  // delivers it: a spontaneous event that climbs to the parents while ignored. (A non-spontaneous
  // event sent with QApplication::sendEvent stays at its receiver.)
  void turnWheel(int delta, QWidget* widget = nullptr) const;

 private:
  QTemporaryDir dir_;
  QString previousDirectory_;
  QPointer<DialogWindow> window_;
};
