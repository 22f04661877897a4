#include "platform/color_dialog.h"

#include <QColorDialog>
#include <QPointer>

#include "platform/owned_dialog.h"

namespace {

// The dialog speaks QColor; the callers speak 0x00BBGGRR colour references.
QColor FromColorRef(COLORREF color) {
  return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                static_cast<int>((color >> 16) & 0xFFu));
}

COLORREF ToColorRef(const QColor& color) {
  return static_cast<COLORREF>(color.red()) | static_cast<COLORREF>(color.green()) << 8 |
         static_cast<COLORREF>(color.blue()) << 16;
}

}  // namespace

bool ChooseColor(HWND owner, COLORREF& color, std::array<COLORREF, 16>& customColors, QPoint offset) {
  KeepDialogStateToTheRun();
  // Qt keeps one set of custom colours for the whole program; the caller's slots stand in for it
  // while this dialog runs.
  for (int slot = 0; slot < 16; ++slot) QColorDialog::setCustomColor(slot, FromColorRef(customColors[slot]));
  QPointer<QColorDialog> dialog = new QColorDialog(FromColorRef(color), owner);
  dialog->setOption(QColorDialog::DontUseNativeDialog);
  const bool chosen = RunOwnedDialog(dialog, owner, offset);
  for (int slot = 0; slot < 16; ++slot) customColors[slot] = ToColorRef(QColorDialog::customColor(slot));
  if (chosen) color = ToColorRef(dialog->selectedColor());
  delete dialog;
  return chosen;
}
