// The "Preview animation" rows of the Export Rotations dialog in the real main window: the file
// that follows the output, the export it adds the animation to (read back by Pillow), the hints
// that hold Export back, the note on a time a GIF rounds, and what the next dialog offers.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/sheet/frame_checks.h"
#include "tests/sheet/pillow_animation.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/export_dialog.h"
#include "tool/export_number_field.h"

namespace {

class PreviewDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(output_.isValid());
  }

  ExportRotationsDialog* openDialog() {
    if (!window()) open();
    QTest::keyClick(fileNameBox(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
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

  static QString shownNote(QDialog* dialog) {
    auto* note = field<QLabel>(dialog, "previewNote");
    return note->isHidden() ? QString() : note->text();
  }

  QString outputPath(const char* name) const { return output_.filePath(QString::fromLatin1(name)); }

  QTemporaryDir output_;
};

TEST_F(PreviewDialogTest, ATickedPreviewIsWrittenWithTheSheetAndShowsItsCells) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<ExportNumberField>(dialog, "frames")->setNumber(5);
  field<ExportNumberField>(dialog, "zoom")->setNumber(50);
  field<QLineEdit>(dialog, "output")->setText(outputPath("turns.png"));
  EXPECT_EQ(field<QLineEdit>(dialog, "preview")->text(), outputPath("turns-preview.gif"));
  EXPECT_FALSE(field<QLineEdit>(dialog, "preview")->isEnabled()) << "editable while no preview is asked";
  field<QCheckBox>(dialog, "writePreview")->setChecked(true);
  EXPECT_TRUE(field<QLineEdit>(dialog, "preview")->isEnabled());
  field<QLineEdit>(dialog, "preview")->setText(outputPath("spin.png"));
  field<ExportNumberField>(dialog, "frameMs")->setNumber(44);
  const QPointer<ExportRotationsDialog> watched = dialog;
  QTest::mouseClick(field<QPushButton>(dialog, "export"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000)) << "the dialog stays after a good export";
  EXPECT_EQ(QDir(output_.path()).entryList(QDir::Files), (QStringList{"spin.png", "turns.json", "turns.png"}));

  const PillowAnimation read = ReadWithPillow(outputPath("spin.png"));
  ASSERT_EQ(read.problem.toStdString(), "");
  EXPECT_EQ(read.format, QStringLiteral("PNG"));
  EXPECT_EQ(read.frames, 5);
  EXPECT_EQ(read.loop, QVariant(0));
  EXPECT_EQ(read.durations, std::vector<double>(5, 44));
  const std::vector<QImage> cells = SheetCells(outputPath("turns.png"), outputPath("turns.json"));
  ASSERT_EQ(cells.size(), read.images.size());
  for (std::size_t k = 0; k < cells.size(); ++k) {
    EXPECT_EQ(FirstDifference(read.images[k], cells[k]), "") << "frame " << k;
  }
}

TEST_F(PreviewDialogTest, AnUntickedPreviewWritesNoAnimation) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<QLineEdit>(dialog, "output")->setText(outputPath("turns.png"));
  field<QLineEdit>(dialog, "preview")->setText(outputPath("spin.jpg"));
  const QPointer<ExportRotationsDialog> watched = dialog;
  QTest::mouseClick(field<QPushButton>(dialog, "export"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000));
  EXPECT_EQ(QDir(output_.path()).entryList(QDir::Files), (QStringList{"turns.json", "turns.png"}));
}

TEST_F(PreviewDialogTest, ExportWaitsForAPreviewThatCanBeWritten) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<QCheckBox>(dialog, "writePreview")->setChecked(true);
  const struct {
    const char* file;
    const char* frameMs;
    const char* hint;  // "" when Export is to be offered
  } cases[] = {
      {"spin.gif", "50", ""},
      {"spin.jpg", "50", "The preview must be a .gif, .png or .webp file."},
      {"", "50", "Name a preview file."},
      {"spin.webp", "9", "The frame time must be a whole number from 10 to 60000."},
      {"spin.webp", "fast", "The frame time must be a whole number from 10 to 60000."},
      {"spin.WEBP", "60000", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.frameMs);
    field<QLineEdit>(dialog, "preview")->setText(c.file[0] ? outputPath(c.file) : QString());
    field<ExportNumberField>(dialog, "frameMs")->setText(QString::fromLatin1(c.frameMs));
    EXPECT_EQ(field<QPushButton>(dialog, "export")->isEnabled(), !*c.hint);
    auto* hint = field<QLabel>(dialog, "hint");
    EXPECT_EQ((hint->isHidden() ? QString() : hint->text()).toStdString(), c.hint);
  }
  field<QCheckBox>(dialog, "writePreview")->setChecked(false);
  EXPECT_TRUE(field<QPushButton>(dialog, "export")->isEnabled()) << "an unticked preview holds nothing back";
}

TEST_F(PreviewDialogTest, ANoteSaysHowLongARoundedGifFrameShows) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<QCheckBox>(dialog, "writePreview")->setChecked(true);
  const struct {
    const char* file;
    int frameMs;
    const char* note;
  } cases[] = {
      {"spin.gif", 44, "A GIF times its frames in hundredths of a second: each frame shows for 40 ms."},
      {"spin.gif", 50, ""},
      {"spin.gif", 10, "Each GIF frame shows for 10 ms, which most web browsers slow down to 100 ms."},
      {"spin.png", 44, ""},
      {"spin.webp", 10, ""},
  };
  for (const auto& c : cases) {
    field<QLineEdit>(dialog, "preview")->setText(outputPath(c.file));
    field<ExportNumberField>(dialog, "frameMs")->setNumber(c.frameMs);
    EXPECT_EQ(shownNote(dialog).toStdString(), c.note) << c.file << " " << c.frameMs;
  }
  field<ExportNumberField>(dialog, "frameMs")->setNumber(44);
  field<QLineEdit>(dialog, "preview")->setText(outputPath("spin.gif"));
  field<QCheckBox>(dialog, "writePreview")->setChecked(false);
  EXPECT_EQ(shownNote(dialog), QString()) << "a note on a preview that is not written";
}

TEST_F(PreviewDialogTest, TheNextDialogOffersThePreviewOfTheLastExport) {
  ExportRotationsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  field<QLineEdit>(dialog, "output")->setText(outputPath("turns.png"));
  field<QCheckBox>(dialog, "writePreview")->setChecked(true);
  field<ExportNumberField>(dialog, "frameMs")->setNumber(80);
  const QPointer<ExportRotationsDialog> watched = dialog;
  QTest::mouseClick(field<QPushButton>(dialog, "export"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watched; }, 2000));
  EXPECT_TRUE(QFile::exists(outputPath("turns-preview.gif")));

  dialog = openDialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(field<QCheckBox>(dialog, "writePreview")->isChecked());
  EXPECT_EQ(field<ExportNumberField>(dialog, "frameMs")->whole(), 80);
  EXPECT_EQ(field<QLineEdit>(dialog, "preview")->text(), outputPath("turns-preview.gif"));
  field<QLineEdit>(dialog, "output")->setText(outputPath("other.png"));
  EXPECT_EQ(field<QLineEdit>(dialog, "preview")->text(), outputPath("other-preview.gif")) << "still follows";
  QTest::keyClicks(field<QLineEdit>(dialog, "preview"), "x");
  field<QLineEdit>(dialog, "output")->setText(outputPath("third.png"));
  EXPECT_EQ(field<QLineEdit>(dialog, "preview")->text(), outputPath("other-preview.gifx"))
      << "a typed preview file stays";
}

}  // namespace
