/*
 * Lets the user set up an export of the sprite's rotations and runs it. The constructor fills the
 * fields from the tool's state, lays them out and only then connects them, so that filling them
 * sets nothing off. From then on a change in a field leads to FieldsChanged, which shows one hint
 * or enables the Export button. Export gathers the fields into a request, runs it under a progress
 * window and closes the dialog only on success.
 */
#include "tool/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

#include "platform/dialog_window.h"
#include "platform/file_dialog.h"
#include "platform/file_system.h"
#include "sheet/colour_text.h"
#include "sheet/export_names.h"
#include "tool/dialog_offsets.h"
#include "tool/export_number_field.h"
#include "tool/preview_fields.h"
#include "tool/rotation_turns.h"
#include "tool/tool_state.h"

namespace {

constexpr int kDefaultFrames = 16;
constexpr double kAngleLimit = 1e6;  // degrees either way the first angle may take
constexpr int kProgressDelayMs = 500;
// Both the dialog's object name and the key OpenExportRotationsDialog searches by, so the two
// cannot drift apart.
const QString kDialogName = QStringLiteral("exportRotations");

// The output the dialog offers: the one last exported to in this run.
QString& LastOutput() {
  // Stays empty until an export succeeds; while it is empty the constructor offers a name made
  // from the sprite's path instead.
  static QString output;
  return output;
}


// Hands the same pointer back with its own type, so a widget can be created and named within the
// initialiser list.
template <typename Field>
Field* Named(Field* field, const char* name) {
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

}  // namespace

// Start values from the tool are clamped to what the fields accept: an angle label of 1500000
// starts the first angle at 1000000. `preview_` reads the text of `output_` while it is built, so
// `output_` has to be declared before it in the class. Most widgets are created without a parent
// and get one when LayOut puts them into the form.
ExportRotationsDialog::ExportRotationsDialog(QWidget* owner)
    : QDialog(owner),
      sprite_(Named(new QLabel(toolState.spritePath), "sprite")),
      frames_(Named(new ExportNumberField(QStringLiteral("Frames"), kMinExportFrames, kMaxExportFrames, 0,
                                          kDefaultFrames),
                    "frames")),
      first_(Named(new ExportNumberField(QStringLiteral("The first angle"), -kAngleLimit, kAngleLimit, 6,
                                         static_cast<double>(std::clamp<long double>(ReadAngleLabel(), -kAngleLimit,
                                                                                     kAngleLimit))),
                   "first")),
      direction_(Named(new QComboBox, "direction")),
      zoom_(Named(new ExportNumberField(QStringLiteral("The zoom"), kMinExportZoom, kMaxExportZoom, 0,
                                        std::clamp(toolState.zoomPercent, kMinExportZoom, kMaxExportZoom)),
                  "zoom")),
      pixelArt_(Named(new QCheckBox(QStringLiteral("Turn as pixel art")), "pixelArt")),
      description_(Named(new QComboBox, "description")),
      padding_(Named(new ExportNumberField(QStringLiteral("The padding"), kMinExportPadding, kMaxExportPadding, 0, 0),
                     "padding")),
      powerOfTwo_(Named(new QCheckBox(QStringLiteral("Sides as powers of two")), "powerOfTwo")),
      output_(Named(new QLineEdit(LastOutput().isEmpty() ? NamedBeside(toolState.spritePath, QStringLiteral("-sheet.png")) : LastOutput()),
                    "output")),
      writeSheet_(Named(new QCheckBox(QStringLiteral("Sheet")), "writeSheet")),
      writeFrames_(Named(new QCheckBox(QStringLiteral("Separate frames")), "writeFrames")),
      preview_(new PreviewFields(output_->text(), this)),
      hint_(Named(new QLabel, "hint")),
      problem_(Named(new QLabel, "problem")),
      browse_(Named(new QPushButton(QStringLiteral("Browse...")), "browse")),
      exportButton_(Named(new QPushButton(QStringLiteral("Export")), "export")),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Cancel)) {
  setObjectName(kDialogName);
  setWindowTitle(QStringLiteral("Export Rotations"));
  // The dialog deletes itself when it is done, so the next opening builds a new one from the
  // tool's state at that time.
  setAttribute(Qt::WA_DeleteOnClose);
  SetUpFields();
  LayOut();
  Connect();
  FieldsChanged();
}

