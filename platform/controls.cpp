#include "platform/controls.h"

#include <QWidget>

namespace {
constexpr const char* kIdProperty = "controlId";
}

void SetDlgCtrlID(HWND control, int id) { control->setProperty(kIdProperty, id); }

int GetDlgCtrlID(HWND control) { return control ? control->property(kIdProperty).toInt() : 0; }

HWND GetDlgItem(HWND window, int id) {
  if (!window) return nullptr;
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (GetDlgCtrlID(child) == id) return child;
  }
  return nullptr;
}
