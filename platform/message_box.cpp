#include "platform/message_box.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>

#include <memory>
#include <optional>

namespace {

QMessageBox::StandardButtons ButtonsOf(unsigned type) {
  if ((type & 0xFu) == MB_OKCANCEL) return QMessageBox::Ok | QMessageBox::Cancel;
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(unsigned type) {
  switch (type & 0xF0u) {
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// While an unowned box waits, the other windows keep taking the mouse but not the keyboard: a key
// aimed at any other window goes to the box instead, so that nothing behind the box acts on it.
// Installed on the application after the accelerator filters, it sees every key before them.
class KeysToBox : public QObject {
 public:
  explicit KeysToBox(QMessageBox* box) : box_(box) { qApp->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!box_ || !widget || widget->window() == box_) return false;
    box_->activateWindow();
    QWidget* receiver = box_->focusWidget() ? box_->focusWidget() : box_.data();
    const std::unique_ptr<QEvent> redirected(event->clone());
    QCoreApplication::sendEvent(receiver, redirected.get());
    return true;
  }

 private:
  QPointer<QMessageBox> box_;
};

}  // namespace

int MessageBoxW(HWND owner, const QString& text, const QString& caption, unsigned type) {
  // Not QDialog::exec(): that always blocks the other windows, and an unowned box must not.
  QPointer<QMessageBox> box = new QMessageBox(IconOf(type), caption, text, ButtonsOf(type), owner);
  box->setWindowModality(owner ? Qt::WindowModal : Qt::NonModal);
  QEventLoop loop;
  std::optional<KeysToBox> keysToBox;
  if (!owner) keysToBox.emplace(box);
  QObject::connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
  QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
  box->show();
  // A new box takes the keyboard, so Esc and Enter answer it, also where no window manager
  // hands it the focus.
  box->activateWindow();
  loop.exec();
  // The owner may have taken the box with it while it waited.
  if (!box) return IDCANCEL;
  const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
  delete box;
  return pressed == QMessageBox::Ok ? IDOK : IDCANCEL;
}
