/*
 * Finds rows of the command table and turns their keys into accelerator records or menu text.
 */
#include "tool/command_table.h"

#include <algorithm>

std::vector<ACCEL> KeyRecords(KeyTable table) {
  std::vector<ACCEL> records;
  for (const Command& command : Commands()) {
    if (command.keyTable != table) continue;
    for (const CommandKey& key : command.keys) {
      // Slots a row leaves out are zero-initialised and make no record: Undo fills one of its
      // three, Redo all three.
      if (key.key != 0) records.push_back({key.modifiers, key.key, static_cast<std::uint16_t>(command.id)});
    }
  }
  return records;
}

const Command* FindCommand(int id) {
  const auto commands = Commands();
  const auto found = std::ranges::find(commands, id, &Command::id);
  return found == commands.end() ? nullptr : &*found;
}

QString KeyText(CommandKey key) {
  QString text;
  if (key.modifiers & FCONTROL) text += QStringLiteral("Ctrl+");
  if (key.modifiers & FALT) text += QStringLiteral("Alt+");
  if (key.modifiers & FSHIFT) text += QStringLiteral("Shift+");
  if (key.key == VK_BACK) return text + QStringLiteral("Backspace");
  // Function-key codes run on from VK_F1, so VK_F5, 4 above it, gives 4 + 1 = "F5".
  if (key.key >= VK_F1 && key.key < VK_F1 + 24) return text + QStringLiteral("F%1").arg(key.key - VK_F1 + 1);
  return text + QChar(key.key);
}
