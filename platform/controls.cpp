/*
 * Stores an integer id on a widget as a dynamic Qt property, which needs no subclass, and searches
 * a window's descendants for it.
 */
#include "platform/controls.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kIdProperty = "controlId";
}

void SetDlgCtrlID(HWND control, int id) {
  if (control) control->setProperty(kIdProperty, id);
}

int GetDlgCtrlID(HWND control) { return control ? control->property(kIdProperty).toInt() : 0; }

HWND GetDlgItem(HWND window, int id) {
  if (!window) return nullptr;
  for (QWidget* child : window->findChildren<QWidget*>()) {
    const QVariant childId = child->property(kIdProperty);
    // An untagged widget reads as 0, so without isValid() a search for id 0 would match it.
    if (childId.isValid() && childId.toInt() == id) return child;
  }
  return nullptr;
}
