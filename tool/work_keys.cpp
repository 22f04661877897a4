/*
 * Hands the work keys' records to the dialog as accelerator table "workKeys".
 */
#include "tool/work_keys.h"

#include "platform/accelerators.h"
#include "tool/command_table.h"
#include "tool/tool_state.h"

void BuildWorkKeys() {
  SetNamedAcceleratorTable(toolState.dialog, QStringLiteral("workKeys"), KeyRecords(KeyTable::kWorkKeys));
}
