#include "platform/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include "platform/owned_dialog.h"

namespace {

QFileDialog* NewFileDialog(HWND owner, QFileDialog::AcceptMode mode, const QString& filters,
                           const QString& initialFolder) {
  KeepDialogStateToTheRun();
  auto* dialog = new QFileDialog(owner);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(mode);
  dialog->setNameFilter(filters);
  dialog->setDirectory(initialFolder);
  return dialog;
}

// Qt shows a name whose folder does not exist relative to the folder the dialog stays in, which
// drops the leading '/' of an absolute one; the name box shows such a name as it is.
void ShowNameWithAMissingFolderWhole(QFileDialog& dialog, const QString& name) {
  const QFileInfo info(name);
  if (!info.isAbsolute() || info.absoluteDir().exists()) return;
  if (auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) nameBox->setText(name);
}

// Runs the dialog and returns the file chosen, or an empty text; the dialog is gone afterwards.
QString RunFileDialog(QPointer<QFileDialog> dialog, HWND owner, QPoint offset) {
  const bool chosen = RunOwnedDialog(dialog, owner, offset);
  const QString path = chosen && dialog ? dialog->selectedFiles().value(0) : QString();
  delete dialog;
  return path;
}

}  // namespace

QString GetOpenFileName(HWND owner, const QString& filter, const QString& initialFolder, const QString& initialName,
                        QPoint offset) {
  QFileDialog* dialog = NewFileDialog(owner, QFileDialog::AcceptOpen, filter, initialFolder);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->selectFile(initialName);
  ShowNameWithAMissingFolderWhole(*dialog, initialName);
  return RunFileDialog(dialog, owner, offset);
}

QString GetSaveFileName(HWND owner, const QString& filters, const QString& defaultSuffix, const QString& initialFolder,
                        QPoint offset) {
  QFileDialog* dialog = NewFileDialog(owner, QFileDialog::AcceptSave, filters, initialFolder);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(defaultSuffix);
  return RunFileDialog(dialog, owner, offset);
}
