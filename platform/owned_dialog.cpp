#include "platform/owned_dialog.h"

#include <QDialog>

bool RunOwnedDialog(QDialog* dialog, HWND owner, QPoint offset) {
  if (owner) dialog->move(owner->frameGeometry().topLeft() + offset);
  dialog->setWindowModality(Qt::WindowModal);
  return dialog->exec() == QDialog::Accepted;
}
