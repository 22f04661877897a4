// Saving and copying the picture as the user sees it: the save dialog and its keys, each file
// format, a refused write, the clipboard and the canvas's context menu.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/protected_folder.h"
#include "tests/tool/answer_window.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/canvas_menu.h"
#include "tool/ids.h"
#include "tool/picture_export.h"
#include "tool/tool_state.h"

namespace {

// Types the name into Qt's save dialog and clicks its Save button.
void TypeNameAndSave(QFileDialog* dialog, const QString& path) {
  // The dialog has to be a Qt widget dialog, since the button is looked up among its child
  // widgets. A missing or disabled button is recorded as a failure and the dialog rejected, so
  // that it does not stay open waiting for an answer.
  dialog->selectFile(path);
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
  if (!save || !save->isEnabled()) {
    ADD_FAILURE() << "the save dialog has no usable Save button";
    dialog->reject();
    return;
  }
  QTest::mouseClick(save, Qt::LeftButton);
}

// Adds to the main window fixture the keys and dialog answers for saving, and the picture that a
// saved or copied one is compared with. The window must be open before any of its helpers is used.
class PictureExportTest : public MainWindowTest {
 protected:
  // What the window shows of the canvas: the client area below the row of label and box.
  QImage shownPart() const { return canvasPicture().copy(0, 0, window()->width(), window()->height() - 90); }

  // The key goes to the file-name box, so each save through it also shows that the window takes
  // the shortcut ahead of the box.
  void pressSaveKey() { QTest::keyClick(fileNameBox(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); }

  // Saves through the key and the dialog, typing `path` as the file name; returns the folder the
  // dialog opened in.
  QString saveThroughDialog(const QString& path) {
    QString openedIn;
    // The callback runs while the dialog is up and fills openedIn before it types the name,
    // because saving closes the dialog. The answer is set up before the key press that opens the
    // dialog.
    Answer<QFileDialog> answer([&](QFileDialog* dialog) {
      openedIn = dialog->directory().absolutePath();
      EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
      EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
      TypeNameAndSave(dialog, path);
    });
    pressSaveKey();
    EXPECT_TRUE(answer.shown());
    return openedIn;
  }
};

// One file name to write and what reading the file back should give. JPEG changes pixel values, so
// where exact is false only the format and the size are compared.
struct FormatCase {
  const char* name;
  const char* format;  // as QImageReader names it
  bool exact;          // lossless: every pixel as shown
};

TEST_F(PictureExportTest, WritesTheShownPartInTheFormatOfTheName) {
  open();
  // The canvas starts 90 pixels down, so of a 500 x 330 window 500 x 240 pixels of picture are
  // shown, the size expected below.
  window()->resize(500, 330);
  const FormatCase cases[] = {
      {"picture.png", "png", true},    {"picture.bmp", "bmp", true}, {"picture.jpg", "jpeg", false},
      {"picture.JPEG", "jpeg", false},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder() + QString::fromLatin1(c.name);
    // An empty string means success; otherwise the result is the reason for the failure.
    EXPECT_EQ(WritePictureFile(VisibleCanvasPicture(), path), QString());
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray(c.format));
    // QImage treats pictures of different pixel formats as unequal, so the file's picture is
    // converted before it is compared.
    const QImage written = reader.read().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(written.size(), QSize(500, 240));
    if (c.exact) {
      EXPECT_EQ(written, shownPart());
    }
  }
}

TEST_F(PictureExportTest, ANameOfAnotherFormatIsRefusedAndNothingWritten) {
  open();
  // The last name shows that only the final suffix counts: "picture.png.txt" is refused although
  // it contains ".png".
  for (const char* name : {"picture.gif", "picture", "picture.png.txt"}) {
    SCOPED_TRACE(name);
    const QString path = folder() + QString::fromLatin1(name);
    EXPECT_FALSE(WritePictureFile(VisibleCanvasPicture(), path).isEmpty());
    EXPECT_FALSE(QFile::exists(path));
  }
}

// The file type chosen in the dialog gives the suffix of a name that has none of the types'
// suffixes; a name with one of them keeps it and is written in its format.
TEST_F(PictureExportTest, TheChosenFileTypeGivesTheSuffix) {
  struct Case {
    const char* filter;
    const char* typed;
    const char* written;
    const char* format;  // as QImageReader names it
  };
  // A suffix of some other kind counts as part of the name, so "photo.gif" under the JPEG filter
  // becomes "photo.gif.jpg". A known suffix wins over the filter: "shot.png" stays PNG, and
  // "shot.JPEG" keeps its capitals under the BMP filter.
  const Case cases[] = {
      {"JPEG Image (*.jpg *.jpeg)", "photo", "photo.jpg", "jpeg"},
      {"BMP Image (*.bmp)", "photo", "photo.bmp", "bmp"},
      {"PNG Image (*.png)", "photo", "photo.png", "png"},
      {"JPEG Image (*.jpg *.jpeg)", "photo.gif", "photo.gif.jpg", "jpeg"},
      {"JPEG Image (*.jpg *.jpeg)", "shot.png", "shot.png", "png"},
      {"BMP Image (*.bmp)", "shot.JPEG", "shot.JPEG", "jpeg"},
  };
  // A folder for each case, made before the dialog first looks.
  for (int k = 0; k < std::ssize(cases); ++k) ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("typed%1").arg(k)));
  open();
  for (int k = 0; k < std::ssize(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(std::string(c.filter) + " " + c.typed);
    const QString folderPath = folder() + QStringLiteral("typed%1/").arg(k);
    Answer<QFileDialog> answer([&](QFileDialog* dialog) {
      // The filter and the folder are set before Return is pressed, since accepting the dialog
      // fixes both the suffix and the place of the file.
      dialog->selectNameFilter(QString::fromLatin1(c.filter));
      dialog->setDirectory(folderPath);
      // "fileNameEdit" is the object name of the name box inside Qt's own dialog. Typing there
      // takes the user's path through the dialog, unlike selectFile().
      auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(nameBox, nullptr);
      nameBox->clear();
      QTest::keyClicks(nameBox, QString::fromLatin1(c.typed));
      QTest::keyClick(nameBox, Qt::Key_Return);
    });
    pressSaveKey();
    ASSERT_TRUE(answer.shown());
    // Each case has its own folder, so the full listing shows that exactly one file was written; a
    // leftover "photo" next to "photo.jpg" would fail.
    EXPECT_EQ(QDir(folderPath).entryList(QDir::Files), QStringList{QString::fromLatin1(c.written)});
    EXPECT_EQ(QImageReader(folderPath + QString::fromLatin1(c.written)).format(), QByteArray(c.format));
  }
}

