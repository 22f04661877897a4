// The "Export Rotations" dialog in the real main window: opened by its key and the canvas's context
// menu, its defaults from the tool's state, the files it writes, and a failure that keeps it open.
#include "tool/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <map>

#include "tests/tool/answer_window.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/export_number_field.h"
#include "tool/rotation_turns.h"
#include "tool/tool_state.h"

namespace {

// A file that cannot be opened gives an empty array, the same result as an empty file, so a
// comparison of contents needs a separate check that the file exists.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own instance and with it a fresh, empty output folder. The tests can
// therefore compare the whole folder listing with an exact list instead of looking for single
// files.
class ExportDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // usable folder.
    ASSERT_TRUE(output_.isValid());
  }

  // Opens the window with these settings and presses Ctrl+Shift+E in the file-name box.
  ExportRotationsDialog* openDialog(const QStringList& settings = {}) {
    // The settings must be written before the window opens, because the dialog's defaults come
    // from the state the window starts with.
    writeSettings(settings);
    open();
    QTest::keyClick(fileNameBox(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    return shownDialog();
  }

  // Finds the dialog as a child of the main window. The check is non-fatal and the pointer may be
  // null, so callers assert on the result before they use it.
  ExportRotationsDialog* shownDialog() const {
    auto* dialog = window()->findChild<ExportRotationsDialog*>();
    EXPECT_TRUE(dialog && dialog->isVisible()) << "no Export Rotations dialog is shown";
    return dialog;
  }

  // Looks a child up by its Qt object name and its type together. A widget with the right name but
  // another class is not found, and the failure then prints the name.
  template <typename Field>
  static Field* field(QDialog* dialog, const char* name) {
    auto* found = dialog->findChild<Field*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
  }

  // The failure's reason as the dialog shows it, without the breaks it allows within paths.
  static QString shownProblem(QDialog* dialog) {
    // U+200B is the zero-width space. It is invisible on screen, but it would make a comparison
    // with a plain path fail.
    return field<QLabel>(dialog, "problem")->text().remove(QChar(0x200B));
  }

  // Sends a real mouse click, which a disabled button ignores, so a test also depends on Export
  // being enabled at that moment.
  static void clickExport(QDialog* dialog) { QTest::mouseClick(field<QPushButton>(dialog, "export"), Qt::LeftButton); }

  QString outputPath(const char* name) const { return output_.filePath(QString::fromLatin1(name)); }
  // Hidden files are listed too, so a leftover dot file would show up in the comparisons.
  // Subfolders are not listed. QDir sorts by name by default, which is why the expected lists are
  // in name order, with "turns.png" before "turns_00.png".
  QStringList outputEntries() const { return QDir(output_.path()).entryList(QDir::Files | QDir::Hidden); }

  // Deleted from disk with its contents when the fixture is destroyed.
  QTemporaryDir output_;
};

TEST_F(ExportDialogTest, CtrlShiftEOpensItWithTheToolsAngleZoomAndSprite) {
  ExportRotationsDialog* dialog =
      openDialog({QStringLiteral("Theta=35"), QStringLiteral("Zoom=200"), QStringLiteral("TColor=16711935")});
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export Rotations"));
  EXPECT_TRUE(dialog->isModal());
  const QString sprite = folder() + QStringLiteral("sprites/world.png");
  EXPECT_EQ(field<QLabel>(dialog, "sprite")->text(), sprite);
  EXPECT_EQ(field<ExportNumberField>(dialog, "frames")->text(), QStringLiteral("16"));
  EXPECT_EQ(field<ExportNumberField>(dialog, "first")->number(), 35.0);
  EXPECT_EQ(field<QComboBox>(dialog, "direction")->currentText(), QStringLiteral("Clockwise"));
  EXPECT_EQ(field<ExportNumberField>(dialog, "zoom")->number(), 200);
  EXPECT_EQ(field<ExportNumberField>(dialog, "padding")->number(), 0);
  EXPECT_EQ(field<QComboBox>(dialog, "description")->currentText(), QStringLiteral("JSON array (Phaser)"));
  EXPECT_FALSE(field<QCheckBox>(dialog, "powerOfTwo")->isChecked());
  EXPECT_FALSE(field<QCheckBox>(dialog, "pixelArt")->isChecked());
  EXPECT_EQ(field<QCheckBox>(dialog, "pixelArt")->text(), QStringLiteral("Turn as pixel art"));
  // The default output sits beside the sprite and is built from its base name: world.png gives
  // world-sheet.png.
  EXPECT_EQ(field<QLineEdit>(dialog, "output")->text(), folder() + QStringLiteral("sprites/world-sheet.png"));
  EXPECT_TRUE(field<QCheckBox>(dialog, "writeSheet")->isChecked());
  EXPECT_FALSE(field<QCheckBox>(dialog, "writeFrames")->isChecked());

  const RotationExport request = dialog->Request();
  EXPECT_EQ(request.spritePath, sprite);
  // The setting TColor=16711935 is the decimal form of 0xFF00FF.
  EXPECT_EQ(request.key, 0xFF00FFu);
  // Asserted rather than expected, because the next checks index into the list.
  ASSERT_EQ(request.turns.size(), 16u);
  // Sixteen frames split the full turn into steps of 360 / 16 = 22.5 degrees, so the second turn
  // is at 35 + 22.5 = 57.5. Both values are exact in binary, which allows a plain equality check.
  EXPECT_EQ(request.turns[1].degrees, 35 + 22.5L);
  EXPECT_EQ(request.turns[1].radians, DegreesToRadians(35 + 22.5L));

  // The key goes straight to the main window's box while the dialog is still up. The children are
  // counted because findChild would return one dialog even if there were two.
  QTest::keyClick(fileNameBox(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window()->findChildren<ExportRotationsDialog*>().size(), 1) << "the key opened a second dialog";
}

// Fills in the fields, exports, then builds the same request by hand in another folder and
// compares the two sheets. This checks that each field reaches the right part of the request; the
// drawing itself is the same function on both sides.
TEST_F(ExportDialogTest, ExportWritesTheFilesOfTheFieldsAndCloses) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<ExportNumberField>(dialog, "frames")->setNumber(4);
  field<ExportNumberField>(dialog, "first")->setNumber(10);
  field<QComboBox>(dialog, "direction")->setCurrentIndex(1);
  field<ExportNumberField>(dialog, "zoom")->setNumber(50);
  field<QLineEdit>(dialog, "output")->setText(outputPath("turns.png"));
  field<QCheckBox>(dialog, "writeFrames")->setChecked(true);
  // QPointer turns null when the dialog is destroyed, so the wait below proves that it was deleted
  // and not merely hidden. The raw pointer must not be used after that.
  const QPointer<ExportRotationsDialog> watched = dialog;
  clickExport(dialog);
  // qWaitFor runs the event loop while it waits, which lets a deferred deletion take place.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000)) << "the dialog stays after a good export";
  // Sheet and description are on by default, and the frame files come on top, numbered from 00 to
  // 03 for four frames.
  EXPECT_EQ(outputEntries(),
            (QStringList{"turns.json", "turns.png", "turns_00.png", "turns_01.png", "turns_02.png", "turns_03.png"}));

  QTemporaryDir scratch;
  RotationExport expected;
  expected.spritePath = folder() + QStringLiteral("sprites/world.png");
  // False is the direction that index 1 of the direction box stands for; the frame count and first
  // angle repeat the numbers set above.
  expected.turns = RotationTurns(4, 10, false);
  expected.zoomPercent = 50;
  expected.key = toolState.transparentColor;
  expected.output = scratch.filePath(QStringLiteral("expected.png"));
  ASSERT_TRUE(ExportRotations(expected).problem.isEmpty());
  // Compares decoded pixels, not file bytes.
  EXPECT_EQ(QImage(outputPath("turns.png")), QImage(expected.output));

  // The first dialog is gone by now, so shownDialog can only find the newly opened one.
  QTest::keyClick(fileNameBox(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(shownDialog());
  EXPECT_EQ(field<QLineEdit>(shownDialog(), "output")->text(), outputPath("turns.png"))
      << "the next dialog offers the output of the last export";
}

TEST_F(ExportDialogTest, EnterInAFieldExports) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<QLineEdit>(dialog, "output")->setText(outputPath("entered.png"));
  const QPointer<ExportRotationsDialog> watched = dialog;
  // In a QDialog, Enter presses a default button, and push buttons there are candidates by
  // default, so Browse... could take the key. This handler reports that case and closes the file
  // dialog, so that it does not stay open waiting for an answer.
  Answer<QFileDialog> browsing([](QFileDialog* files) {
    ADD_FAILURE() << "Enter pressed Browse...";
    files->close();
  });
  QTest::keyClick(field<ExportNumberField>(dialog, "frames"), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000)) << "Enter did not export";
  EXPECT_EQ(outputEntries(), (QStringList{"entered.json", "entered.png"}));
}

// A failed export must leave the dialog usable: the second half corrects the path in the same
// dialog and exports from it.
TEST_F(ExportDialogTest, AFailureIsShownAndTheDialogStaysWithNothingWritten) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  // The folder "missing" is never created, so the output cannot be opened for writing.
  field<QLineEdit>(dialog, "output")->setText(outputPath("missing/turns.png"));
  clickExport(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(shownProblem(dialog).startsWith(QStringLiteral("Nothing was written: cannot write ") +
                                              outputPath("missing/turns.png")))
      << shownProblem(dialog).toStdString();
  EXPECT_TRUE(outputEntries().isEmpty());

  field<QLineEdit>(dialog, "output")->setText(outputPath("turns.png"));
  clickExport(dialog);
  // Read straight after the click, without waiting, so this relies on the export having finished
  // by the time the click returns.
  EXPECT_EQ(outputEntries(), (QStringList{"turns.json", "turns.png"}));
}

// Export needs two things at once: an output name, and at least one of sheet and frames. The steps
// go from sheet only (enabled) to neither (greyed), then frames only (enabled), then frames
// without a name (greyed).
TEST_F(ExportDialogTest, ExportWaitsForAnOutputAndSomethingToWrite) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  auto* exportButton = field<QPushButton>(dialog, "export");
  EXPECT_TRUE(exportButton->isEnabled());
  field<QCheckBox>(dialog, "writeSheet")->setChecked(false);
  EXPECT_FALSE(exportButton->isEnabled());
  field<QCheckBox>(dialog, "writeFrames")->setChecked(true);
  EXPECT_TRUE(exportButton->isEnabled());
  field<QLineEdit>(dialog, "output")->clear();
  EXPECT_FALSE(exportButton->isEnabled());
}

