#include "tool/canvas_menu.h"

#include <QMenu>
#include <QPointer>

#include "canvas/canvas_control.h"
#include "platform/dialog_window.h"
#include "tool/command_table.h"
#include "tool/tool_state.h"

void InstallCanvasMenu() {
  QWidget* canvas = toolState.canvas;
  canvas->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(canvas, &QWidget::customContextMenuRequested, canvas,
                   [canvas](QPoint at) { ShowCanvasMenu(canvas->mapToGlobal(at)); });
}

void FillCanvasMenu(QMenu& menu) {
  for (const Command& command : Commands()) {
    if (!command.inCanvasMenu) continue;
    // The text after the tab is shown as the entry's key; no shortcut is made, so the keys act
    // only through the work keys, also while the menu is closed.
    QAction* action =
        menu.addAction(QString::fromLatin1(command.caption) + QLatin1Char('\t') + KeyText(command.keys[0]));
    action->setData(command.id);
    action->setEnabled(!command.canAct || command.canAct());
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
