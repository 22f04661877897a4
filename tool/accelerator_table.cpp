/*
 * Attaches the command table's accelerator records to the window in toolState.dialog.
 */
#include "tool/accelerator_table.h"

#include "platform/accelerators.h"
#include "tool/command_table.h"
#include "tool/tool_state.h"

void BuildAccelerators() { SetAcceleratorTable(toolState.dialog, KeyRecords(KeyTable::kAccelerators)); }