TEST_F(ExportDialogTest, BrowseTakesTheNameFromTheSaveDialog) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  // Must exist before the click on Browse..., since the save dialog has to be answered while that
  // click is still being handled.
  Answer<QFileDialog> answer([&](QFileDialog* files) {
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
    // The name is given without a suffix on purpose; the last check expects ".png" to have been
    // added.
    files->selectFile(outputPath("chosen"));
    // The Save button is reached through the child widgets, which works with Qt's own file dialog
    // but not with a native one.
    auto* buttons = files->findChild<QDialogButtonBox*>();
    QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    // A fatal assertion inside a lambda leaves only the lambda, so the test goes on after it and
    // the later checks still run.
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
  });
  QTest::mouseClick(field<QPushButton>(dialog, "browse"), Qt::LeftButton);
  EXPECT_TRUE(answer.shown());
  EXPECT_EQ(field<QLineEdit>(dialog, "output")->text(), outputPath("chosen.png"));
}

TEST_F(ExportDialogTest, CancelWritesNothingAndLeavesTheCanvas) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  const QImage before = canvasPicture();
  // Points the output at the watched folder, so that a file written in spite of Escape would be
  // noticed there.
  field<QLineEdit>(dialog, "output")->setText(outputPath("turns.png"));
  const QPointer<ExportRotationsDialog> watched = dialog;
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000));
  EXPECT_TRUE(outputEntries().isEmpty());
  EXPECT_EQ(canvasPicture(), before);
}

