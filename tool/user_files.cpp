/*
 * Chooses between two homes for the settings and the session picture: beside the program, or in
 * the XDG folders. PrepareUserFileFolders makes the folders for the chosen home and, in the XDG
 * case, then brings over files from the older data folder. The path functions store nothing and
 * ask KeepsFilesBesideProgram on each call, so making folders and moving files agree on the
 * targets.
 */
#include "tool/user_files.h"

#include <QDir>
#include <QFile>

#include <cstdio>

#include "common/program_path.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/user_folders.h"
#include "tool/settings.h"

namespace {

const QString kOwnFolder = QStringLiteral("/rotamark/");
const QString kSessionPicture = QStringLiteral("sprites/session.bmp");
const QString kDefaultSprite = QStringLiteral("sprites/world.png");
// What an earlier version copied into its own program folder, beside the user's files.
const char* const kOldProgramCopies[] = {"rotamark", "spinmark", "rotamark-guide.html", "sprites/world.png"};

void Report(const QString& text) {
  std::fputs(qPrintable(QStringLiteral("rotamark: ") + text + QLatin1Char('\n')), stderr);
  MessageBoxW(nullptr, text, QStringLiteral("Rotamark"), MB_OK | MB_ICONWARNING);
}

bool MakeFolder(const QString& folder, const QString& purpose) {
  const QString failure = MakeFolderPath(folder);
  if (failure.isEmpty()) return true;
  Report(QStringLiteral("The folder for %1 cannot be made (%2), so it will not be kept.").arg(purpose, failure));
  return false;
}

// Moves `from` to `to` when `from` is there and `to` is not; a file that cannot be moved stays.
bool MoveIfNew(const QString& from, const QString& to) {
  // An existing target wins, so a later run does not replace newer settings or a newer picture
  // with old ones.
  if (!FileExists(from) || FileExists(to)) return false;
  if (QFile::rename(from, to)) return true;
  Report(QStringLiteral("%1 cannot be moved to %2, so this run does not use it.").arg(from, to));
  return false;
}

void MoveOldLayout() {
  const QString old = DataHomeFolder() + kOwnFolder;
  // If the program itself runs from the old folder, the deletions below would remove its own
  // files.
  if (QDir::cleanPath(old) == QDir::cleanPath(ProgramFolder())) return;
  if (MoveIfNew(old + ProgramName() + QStringLiteral(".ini"), SettingsFilePath())) {
    // The settings named the copy of the default sprite, which goes below.
    ReplaceSpritePath(old + kDefaultSprite, ProgramFolder() + kDefaultSprite);
  }
  MoveIfNew(old + kSessionPicture, SessionPictureFile());
  for (const char* copy : kOldProgramCopies) {
    if (FileExists(old + QLatin1String(copy))) DeleteFileAt(old + QLatin1String(copy));
  }
  // rmdir takes only an empty folder, so other files the user put there stay; "sprites" goes first
  // because its parent is not empty while it exists.
  QDir().rmdir(old + QStringLiteral("sprites"));
  QDir().rmdir(old);
}

QString StateFolder() { return StateHomeFolder() + kOwnFolder; }

}  // namespace

QString SettingsFolder() { return KeepsFilesBesideProgram() ? ProgramFolder() : ConfigHomeFolder() + kOwnFolder; }

QString SessionPictureFile() { return KeepsFilesBesideProgram() ? kSessionPicture : StateFolder() + kSessionPicture; }

void PrepareUserFileFolders() {
  if (KeepsFilesBesideProgram()) {
    const QString folder = ProgramFolder() + QStringLiteral("sprites");
    if (!FolderExists(folder)) CreateFolder(folder);
    return;
  }
  const bool settingsFolder = MakeFolder(SettingsFolder(), QStringLiteral("the settings"));
  const bool pictureFolder = MakeFolder(StateFolder() + QStringLiteral("sprites"), QStringLiteral("the canvas picture"));
  // Both folders are tried before this test, so each failure is reported; unless both exist,
  // nothing old is moved or deleted.
  if (settingsFolder && pictureFolder) MoveOldLayout();
}