// The first save of a run opens in the user's Pictures folder, or at home when there is none.
TEST_F(PictureExportTest, TheFirstSaveDialogOpensInPicturesOrHome) {
  // The environment belongs to the whole test process, so both values are kept and put back after
  // the loop.
  const QByteArray home = qgetenv("HOME");
  const QByteArray userConfig = qgetenv("XDG_CONFIG_HOME");
  for (const bool withPictures : {true, false}) {
    SCOPED_TRACE(withPictures ? "with a Pictures folder" : "without one");
    const QTemporaryDir otherHome;
    ASSERT_TRUE(otherHome.isValid());
    if (withPictures) {
      ASSERT_TRUE(QDir(otherHome.path()).mkdir(QStringLiteral("Pictures")));
    }
    qputenv("HOME", QFile::encodeName(otherHome.path()));
    // On Linux, Qt looks in the user's configuration folder for a setting that moves Pictures
    // elsewhere. Pointing it into the new home keeps the machine's own setting out of the result.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(otherHome.path() + QStringLiteral("/.config")));
    // Each round opens a new window after changing the environment and closes it at the end, so
    // the second round has a first save of its own. Rejecting the dialog means no folder is chosen
    // in between.
    open();
    QString openedIn;
    Answer<QFileDialog> answer([&](QFileDialog* dialog) {
      openedIn = dialog->directory().absolutePath();
      dialog->reject();
    });
    pressSaveKey();
    EXPECT_TRUE(answer.shown());
    EXPECT_EQ(openedIn, withPictures ? otherHome.path() + QStringLiteral("/Pictures") : otherHome.path());
    close();
  }
  qputenv("HOME", home);
  // qgetenv() returns a null array for a variable that was not set, which differs from one set to
  // an empty value; the former has to be removed again, not set to nothing.
  if (userConfig.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", userConfig);
  }
}

TEST_F(PictureExportTest, TheSaveKeyWorksFromThePathBoxAndTheDialogRemembersItsFolder) {
  QDir(folder()).mkdir(QStringLiteral("saved"));
  const QString first = folder() + QStringLiteral("saved/first");
  open();
  const QString openedFirst = saveThroughDialog(first);
  // The first dialog must open somewhere else, or the second one opening in "saved" would not
  // prove that the folder was remembered.
  EXPECT_NE(openedFirst, folder() + QStringLiteral("saved"));
  EXPECT_EQ(QImage(first + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32), shownPart())
      << "a name without a suffix is written as PNG";
  EXPECT_EQ(saveThroughDialog(folder() + QStringLiteral("saved/second.bmp")), folder() + QStringLiteral("saved"));
  EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("saved/second.bmp")));
}

