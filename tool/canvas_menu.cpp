#include "tool/canvas_menu.h"

#include <QMenu>
#include <QPointer>

#include "platform/dialog_window.h"
#include "tool/canvas_steps.h"
#include "tool/export_dialog.h"
#include "tool/ids.h"
#include "tool/picture_export.h"
#include "tool/tool_state.h"

namespace {

struct MenuEntry {
  const char* caption;
  const char* keys;  // shown beside the caption; the work keys carry them out
  int command;
  bool (*canAct)();
};

constexpr MenuEntry kCanvasMenu[] = {
    {"Undo", "Alt+Backspace", ID_UNDO, CanUndo},
    {"Redo", "Ctrl+Shift+Z", ID_REDO, CanRedo},
    {"Save Picture As...", "Ctrl+Shift+S", ID_SAVEPICTURE, CanExportPicture},
    {"Copy Picture", "Ctrl+Shift+C", ID_COPYPICTURE, CanExportPicture},
    {"Export Rotations...", "Ctrl+Shift+E", ID_EXPORTROTATIONS, CanExportRotations},
};

}  // namespace

void InstallCanvasMenu() {
  QWidget* canvas = toolState.canvas;
  canvas->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(canvas, &QWidget::customContextMenuRequested, canvas,
                   [canvas](QPoint at) { ShowCanvasMenu(canvas->mapToGlobal(at)); });
}

void FillCanvasMenu(QMenu& menu) {
  for (const MenuEntry& entry : kCanvasMenu) {
    // The text after the tab is shown as the entry's key; no shortcut is made, so the keys act
    // only through the work keys, also while the menu is closed.
    QAction* action =
        menu.addAction(QString::fromLatin1(entry.caption) + QLatin1Char('\t') + QString::fromLatin1(entry.keys));
    action->setData(entry.command);
    action->setEnabled(entry.canAct());
  }
}

void ShowCanvasMenu(QPoint globalPosition) {
  // The menu has no parent, so a main window closed while it is open cannot take it along.
  const QPointer<DialogWindow> window = toolState.dialog;
  QMenu menu;
  // The click that closes the menu does nothing else: it is not passed on to the canvas.
  menu.setAttribute(Qt::WA_NoMouseReplay);
  FillCanvasMenu(menu);
  const QAction* picked = menu.exec(globalPosition);
  if (picked && window) {
    window->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<std::uint16_t>(picked->data().toInt()), 0), 0);
  }
}
