#include "platform/owned_dialog.h"

#include <QDialog>
#include <QSettings>
#include <QWindow>

namespace {

// Puts the dialog's frame at its corner once the window manager has framed it. A dialog whose size
// its layout fixes (the colour dialog) is placed by its client area instead, and the frame then
// lands up and left of its place. Checked once, at the dialog's first exposure, when its frame is
// known; the user may move the dialog afterwards.
class FrameCornerKeeper : public QObject {
 public:
  FrameCornerKeeper(QDialog* dialog, QPoint corner) : QObject(dialog), dialog_(dialog), corner_(corner) {
    dialog->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    QWindow* handle = dialog_->windowHandle();
    if (watched == dialog_ && event->type() == QEvent::Show && handle) handle->installEventFilter(this);
    if (watched == handle && handle && event->type() == QEvent::Expose) {
      if (!handle->frameMargins().isNull() && dialog_->frameGeometry().topLeft() != corner_) dialog_->move(corner_);
      handle->removeEventFilter(this);
      dialog_->removeEventFilter(this);
    }
    return false;
  }

 private:
  QDialog* dialog_;
  QPoint corner_;
};

}  // namespace

void KeepDialogStateToTheRun() {
  // A folder that cannot be: Qt's dialogs then find no earlier state and can store none.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
  }
}

bool RunOwnedDialog(QDialog* dialog, HWND owner, QPoint offset) {
  if (owner) {
    const QPoint corner = owner->frameGeometry().topLeft() + offset;
    dialog->move(corner);
    new FrameCornerKeeper(dialog, corner);
  }
  dialog->setWindowModality(Qt::WindowModal);
  return dialog->exec() == QDialog::Accepted;
}
