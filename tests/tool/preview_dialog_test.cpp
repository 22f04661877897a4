// The "Preview animation" rows of the Export Rotations dialog in the real main window: the file
// that follows the output, the export it adds the animation to (read back by Pillow), the hints
// that hold Export back, the note on a time a GIF rounds, and what the next dialog offers.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "tests/sheet/frame_checks.h"
#include "tests/sheet/pillow_animation.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/export_dialog.h"
#include "tool/export_number_field.h"

namespace {

// The controls of an open Export Rotations dialog that these tests work, found by their names.
struct ExportControls {
  // Each control is looked up by type and object name. findChild gives null when either does not
  // match, so complete() has to pass before any pointer here is used.
  explicit ExportControls(ExportRotationsDialog* shown)
      : dialog(shown),
        frames(shown->findChild<ExportNumberField*>(QStringLiteral("frames"))),
        zoom(shown->findChild<ExportNumberField*>(QStringLiteral("zoom"))),
        output(shown->findChild<QLineEdit*>(QStringLiteral("output"))),
        writePreview(shown->findChild<QCheckBox*>(QStringLiteral("writePreview"))),
        preview(shown->findChild<QLineEdit*>(QStringLiteral("preview"))),
        frameMs(shown->findChild<ExportNumberField*>(QStringLiteral("frameMs"))),
        note(shown->findChild<QLabel*>(QStringLiteral("previewNote"))),
        hint(shown->findChild<QLabel*>(QStringLiteral("hint"))),
        exportButton(shown->findChild<QPushButton*>(QStringLiteral("export"))) {}

  bool complete() const {
    return frames && zoom && output && writePreview && preview && frameMs && note && hint && exportButton;
  }
  // The text of a label while it shows, else an empty text.
  static std::string Shown(const QLabel* label) { return label->isHidden() ? "" : label->text().toStdString(); }

  // The QPointer turns null when the dialog is deleted, which is what Export() waits for. The
  // plain pointers below do not, so after a good export they dangle and a test needs a fresh
  // ExportControls from openDialog().
  QPointer<ExportRotationsDialog> dialog;
  ExportNumberField* frames;
  ExportNumberField* zoom;
  QLineEdit* output;
  QCheckBox* writePreview;
  QLineEdit* preview;
  ExportNumberField* frameMs;
  QLabel* note;
  QLabel* hint;
  QPushButton* exportButton;
};

// Drives the dialog through its widgets inside the main window and lets it write into a temporary
// folder that belongs to one test and goes away with it.
class PreviewDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(output_.isValid());
  }

  // Presses Ctrl+Shift+E in the main window, opened at the first call; null when no dialog shows
  // with every control.
  std::unique_ptr<ExportControls> openDialog() {
    // A second call in the same test keeps the same window, so what the program remembers from the
    // last export can be seen in the next dialog.
    if (!window()) open();
    // The dialog has to be visible as soon as the key press has been handled, since the lookup
    // below does not wait.
    QTest::keyClick(fileNameBox(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    auto* dialog = window()->findChild<ExportRotationsDialog*>();
    if (!dialog || !dialog->isVisible()) return nullptr;
    auto controls = std::make_unique<ExportControls>(dialog);
    // The move is needed because the conditional would otherwise copy the unique_ptr, which does
    // not compile.
    return controls->complete() ? std::move(controls) : nullptr;
  }

  // Clicks Export and waits for the dialog to close, as it does after a good export.
  static bool Export(const ExportControls& c) {
    QTest::mouseClick(c.exportButton, Qt::LeftButton);
    // Waits up to 2000 ms while events are handled. The pointer clears on deletion, not on hiding,
    // so a dialog that is merely hidden counts as still there.
    return QTest::qWaitFor([&] { return !c.dialog; }, 2000);
  }

  QString outputPath(const char* name) const { return output_.filePath(QString::fromLatin1(name)); }

  QTemporaryDir output_;
};

TEST_F(PreviewDialogTest, ATickedPreviewIsWrittenWithTheSheetAndShowsItsCells) {
  const std::unique_ptr<ExportControls> c = openDialog();
  ASSERT_TRUE(c) << "no Export Rotations dialog with every control";
  c->frames->setNumber(5);
  c->zoom->setNumber(50);
  // The proposed preview name is the output name with its suffix replaced by "-preview.gif", so
  // turns.png gives turns-preview.gif, and it follows even while the box is unticked.
  c->output->setText(outputPath("turns.png"));
  EXPECT_EQ(c->preview->text(), outputPath("turns-preview.gif"));
  EXPECT_FALSE(c->preview->isEnabled()) << "editable while no preview is asked";
  c->writePreview->setChecked(true);
  EXPECT_TRUE(c->preview->isEnabled());
  // A PNG animation keeps 44 ms exactly and loses no colours, so the times and pixels below can be
  // compared without any tolerance.
  c->preview->setText(outputPath("spin.png"));
  c->frameMs->setNumber(44);
  ASSERT_TRUE(Export(*c)) << "the dialog stays after a good export";
  // The exact list shows that the renamed preview replaces the proposed turns-preview.gif instead
  // of being written beside it. turns.json comes with the sheet and is what SheetCells reads next
  // to the image.
  EXPECT_EQ(QDir(output_.path()).entryList(QDir::Files), (QStringList{"spin.png", "turns.json", "turns.png"}));

  const PillowAnimation read = ReadWithPillow(outputPath("spin.png"));
  ASSERT_EQ(read.problem.toStdString(), "");
  EXPECT_EQ(read.format, QStringLiteral("PNG"));
  EXPECT_EQ(read.frames, 5);
  EXPECT_EQ(read.loop, QVariant(0));
  EXPECT_EQ(read.durations, std::vector<double>(5, 44));
  const std::vector<QImage> cells = SheetCells(outputPath("turns.png"), outputPath("turns.json"));
  // Stops the test on unequal counts, because the loop indexes both vectors with the same k.
  ASSERT_EQ(cells.size(), read.images.size());
  for (std::size_t k = 0; k < cells.size(); ++k) {
    EXPECT_EQ(FirstDifference(read.images[k], cells[k]), "") << "frame " << k;
  }
}

TEST_F(PreviewDialogTest, AnUntickedPreviewWritesNoAnimation) {
  const std::unique_ptr<ExportControls> c = openDialog();
  ASSERT_TRUE(c) << "no Export Rotations dialog with every control";
  c->output->setText(outputPath("turns.png"));
  // With the box ticked, a .jpg name would disable Export. Here it must neither hold the export
  // back nor lead to a third file.
  c->preview->setText(outputPath("spin.jpg"));
  ASSERT_TRUE(Export(*c)) << "the dialog stays after a good export";
  EXPECT_EQ(QDir(output_.path()).entryList(QDir::Files), (QStringList{"turns.json", "turns.png"}));
}

TEST_F(PreviewDialogTest, ExportWaitsForAPreviewThatCanBeWritten) {
  const std::unique_ptr<ExportControls> c = openDialog();
  ASSERT_TRUE(c) << "no Export Rotations dialog with every control";
  c->writePreview->setChecked(true);
  // The rows run in turn on one dialog, so Export has to come back after a refusal as well as go
  // away. 9 lies just below the lowest time and 60000 is the highest one accepted, while spin.WEBP
  // shows that the case of the suffix does not matter.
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
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.file) + " " + row.frameMs);
    // An empty name needs its own branch, since outputPath("") would give the folder's path and
    // not an empty field.
    c->preview->setText(row.file[0] ? outputPath(row.file) : QString());
    // Set as text, because setNumber() could not enter "fast".
    c->frameMs->setText(QString::fromLatin1(row.frameMs));
    EXPECT_EQ(c->exportButton->isEnabled(), !*row.hint);
    EXPECT_EQ(ExportControls::Shown(c->hint), row.hint);
  }
  c->writePreview->setChecked(false);
  EXPECT_TRUE(c->exportButton->isEnabled()) << "an unticked preview holds nothing back";
}