// Opens the menu with a synthetic context-menu event and picks the entry with a real click, then
// checks that the entry depends on the sprite file.
TEST_F(ExportDialogTest, TheCanvasMenuOffersItWhileTheSpriteExists) {
  open();
  QStringList texts;
  Answer<QMenu> menu([&](QMenu* shown) {
    QAction* exportEntry = nullptr;
    for (QAction* action : shown->actions()) {
      texts << action->text();
      // Matched by its start because the action's text goes on with a tab and the shortcut; the
      // full text is checked after the menu has closed.
      if (action->text().startsWith(QStringLiteral("Export Rotations..."))) exportEntry = action;
    }
    if (exportEntry) QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(exportEntry).center());
  });
  const QPoint at(300, 150);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, canvas()->mapToGlobal(at));
  QApplication::sendEvent(canvas(), &request);
  ASSERT_TRUE(menu.shown());
  EXPECT_TRUE(texts.contains(QStringLiteral("Export Rotations...\tCtrl+Shift+E"))) << texts.join(',').toStdString();
  // The dialog may appear only after the menu has finished, so its arrival is waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window()->findChild<ExportRotationsDialog*>() != nullptr; }, 2000));

  // The path now names a file that is not among the sprites, which must be enough to withdraw the
  // offer.
  toolState.spritePath = folder() + QStringLiteral("sprites/none.png");
  EXPECT_FALSE(CanExportRotations());
}

