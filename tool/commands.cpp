#include "tool/commands.h"

#include <QLineEdit>
#include <QPointer>
#include <iterator>

#include "canvas/canvas_engine.h"
#include "canvas/draw_target.h"
#include "common/program_path.h"
#include "platform/color_dialog.h"
#include "platform/dialog_window.h"
#include "platform/file_dialog.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "tool/canvas_steps.h"
#include "tool/command_table.h"
#include "tool/dialog_offsets.h"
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

// The main window's canvas, looked up when a command draws: a dialog or box the command waited in
// may have changed the windows meanwhile. The commands draw on it whichever target is current.
DrawTarget* Canvas() { return CanvasTarget(toolState.dialog, ID_CANVAS); }

void ClearCanvas() {
  if (DrawTarget* canvas = Canvas()) ClearTarget(*canvas, TargetBackground{});
}

void RefreshTheCanvas() {
  if (DrawTarget* canvas = Canvas()) RefreshCanvas(*canvas);
}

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
  RefreshTheCanvas();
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
  if (DrawTarget* canvas = Canvas()) SetTargetColors(*canvas, COLORREF{0}, toolState.backgroundColor);
  ClearCanvas();
  RestampAndFocus();
  RefreshTheCanvas();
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

void ToggleCentered() { toolState.centered ^= 1; }

void StepZoom() {
  toolState.zoomPercent = NextZoom(toolState.zoomPercent);
  RebuildToolbar();
}

void DrawLocalHelp() {
  if (DrawTarget* canvas = Canvas()) {
    DrawInstructions(*canvas);
    RefreshCanvas(*canvas);
  }
}

constexpr std::uint8_t kCtrl = FVIRTKEY | FCONTROL;
constexpr std::uint8_t kCtrlShift = kCtrl | FSHIFT;
constexpr std::uint8_t kAlt = FVIRTKEY | FALT;
constexpr KeyTable kAccel = KeyTable::kAccelerators;
constexpr KeyTable kWork = KeyTable::kWorkKeys;
constexpr KeyTable kNoKeys = KeyTable::kNone;

// clang-format off
constexpr Command kCommands[] = {
    // id, caption, tooltip, image number, checkable, key table, keys, in the canvas menu, can act, runs
    {ID_HELP, "Help", u"Online Help (Ctrl-H for local Help)", 6, false, kAccel, {{FVIRTKEY, VK_F1}}, false, nullptr, OpenHelp},
    {ID_AUTOCLEAR, "AutoClear", u"Clear screen before each sprite", 5, true, kAccel, {{kCtrl, 'A'}}, false, nullptr, ToggleAutoClear},
    {ID_BGCOLOR, "BG-Color", u"Set display background color", 12, false, kAccel, {{kCtrl, 'B'}}, false, nullptr, ChooseBackgroundColor},
    {ID_LOCALHELP, nullptr, {}, 0, false, kAccel, {{kCtrl, 'H'}}, false, nullptr, DrawLocalHelp},
    {ID_CLEAR, "Clear", u"Remove all sprites", 2, false, kAccel, {{kCtrl, 'N'}}, false, nullptr, ClearCanvasAndForgetLastStamp},
    {ID_SELECT, "Select", u"Select new sprite image", 1, false, kAccel, {{kCtrl, 'O'}}, false, nullptr, ChooseSpriteImage},
    {ID_TCOLOR, "T-Color", u"Set sprite transparent color\"", 11, false, kAccel, {{kCtrl, 'T'}}, false, nullptr, ChooseTransparentColor},
    {ID_THETA, "Theta", u"Set rotation angle to zero (for next sprite)", 3, false, kAccel, {{kCtrl, 'Z'}}, false, nullptr, ResetAngle},
    {ID_OUTLINES, "Outlines", u"Show image outline/center", 9, true, kAccel, {{kCtrl, 'S'}}, false, nullptr, ToggleOutlines},
    {ID_LASTONLY, "Last Only", u"Remove all but the last sprite", 8, false, kNoKeys, {}, false, nullptr, StampLastOnly},
    {ID_SPRITE, "Sprite", u"Set last sprite rotation to zero", 3, false, kNoKeys, {}, false, nullptr, RestampUnturned},
    {ID_ZOOM, nullptr, u"Cycles through zoom settings (25%-400%)", 10, false, kNoKeys, {}, false, nullptr, StepZoom},
    {ID_CENTERED, "Centered", u"Center sprite at cursor", 4, true, kNoKeys, {}, false, nullptr, ToggleCentered},
    {ID_UNDO, "Undo", {}, 0, false, kWork, {{kAlt, VK_BACK}}, true, CanUndo, UndoCanvasStep},
    {ID_REDO, "Redo", {}, 0, false, kWork, {{kCtrlShift, 'Z'}, {kCtrl, 'Y'}, {kAlt | FSHIFT, VK_BACK}}, true, CanRedo, RedoCanvasStep},
    {ID_SAVEPICTURE, "Save Picture As...", {}, 0, false, kWork, {{kCtrlShift, 'S'}}, true, CanExportPicture, SavePictureAs},
    {ID_COPYPICTURE, "Copy Picture", {}, 0, false, kWork, {{kCtrlShift, 'C'}}, true, CanExportPicture, CopyPicture},
    {ID_EXPORTROTATIONS, "Export Rotations...", {}, 0, false, kWork, {{kCtrlShift, 'E'}}, true, CanExportRotations, OpenExportRotationsDialog},
};
// clang-format on

}  // namespace

std::span<const Command> Commands() { return kCommands; }


void HandleCommand(WPARAM wParam) {
  // Whatever a command changes on the canvas is one step; one that changes nothing is none.
  const CanvasStep step;
  if (const Command* command = FindCommand(LOWORD(wParam))) command->run();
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
