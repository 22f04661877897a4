// The accelerators under non-Latin keyboard layouts: key presses as the window system delivers
// them, with the key's own character and its XKB key code, into the real main window.
#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "tests/tool/main_window_fixture.h"
#include "tool/tool_state.h"

namespace {

// XKB key codes of the keys marked A, Z and ";" on a PC keyboard.
constexpr quint32 kKeyA = 38;
constexpr quint32 kKeyZ = 52;
constexpr quint32 kKeySemicolon = 47;

class KeyboardLayoutTest : public MainWindowTest {
 protected:
  // Presses and releases one key over the file-name box, where the focus stays.
  void pressKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 keyCode, const QString& text) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, qtKey, modifiers, keyCode, 0, 0, text);
      QSpontaneKeyEvent::setSpontaneous(&event);
      QApplication::instance()->notify(fileNameBox(), &event);
    }
    QApplication::processEvents();
  }
};

TEST_F(KeyboardLayoutTest, CtrlWithTheKeyMarkedAToggleAutoClearInEveryLayout) {
  struct Case {
    const char* layout;
    int qtKey;
    quint32 keyCode;
    const char* text;
    bool toggles;
  };
  const Case cases[] = {
      {"Latin a", Qt::Key_A, kKeyA, "a", true},
      {"Russian ef", 0x0424, kKeyA, "\u0444", true},
      {"Greek alpha", 0x0391, kKeyA, "\u03B1", true},
      {"Hebrew shin", 0x05E9, kKeyA, "\u05E9", true},
      {"Russian zhe, on a key without a Latin letter", 0x0416, kKeySemicolon, "\u0436", false},
      {"French q, a Latin letter on the key marked A", Qt::Key_Q, kKeyA, "q", false},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const int autoClear = toolState.autoClear;
    pressKey(c.qtKey, Qt::ControlModifier, c.keyCode, QString::fromUtf8(c.text));
    EXPECT_EQ(toolState.autoClear != autoClear, c.toggles);
  }
}

TEST_F(KeyboardLayoutTest, RussianCtrlOnTheKeyMarkedZResetsTheAngle) {
  open();
  SetAngleLabelText(QStringLiteral("Angle:   30"));
  pressKey(0x042F, Qt::ControlModifier, kKeyZ, QStringLiteral("\u044F"));
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:  0"));
}

TEST_F(KeyboardLayoutTest, NonLatinLettersWithoutCtrlAreTyped) {
  open();
  fileNameBox()->clear();
  const int autoClear = toolState.autoClear;
  pressKey(0x0424, Qt::NoModifier, kKeyA, QStringLiteral("\u0444"));
  pressKey(0x0391, Qt::ShiftModifier, kKeyA, QStringLiteral("\u0391"));
  EXPECT_EQ(fileNameBox()->text(), QStringLiteral("\u0444\u0391"));
  EXPECT_EQ(toolState.autoClear, autoClear);
}

}  // namespace