TEST_F(PictureExportTest, ARefusedWriteSaysWhyAndLeavesTheOldFileWhole) {
  QDir(folder()).mkdir(QStringLiteral("locked"));
  const QString path = folder() + QStringLiteral("locked/old.png");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old picture");
  }
  // Both protections are needed: a writable folder would let a new file replace the old one, and a
  // writable file could be overwritten in place even in a read-only folder.
  const ProtectedFolder locked(folder() + QStringLiteral("locked"));
  const ProtectedFolder lockedFile(path);
  // Some accounts, such as root, can write despite read-only permissions; the refusal cannot be
  // provoked there, so the test is skipped.
  if (!locked.isProtected() || !lockedFile.isProtected()) GTEST_SKIP() << "the folder cannot be made read-only here";
  open();
  QString said;
  // The message appears as a result of the save, while the key press is still being handled, so
  // its answer has to be waiting before the dialog opens.
  Answer<QMessageBox> box([&](QMessageBox* message) {
    said = message->text();
    message->accept();
  });
  Answer<QFileDialog> dialog([&](QFileDialog* fileDialog) {
    // The file exists, so Qt would ask whether to overwrite it in a message box of its own, and
    // the answer meant for the failure message would take that one.
    fileDialog->setOption(QFileDialog::DontConfirmOverwrite);
    TypeNameAndSave(fileDialog, path);
  });
  pressSaveKey();
  ASSERT_TRUE(box.shown());
  EXPECT_TRUE(said.contains(path)) << said.toStdString();
  // The text has to be longer than the fixed sentence and the path together, which leaves room
  // only for a reason.
  EXPECT_GT(said.size(), QStringLiteral("The picture could not be saved as :\n").size() + path.size());
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("old picture"));
}

TEST_F(PictureExportTest, AFolderInTheWayIsAFailureWithAReason) {
  QDir(folder()).mkdir(QStringLiteral("taken.png"));
  open();
  EXPECT_FALSE(WritePictureFile(VisibleCanvasPicture(), folder() + QStringLiteral("taken.png")).isEmpty());
  EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("taken.png")).isDir());
}

TEST_F(PictureExportTest, TheCopyKeyPutsTheShownPartOnTheClipboard) {
  open();
  window()->resize(420, 300);
  // Emptying the clipboard first makes sure that the picture found there comes from this key
  // press.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(fileNameBox(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), shownPart());
}

// What the menu held when it came up: each entry's text and whether it could be picked.
struct MenuSeen {
  QStringList texts;
  QList<bool> enabled;
};

TEST_F(PictureExportTest, ARightClickOpensTheMenuWithKeysAndItsEntriesAct) {
  open();
  const StampPoint targetBefore = toolState.target;
  MenuSeen seen;
  QGuiApplication::clipboard()->clear();
  Answer<QMenu> menu([&](QMenu* shown) {
    for (QAction* action : shown->actions()) {
      seen.texts << action->text();
      seen.enabled << action->isEnabled();
    }
    // Copy Picture is the fourth entry. value() gives null instead of failing when the menu is
    // shorter, and the menu is then closed so that it does not stay open.
    QAction* copy = shown->actions().value(3);
    if (copy && copy->isEnabled()) {
      QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(copy).center());
    } else {
      shown->close();
    }
  });
  // The right button's press and release, then the menu request the window system makes of them.
  const QPoint at(300, 150);
  QTest::mouseClick(canvas(), Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, canvas()->mapToGlobal(at));
  QApplication::sendEvent(canvas(), &request);
  ASSERT_TRUE(menu.shown());
  EXPECT_EQ(seen.texts, QStringList({QStringLiteral("Undo	Alt+Backspace"), QStringLiteral("Redo	Ctrl+Shift+Z"),
                                     QStringLiteral("Save Picture As...	Ctrl+Shift+S"),
                                     QStringLiteral("Copy Picture	Ctrl+Shift+C"),
                                     QStringLiteral("Export Rotations...	Ctrl+Shift+E")}));
  EXPECT_EQ(seen.enabled, QList<bool>({false, false, true, true, true}))
      << "nothing done yet, so nothing to undo or redo";
  // The copy may take effect only after the click has returned, so the test waits up to two
  // seconds for a picture before comparing it.
  EXPECT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::clipboard()->image().isNull(); }, 2000));
  EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), shownPart());
  EXPECT_EQ(toolState.target.x, targetBefore.x) << "the right button stamps nothing";
  EXPECT_EQ(toolState.target.y, targetBefore.y);
}

TEST_F(PictureExportTest, NothingToSaveWhileTheWindowShowsNoCanvas) {
  open();
  // At a height of 80 the window ends above the canvas, which starts at 90, so no row of the
  // picture is shown.
  window()->resize(400, 80);
  EXPECT_TRUE(VisibleCanvasPicture().isNull());
  // The menu is filled directly, without being shown, because only the state of its entries
  // matters. Each action carries its command ID as data, which finds the two picture entries
  // whatever their texts or positions.
  QMenu menu;
  FillCanvasMenu(menu);
  for (const QAction* action : menu.actions()) {
    const int command = action->data().toInt();
    if (command == ID_SAVEPICTURE || command == ID_COPYPICTURE) {
      EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
  }
  QGuiApplication::clipboard()->clear();
  // The shortcut does not go through the menu, so the disabled entry alone would not show that the
  // key leaves the clipboard empty.
  QTest::keyClick(fileNameBox(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

}  // namespace
