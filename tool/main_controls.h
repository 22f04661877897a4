// The main window's controls, held by type once they are created, so that the tool reaches them
// without looking them up by id and casting; the ids stay, since the window's messages name them.
#pragma once

class CanvasControl;
class DialogWindow;
class QLabel;
class QLineEdit;
class QWidget;

struct MainControls {
  DialogWindow* dialog = nullptr;
  QLabel* angleLabel = nullptr;     // ID_ANGLE, the angle in degrees
  QLineEdit* pathBox = nullptr;     // ID_FILENAME, the sprite path the user types
  CanvasControl* canvas = nullptr;  // ID_CANVAS
  QWidget* toolbar = nullptr;       // ID_TOOLBAR; BuildToolbar replaces it whole
};

// Gives the path box its standard edit menu, without the keys that the window takes before the
// box sees them.
void GivePathBoxItsMenu(QLineEdit* box);
