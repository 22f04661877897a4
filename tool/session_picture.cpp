/*
 * Carries the canvas picture from one run to the next through a file. DiscardStaleSessionPicture
 * has to run before RestoreSessionPicture, which draws whatever picture file it finds. Restoring
 * and saving both select the canvas as the target first, since the calls that follow name none.
 */
#include "tool/session_picture.h"

#include "canvas/canvas_engine.h"
#include "platform/dialog_window.h"
#include "platform/file_system.h"
#include "tool/ids.h"
#include "tool/settings.h"
#include "tool/tool_state.h"
#include "tool/user_files.h"

QString SessionPicturePath() { return SessionPictureFile(); }

void EnsurePictureFolder() { PrepareUserFileFolders(); }

void DiscardStaleSessionPicture() {
  if (!FileExists(SettingsFilePath()) && FileExists(SessionPicturePath())) DeleteFileAt(SessionPicturePath());
}

bool RestoreSessionPicture() {
  if (!FileExists(SessionPicturePath())) return false;
  // The layout has just given the canvas the client size, so the corners are the canvas's own.
  const QSize client = toolState.dialog->size();
  SelectTarget(toolState.dialog, ID_CANVAS, true);
  QString problem;
  // The corners are inclusive: a 630 by 400 client area ends at 629, 399.
  RenderImageFile(SessionPicturePath(), 0, 0, client.width() - 1, client.height() - 1, &problem);
  if (!problem.isEmpty()) {
    ReportFileProblem(QStringLiteral("cannot restore %1: %2").arg(SessionPicturePath(), problem));
  }
  return true;
}

void SaveSessionPicture() {
  SelectTarget(toolState.dialog, ID_CANVAS, true);
  SaveTargetBmp(SessionPicturePath());
}
