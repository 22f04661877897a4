// The tool's keyboard accelerators.
#pragma once

// Attaches the nine-entry accelerator table to the main window, replacing any it had.
void BuildAccelerators();
