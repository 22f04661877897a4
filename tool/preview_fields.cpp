/*
 * Holds the preview rows of an export dialog and carries their contents from one dialog to the
 * next within a run. The widgets themselves are the state: a tick or a text change leads to
 * Update, which enables the fields, refreshes the note and emits changed, while AddTo, hint and
 * Keep read the widgets afresh. One static choice seeds the constructor and is replaced by Keep,
 * so a dialog closed without that call leaves the earlier choice standing.
 */
#include "tool/preview_fields.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "sheet/export_names.h"
#include "tool/export_number_field.h"

namespace {

struct PreviewChoice {
  bool write = false;
  QString file;  // empty while it follows the output
  int frameMs = kDefaultFrameMs;
};

// What the last export of this run asked.
PreviewChoice& LastChoice() {
  static PreviewChoice choice;
  return choice;
}

// "a note" as the dialog shows it: "A note."
QString AsSentence(const QString& text) { return text.isEmpty() ? text : text.front().toUpper() + text.mid(1) + '.'; }

}  // namespace

PreviewFields::PreviewFields(const QString& output, QWidget* dialog)
    : QObject(dialog),
      write_(new QCheckBox(QStringLiteral("Preview animation"), dialog)),
      file_(new QLineEdit(dialog)),
      frameMs_(
          new ExportNumberField(QStringLiteral("The frame time"), kMinFrameMs, kMaxFrameMs, 0, LastChoice().frameMs)),
      note_(new QLabel(dialog)),
      followsOutput_(LastChoice().file.isEmpty()) {
  write_->setObjectName(QStringLiteral("writePreview"));
  file_->setObjectName(QStringLiteral("preview"));
  frameMs_->setObjectName(QStringLiteral("frameMs"));
  note_->setObjectName(QStringLiteral("previewNote"));
  note_->setWordWrap(true);
  write_->setChecked(LastChoice().write);
  file_->setText(followsOutput_ ? NamedBeside(output, QStringLiteral("-preview.gif")) : LastChoice().file);
  // textEdited fires for typing but not for setText, so the names that FollowOutput fills in do
  // not end the following.
  connect(file_, &QLineEdit::textEdited, this, [this] { followsOutput_ = false; });
  for (QLineEdit* field : {file_, static_cast<QLineEdit*>(frameMs_)}) {
    connect(field, &QLineEdit::textChanged, this, &PreviewFields::Update);
  }
  connect(write_, &QCheckBox::toggled, this, &PreviewFields::Update);
  // The values above were set before the signals were connected, so the enabled states and the
  // note need this first call.
  Update();
}

void PreviewFields::AddRowsTo(QFormLayout& form) {
  form.addRow(QString(), write_);
  form.addRow(QStringLiteral("Preview file:"), file_);
  form.addRow(QStringLiteral("Frame time (ms):"), frameMs_);
  form.addRow(note_);
}

void PreviewFields::FollowOutput(const QString& output) {
  if (followsOutput_) file_->setText(NamedBeside(output, QStringLiteral("-preview.gif")));
}

void PreviewFields::AddTo(RotationExport& request) const {
  if (!write_->isChecked()) return;
  request.preview = file_->text();
  request.frameMs = frameMs_->whole();
}

QString PreviewFields::hint() const {
  if (!write_->isChecked()) return {};
  if (file_->text().isEmpty()) return QStringLiteral("Name a preview file.");
  QString problem;
  if (!PreviewFormatFor(file_->text(), problem))
    return QStringLiteral("The preview must be a .gif, .png or .webp file.");
  return frameMs_->hint();
}

void PreviewFields::Keep() const {
  // An empty name stands for following, so the next dialog derives the name from its own output
  // instead of reusing this one.
  LastChoice() = {write_->isChecked(), followsOutput_ ? QString() : file_->text(), frameMs_->whole()};
}

void PreviewFields::Update() {
  const bool writes = write_->isChecked();
  file_->setEnabled(writes);
  frameMs_->setEnabled(writes);
  QString unknown;
  const std::optional<PreviewFormat> format = PreviewFormatFor(file_->text(), unknown);
  // The reason in `unknown` is dropped, since hint words that case itself.
  const QString note =
      writes && format && frameMs_->number() ? PreviewTimingNote(*format, frameMs_->whole()) : QString();
  note_->setText(AsSentence(note));
  note_->setVisible(!note.isEmpty());
  emit changed();
}
