#include "platform/file_dialog.h"

#include <QFileDialog>
#include <QPointer>

#include "platform/owned_dialog.h"

QString GetOpenFileName(HWND owner, const QString& filter, const QString& initialFolder, const QString& initialName,
                        QPoint offset) {
  QPointer<QFileDialog> dialog = new QFileDialog(owner);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setNameFilter(filter);
  dialog->setDirectory(initialFolder);
  dialog->selectFile(initialName);
  const bool chosen = RunOwnedDialog(dialog, owner, offset);
  const QString path = chosen ? dialog->selectedFiles().value(0) : QString();
  delete dialog;
  return path;
}
