#include "tool/accelerator_table.h"

#include "platform/accelerators.h"
#include "tool/ids.h"
#include "tool/tool_state.h"

void BuildAccelerators() {
  constexpr std::uint8_t kCtrl = FVIRTKEY | FCONTROL;
  SetAcceleratorTable(toolState.dialog, {
                                            {FVIRTKEY, VK_F1, ID_HELP},
                                            {kCtrl, 'A', ID_AUTOCLEAR},
                                            {kCtrl, 'B', ID_BGCOLOR},
                                            {kCtrl, 'H', ID_LOCALHELP},
                                            {kCtrl, 'N', ID_CLEAR},
                                            {kCtrl, 'O', ID_SELECT},
                                            {kCtrl, 'T', ID_TCOLOR},
                                            {kCtrl, 'Z', ID_THETA},
                                            {kCtrl, 'S', ID_OUTLINES},
                                        });
}