struct FieldTextCase {
  const char* field;
  const char* text;
  const char* hint;  // empty when the field takes the text
};

// What a number field cannot take it shows as invalid and keeps as typed; Export is greyed with a
// one-line hint, and Enter writes nothing, until the text is mended.
TEST_F(ExportDialogTest, NumberFieldsRefuseWhatTheyCannotTake) {
  // The whole-number ranges are tried on both sides of their limits, such as 1 and 2, then 360 and
  // 361 for frames. "1e7" is a valid number, 10000000, but is above 1000000, and "inf" has to fail
  // the range as well.
  const FieldTextCase cases[] = {
      {"frames", "1", "Frames must be a whole number from 2 to 360."},
      {"frames", "361", "Frames must be a whole number from 2 to 360."},
      {"frames", "2.5", "Frames must be a whole number from 2 to 360."},
      {"frames", "", "Frames must be a whole number from 2 to 360."},
      {"frames", "2", ""},
      {"frames", "360", ""},
      {"zoom", "0", "The zoom must be a whole number from 1 to 1600."},
      {"zoom", "50%", "The zoom must be a whole number from 1 to 1600."},
      {"zoom", "1600", ""},
      {"first", "north", "The first angle must be a number from -1000000 to 1000000."},
      {"first", "1e7", "The first angle must be a number from -1000000 to 1000000."},
      {"first", "inf", "The first angle must be a number from -1000000 to 1000000."},
      {"first", "-12.75", ""},
      {"padding", "-1", "The padding must be a whole number from 0 to 256."},
      {"padding", "257", "The padding must be a whole number from 0 to 256."},
      {"padding", "256", ""},
  };
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<QLineEdit>(dialog, "output")->setText(outputPath("typed.png"));
  auto* exportButton = field<QPushButton>(dialog, "export");
  auto* hint = field<QLabel>(dialog, "hint");
  for (const FieldTextCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " '" << c.text << "'");
    auto* typed = field<ExportNumberField>(dialog, c.field);
    const QString before = typed->text();
    // The old text is removed with keys, as a user would do it. For the empty case keyClicks types
    // nothing, so Backspace alone makes the change.
    typed->selectAll();
    QTest::keyClick(typed, Qt::Key_Backspace);
    QTest::keyClicks(typed, QString::fromUtf8(c.text));
    const bool refused = *c.hint != '\0';
    // A validator that swallowed keys would fail here: the letters of "north" must stay in the
    // field even though it refuses them.
    EXPECT_EQ(typed->text(), QString::fromUtf8(c.text)) << "the field changed what was typed";
    EXPECT_EQ(typed->property("invalid").toBool(), refused);
    EXPECT_EQ(exportButton->isEnabled(), !refused);
    EXPECT_EQ(hint->isVisible(), refused);
    EXPECT_EQ(hint->text(), QString::fromUtf8(c.hint));
    if (refused) {
      // Enter is tried only for refused text; with accepted text it would export and close the
      // dialog that the remaining cases still need.
      QTest::keyClick(typed, Qt::Key_Return);
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_TRUE(outputEntries().isEmpty()) << "Enter exported what the field refused";
    }
    // Export depends on all the fields together, so a refused text left behind would grey the
    // button for the next case as well.
    typed->setText(before);
    EXPECT_TRUE(exportButton->isEnabled());
  }
}

