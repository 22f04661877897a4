#include "tool/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "platform/dialog_window.h"
#include "platform/file_dialog.h"
#include "platform/file_system.h"
#include "sheet/colour_text.h"
#include "tool/rotation_turns.h"
#include "tool/tool_state.h"

namespace {

constexpr int kDefaultFrames = 16;
constexpr double kAngleLimit = 1e6;  // degrees either way the first angle may take
constexpr QPoint kBrowseDialogOffset{100, 100};
const QString kDialogName = QStringLiteral("exportRotations");

// The output the dialog offers: the one last exported to in this run.
QString& LastOutput() {
  static QString output;
  return output;
}

QString SheetBesideSprite(const QString& sprite) {
  const QFileInfo info(sprite);
  return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-sheet.png");
}

template <typename Field>
Field* Named(Field* field, const char* name) {
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

}  // namespace

ExportRotationsDialog::ExportRotationsDialog(QWidget* owner)
    : QDialog(owner),
      sprite_(Named(new QLabel(toolState.spritePath), "sprite")),
      frames_(Named(new QSpinBox, "frames")),
      first_(Named(new QDoubleSpinBox, "first")),
      direction_(Named(new QComboBox, "direction")),
      zoom_(Named(new QSpinBox, "zoom")),
      output_(Named(new QLineEdit(LastOutput().isEmpty() ? SheetBesideSprite(toolState.spritePath) : LastOutput()),
                    "output")),
      writeSheet_(Named(new QCheckBox(QStringLiteral("Sheet")), "writeSheet")),
      writeFrames_(Named(new QCheckBox(QStringLiteral("Separate frames")), "writeFrames")),
      problem_(Named(new QLabel, "problem")),
      browse_(Named(new QPushButton(QStringLiteral("Browse...")), "browse")),
      exportButton_(Named(new QPushButton(QStringLiteral("Export")), "export")),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Cancel)) {
  setObjectName(kDialogName);
  setWindowTitle(QStringLiteral("Export Rotations"));
  setAttribute(Qt::WA_DeleteOnClose);
  SetUpFields();
  LayOut();
  Connect();
  UpdateExportButton();
}

void ExportRotationsDialog::SetUpFields() {
  frames_->setRange(kMinExportFrames, kMaxExportFrames);
  frames_->setValue(kDefaultFrames);
  first_->setRange(-kAngleLimit, kAngleLimit);
  first_->setDecimals(2);
  first_->setSuffix(QStringLiteral(" degrees"));
  first_->setValue(static_cast<double>(std::clamp<long double>(ReadAngleLabel(), -kAngleLimit, kAngleLimit)));
  direction_->addItems({QStringLiteral("Clockwise"), QStringLiteral("Counterclockwise")});
  zoom_->setRange(kMinExportZoom, kMaxExportZoom);
  zoom_->setSuffix(QStringLiteral(" %"));
  zoom_->setValue(std::clamp(toolState.zoomPercent, kMinExportZoom, kMaxExportZoom));
  writeSheet_->setChecked(true);
  problem_->setWordWrap(true);
  browse_->setAutoDefault(false);
}

void ExportRotationsDialog::LayOut() {
  auto* outputRow = new QHBoxLayout;
  outputRow->addWidget(output_, 1);
  outputRow->addWidget(browse_);
  auto* writeRow = new QHBoxLayout;
  writeRow->addWidget(writeSheet_);
  writeRow->addWidget(writeFrames_);
  buttons_->addButton(exportButton_, QDialogButtonBox::AcceptRole);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Sprite:"), sprite_);
  form->addRow(QStringLiteral("Key colour:"), new QLabel(ColourText(toolState.transparentColor)));
  form->addRow(QStringLiteral("Frames:"), frames_);
  form->addRow(QStringLiteral("First angle:"), first_);
  form->addRow(QStringLiteral("Direction:"), direction_);
  form->addRow(QStringLiteral("Zoom:"), zoom_);
  form->addRow(QStringLiteral("Output file:"), outputRow);
  form->addRow(QStringLiteral("Write:"), writeRow);
  form->addRow(problem_);
  form->addRow(buttons_);
  // Enter exports: the button becomes the dialog's default only once it is inside the dialog.
  exportButton_->setDefault(true);
}

void ExportRotationsDialog::Connect() {
  connect(browse_, &QPushButton::clicked, this, &ExportRotationsDialog::Browse);
  connect(buttons_, &QDialogButtonBox::accepted, this, &ExportRotationsDialog::Export);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(output_, &QLineEdit::textChanged, this, &ExportRotationsDialog::UpdateExportButton);
  connect(writeSheet_, &QCheckBox::toggled, this, &ExportRotationsDialog::UpdateExportButton);
  connect(writeFrames_, &QCheckBox::toggled, this, &ExportRotationsDialog::UpdateExportButton);
}

RotationExport ExportRotationsDialog::Request() const {
  RotationExport request;
  request.spritePath = toolState.spritePath;
  request.turns = RotationTurns(frames_->value(), first_->value(), direction_->currentIndex() == 0);
  request.zoomPercent = zoom_->value();
  request.key = toolState.transparentColor;
  request.output = output_->text();
  request.writeSheet = writeSheet_->isChecked();
  request.writeFrames = writeFrames_->isChecked();
  return request;
}

void ExportRotationsDialog::Browse() {
  const QString chosen = GetSaveFileName(this, QStringLiteral("PNG Image (*.png)"), QStringLiteral("png"),
                                         QFileInfo(output_->text()).absolutePath(), kBrowseDialogOffset);
  if (!chosen.isEmpty()) output_->setText(chosen);
}

void ExportRotationsDialog::Export() {
  // A full turn of a large sprite takes seconds, most of them encoding the PNG files.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const ExportOutcome outcome = ExportRotations(Request());
  QGuiApplication::restoreOverrideCursor();
  if (!outcome.problem.isEmpty()) {
    problem_->setText(QStringLiteral("Nothing was written: %1.").arg(outcome.problem));
    return;
  }
  LastOutput() = output_->text();
  accept();
}

void ExportRotationsDialog::UpdateExportButton() {
  exportButton_->setEnabled(!output_->text().isEmpty() && (writeSheet_->isChecked() || writeFrames_->isChecked()));
}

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

bool CanExportRotations() { return FileExists(toolState.spritePath); }
