/*
 * Checks where the user's base folders lie, how a folder path is made, and who owns a folder. The
 * base folder tests set HOME and the XDG variables through a scoped object, call the functions,
 * and get the former environment back when the object goes. Those functions must therefore read
 * the environment at each call, since a remembered answer would fail the next case. The other
 * tests work on real entries in a temporary folder and compare the returned reason or answer with
 * what is on disk.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <optional>

namespace {

// Sets an environment variable (or unsets it, for nullopt) for the life of the object.
class ScopedVariable {
 public:
  // The old value is read in the initializer list, before the body overwrites it. An unset
  // variable is saved as nullopt, because qgetenv alone gives the same empty bytes for unset and
  // empty. Only the name's pointer is kept, so the name must outlive the object.
  ScopedVariable(const char* name, std::optional<QByteArray> value)
      : name_(name), saved_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
    Set(value);
  }
  ~ScopedVariable() { Set(saved_); }
  // A copy would restore the variable a second time, possibly over a newer value.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const std::optional<QByteArray>& value) {
    if (value) {
      qputenv(name_, *value);
    } else {
      qunsetenv(name_);
    }
  }
  const char* name_;
  std::optional<QByteArray> saved_;
};

TEST(UserFolders, BaseFoldersFollowTheXdgRules) {
  struct Folder {
    const char* variable;
    QString (*folder)();
    const char* belowHome;
  };
  const Folder folders[] = {{"XDG_CONFIG_HOME", ConfigHomeFolder, "/home/me/.config"},
                            {"XDG_STATE_HOME", StateHomeFolder, "/home/me/.local/state"},
                            {"XDG_DATA_HOME", DataHomeFolder, "/home/me/.local/share"}};
  struct Case {
    const char* what;
    std::optional<QByteArray> value;
    const char* expected;  // null: the folder below the home
  };
  // Empty and relative values count as unset. With XDG_STATE_HOME as "mine/config", for example,
  // the answer is /home/me/.local/state, while "/srv/me//" gives /srv/me.
  const Case cases[] = {
      {"unset", std::nullopt, nullptr},
      {"empty", QByteArray(""), nullptr},
      {"relative", QByteArray("mine/config"), nullptr},
      {"absolute", QByteArray("/srv/me"), "/srv/me"},
      {"trailing slashes", QByteArray("/srv/me//"), "/srv/me"},
  };
  const ScopedVariable home("HOME", QByteArray("/home/me"));
  for (const Folder& f : folders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.variable) + " " + c.what);
      // This ends with each pass of the loop, so every case starts from the variable's original
      // state.
      const ScopedVariable variable(f.variable, c.value);
      EXPECT_EQ(f.folder().toStdString(), c.expected ? c.expected : f.belowHome);
    }
  }
}

TEST(UserFolders, WithoutHomeTheUsersOwnHomeFolderIsUsed) {
  const ScopedVariable home("HOME", std::nullopt);
  const ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
  // The home folder found without HOME differs between machines, so only the start and end of the
  // answer are checked.
  const QString folder = ConfigHomeFolder();
  EXPECT_TRUE(folder.startsWith(QLatin1Char('/'))) << folder.toStdString();
  EXPECT_TRUE(folder.endsWith(QStringLiteral("/.config"))) << folder.toStdString();
}

TEST(UserFolders, MakeFolderPathMakesParentsAndSaysWhyItFails) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString base = dir.path();
  QFile file(base + QStringLiteral("/file"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_EQ(::symlink("missing", QFile::encodeName(base + QStringLiteral("/dangling")).constData()), 0);
  struct Case {
    const char* path;
    const char* failureNames;  // null: made
  };
  // The order matters: the second case finds the folders the first one made. A failure names the
  // entry in the way, not the whole path asked for, so /file/sub reports /file. A link to nothing
  // blocks the path just as a file does.
  const Case cases[] = {
      {"/a/b/c", nullptr},
      {"/a/b/c", nullptr},  // already there
      {"/file/sub", "/file is not a folder"},
      {"/dangling/sub", "/dangling is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const QString path = base + QLatin1String(c.path);
    const QString failure = MakeFolderPath(path);
    if (!c.failureNames) {
      EXPECT_EQ(failure.toStdString(), "");
      EXPECT_TRUE(QDir(path).exists());
    } else {
      EXPECT_EQ(failure.toStdString(), (base + QLatin1String(c.failureNames)).toStdString());
    }
  }
  // A relative path is refused; the wording of the reason is left open.
  EXPECT_FALSE(MakeFolderPath(QStringLiteral("relative/folder")).isEmpty());
}

TEST(UserFolders, OwnerOfAFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_TRUE(UserOwnsFolder(dir.path()));
  EXPECT_FALSE(UserOwnsFolder(dir.path() + QStringLiteral("/missing")));
  // Only root can give a folder away, so root tests a changed owner and then takes the folder
  // back. Other users are tested on the root folder, which is expected to belong to someone else.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), 65534, 65534), 0);
    EXPECT_FALSE(UserOwnsFolder(dir.path()));
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), 0, 0), 0);
  } else {
    EXPECT_FALSE(UserOwnsFolder(QStringLiteral("/")));
  }
}

}  // namespace
