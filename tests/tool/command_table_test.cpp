// The command rows as the key tables and the menu read them.
#include "tool/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "tool/ids.h"

namespace {

using Record = std::tuple<int, int, int>;  // flags, key, command

// Copies the ACCEL rows into tuples, which compare by value, so that one EXPECT_EQ on two vectors
// checks flags, key, command, row count and order together.
std::vector<Record> Records(KeyTable table) {
  std::vector<Record> records;
  for (const ACCEL& entry : KeyRecords(table)) records.emplace_back(entry.fVirt, entry.key, entry.cmd);
  return records;
}

constexpr int kCtrl = FVIRTKEY | FCONTROL;

TEST(CommandTable, AcceleratorsAreTheNineInTheirOrder) {
  const std::vector<Record> expected{
      {FVIRTKEY, VK_F1, ID_HELP}, {kCtrl, 'A', ID_AUTOCLEAR}, {kCtrl, 'B', ID_BGCOLOR},
      {kCtrl, 'H', ID_LOCALHELP}, {kCtrl, 'N', ID_CLEAR},     {kCtrl, 'O', ID_SELECT},
      {kCtrl, 'T', ID_TCOLOR},    {kCtrl, 'Z', ID_THETA},     {kCtrl, 'S', ID_OUTLINES},
  };
  EXPECT_EQ(Records(KeyTable::kAccelerators), expected);
}

TEST(CommandTable, WorkKeysKeepTheWork) {
  constexpr int kAlt = FVIRTKEY | FALT;
  constexpr int kCtrlShift = kCtrl | FSHIFT;
  // Redo is reached by three of these seven rows: Ctrl+Shift+Z, Ctrl+Y and Alt+Shift+Backspace.
  // The order of the rows is part of the check.
  const std::vector<Record> expected{
      {kAlt, VK_BACK, ID_UNDO},
      {kCtrlShift, 'Z', ID_REDO},
      {kCtrl, 'Y', ID_REDO},
      {kAlt | FSHIFT, VK_BACK, ID_REDO},
      {kCtrlShift, 'S', ID_SAVEPICTURE},
      {kCtrlShift, 'C', ID_COPYPICTURE},
      {kCtrlShift, 'E', ID_EXPORTROTATIONS},
  };
  EXPECT_EQ(Records(KeyTable::kWorkKeys), expected);
}

TEST(CommandTable, EveryIdHasOneRowThatRunsSomething) {
  std::set<int> ids;
  for (const Command& command : Commands()) {
    // The second member of insert()'s result is false when the id is already in the set, so a
    // repeated id fails here.
    EXPECT_TRUE(ids.insert(command.id).second) << command.id;
    EXPECT_NE(command.run, nullptr) << command.id;
    // Addresses are compared, not contents: the lookup must return the very row that Commands()
    // holds, not a copy of it.
    EXPECT_EQ(FindCommand(command.id), &command);
  }
  EXPECT_EQ(FindCommand(505), nullptr);
  EXPECT_EQ(FindCommand(0), nullptr);
}

TEST(CommandTable, KeyTextNamesModifiersAndKey) {
  // Modifiers are written as Ctrl, Alt, Shift and then the key; the case with four parts fixes
  // that order.
  const struct {
    CommandKey key;
    const char* text;
  } cases[] = {
      {{FVIRTKEY | FALT, VK_BACK}, "Alt+Backspace"},
      {{FVIRTKEY | FCONTROL | FSHIFT, 'Z'}, "Ctrl+Shift+Z"},
      {{FVIRTKEY | FCONTROL | FALT | FSHIFT, 'E'}, "Ctrl+Alt+Shift+E"},
      {{FVIRTKEY, VK_F1}, "F1"},
      {{FVIRTKEY | FCONTROL, 'Y'}, "Ctrl+Y"},
  };
  for (const auto& [key, text] : cases) EXPECT_EQ(KeyText(key), QString::fromLatin1(text)) << text;
}

}  // namespace
