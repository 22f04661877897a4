// The tool's commands, one row each: what the toolbar, the accelerators, the work keys and the
// canvas's context menu show of a command and what it runs. They are all built from these rows.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/accelerators.h"

// The key tables a command's keys belong to: the nine accelerators of the main window, or the
// work keys beside them.
enum class KeyTable { kNone, kAccelerators, kWorkKeys };

struct CommandKey {
  std::uint8_t modifiers;  // FVIRTKEY with FCONTROL, FSHIFT, FALT
  std::uint16_t key;       // a virtual-key code; 0 ends a row's keys
};

struct Command {
  int id;
  // The button's or the menu entry's caption; null for none (the zoom button's is made from the
  // zoom).
  const char* caption;
  std::u16string_view tooltip;  // empty: the button has no tooltip
  int imageNumber;              // the button's picture, counted from 1 in the image list
  bool checkable;               // a check button showing a mode
  KeyTable keyTable;
  CommandKey keys[3];  // the first is shown beside the menu entry
  bool inCanvasMenu;
  bool (*canAct)();  // whether the menu entry is enabled; null: always
  void (*run)();
};

// Every command, the nine accelerators' commands first in the accelerator table's order, then the
// other buttons', then the work commands in menu order.
std::span<const Command> Commands();
// The row of the command with that id, or null.
const Command* FindCommand(int id);
// The accelerator records of every key in `table`, in row order.
std::vector<ACCEL> KeyRecords(KeyTable table);
// A key as the menu shows it, e.g. "Ctrl+Shift+Z" or "Alt+Backspace".
QString KeyText(CommandKey key);
