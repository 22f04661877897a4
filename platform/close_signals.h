// The signals by which the system asks a program to end (logout or shutdown SIGTERM, a closed
// terminal SIGHUP, Ctrl+C SIGINT), taken as a request to close a window, so that the program ends
// the way its window's close ends it.
#pragma once

class QWidget;

// From now on SIGTERM, SIGHUP and SIGINT close `window`: whatever dialogs, message boxes and menus
// wait are cancelled first, then the window gets its close, from the event loop. A signal that was
// ignored when the program started (nohup) stays ignored. Further signals while the window closes
// change nothing; the handlers stay for the rest of the run. Called once a run.
void CloseOnEndSignals(QWidget* window);
