/*
 * Splits the running program's path at its last '/' and decides from the folder half where the
 * user's files belong.
 */
#include "common/program_path.h"

#include "platform/module_path.h"
#include "platform/user_folders.h"

QString ProgramFolder() {
  const QString path = ModuleFileName();
  return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ProgramName() {
  const QString path = ModuleFileName();
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

bool KeepsFilesBesideProgram() {
  const QString folder = ProgramFolder();
  // The closing '/' keeps a folder such as "/optional/" from matching; either prefix rules the
  // folder out before ownership is asked.
  for (const char* prefix : {"/usr/", "/opt/"}) {
    if (folder.startsWith(QLatin1String(prefix))) return false;
  }
  return UserOwnsFolder(folder);
}
