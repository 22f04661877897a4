// Replacing a file's contents on real files in a temporary folder: the safe replacement, the
// rewrite in place where the folder takes no new file, and the removal of what interrupted saves
// left.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/file_replace.h"
#include "tests/faults/fault_fixtures.h"

namespace {

class FileReplace : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  QString Path(const QString& name) const { return folder.filePath(name); }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  QByteArray Read(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  }
  QStringList Entries() const {
    return QDir(folder.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir folder;
};

TEST_F(FileReplace, ReplacesAndKeepsThePermissions) {
  Write("session.bmp", "old bytes, longer than the new ones");
  ASSERT_EQ(::chmod(QFile::encodeName(Path("session.bmp")).constData(), 0640), 0);
  EXPECT_EQ(ReplaceFileContents(Path("session.bmp"), "new"), QString());
  EXPECT_EQ(Read("session.bmp"), "new");
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(Path("session.bmp")).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), QStringList{"session.bmp"});
}

TEST_F(FileReplace, WritesThroughALinkToTheFileItLeadsTo) {
  Write("real.ini", "old");
  ASSERT_TRUE(QFile::link(Path("real.ini"), Path("rotamark.ini")));
  EXPECT_EQ(ReplaceFileContents(Path("rotamark.ini"), "new"), QString());
  EXPECT_TRUE(QFileInfo(Path("rotamark.ini")).isSymLink());
  EXPECT_EQ(Read("real.ini"), "new");
}

struct InPlaceCase {
  const char* name;
  bool withoutFallocate;  // as on NFSv3 and other file systems that answer EOPNOTSUPP
};

void PrintTo(const InPlaceCase& c, std::ostream* out) { *out << c.name; }

class InPlace : public FileReplace, public testing::WithParamInterface<InPlaceCase> {
 protected:
  // Runs the saves in a child process, which may lose fallocate for good; true when each gave the
  // outcome expected (a failure with a reason where `fails`).
  bool SaveInChild(const std::vector<std::pair<QString, QByteArray>>& saves, bool fails = false) const {
    const bool withoutFallocate = GetParam().withoutFallocate;
    return InChildProcess([&] {
             if (withoutFallocate && !DenyFallocate()) return 2;
             for (const auto& [name, bytes] : saves) {
               const QString problem = ReplaceFileContents(Path(name), bytes);
               if (problem.isEmpty() == fails) {
                 std::fprintf(stderr, "%s: \"%s\"\n", qPrintable(name), qPrintable(problem));
                 return 1;
               }
             }
             return 0;
           }) == 0;
  }
};

// A folder that takes no new file: an existing file that may be written is rewritten in place,
// longer or shorter than before; a missing file cannot be made.
TEST_P(InPlace, FolderThatTakesNoNewFileRewritesTheFileInPlace) {
  Write("longer.ini", "12345");
  Write("shorter.ini", "a much longer old text");
  const ProtectedFolder guard(folder.path());
  if (!guard.isProtected())
    GTEST_SKIP() << "this user can write into any folder and cannot set the immutable attribute";
  EXPECT_TRUE(SaveInChild({{"longer.ini", "1234567890"}, {"shorter.ini", "short"}}));
  EXPECT_TRUE(SaveInChild({{"missing.ini", "new"}}, true));
  EXPECT_EQ(Read("longer.ini"), "1234567890");
  EXPECT_EQ(Read("shorter.ini"), "short");
  EXPECT_EQ(Entries(), (QStringList{"longer.ini", "shorter.ini"}));
}

// The same on a disk that is full: the longer text finds no room, and the old file stays whole.
TEST_P(InPlace, FullDiskLeavesTheOldFileWhole) {
  const TinyDisk disk(folder.path(), 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system: " << disk.error().toStdString();
  const QByteArray old(3000, 'o');
  Write("rotamark.ini", old);
  ASSERT_GT(FillDisk(Path("filler")), 0);
  const ProtectedFolder guard(folder.path());
  if (!guard.isProtected())
    GTEST_SKIP() << "this user can write into any folder and cannot set the immutable attribute";
  EXPECT_TRUE(SaveInChild({{"rotamark.ini", QByteArray(64 * 1024, 'n')}}, true));
  EXPECT_EQ(Read("rotamark.ini"), old);
  EXPECT_EQ(Entries(), (QStringList{"filler", "rotamark.ini"}));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, InPlace,
                         testing::Values(InPlaceCase{"WithFallocate", false}, InPlaceCase{"WithoutFallocate", true}),
                         [](const testing::TestParamInfo<InPlaceCase>& param) { return param.param.name; });

// Only the temporary files of interrupted writes go: an entry of exactly the temporary files' name
// form (or the older form, named after the same file) that is a regular file and that no running
// write holds locked. Kept copies of old files are never removed.
TEST_F(FileReplace, RemovesOnlyWhatInterruptedSavesOfTheSameFileLeft) {
  Write("session.bmp", "old");
  Write(".rotamark-saving-Ab3dE9xY0q", QByteArray(4096, 'x'));  // an interrupted write of any file
  Write(".rotamark-saving-short", "not of the name form");
  Write(".rotamark-saving-held0held0", "a write still running");
  Write(".rotamark-kept-Ab3dE9xY0q", "an old file kept aside by a write that was cut short");
  Write("session.bmp.saving.Ab3dE9", QByteArray(4096, 'x'));  // an interrupted save
  Write("session.bmp.saving.zzzzzz", "another");              // and an older one
  Write("session.bmp.saving.held01", "a save still running");
  Write("session.bmp.saving.toolong", "not of the name form");
  Write("session.bmp.saving.", "nor this");
  Write("session.bmp.old", "the user's copy");
  Write("world.png.saving.Ab3dE9", "another file's save");
  ASSERT_TRUE(QDir(folder.path()).mkdir("session.bmp.saving.folder"));
  ASSERT_TRUE(QFile::link(Path("session.bmp.old"), Path("session.bmp.saving.link01")));
  std::vector<int> held;
  for (const char* name : {"session.bmp.saving.held01", ".rotamark-saving-held0held0"}) {
    held.push_back(::open(QFile::encodeName(Path(name)).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(held.back(), 0);
    ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
  }

  EXPECT_EQ(ReplaceFileContents(Path("session.bmp"), "new"), QString());
  for (const int fd : held) ::close(fd);
  EXPECT_EQ(Read("session.bmp"), "new");
  EXPECT_EQ(
      Entries(),
      (QStringList{".rotamark-kept-Ab3dE9xY0q", ".rotamark-saving-held0held0", ".rotamark-saving-short", "session.bmp",
                   "session.bmp.old", "session.bmp.saving.", "session.bmp.saving.folder", "session.bmp.saving.held01",
                   "session.bmp.saving.link01", "session.bmp.saving.toolong", "world.png.saving.Ab3dE9"}));
  EXPECT_EQ(Read("session.bmp.old"), "the user's copy");
}

TEST_F(FileReplace, FailedSaveLeavesTheOldFileAndNothingBesideIt) {
  Write("rotamark.ini", "old");
  EXPECT_NE(ReplaceFileContents(Path("missing/rotamark.ini"), "new"), QString());
  EXPECT_NE(ReplaceFileContents(QString(), "new"), QString());
  EXPECT_EQ(Read("rotamark.ini"), "old");
  EXPECT_EQ(Entries(), QStringList{"rotamark.ini"});
}

}  // namespace
