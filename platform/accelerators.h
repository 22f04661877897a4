// Keyboard accelerator tables: keys that become WM_COMMAND messages before any control of the
// window sees them.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "platform/messages.h"

class DialogWindow;

constexpr std::uint8_t FVIRTKEY = 0x01;
constexpr std::uint8_t FSHIFT = 0x04;
constexpr std::uint8_t FCONTROL = 0x08;
constexpr std::uint8_t FALT = 0x10;
constexpr std::uint16_t VK_BACK = 0x08;
constexpr std::uint16_t VK_F1 = 0x70;

struct ACCEL {
  std::uint8_t fVirt;
  std::uint16_t key;  // a virtual-key code: 'A'..'Z', '0'..'9', VK_BACK or VK_F1..
  std::uint16_t cmd;
};

// Attaches the table to the window, replacing any table it had. While a widget of this window has
// the focus, a key press that matches an entry (key and exactly its Ctrl, Shift and Alt flags) is
// sent to the window as WM_COMMAND with the command id in the low word and 1 in the high word.
// With Ctrl or Alt held, a letter of a non-Latin layout matches as the Latin letter on its key.
void SetAcceleratorTable(DialogWindow* window, std::vector<ACCEL> table);
// Attaches a further table beside the window's accelerator table, replacing an earlier table of
// the same `name`; its keys work as the accelerator table's do.
void SetNamedAcceleratorTable(DialogWindow* window, const QString& name, std::vector<ACCEL> table);