// Whether the label shows its whole text: every wrapped line fits within it, and it lies within
// the dialog.
testing::AssertionResult ShowsWhole(const QLabel& label, const QWidget& dialog) {
  const QRect room = label.contentsRect();
  // Lays the text out wrapped to the label's width. The result can be taller than the room when
  // there are too many lines, and wider when a single word has no place to break.
  const QRect needed = label.fontMetrics().boundingRect(room, Qt::TextWordWrap, label.text());
  if (needed.height() > room.height() || needed.width() > room.width()) {
    return testing::AssertionFailure() << "the text needs " << needed.width() << " x " << needed.height()
                                       << ", the label has " << room.width() << " x " << room.height();
  }
  // The label's rectangle in the dialog's coordinates; a label can hold its whole text and still
  // be cut off by the dialog's edge.
  const QRect inDialog(label.mapTo(&dialog, QPoint(0, 0)), label.size());
  if (!dialog.rect().contains(inDialog)) return testing::AssertionFailure() << "the label reaches out of the dialog";
  return testing::AssertionSuccess();
}

TEST_F(ExportDialogTest, AReasonWrapsShowsWholeAndClearsWhenAFieldChanges) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  auto* problem = field<QLabel>(dialog, "problem");
  // A short path and a very long one: 12 folders of 26 characters plus the file name make 321, far
  // more than one line. The trace prints this length to tell the two apart.
  for (const QString& missing : {QStringLiteral("gone/turns.png"),
                                 QStringLiteral("a-rather-long-folder-name/").repeated(12) + QStringLiteral("turns.png")}) {
    SCOPED_TRACE(missing.size());
    field<QLineEdit>(dialog, "output")->setText(output_.filePath(missing));
    clickExport(dialog);
    // Lets the layout adjust to the new text before the label is measured.
    QApplication::processEvents();
    EXPECT_TRUE(shownProblem(dialog).startsWith(QStringLiteral("Nothing was written: cannot write ")));
    EXPECT_TRUE(shownProblem(dialog).contains(missing)) << shownProblem(dialog).toStdString();
    EXPECT_TRUE(ShowsWhole(*problem, *dialog));
  }
  field<ExportNumberField>(dialog, "frames")->setNumber(5);
  EXPECT_TRUE(problem->text().isEmpty()) << "the reason stays after a change";
}

struct ChoiceCase {
  int description;  // index in the Description box
  const char* suffix;
  DescriptionFormat format;
};

TEST_F(ExportDialogTest, DescriptionPaddingAndPowerOfTwoGoIntoTheExport) {
  // The index doubles as the other inputs: padding runs from 0 to 4, and power of two is on for 1
  // and 3. Two pairs of formats share a suffix, so the file name alone cannot tell them apart and
  // the request's format is checked too.
  const ChoiceCase cases[] = {
      {0, ".json", DescriptionFormat::kJsonArray}, {1, ".json", DescriptionFormat::kJsonHash},
      {2, ".tres", DescriptionFormat::kGodot},     {3, ".tres", DescriptionFormat::kGodot3},
      {4, ".atlas", DescriptionFormat::kLibgdx},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.description);
    ExportRotationsDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    // A name of its own for each choice keeps files from earlier passes from satisfying the check.
    const QString name = QStringLiteral("choice%1").arg(c.description);
    field<ExportNumberField>(dialog, "frames")->setNumber(3);
    field<QComboBox>(dialog, "description")->setCurrentIndex(c.description);
    field<ExportNumberField>(dialog, "padding")->setNumber(c.description);
    field<QCheckBox>(dialog, "powerOfTwo")->setChecked(c.description % 2 == 1);
    field<QLineEdit>(dialog, "output")->setText(output_.filePath(name + QStringLiteral(".png")));
    // Taken before the click, because the dialog is destroyed once the export succeeds.
    const RotationExport request = dialog->Request();
    EXPECT_EQ(request.formats, std::vector<DescriptionFormat>{c.format});
    EXPECT_EQ(request.padding, c.description);
    EXPECT_EQ(request.powerOfTwo, c.description % 2 == 1);
    const QPointer<ExportRotationsDialog> watched = dialog;
    clickExport(dialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000));
    EXPECT_TRUE(outputEntries().contains(name + QString::fromLatin1(c.suffix)));

    QTemporaryDir scratch;
    // Only the output differs from the dialog's request, so the two sheets must match pixel for
    // pixel.
    RotationExport expected = request;
    expected.output = scratch.filePath(QStringLiteral("expected.png"));
    ASSERT_TRUE(ExportRotations(expected).problem.isEmpty());
    EXPECT_EQ(QImage(output_.filePath(name + QStringLiteral(".png"))), QImage(expected.output));
    // openDialog opens the window again on the next pass, so this one has to be closed first.
    close();
  }
}

