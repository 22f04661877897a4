#include "platform/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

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

// Dialogs, boxes among them, and open menus take their own keys.
bool OwnsItsKeys(const QWidget* window) {
  return qobject_cast<const QDialog*>(window) || window->windowType() == Qt::Popup;
}

// While unowned boxes wait, the other windows keep taking the mouse but not the keyboard: a key
// aimed at a window that is no dialog or menu (the main window) goes to the newest waiting box
// instead, so that nothing behind the boxes acts on it. Keys aimed at a dialog or a menu stay
// there. One filter serves every waiting box, so a key is passed on once.
class KeysToBox : public QObject {
 public:
  using QObject::QObject;

  // Adds the box to the waiting ones until it is answered or gone.
  static void Wait(QMessageBox* box) {
    static QPointer<KeysToBox> filter;
    if (!filter) filter = new KeysToBox(qApp);
    filter->boxes_.emplace_back(box);
    KeysToBox* waiting = filter;
    QObject::connect(box, &QDialog::finished, waiting, [waiting, box] { waiting->Forget(box); });
    QObject::connect(box, &QObject::destroyed, waiting, [waiting, box] { waiting->Forget(box); });
    // Installed last, it sees every key before the accelerator filters.
    qApp->installEventFilter(waiting);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || boxes_.empty() || OwnsItsKeys(widget->window())) return false;
    QMessageBox* box = boxes_.back();
    if (!box) return false;
    box->activateWindow();
    QWidget* receiver = box->focusWidget() ? box->focusWidget() : box;
    const std::unique_ptr<QEvent> redirected(event->clone());
    QCoreApplication::sendEvent(receiver, redirected.get());
    return true;
  }

 private:
  void Forget(QObject* box) {
    std::erase_if(boxes_, [box](const QPointer<QMessageBox>& waiting) { return !waiting || waiting == box; });
    if (boxes_.empty()) qApp->removeEventFilter(this);
  }

  std::vector<QPointer<QMessageBox>> boxes_;  // oldest first
};

}  // namespace

int MessageBoxW(HWND owner, const QString& text, const QString& caption, unsigned type) {
  // Not QDialog::exec(): that always blocks the other windows, and an unowned box must not.
  QPointer<QMessageBox> box = new QMessageBox(IconOf(type), caption, text, ButtonsOf(type), owner);
  box->setWindowModality(owner ? Qt::WindowModal : Qt::NonModal);
  QEventLoop loop;
  if (!owner) KeysToBox::Wait(box);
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
