#include "tool/main_controls.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <iterator>

namespace {

// The standard edit keys that the window takes before the path box sees them: Ctrl+Z resets the
// angle, Ctrl+Shift+Z and Ctrl+Y redo a canvas step, Ctrl+A toggles AutoClear. The box's menu
// entries that name them (Undo, Redo, Select All) stay and act when picked, but show no key, since
// pressing it in the box does something else.
const QKeySequence kTakenKeys[] = {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                   QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::Key_A)};

void HideTakenKeys(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    const QString text = action->text();
    const QKeySequence shown(text.section(QLatin1Char('\t'), 1), QKeySequence::NativeText);
    if (std::find(std::begin(kTakenKeys), std::end(kTakenKeys), shown) == std::end(kTakenKeys)) continue;
    action->setText(text.section(QLatin1Char('\t'), 0, 0));
  }
}

}  // namespace

void GivePathBoxItsMenu(QLineEdit* box) {
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(box, &QWidget::customContextMenuRequested, box, [box](QPoint at) {
    const QPointer<QMenu> menu = box->createStandardContextMenu();
    HideTakenKeys(*menu);
    menu->setAttribute(Qt::WA_NoMouseReplay);  // the click that closes it does nothing else
    menu->exec(box->mapToGlobal(at));
    delete menu;
  });
}
