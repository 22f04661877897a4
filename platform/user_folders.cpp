/*
 * Finds the user's base folders from the environment, checks folder ownership and creates folder
 * paths. The three lookups share one path: an absolute variable wins, otherwise a fixed folder
 * below the home folder is used. None of them creates the folder it names; MakeFolderPath does
 * that.
 */
#include "platform/user_folders.h"

#include <QStringList>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_name_text.h"

namespace {

QString HomeFolder() {
  const QString home = FileNameText(qgetenv("HOME"));
  // An unset, empty or relative HOME falls through to the password database entry of the effective
  // user.
  if (home.startsWith(QLatin1Char('/'))) return home;
  const passwd* entry = ::getpwuid(::geteuid());
  return entry && entry->pw_dir ? FileNameText(entry->pw_dir) : QString();
}

// The size check keeps a bare "/" from being trimmed to nothing.
QString WithoutTrailingSlashes(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

// A relative value is to be ignored, as an unset one.
QString BaseFolder(const char* variable, const char* belowHome) {
  const QString value = FileNameText(qgetenv(variable));
  if (value.startsWith(QLatin1Char('/'))) return WithoutTrailingSlashes(value);
  return WithoutTrailingSlashes(HomeFolder() + QLatin1Char('/') + QLatin1String(belowHome));
}

}  // namespace

QString ConfigHomeFolder() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }
QString StateHomeFolder() { return BaseFolder("XDG_STATE_HOME", ".local/state"); }
QString DataHomeFolder() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

bool UserOwnsFolder(const QString& path) {
  struct stat info {};
  // A path that cannot be looked up counts as not owned.
  return ::stat(NativeFileName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid();
}

QString MakeFolderPath(const QString& path) {
  if (!path.startsWith(QLatin1Char('/'))) return QStringLiteral("%1 is not an absolute path").arg(path);
  QString made;
  // Empty parts are skipped, so "/a//b/" makes "/a" and then "/a/b", while "/" alone makes nothing
  // and succeeds.
  for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    made += QLatin1Char('/') + part;
    const QByteArray native = NativeFileName(made);
    // EEXIST also comes back for a plain file, so the stat below decides; it follows links, so a
    // link to a folder passes.
    if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) {
      struct stat info {};
      if (::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
      return QStringLiteral("%1 is not a folder").arg(made);
    }
    return QStringLiteral("%1: %2").arg(made, QString::fromLocal8Bit(std::strerror(errno)));
  }
  return {};
}
