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
#include <QPushButton>
#include <QTest>

#include "tests/tool/answer_window.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/export_number_field.h"
#include "tool/rotation_turns.h"
#include "tool/tool_state.h"

namespace {

class ExportDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(output_.isValid());
  }

  // Opens the window with these settings and presses Ctrl+Shift+E in the file-name box.
  ExportRotationsDialog* openDialog(const QStringList& settings = {}) {
    writeSettings(settings);
    open();
    QTest::keyClick(fileNameBox(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    return shownDialog();
  }

  ExportRotationsDialog* shownDialog() const {
    auto* dialog = window()->findChild<ExportRotationsDialog*>();
    EXPECT_TRUE(dialog && dialog->isVisible()) << "no Export Rotations dialog is shown";
    return dialog;
  }

  template <typename Field>
  static Field* field(QDialog* dialog, const char* name) {
    auto* found = dialog->findChild<Field*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
  }

  // The failure's reason as the dialog shows it, without the breaks it allows within paths.
  static QString shownProblem(QDialog* dialog) {
    return field<QLabel>(dialog, "problem")->text().remove(QChar(0x200B));
  }

  static void clickExport(QDialog* dialog) { QTest::mouseClick(field<QPushButton>(dialog, "export"), Qt::LeftButton); }

  QString outputPath(const char* name) const { return output_.filePath(QString::fromLatin1(name)); }
  QStringList outputEntries() const { return QDir(output_.path()).entryList(QDir::Files | QDir::Hidden); }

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
  EXPECT_EQ(field<QLineEdit>(dialog, "output")->text(), folder() + QStringLiteral("sprites/world-sheet.png"));
  EXPECT_TRUE(field<QCheckBox>(dialog, "writeSheet")->isChecked());
  EXPECT_FALSE(field<QCheckBox>(dialog, "writeFrames")->isChecked());

  const RotationExport request = dialog->Request();
  EXPECT_EQ(request.spritePath, sprite);
  EXPECT_EQ(request.key, 0xFF00FFu);
  ASSERT_EQ(request.turns.size(), 16u);
  EXPECT_EQ(request.turns[1].degrees, 35 + 22.5L);
  EXPECT_EQ(request.turns[1].radians, DegreesToRadians(35 + 22.5L));

  QTest::keyClick(fileNameBox(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window()->findChildren<ExportRotationsDialog*>().size(), 1) << "the key opened a second dialog";
}

TEST_F(ExportDialogTest, ExportWritesTheFilesOfTheFieldsAndCloses) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<ExportNumberField>(dialog, "frames")->setNumber(4);
  field<ExportNumberField>(dialog, "first")->setNumber(10);
  field<QComboBox>(dialog, "direction")->setCurrentIndex(1);
  field<ExportNumberField>(dialog, "zoom")->setNumber(50);
  field<QLineEdit>(dialog, "output")->setText(outputPath("turns.png"));
  field<QCheckBox>(dialog, "writeFrames")->setChecked(true);
  const QPointer<ExportRotationsDialog> watched = dialog;
  clickExport(dialog);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000)) << "the dialog stays after a good export";
  EXPECT_EQ(outputEntries(),
            (QStringList{"turns.json", "turns.png", "turns_00.png", "turns_01.png", "turns_02.png", "turns_03.png"}));

  QTemporaryDir scratch;
  RotationExport expected;
  expected.spritePath = folder() + QStringLiteral("sprites/world.png");
  expected.turns = RotationTurns(4, 10, false);
  expected.zoomPercent = 50;
  expected.key = toolState.transparentColor;
  expected.output = scratch.filePath(QStringLiteral("expected.png"));
  ASSERT_TRUE(ExportRotations(expected).problem.isEmpty());
  EXPECT_EQ(QImage(outputPath("turns.png")), QImage(expected.output));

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
  Answer<QFileDialog> browsing([](QFileDialog* files) {
    ADD_FAILURE() << "Enter pressed Browse...";
    files->close();
  });
  QTest::keyClick(field<ExportNumberField>(dialog, "frames"), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000)) << "Enter did not export";
  EXPECT_EQ(outputEntries(), (QStringList{"entered.json", "entered.png"}));
}

TEST_F(ExportDialogTest, AFailureIsShownAndTheDialogStaysWithNothingWritten) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<QLineEdit>(dialog, "output")->setText(outputPath("missing/turns.png"));
  clickExport(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(shownProblem(dialog).startsWith(QStringLiteral("Nothing was written: cannot write ") +
                                              outputPath("missing/turns.png")))
      << shownProblem(dialog).toStdString();
  EXPECT_TRUE(outputEntries().isEmpty());

  field<QLineEdit>(dialog, "output")->setText(outputPath("turns.png"));
  clickExport(dialog);
  EXPECT_EQ(outputEntries(), (QStringList{"turns.json", "turns.png"}));
}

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
  Answer<QFileDialog> answer([&](QFileDialog* files) {
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
    files->selectFile(outputPath("chosen"));
    auto* buttons = files->findChild<QDialogButtonBox*>();
    QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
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
  field<QLineEdit>(dialog, "output")->setText(outputPath("turns.png"));
  const QPointer<ExportRotationsDialog> watched = dialog;
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000));
  EXPECT_TRUE(outputEntries().isEmpty());
  EXPECT_EQ(canvasPicture(), before);
}

TEST_F(ExportDialogTest, TheCanvasMenuOffersItWhileTheSpriteExists) {
  open();
  QStringList texts;
  Answer<QMenu> menu([&](QMenu* shown) {
    QAction* exportEntry = nullptr;
    for (QAction* action : shown->actions()) {
      texts << action->text();
      if (action->text().startsWith(QStringLiteral("Export Rotations..."))) exportEntry = action;
    }
    if (exportEntry) QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(exportEntry).center());
  });
  const QPoint at(300, 150);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, canvas()->mapToGlobal(at));
  QApplication::sendEvent(canvas(), &request);
  ASSERT_TRUE(menu.shown());
  EXPECT_TRUE(texts.contains(QStringLiteral("Export Rotations...\tCtrl+Shift+E"))) << texts.join(',').toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window()->findChild<ExportRotationsDialog*>() != nullptr; }, 2000));

  toolState.spritePath = folder() + QStringLiteral("sprites/none.png");
  EXPECT_FALSE(CanExportRotations());
}

}  // namespace
