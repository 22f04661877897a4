// The toolbar pictures chosen for a palette stand out from its window colour, on light and on
// dark desktop themes alike.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPalette>

#include "artwork/icon_resources.h"
#include "tests/support/contrast.h"

namespace {

// How many pixels of the picture, laid over the background, stand out from it by a contrast
// ratio of at least 3:1.
int PixelsStandingOut(const QImage& icon, QColor background) {
  QImage shown(icon.size(), QImage::Format_RGB32);
  shown.fill(background);
  QPainter(&shown).drawImage(0, 0, icon);
  int standing = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      standing += StandsOut(shown.pixel(x, y), background.rgb());
    }
  }
  return standing;
}

TEST(IconContrast, ToolbarPicturesStandOutOnLightAndDarkPalettes) {
  // Window colours of common light and dark desktop themes.
  const struct {
    const char* theme;
    QColor window;
  } themes[] = {{"light grey", QColor(239, 239, 239)},
                {"white", QColor(255, 255, 255)},
                {"dark grey", QColor(53, 53, 53)},
                {"blue-grey dark", QColor(49, 54, 59)},
                {"black", QColor(0, 0, 0)}};
  const char* icons[] = {"xopen", "xclear",   "xreset",    "xcentered", "xautoclear",
                         "xhelp", "xonlyone", "xoutlines", "xzoom"};
  // A tenth of the picture: a drawing that is seen, not a few stray pixels.
  constexpr int kEnough = 24 * 24 / 10;
  for (const auto& theme : themes) {
    QPalette palette;
    palette.setColor(QPalette::Window, theme.window);
    for (const char* name : icons) {
      const QString shown = IconNameFor(QString::fromLatin1(name), palette);
      const QImage icon = LoadIconImage(shown, 24);
      ASSERT_FALSE(icon.isNull()) << name;
      EXPECT_GE(PixelsStandingOut(icon, theme.window), kEnough) << shown.toStdString() << " on " << theme.theme;
    }
  }
}

TEST(IconContrast, DarkPalettesGetTheirOwnPictures) {
  const struct {
    QColor window;
    const char* name;
    const char* shown;
  } cases[] = {{QColor(239, 239, 239), "xzoom", "xzoom"},
               {QColor(53, 53, 53), "xzoom", "xzoom-dark"},
               {QColor(53, 53, 53), "XZoom", "XZoom-dark"},
               {QColor(53, 53, 53), "logo", "logo"},
               {QColor(53, 53, 53), "nosuch", "nosuch"}};
  for (const auto& c : cases) {
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    EXPECT_EQ(IconNameFor(QString::fromLatin1(c.name), palette), QString::fromLatin1(c.shown)) << c.name;
  }
}

}  // namespace
