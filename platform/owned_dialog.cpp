#include "platform/owned_dialog.h"

#include <QDialog>
#include <QLayout>
#include <QSettings>
#include <QWindow>

#include "platform/frame_extents.h"

namespace {

// Puts the dialog's frame at its corner once the window manager has framed it, for a manager that
// does not say its frame beforehand. Checked once, at the dialog's first exposure, when its frame is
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

// Puts the dialog's frame at `corner`. A position given for the frame is taken from the frame only
// while the dialog keeps its size; a dialog whose layout fixes its size (the colour dialog) is
// resized as it is shown and then placed by its client area, so its frame would land up and left
// of its place, or not, by the order in which the window manager's answers arrive. Where the frame
// is known beforehand the client area is placed instead, at its final size, which every later step
// keeps.
void PlaceFrameAt(QDialog* dialog, QPoint corner, const QWidget& owner) {
  // Unframed windows (no window manager, or none that frames): the client area's place is the
  // frame's. The dialog's window is then made only as it is shown: made earlier, an unframed
  // dialog's closing brought its owner no exposure, and the owner's deferred changes stayed unshown.
  if (!owner.windowHandle() || owner.windowHandle()->frameMargins().isNull()) {
    dialog->move(corner);
    return;
  }
  if (QLayout* layout = dialog->layout()) layout->activate();
  const std::optional<QMargins> frame = RequestFrameExtents(dialog, kFrameRequestTimeoutMs);
  if (!frame) {
    dialog->move(corner);
    new FrameCornerKeeper(dialog, corner);
    return;
  }
  const QPoint client = corner + QPoint(frame->left(), frame->top());
  dialog->setGeometry(QRect(client, dialog->size()));
}

}  // namespace

void KeepDialogStateToTheRun() {
  // A folder that cannot be: Qt's dialogs then find no earlier state and can store none.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
  }
}

bool RunOwnedDialog(QDialog* dialog, HWND owner, QPoint offset) {
  if (owner) PlaceFrameAt(dialog, owner->frameGeometry().topLeft() + offset, *owner);
  dialog->setWindowModality(Qt::WindowModal);
  return dialog->exec() == QDialog::Accepted;
}
