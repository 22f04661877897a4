#include "tool/work_keys.h"

#include "platform/accelerators.h"
#include "tool/ids.h"
#include "tool/tool_state.h"

void BuildWorkKeys() {
  constexpr std::uint8_t kAlt = FVIRTKEY | FALT;
  constexpr std::uint8_t kCtrl = FVIRTKEY | FCONTROL;
  constexpr std::uint8_t kCtrlShift = kCtrl | FSHIFT;
  SetNamedAcceleratorTable(toolState.dialog, QStringLiteral("workKeys"),
                           {
                               {kAlt, VK_BACK, ID_UNDO},
                               {kCtrlShift, 'Z', ID_REDO},
                               {kCtrl, 'Y', ID_REDO},
                               {kAlt | FSHIFT, VK_BACK, ID_REDO},
                               {kCtrlShift, 'S', ID_SAVEPICTURE},
                               {kCtrlShift, 'C', ID_COPYPICTURE},
                               {kCtrlShift, 'E', ID_EXPORTROTATIONS},
                           });
}
