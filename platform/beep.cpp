/*
 * Raises a process-wide, unsynchronized count just before asking Qt to beep.
 */
#include "platform/beep.h"

#include <QApplication>

namespace {
int beepCount = 0;
}

void MessageBeep() {
  ++beepCount;
  QApplication::beep();
}

int BeepCount() { return beepCount; }