void ExportRotationsDialog::SetUpFields() {
  // Request takes index 0 as clockwise, so the order of these two entries carries meaning. The
  // description entries below carry their format as item data instead and may come in any order.
  direction_->addItems({QStringLiteral("Clockwise"), QStringLiteral("Counterclockwise")});
  for (DescriptionFormat format : AllDescriptionFormats()) {
    description_->addItem(FormatTitle(format), static_cast<int>(format));
  }
  // With neither box checked, FieldsChanged would open the dialog with a hint and a disabled
  // Export button.
  writeSheet_->setChecked(true);
  problem_->setWordWrap(true);
  problem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Push buttons in a dialog are auto-default, so Browse would otherwise take over the Enter key
  // whenever it had the focus.
  browse_->setAutoDefault(false);
}

void ExportRotationsDialog::LayOut() {
  auto* outputRow = new QHBoxLayout;
  outputRow->addWidget(output_, 1);
  outputRow->addWidget(browse_);
  auto* writeRow = new QHBoxLayout;
  writeRow->addWidget(writeSheet_);
  writeRow->addWidget(writeFrames_);
  // The accept role makes a click on Export arrive as the button box's `accepted` signal, which
  // Connect leads to Export rather than straight to QDialog::accept, so a failed export can leave
  // the dialog open.
  buttons_->addButton(exportButton_, QDialogButtonBox::AcceptRole);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Sprite:"), sprite_);
  form->addRow(QStringLiteral("Key colour:"), new QLabel(ColourText(toolState.transparentColor)));
  form->addRow(QStringLiteral("Frames:"), frames_);
  form->addRow(QStringLiteral("First angle (degrees):"), first_);
  form->addRow(QStringLiteral("Direction:"), direction_);
  form->addRow(QStringLiteral("Zoom (%):"), zoom_);
  form->addRow(QString(), pixelArt_);
  form->addRow(QStringLiteral("Description:"), description_);
  form->addRow(QStringLiteral("Padding (pixels):"), padding_);
  form->addRow(QString(), powerOfTwo_);
  form->addRow(QStringLiteral("Output file:"), outputRow);
  form->addRow(QStringLiteral("Write:"), writeRow);
  preview_->AddRowsTo(*form);
  form->addRow(hint_);
  form->addRow(problem_);
  form->addRow(buttons_);
  // Enter exports: the button becomes the dialog's default only once it is inside the dialog.
  exportButton_->setDefault(true);
}

void ExportRotationsDialog::Connect() {
  connect(browse_, &QPushButton::clicked, this, &ExportRotationsDialog::Browse);
  connect(buttons_, &QDialogButtonBox::accepted, this, &ExportRotationsDialog::Export);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(output_, &QLineEdit::textChanged, this, &ExportRotationsDialog::FieldsChanged);
  connect(output_, &QLineEdit::textChanged, preview_, &PreviewFields::FollowOutput);
  connect(preview_, &PreviewFields::changed, this, &ExportRotationsDialog::FieldsChanged);
  for (ExportNumberField* field : NumberFields()) {
    connect(field, &QLineEdit::textChanged, this, &ExportRotationsDialog::FieldsChanged);
  }
  for (QComboBox* choice : {direction_, description_}) {
    connect(choice, &QComboBox::currentIndexChanged, this, &ExportRotationsDialog::FieldsChanged);
  }
  for (QCheckBox* box : {pixelArt_, powerOfTwo_, writeSheet_, writeFrames_}) {
    connect(box, &QCheckBox::toggled, this, &ExportRotationsDialog::FieldsChanged);
  }
}

// Connect and FieldsChanged both walk this list: a number field left out of it would neither
// trigger a check nor have its hint shown. Its order is also the order in which hints take
// precedence.
QList<ExportNumberField*> ExportRotationsDialog::NumberFields() const { return {frames_, first_, zoom_, padding_}; }

// The sprite path and the key colour come from the tool's state, the rest from the dialog's own
// fields.
RotationExport ExportRotationsDialog::Request() const {
  RotationExport request;
  request.spritePath = toolState.spritePath;
  request.turns = RotationTurns(frames_->whole(), first_->number().value_or(0), direction_->currentIndex() == 0);
  request.zoomPercent = zoom_->whole();
  request.key = toolState.transparentColor;
  request.output = output_->text();
  request.writeSheet = writeSheet_->isChecked();
  request.writeFrames = writeFrames_->isChecked();
  request.formats = {static_cast<DescriptionFormat>(description_->currentData().toInt())};
  request.padding = padding_->whole();
  request.powerOfTwo = powerOfTwo_->isChecked();
  request.pixelArt = pixelArt_->isChecked();
  preview_->AddTo(request);
  return request;
}