// "Turn as pixel art" writes the pixel-art turns: the sheet the same request makes, which is not
// the plain sheet.
TEST_F(ExportDialogTest, TurnAsPixelArtGoesIntoTheExport) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<ExportNumberField>(dialog, "frames")->setNumber(6);
  field<QCheckBox>(dialog, "pixelArt")->setChecked(true);
  field<QLineEdit>(dialog, "output")->setText(output_.filePath(QStringLiteral("pixel.png")));
  const RotationExport request = dialog->Request();
  EXPECT_TRUE(request.pixelArt);
  const QPointer<ExportRotationsDialog> watched = dialog;
  clickExport(dialog);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000));

  QTemporaryDir scratch;
  RotationExport expected = request;
  expected.output = scratch.filePath(QStringLiteral("expected.png"));
  ASSERT_TRUE(ExportRotations(expected).problem.isEmpty());
  const QImage made(output_.filePath(QStringLiteral("pixel.png")));
  EXPECT_EQ(made, QImage(expected.output));
  expected.pixelArt = false;
  expected.output = scratch.filePath(QStringLiteral("plain.png"));
  ASSERT_TRUE(ExportRotations(expected).problem.isEmpty());
  // Without this, a pixel-art flag that had no effect would still pass the comparison above.
  EXPECT_NE(made, QImage(expected.output));
  close();
}

// An export that takes a while shows its progress with Cancel; Cancel writes nothing, keeps the
// earlier files as they were and leaves the dialog open with the reason.
TEST_F(ExportDialogTest, CancelInTheProgressWindowWritesNothing) {
  // The first, small export leaves six files: sheet, description and four frames. The second is
  // cancelled and must not touch them.
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<ExportNumberField>(dialog, "frames")->setNumber(4);
  field<QCheckBox>(dialog, "writeFrames")->setChecked(true);
  field<QLineEdit>(dialog, "output")->setText(outputPath("long.png"));
  clickExport(dialog);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window()->findChild<ExportRotationsDialog*>(); }, 2000));
  QStringList before = outputEntries();
  std::map<QString, QByteArray> bytes;
  // Keeps the contents as well as the names, since an overwritten file would leave the listing
  // unchanged.
  for (const QString& entry : before) bytes[entry] = ReadFile(output_.filePath(entry));

  // The output is not set again: the new dialog offers the last one, so the second export aims at
  // the same files.
  QTest::keyClick(fileNameBox(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  dialog = shownDialog();
  ASSERT_TRUE(dialog);
  // A full turn at a large zoom with a file a frame takes longer than the progress window waits,
  // on every core too.
  field<ExportNumberField>(dialog, "frames")->setNumber(360);
  field<ExportNumberField>(dialog, "zoom")->setNumber(400);
  field<QCheckBox>(dialog, "writeFrames")->setChecked(true);
  // Set up before the click, which does not return until the export has ended or been cancelled.
  Answer<QProgressDialog> progress([](QProgressDialog* shown) {
    EXPECT_TRUE(shown->isModal());
    auto* cancel = shown->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  clickExport(dialog);
  EXPECT_TRUE(progress.shown()) << "no progress window";
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(shownProblem(dialog), QStringLiteral("Nothing was written: the export was cancelled."));
  EXPECT_EQ(outputEntries(), before);
  for (const QString& entry : before) EXPECT_EQ(ReadFile(output_.filePath(entry)), bytes[entry]) << entry.toStdString();
}

// Six frames write again_00 to again_05. The second export rewrites 00 and 01, and 02 to 05 must
// disappear, or a reader of the folder would take them for part of the new turn.
TEST_F(ExportDialogTest, FewerFramesRemoveTheEarlierFrameFiles) {
  for (int frames : {6, 2}) {
    ExportRotationsDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    field<ExportNumberField>(dialog, "frames")->setNumber(frames);
    field<QCheckBox>(dialog, "writeFrames")->setChecked(true);
    field<QLineEdit>(dialog, "output")->setText(outputPath("again.png"));
    const QPointer<ExportRotationsDialog> watched = dialog;
    clickExport(dialog);
    // The message is evaluated only when the check fails, and then the dialog still exists, so
    // reading its label is valid.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000)) << shownProblem(dialog).toStdString();
    close();
  }
  EXPECT_EQ(outputEntries(), (QStringList{"again.json", "again.png", "again_00.png", "again_01.png"}));
}

}  // namespace