TEST_F(PreviewDialogTest, ANoteSaysHowLongARoundedGifFrameShows) {
  const std::unique_ptr<ExportControls> c = openDialog();
  ASSERT_TRUE(c) << "no Export Rotations dialog with every control";
  c->writePreview->setChecked(true);
  // 44 ms is 4.4 hundredths and is shown as 4, which gives 40 ms. 50 ms is 5 whole hundredths and
  // needs no note. 10 ms is not rounded either, but gets the note about browsers. The same times
  // in PNG or WebP give no note.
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
  for (const auto& row : cases) {
    c->preview->setText(outputPath(row.file));
    c->frameMs->setNumber(row.frameMs);
    EXPECT_EQ(ExportControls::Shown(c->note), row.note) << row.file << " " << row.frameMs;
  }
  // Goes back to the pair that gave a note in the first row, so the empty text below can come only
  // from unticking the box.
  c->frameMs->setNumber(44);
  c->preview->setText(outputPath("spin.gif"));
  c->writePreview->setChecked(false);
  EXPECT_EQ(ExportControls::Shown(c->note), "") << "a note on a preview that is not written";
}

TEST_F(PreviewDialogTest, TheNextDialogOffersThePreviewOfTheLastExport) {
  const std::unique_ptr<ExportControls> c = openDialog();
  ASSERT_TRUE(c) << "no Export Rotations dialog with every control";
  c->output->setText(outputPath("turns.png"));
  c->writePreview->setChecked(true);
  // 80 is 8 whole hundredths, and it must turn up again in the next dialog.
  c->frameMs->setNumber(80);
  ASSERT_TRUE(Export(*c)) << "the dialog stays after a good export";
  EXPECT_TRUE(QFile::exists(outputPath("turns-preview.gif")));

  const std::unique_ptr<ExportControls> next = openDialog();
  ASSERT_TRUE(next) << "no second dialog";
  EXPECT_TRUE(next->writePreview->isChecked());
  EXPECT_EQ(next->frameMs->whole(), 80);
  EXPECT_EQ(next->preview->text(), outputPath("turns-preview.gif"));
  // The remembered name must not count as typed by the user, or it would stay at turns-preview.gif
  // here.
  next->output->setText(outputPath("other.png"));
  EXPECT_EQ(next->preview->text(), outputPath("other-preview.gif")) << "still follows";
  // Sends real key presses, because QLineEdit reports typing through textEdited but stays silent
  // there for setText(). The cursor stands at the end after the name was set, so the x lands
  // behind ".gif".
  QTest::keyClicks(next->preview, "x");
  next->output->setText(outputPath("third.png"));
  EXPECT_EQ(next->preview->text(), outputPath("other-preview.gifx")) << "a typed preview file stays";
}

}  // namespace
