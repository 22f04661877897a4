// Files dropped onto the main window: on the canvas a sprite stamped at the drop point, elsewhere
// only the path box filled, and anything but a local file refused.
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <functional>

#include <sys/stat.h>

#include "tests/support/removed_at_end.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/canvas_steps.h"
#include "tool/tool_state.h"

namespace {

// Simulates drops by sending a drag enter and then a drop event to a widget, and judges the
// outcome by the accepted flag, the path box, toolState and the canvas pixels. The fixture writes
// a red picture to a file, wraps its path in a file URL and delivers it; tests with other kinds of
// data fill the QMimeData themselves. Each test calls open() first, because the widgets it drops
// on belong to the window. Colours read from the canvas are 0x00BBGGRR, so red sits in the low
// byte.
constexpr unsigned kRed = 0x000000FF;

class SpriteDropTest : public MainWindowTest {
 protected:
  // A 40 x 30 red sprite, unlike the default one.
  QString redSprite() const {
    QImage sprite(40, 30, QImage::Format_RGB32);
    sprite.fill(QColor(255, 0, 0));
    const QString path = folder() + QStringLiteral("red sprite.png");
    EXPECT_TRUE(sprite.save(path));
    return path;
  }

  // Drags `data` over `widget` to `at` and drops it there, as the window system delivers a drop;
  // returns whether the drag was accepted (the drop cursor's answer).
  bool drop(QWidget* widget, QPoint at, QMimeData* data) {
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    // Qt delivers a drop to the widget that took the drag enter, so a refused enter ends the
    // gesture here. True therefore means that both events were accepted; a QDropEvent starts out
    // ignored until a handler accepts it.
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dropped);
    return dropped.isAccepted();
  }
  bool dropFile(QWidget* widget, QPoint at, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    return drop(widget, at, &data);
  }
};

TEST_F(SpriteDropTest, OnTheCanvasTheFileBecomesTheSpriteStampedAtTheDropPoint) {
  open();
  const QString path = redSprite();
  const QImage before = canvasPicture();
  ASSERT_TRUE(dropFile(canvas(), QPoint(320, 150), path));
  EXPECT_EQ(fileNameBox()->text(), path);
  EXPECT_EQ(toolState.spritePath, path);
  EXPECT_EQ(toolState.target.x, 320);
  EXPECT_EQ(toolState.target.y, 150);
  EXPECT_EQ(canvasColor(320, 150), kRed);
  // The sprite's diagonal is 50 pixels at 100 % zoom, so a point 120 pixels left of the drop shows
  // the cleared background however the sprite is placed.
  EXPECT_EQ(canvasColor(200, 125), 0x00E6D8ADu) << "AutoClear is on, as for a click";
  EXPECT_EQ(QApplication::focusWidget(), fileNameBox());
  // One undo has to take back both the AutoClear and the stamp, since `before` was taken ahead of
  // the drop.
  UndoCanvasStep();
  EXPECT_EQ(canvasPicture(), before) << "the drop's stamp is a step like a click's";
}

TEST_F(SpriteDropTest, ElsewhereItOnlyFillsThePathBox) {
  open();
  const QString path = redSprite();
  const QString sprite = toolState.spritePath;
  const QImage before = canvasPicture();
  struct Place {
    const char* name;
    QWidget* widget;
    QPoint at;
  };
  // sendEvent() does not search for a child under the point: the second drop goes to the window
  // itself, at window coordinates.
  const Place places[] = {{"path box", fileNameBox(), QPoint(20, 10)}, {"angle label", window(), QPoint(30, 70)}};
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    // Reset for each place, or the path left by the first drop would satisfy the second check.
    fileNameBox()->setText(QStringLiteral("typed"));
    ASSERT_TRUE(dropFile(place.widget, place.at, path));
    EXPECT_EQ(fileNameBox()->text(), path) << "the whole box, not text inserted into it";
    EXPECT_EQ(toolState.spritePath, sprite) << "as if typed: the next click takes it";
    EXPECT_EQ(canvasPicture(), before);
  }
}

