#include "platform/accelerators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "platform/dialog_window.h"
#include "platform/latin_key.h"

namespace {

std::uint16_t VirtualKey(int qtKey) {
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    return static_cast<std::uint16_t>(qtKey);
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<std::uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
  if (qtKey == Qt::Key_Backspace) return VK_BACK;
  return 0;
}

// Qt names a letter of a non-Latin layout by its own character (Cyrillic, Greek, Hebrew, ...),
// beyond Latin-1 and below Qt's codes for function and editing keys.
bool IsNonLatinCharacter(int qtKey) { return qtKey > 0xFF && qtKey < Qt::Key_Escape; }

// The key's virtual-key code; with Ctrl or Alt held, a letter of a non-Latin layout counts as the
// Latin letter on the same key, as desktop programs match their shortcuts.
std::uint16_t VirtualKey(const QKeyEvent& key, std::uint8_t flags) {
  const bool commandKey = (flags & (FCONTROL | FALT)) != 0;
  if (commandKey && IsNonLatinCharacter(key.key())) return LatinVirtualKey(key.nativeScanCode());
  return VirtualKey(key.key());
}

std::uint8_t ModifierFlags(Qt::KeyboardModifiers modifiers) {
  std::uint8_t flags = FVIRTKEY;
  if (modifiers & Qt::ControlModifier) flags |= FCONTROL;
  if (modifiers & Qt::ShiftModifier) flags |= FSHIFT;
  if (modifiers & Qt::AltModifier) flags |= FALT;
  return flags;
}

// Looks every key press of the application up in the table of the window that has the focus,
// before the focused control sees it; the ShortcutOverride of a matching key is claimed as well,
// so that no shortcut of a control can take it first.
class AcceleratorFilter : public QObject {
 public:
  static constexpr const char* kName = "acceleratorTable";

  AcceleratorFilter(DialogWindow* window, const QString& name, std::vector<ACCEL> table)
      : QObject(window), window_(window), table_(std::move(table)) {
    setObjectName(name);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
    const ACCEL* entry = Find(*static_cast<QKeyEvent*>(event));
    if (!entry) return false;
    event->accept();
    if (event->type() == QEvent::KeyPress) window_->SendMessage(WM_COMMAND, MAKEWPARAM(entry->cmd, 1), 0);
    return event->type() == QEvent::KeyPress;
  }

 private:
  const ACCEL* Find(const QKeyEvent& key) const {
    const std::uint8_t flags = ModifierFlags(key.modifiers());
    const std::uint16_t code = VirtualKey(key, flags);
    for (const ACCEL& entry : table_) {
      if (code != 0 && entry.key == code && (entry.fVirt | FVIRTKEY) == flags) return &entry;
    }
    return nullptr;
  }

  QPointer<DialogWindow> window_;
  std::vector<ACCEL> table_;
};

}  // namespace

void SetAcceleratorTable(DialogWindow* window, std::vector<ACCEL> table) {
  SetNamedAcceleratorTable(window, QString::fromLatin1(AcceleratorFilter::kName), std::move(table));
}

void SetNamedAcceleratorTable(DialogWindow* window, const QString& name, std::vector<ACCEL> table) {
  for (QObject* old : window->findChildren<QObject*>(name, Qt::FindDirectChildrenOnly)) delete old;
  qApp->installEventFilter(new AcceleratorFilter(window, name, std::move(table)));
}
