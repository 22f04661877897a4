#include "platform/message_box.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>

namespace {

QMessageBox::StandardButtons ButtonsOf(unsigned type) {
  if ((type & 0xFu) == MB_OKCANCEL) return QMessageBox::Ok | QMessageBox::Cancel;
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(unsigned type) {
  return (type & 0xF0u) == MB_ICONQUESTION ? QMessageBox::Question : QMessageBox::NoIcon;
}

}  // namespace

int MessageBoxW(HWND owner, const QString& text, const QString& caption, unsigned type) {
  // Not QDialog::exec(): that always blocks the other windows, and an unowned box must not.
  QPointer<QMessageBox> box = new QMessageBox(IconOf(type), caption, text, ButtonsOf(type), owner);
  box->setWindowModality(owner ? Qt::WindowModal : Qt::NonModal);
  QEventLoop loop;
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