TEST_F(SpriteDropTest, AnAddressWithTheLocalHostIsTheLocalFile) {
  open();
  const QString path = redSprite();
  QMimeData data;
  data.setUrls({QUrl(QStringLiteral("file://localhost") + QUrl::fromLocalFile(path).path())});
  ASSERT_TRUE(drop(canvas(), QPoint(320, 150), &data));
  EXPECT_EQ(toolState.spritePath, path);
  EXPECT_EQ(canvasColor(320, 150), kRed);
}

TEST_F(SpriteDropTest, AnythingButAnExistingLocalRegularFileIsRefused) {
  open();
  const QImage before = canvasPicture();
  const QString sprite = redSprite();
  const QString fifo = folder() + QStringLiteral("fifo.png");
  // A real FIFO, which exists but is not a regular file; opening one to read blocks until a writer
  // comes.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The returned lambda keeps its own copy of the path, as some of the strings passed in are
  // temporaries that die before the cases run.
  const auto file = [](const QString& path) { return [path](QMimeData& data) { data.setUrls({QUrl::fromLocalFile(path)}); }; };
  struct Refused {
    const char* name;
    std::function<void(QMimeData&)> fill;
  };
  const Refused cases[] = {
      {"web address", [](QMimeData& data) { data.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))}); }},
      {"plain text", [](QMimeData& data) { data.setText(QStringLiteral("/tmp/a.png")); }},
      {"an image itself", [](QMimeData& data) { data.setImageData(QImage(4, 4, QImage::Format_RGB32)); }},
      {"a folder", file(folder())},
      {"a missing file", file(folder() + QStringLiteral("missing.png"))},
      {"a FIFO", file(fifo)},
      {"another host's file",
       [&](QMimeData& data) {
         // The path is that of an existing picture, so the host alone is the ground for refusal.
         data.setUrls({QUrl(QStringLiteral("file://otherhost") + QUrl::fromLocalFile(sprite).path())});
       }},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    for (QWidget* widget : {canvas(), static_cast<QWidget*>(fileNameBox()), static_cast<QWidget*>(window())}) {
      QMimeData data;
      c.fill(data);
      fileNameBox()->setText(QStringLiteral("typed"));
      EXPECT_FALSE(drop(widget, QPoint(30, 10), &data));
      EXPECT_EQ(fileNameBox()->text(), QStringLiteral("typed"));
    }
  }
  EXPECT_EQ(canvasPicture(), before);
}

// A dropped file whose name is not valid UTF-8 is stamped, and its name's bytes reach the settings
// file unchanged, so the next run stamps it too.
TEST_F(SpriteDropTest, ANameThatIsNotValidTextKeepsItsBytes) {
  open();
  const QByteArray name = QFile::encodeName(folder()) + QByteArray("sp\xFF\xFE\xE4.png");
  ASSERT_EQ(std::rename(QFile::encodeName(redSprite()).constData(), name.constData()), 0);
  const RemovedAtEnd removed(name);
  QMimeData data;
  // Encoding the raw bytes gives sp%FF%FE%E4.png; the slashes are exempt so that they still
  // separate folders.
  data.setUrls({QUrl::fromEncoded("file://" + name.toPercentEncoding("/"))});
  ASSERT_TRUE(drop(canvas(), QPoint(320, 150), &data));
  EXPECT_EQ(canvasColor(320, 150), kRed);
  close();

  QFile settings(settingsPath());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  // The line breaks on both sides pin the complete value, so a name cut short or added to does not
  // match.
  EXPECT_TRUE(settings.readAll().contains("\nFileName=" + name + "\n"));
  open();
  QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(100, 200));
  EXPECT_EQ(canvasColor(100, 200), kRed) << "the name read back names the file";
}

}  // namespace
