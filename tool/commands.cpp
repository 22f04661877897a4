#include "tool/commands.h"

#include <QLineEdit>
#include <QPointer>
#include <iterator>

#include "canvas/canvas_engine.h"
#include "common/program_path.h"
#include "platform/color_dialog.h"
#include "platform/dialog_window.h"
#include "platform/file_dialog.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "tool/canvas_steps.h"
#include "tool/export_dialog.h"
#include "tool/ids.h"
#include "tool/main_window.h"
#include "tool/picture_export.h"
#include "tool/tool_state.h"
#include "tool/toolbar.h"

#ifndef ROTAMARK_HELP_URL
#error "ROTAMARK_HELP_URL names the online help address; the build defines it (empty for the local guide)"
#endif

namespace {

// Where the dialogs open, from the main window's outer top-left corner.
constexpr QPoint kFileDialogOffset{100, 100};
constexpr QPoint kColorDialogOffset{200, 200};

QString HelpAddress() {
  const QString online = QStringLiteral(ROTAMARK_HELP_URL);
  return online.isEmpty() ? ProgramFolder() + QStringLiteral("rotamark-guide.html") : online;
}

// Opens the help page; a desktop with no way to open it is told so instead of nothing happening.
void OpenHelp() {
  const QString address = HelpAddress();
  if (ShellOpen(toolState.dialog, address)) return;
  const QString text = QStringLiteral("The help page could not be opened:\n%1\nNo program to open it was found.");
  MessageBoxW(toolState.dialog, text.arg(address), QStringLiteral("Help"), MB_OK | MB_ICONINFORMATION);
}

void ClearCanvas() { ClearTarget(kDefaultColor, 0); }

// Stamps the current sprite again and hands the keyboard back to the file-name box.
void RestampAndFocus() {
  StampCurrentSprite();
  FocusFileNameBox();
}

void ResetAngle() {
  toolState.angle = 0;
  SetAngleLabelText(QStringLiteral("Angle:  0"));
}

// The toolbar is never edited in place: a new zoom caption or swatch means a new toolbar.
void RebuildToolbar() {
  DestroyToolbar();
  BuildToolbar();
  SyncToolbarChecks();
}

void RebuildToolbarWithImages() {
  BuildToolbarImages();
  RebuildToolbar();
}

// Asks before a command erases the canvas. The box has no owner, so the main window keeps taking
// clicks and commands meanwhile; the command goes on with whatever state it then finds, unless the
// main window is gone.
bool ConfirmErase() {
  const QPointer<DialogWindow> window = toolState.dialog;
  const int answer =
      MessageBoxW(nullptr, QStringLiteral("Are you sure? This will erase all but the most recent sprite!"),
                  QStringLiteral("Set Background Color"), MB_OKCANCEL | MB_ICONQUESTION);
  return answer != IDCANCEL && window;
}

int NextZoom(int zoomPercent) {
  constexpr int kCycle[] = {25, 50, 100, 200, 400};
  for (std::size_t step = 0; step < std::size(kCycle); ++step) {
    if (kCycle[step] == zoomPercent) return kCycle[(step + 1) % std::size(kCycle)];
  }
  return zoomPercent;  // a zoom from outside the cycle stays as it is
}

void ClearCanvasAndForgetLastStamp() {
  ClearCanvas();
  RefreshCanvas();
  toolState.lastStampRect = {};
}

void StampLastOnly() {
  ClearCanvas();
  RestampAndFocus();
}

void RestampUnturned() {
  ResetAngle();
  if (toolState.autoClear) ClearCanvas();
  RestampAndFocus();
}

void ChooseTransparentColor() {
  toolState.transparentColor = PickColor(toolState.transparentColor);
  RebuildToolbarWithImages();
}

void ChooseBackgroundColor() {
  if (!ConfirmErase()) return;
  toolState.backgroundColor = PickColor(toolState.backgroundColor);
  SetTargetColors(0, static_cast<int>(toolState.backgroundColor));
  ClearCanvas();
  RestampAndFocus();
  RefreshCanvas();
  RebuildToolbarWithImages();
}

void ToggleAutoClear() {
  toolState.autoClear ^= 1;
  if (!toolState.autoClear) return;
  ClearCanvas();
  RestampAndFocus();
}

void ToggleOutlines() {
  if (!ConfirmErase()) return;
  ClearCanvas();
  toolState.showOutlines ^= 1;
  RestampAndFocus();
}

void StepZoom() {
  toolState.zoomPercent = NextZoom(toolState.zoomPercent);
  RebuildToolbar();
}

void DrawLocalHelp() {
  DrawInstructions();
  RefreshCanvas();
}

}  // namespace

void HandleCommand(WPARAM wParam) {
  // Whatever a command changes on the canvas is one step; one that changes nothing is none.
  const CanvasStep step;
  switch (LOWORD(wParam)) {
    case ID_SELECT: ChooseSpriteImage(); break;
    case ID_CLEAR: ClearCanvasAndForgetLastStamp(); break;
    case ID_LASTONLY: StampLastOnly(); break;
    case ID_THETA: ResetAngle(); break;
    case ID_SPRITE: RestampUnturned(); break;
    case ID_TCOLOR: ChooseTransparentColor(); break;
    case ID_BGCOLOR: ChooseBackgroundColor(); break;
    case ID_CENTERED: toolState.centered ^= 1; break;
    case ID_AUTOCLEAR: ToggleAutoClear(); break;
    case ID_OUTLINES: ToggleOutlines(); break;
    case ID_ZOOM: StepZoom(); break;
    case ID_HELP: OpenHelp(); break;
    case ID_LOCALHELP: DrawLocalHelp(); break;
    case ID_UNDO: UndoCanvasStep(); break;
    case ID_REDO: RedoCanvasStep(); break;
    case ID_SAVEPICTURE: SavePictureAs(); break;
    case ID_COPYPICTURE: CopyPicture(); break;
    case ID_EXPORTROTATIONS: OpenExportRotationsDialog(); break;
    default: break;
  }
}

void ChooseSpriteImage() {
  const QString path = toolState.spritePath;
  const QString initialFolder =
      FileExists(path) ? path.left(path.lastIndexOf(QLatin1Char('/')) + 1) : ProgramFolder() + QStringLiteral("images");
  const QString chosen = GetOpenFileName(toolState.dialog, QStringLiteral("Image Files (*.bmp *.jpg *.gif *.png)"),
                                         initialFolder, path, kFileDialogOffset);
  if (chosen.isEmpty()) return;
  StoreSpritePath(chosen);
  if (toolState.pathBox) toolState.pathBox->setText(toolState.spritePath);
}

COLORREF PickColor(COLORREF color) {
  COLORREF chosen = color & 0x00FFFFFFu;
  return ChooseColor(toolState.dialog, chosen, toolState.customColors, kColorDialogOffset) ? chosen : color;
}
