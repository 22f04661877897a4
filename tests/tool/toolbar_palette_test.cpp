// The toolbar under light and dark desktop palettes: the pictures drawn for the palette in use,
// and colour swatches framed so that they show whatever their colour.
#include <QApplication>
#include <QPalette>
#include <QToolButton>
#include <string>
#include <string_view>

#include "artwork/icon_resources.h"
#include "canvas/canvas_engine.h"
#include "tests/support/contrast.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/ids.h"
#include "tool/tool_state.h"
#include "tool/toolbar.h"

namespace {

// Opens the main window under a light and a dark application palette and checks the toolbar by
// comparing the image list with the stored icons and by searching a grab of the window for framed
// colour squares. openWith() sets the palette before open(), so that the toolbar is drawn for it,
// and the tests close the window before moving to the next theme. The palette belongs to the whole
// application, so the fixture puts the starting one back at the end.
struct Theme {
  const char* name;
  QColor window;
  QColor text;
};
const Theme kLight{"light", QColor(239, 239, 239), QColor(0, 0, 0)};
const Theme kDark{"dark", QColor(53, 53, 53), QColor(232, 232, 232)};

bool Square(const QImage& image, QRect area, const auto& holds) {
  if (!image.rect().contains(area)) return false;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!holds(x, y)) return false;
    }
  }
  return true;
}

// How many 24 x 24 squares of `colour` in the picture are ringed by pixels that stand out from
// the background.
int FramedSwatches(const QImage& picture, QRgb colour, QRgb background) {
  int found = 0;
  // Starting at 1 and stopping at top + 25 keeps room for a one-pixel ring: a picture 26 high
  // allows just top = 1.
  for (int top = 1; top + 25 <= picture.height(); ++top) {
    for (int left = 1; left + 25 <= picture.width(); ++left) {
      const QRect swatch(left, top, 24, 24);
      const bool filled = Square(picture, swatch, [&](int x, int y) { return picture.pixel(x, y) == colour; });
      // The enlarged square takes in the 24 x 24 inside, whose pixels pass untested, so the check
      // falls on the ring alone.
      const bool framed = filled && Square(picture, swatch.adjusted(-1, -1, 1, 1), [&](int x, int y) {
                            return swatch.contains(x, y) || StandsOut(picture.pixel(x, y), background);
                          });
      found += framed;
    }
  }
  return found;
}

class ToolbarPaletteTest : public MainWindowTest {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    QApplication::setPalette(saved_);
  }

  void openWith(const Theme& theme) {
    QPalette palette = saved_;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
      palette.setColor(role, theme.window);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      palette.setColor(role, theme.text);
    QApplication::setPalette(palette);
    open();
  }

  // The button as the window shows it, on the window's own background.
  QImage shown(int commandId) {
    QToolButton* button = ToolbarButton(commandId);
    const QRect area(button->mapTo(window(), QPoint(0, 0)), button->size());
    return window()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  }

 private:
  // Taken when the test object is built, before a theme is set, so each theme starts from the
  // desktop's palette instead of the previous theme.
  QPalette saved_ = QApplication::palette();
};

TEST_F(ToolbarPaletteTest, EachPaletteGetsThePicturesDrawnForIt) {
  const char* icons[] = {"xopen", "xclear", "xreset",   "xcentered", "xautoclear",
                         "xhelp", "logo",   "xonlyone", "xoutlines", "xzoom"};
  for (const Theme& theme : {kLight, kDark}) {
    SCOPED_TRACE(theme.name);
    openWith(theme);
    ASSERT_EQ(toolState.imageList.size(), 12u);
    for (std::size_t i = 0; i < std::size(icons); ++i) {
      // On dark, xopen becomes xopen-dark while logo keeps its one picture; on light no name
      // changes.
      const bool own = theme.window == kDark.window && std::string_view(icons[i]) != "logo";
      const QString name = QString::fromLatin1(icons[i]) + (own ? QStringLiteral("-dark") : QString());
      EXPECT_EQ(toolState.imageList[i], LoadIconImage(name, 24)) << name.toStdString();
    }
    close();
  }
}

TEST_F(ToolbarPaletteTest, SwatchesAreFramedOnLightAndDarkPalettes) {
  struct Case {
    const Theme* theme;
    COLORREF colour;  // 0x00BBGGRR
  };
  // 0x00EFEFEF is 239 in each channel and 0x00353535 is 53, the window colours of the two themes:
  // there the frame alone makes the swatch visible.
  const Case cases[] = {{&kLight, 0x00000000}, {&kLight, 0x00FFFFFF}, {&kLight, 0x00EFEFEF},
                        {&kDark, 0x00000000},  {&kDark, 0x00353535},  {&kDark, 0x00FFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.theme->name) + " palette, colour " + std::to_string(c.colour));
    // Written ahead of openWith(), since the settings are read at start-up; %1 writes decimal,
    // 0x00EFEFEF as 15724527.
    writeSettings({QStringLiteral("TColor=%1").arg(c.colour), QStringLiteral("BGColor=%1").arg(c.colour)});
    openWith(*c.theme);
    for (const int command : {ID_TCOLOR, ID_BGCOLOR}) {
      const QImage button = shown(command);
      ASSERT_EQ(button.pixel(0, 0), c.theme->window.rgb()) << "the button lies on the window colour";
      EXPECT_EQ(FramedSwatches(button, ToQRgb(c.colour), c.theme->window.rgb()), 1) << "command " << command;
    }
    close();
  }
}

}  // namespace