// Starts in the folder of the current output, so "/art/ship-sheet.png" opens "/art". A cancelled
// choice returns an empty path and changes nothing; a new one goes through setText, whose signal
// updates the checks and the preview fields.
void ExportRotationsDialog::Browse() {
  const QString chosen = GetSaveFileName(this, QStringLiteral("PNG Image (*.png)"), QStringLiteral("png"),
                                         QFileInfo(output_->text()).absolutePath(), kFileDialogOffset);
  if (!chosen.isEmpty()) output_->setText(chosen);
}

void ExportRotationsDialog::Export() {
  // The button is enabled only while FieldsChanged finds nothing to hint at, so a request is not
  // built from fields that still have a complaint.
  if (!exportButton_->isEnabled()) return;
  RotationExport request = Request();
  // A full turn of a large sprite takes seconds: a window shows how far it has come and offers
  // Cancel, once it has taken longer than half a second.
  QProgressDialog progress(QStringLiteral("Exporting rotations..."), QStringLiteral("Cancel"), 0, 1, this);
  progress.setObjectName(QStringLiteral("exportProgress"));
  progress.setWindowTitle(QStringLiteral("Export Rotations"));
  // Progress updates let events through while the export runs; being window-modal keeps the user
  // from editing the fields or starting a second export meanwhile.
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(kProgressDelayMs);
  // By default the window resets itself once the value reaches the maximum; here that waits for
  // the reset after the export has returned.
  progress.setAutoReset(false);
  progress.setValue(0);
  // The range starts as 0 to 1, so the total is set first: at 5 of 16, the value 5 would otherwise
  // lie outside it. Setting the value of a modal progress window also processes events, which is
  // how a click on Cancel gets noticed before the return value reports it.
  request.progress = [&progress](int done, int total) {
    progress.setMaximum(total);
    progress.setValue(done);
    return !progress.wasCanceled();
  };
  const ExportOutcome outcome = ExportRotations(request);
  progress.reset();
  if (!outcome.problem.isEmpty()) {
    ShowProblem(QStringLiteral("Nothing was written: %1.").arg(outcome.problem));
    return;
  }
  // Remembered only after success, so a path that failed is not offered the next time.
  LastOutput() = output_->text();
  preview_->Keep();
  accept();
}

void ExportRotationsDialog::ShowProblem(const QString& text) {
  // A path breaks at its slashes too, so that a long one wraps instead of running off the dialog.
  QString breakable = text;
  // The zero-width space adds a place to break without showing: "art/ship" may now wrap after the
  // slash. The tooltip gets the text without it.
  breakable.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
  problem_->setText(breakable);
  problem_->setToolTip(text);
  // A label that wraps gets no more height than its first line by itself: it is given the height
  // its lines need at its width, and the dialog grows to hold it.
  problem_->setMinimumHeight(text.isEmpty() ? 0 : problem_->heightForWidth(problem_->width()));
  // Recomputes the layout now; otherwise the minimum height read next would still be the one from
  // before the label changed. The dialog only grows here and does not shrink back when the text is
  // cleared.
  layout()->activate();
  if (height() < minimumHeight()) resize(width(), minimumHeight());
}

// Also removes the message of a failed export, since an edit makes it out of date. The first hint
// found wins: with a bad frame count and an empty output, only the frame count is mentioned until
// it is corrected.
void ExportRotationsDialog::FieldsChanged() {
  ShowProblem(QString());
  QString hint;
  for (const ExportNumberField* field : NumberFields()) {
    if (hint.isEmpty()) hint = field->hint();
  }
  if (hint.isEmpty() && output_->text().isEmpty()) hint = QStringLiteral("Name an output file.");
  if (hint.isEmpty() && !writeSheet_->isChecked() && !writeFrames_->isChecked()) {
    hint = QStringLiteral("Write the sheet, the separate frames or both.");
  }
  if (hint.isEmpty()) hint = preview_->hint();
  hint_->setText(hint);
  // Needs the label to be inside the dialog already, as showing a widget without a parent opens it
  // as a window of its own; hence the constructor calls LayOut first.
  hint_->setVisible(!hint.isEmpty());
  exportButton_->setEnabled(hint.isEmpty());
}

// Keeps to one dialog per main window: one that is still open is brought to the front with its
// entries intact. As open() returns at once, the command that called this ends while the dialog is
// still showing.
void OpenExportRotationsDialog() {
  if (!toolState.dialog) return;
  QDialog* dialog = toolState.dialog->findChild<ExportRotationsDialog*>(kDialogName, Qt::FindDirectChildrenOnly);
  if (!dialog) {
    dialog = new ExportRotationsDialog(toolState.dialog);
    dialog->open();
  }
  dialog->raise();
  dialog->activateWindow();
}

// Looks at the disk on each call, so the answer follows the file being removed or put back while
// the path stays the same.
bool CanExportRotations() { return FileExists(toolState.spritePath); }
