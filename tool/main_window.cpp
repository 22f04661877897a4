/*
 * Builds the main window and drives it from start-up to shut-down through one message callback.
 * CreateMainWindow() resets the shared toolState and stores the controls there.
 * MainWindowCallback() runs StartUp() on WM_INITDIALOG, hands commands, tooltips and the wheel to
 * their handlers, and runs ShutDown() on WM_DESTROY. These steps meet in toolState rather than
 * passing values along, so the controls must be stored there before the first message that uses
 * them.
 */
#include "tool/main_window.h"

#include <QLabel>
#include <QLineEdit>

#include "artwork/icon_resources.h"
#include "canvas/canvas_control.h"
#include "canvas/canvas_engine.h"
#include "platform/close_signals.h"
#include "platform/controls.h"
#include "platform/dialog_window.h"
#include "platform/window_proc.h"
#include "tool/accelerator_table.h"
#include "tool/canvas_menu.h"
#include "tool/canvas_mouse.h"
#include "tool/canvas_steps.h"
#include "tool/commands.h"
#include "tool/ids.h"
#include "tool/interface_font.h"
#include "tool/session_picture.h"
#include "tool/settings.h"
#include "tool/sprite_drop.h"
#include "tool/tool_options.h"
#include "tool/tool_state.h"
#include "tool/toolbar.h"
#include "tool/work_keys.h"

namespace {

constexpr int kRowTop = 60;
constexpr int kCanvasTop = 90;
constexpr int kBoxLeft = 80;

struct InstructionLine {
  int y;
  const char* text;
};
constexpr InstructionLine kInstructionLines[] = {
    {10, "Click location to display sprite ..."},
    {30, "Rotate MouseWheel to spin latest sprite/set angle for next sprite ..."},
    {50, "Ctrl-Drag the most recent icon to a new location ..."},
    {70, "Ctrl-H for Local Help ..."},
};

// The window's own three controls, with their ids and creation geometry; the toolbar comes at
// start-up.
MainControls CreateControls(DialogWindow* window) {
  auto* label = new QLabel(QStringLiteral("Angle: 0"), window);
  SetDlgCtrlID(label, ID_ANGLE);
  label->setGeometry(10, kRowTop, 65, 20);
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setAlignment(Qt::AlignCenter);

  auto* box = new QLineEdit(window);
  SetDlgCtrlID(box, ID_FILENAME);
  box->setGeometry(kBoxLeft, kRowTop, 400, 20);
  GivePathBoxItsMenu(box);

  auto* canvas = new CanvasControl(window, ID_CANVAS);
  canvas->setGeometry(0, kCanvasTop, 400, 400);
  // The values follow the order of MainControls' members; the toolbar stays null until StartUp()
  // has it built.
  return {window, label, box, canvas, nullptr};
}

void CreateInterfaceFont() {
  toolState.font = CreateTahomaFont();
  toolState.angleLabel->setFont(AngleLabelFont(toolState.font));
  toolState.pathBox->setFont(toolState.font);
}

// Keeps the procedure that was in place before, which ShutDown() puts back.
void HookCanvas() { toolState.oldCanvasProc = SetWindowProc(toolState.canvas, CanvasMouseProc); }

void PrepareCanvas() {
  // Selected first, since the calls after it name no target and work on the selected one.
  SelectTarget(toolState.dialog, ID_CANVAS, true);
  SetTargetColors(0, static_cast<int>(toolState.backgroundColor));
  ClearTarget(kDefaultColor, 0);
  SetTargetFont(toolState.font);
}

void StartUp() {
  BuildAccelerators();
  BuildWorkKeys();
  EnsurePictureFolder();
  CreateInterfaceFont();
  // The settings are read before the options are applied, and both come before spritePath goes
  // into the path box and the background colour goes to the canvas.
  ExchangeSettings(QStringLiteral("get"));
  ApplyToolOptions();
  BuildToolbarImages();
  BuildToolbar();
  toolState.pathBox->setText(toolState.spritePath);
  HookCanvas();
  InstallCanvasMenu();
  InstallSpriteDrop();
  PrepareCanvas();
  if (DrawTarget* canvas = CanvasTarget(toolState.dialog, ID_CANVAS)) DrawInstructions(*canvas);
  DiscardStaleSessionPicture();
  LayoutControls();
  // The current sprite is stamped just when no session picture was restored, so a restored one
  // gets no extra stamp.
  if (!RestoreSessionPicture()) StampCurrentSprite();
  SyncToolbarChecks();
  FocusFileNameBox();
}

void ShutDown() {
  SaveSessionPicture();
  SetWindowProc(toolState.canvas, toolState.oldCanvasProc);
  ExchangeSettings(QStringLiteral("save"));
}

}  // namespace

DialogWindow* CreateMainWindow() {
  // Starts from default values, so that nothing of an earlier window, such as its control
  // pointers, carries over.
  toolState = ToolState{};
  auto* window = new DialogWindow(MainWindowCallback);
  window->setWindowTitle(QStringLiteral("Rotamark    v1.0"));
  window->setWindowIcon(LoadIconResource(QStringLiteral("logo")));
  window->move(300, 300);
  window->resize(400, 400);
  // Assigns the MainControls part of toolState alone; the other members keep the values just
  // reset.
  static_cast<MainControls&>(toolState) = CreateControls(window);
  StartCanvasSteps(window);
  return window;
}

void RunMainWindow() {
  DialogWindow* window = CreateMainWindow();
  // A logout, a closed terminal or Ctrl+C closes the window, so the run ends through its shut-down.
  CloseOnEndSignals(window);
  RunModalDialog(window);
}

LRESULT MainWindowCallback(HWND, unsigned message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: StartUp(); break;
    case WM_COMMAND: HandleCommand(wParam); break;
    case WM_NOTIFY: SupplyTooltipText(lParam); break;
    case WM_MOUSEWHEEL: HandleMouseWheel(wParam); break;
    case WM_SIZE:
      // A minimised window keeps its picture: the layout waits for the restore.
      if (wParam != SIZE_MINIMIZED) LayoutControls();
      break;
    case WM_DESTROY: ShutDown(); break;
    default: break;
  }
  return 0;
}

void LayoutControls() {
  const QSize client = toolState.dialog->size();
  toolState.canvas->setGeometry(0, kCanvasTop, client.width(), client.height());
  // The box starts at 80 and gives up 90 of the width, which leaves 10 pixels free on the right: a
  // width of 400 gives a box of 310 that ends at 390.
  toolState.pathBox->setGeometry(kBoxLeft, kRowTop, client.width() - 90, 20);
}

void DrawInstructions(DrawTarget& canvas) {
  FitToControl(canvas);
  for (const InstructionLine& line : kInstructionLines) {
    // Set afresh for each line, so it does not matter where PrintText() leaves the position.
    canvas.textPos = QPoint(10, line.y);
    PrintText(canvas, QString::fromLatin1(line.text));
  }
}
