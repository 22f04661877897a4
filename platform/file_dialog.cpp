#include "platform/file_dialog.h"

#include <QFileDialog>
#include <QPointer>

#include "platform/owned_dialog.h"

namespace {

QFileDialog* NewFileDialog(HWND owner, QFileDialog::AcceptMode mode, const QString& filters,
                           const QString& initialFolder) {
  auto* dialog = new QFileDialog(owner);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(mode);
  dialog->setNameFilter(filters);
  dialog->setDirectory(initialFolder);
  return dialog;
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
  return RunFileDialog(dialog, owner, offset);
}

QString GetSaveFileName(HWND owner, const QString& filters, const QString& defaultSuffix, const QString& initialFolder,
                        QPoint offset) {
  QFileDialog* dialog = NewFileDialog(owner, QFileDialog::AcceptSave, filters, initialFolder);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(defaultSuffix);
  return RunFileDialog(dialog, owner, offset);
}
