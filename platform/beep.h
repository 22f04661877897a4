// The default system beep, counted so that tests can observe it.
#pragma once

void MessageBeep();
// How many beeps have sounded since the program started.
int BeepCount();
