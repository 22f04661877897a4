// Writing and removing a set of files as one step, on real files in a temporary folder: what a
// whole step leaves, and that a step that fails anywhere leaves every earlier file as it was.
#include "sheet/file_set.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "platform/file_replace.h"
#include "tests/faults/fault_fixtures.h"

namespace {

class FileSetTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  QString Path(const QString& name) const { return folder_.filePath(name); }
  std::vector<FileToWrite> Files(const QStringList& names) const {
    std::vector<FileToWrite> files;
    for (const QString& name : names) files.push_back({Path(name), "new " + name.toUtf8()});
    return files;
  }
  QStringList Paths(const QStringList& names) const {
    QStringList paths;
    for (const QString& name : names) paths << Path(name);
    return paths;
  }
  // An earlier export of four frames: the sheet, its description and the frame files.
  void WriteEarlierExport() const {
    for (const char* name : {"out.png", "out.json", "out_00.png", "out_01.png", "out_02.png", "out_03.png"}) {
      WriteBytes(Path(QString::fromLatin1(name)), QByteArray("old ") + name);
    }
  }
  void ExpectEarlierExport() const {
    for (const char* name : {"out.png", "out.json", "out_00.png", "out_01.png", "out_02.png", "out_03.png"}) {
      EXPECT_EQ(ReadBytes(Path(QString::fromLatin1(name))), QByteArray("old ") + name) << name;
    }
    EXPECT_EQ(EntriesOf(folder_.path()),
              (QStringList{"out.json", "out.png", "out_00.png", "out_01.png", "out_02.png", "out_03.png"}));
  }

  QTemporaryDir folder_;
};

// A later, shorter export: the new files replace the old ones and the frames it no longer has go.
TEST_F(FileSetTest, WritesTheFilesAndRemovesTheOthers) {
  WriteEarlierExport();
  ASSERT_TRUE(QFile::link(Path("elsewhere.png"), Path("out_04.png")));  // a link of the user's, dangling
  EXPECT_EQ(WriteFileSet(Files({"out.png", "out.json", "out_00.png", "out_01.png"}),
                         Paths({"out_02.png", "out_03.png", "out_04.png", "out_05.png"})),
            QString());
  for (const char* name : {"out.png", "out.json", "out_00.png", "out_01.png"}) {
    EXPECT_EQ(ReadBytes(Path(QString::fromLatin1(name))), QByteArray("new ") + name);
  }
  EXPECT_EQ(EntriesOf(folder_.path()), (QStringList{"out.json", "out.png", "out_00.png", "out_01.png"}));
}

// A file written as it is made goes in place like the others; one whose writing fails half-way
// (the disk full after part of it) leaves the earlier export as it was and says why.
TEST_F(FileSetTest, AFileWrittenAsItIsMadeIsPartOfTheStep) {
  WriteEarlierExport();
  const auto writeThenFail = [](int fd) {
    if (::write(fd, "half", 4) != 4) return false;
    errno = ENOSPC;
    return false;
  };
  std::vector<FileToWrite> files = Files({"out.json", "out_00.png"});
  files.push_back({Path("out.png"), {}, writeThenFail});
  EXPECT_EQ(WriteFileSet(files), QStringLiteral("cannot write %1: %2").arg(Path("out.png"), QString::fromLocal8Bit(std::strerror(ENOSPC))));
  ExpectEarlierExport();

  files.back().write = [](int fd) { return ::write(fd, "made", 4) == 4; };
  EXPECT_EQ(WriteFileSet(files), QString());
  EXPECT_EQ(ReadBytes(Path("out.png")), QByteArray("made"));
  EXPECT_EQ(ReadBytes(Path("out.json")), QByteArray("new out.json"));
}

TEST_F(FileSetTest, ARemovalThatIsAFolderChangesNothing) {
  WriteEarlierExport();
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("out_09.png")));
  EXPECT_EQ(WriteFileSet(Files({"out.png"}), Paths({"out_03.png", "out_09.png"})),
            QStringLiteral("cannot remove %1: it is a folder").arg(Path("out_09.png")));
  ASSERT_TRUE(QDir(folder_.path()).rmdir(QStringLiteral("out_09.png")));
  ExpectEarlierExport();
}

struct StuckCase {
  const char* name;
  const char* stuck;  // the entry of the earlier export that cannot be replaced or removed
  bool removed;       // whether the step removes it rather than writing it
};

void PrintTo(const StuckCase& c, std::ostream* out) { *out << c.name; }

class StuckEntry : public FileSetTest, public testing::WithParamInterface<StuckCase> {};

// One entry cannot be changed once the new files are written (an immutable file stands for a file
// of another user in a shared folder): every file already put in place goes back to its old bytes.
TEST_P(StuckEntry, PutsEveryEarlierFileBack) {
  WriteEarlierExport();
  const QString stuck = Path(QString::fromLatin1(GetParam().stuck));
  std::vector<FileToWrite> files = Files({"out.png", "out.json", "out_00.png", "out_01.png"});
  QStringList removals = Paths({"out_03.png"});
  if (GetParam().removed) removals.prepend(Path("out_02.png"));
  if (!GetParam().removed) files.push_back({Path("out_02.png"), "new out_02.png"});
  QString problem;
  {
    const ImmutableEntry immutable(stuck);
    if (!immutable.held()) GTEST_SKIP() << "the immutable attribute cannot be set here";
    problem = WriteFileSet(files, removals);
  }
  EXPECT_TRUE(problem.startsWith(QStringLiteral("cannot %1 %2: ").arg(GetParam().removed ? "remove" : "write", stuck)))
      << problem.toStdString();
  ExpectEarlierExport();
}

INSTANTIATE_TEST_SUITE_P(Entries, StuckEntry,
                         testing::Values(StuckCase{"FirstWrite", "out.png", false},
                                         StuckCase{"MiddleWrite", "out_00.png", false},
                                         StuckCase{"LastWrite", "out_02.png", false},
                                         StuckCase{"FirstRemoval", "out_02.png", true},
                                         StuckCase{"LastRemoval", "out_03.png", true}),
                         [](const testing::TestParamInfo<StuckCase>& param) { return param.param.name; });

// The real case of the above: in a shared folder (sticky and open to all) the user writes a set
// whose last file is another user's, which the user may not replace.
TEST_F(FileSetTest, AnotherUsersFileInASharedFolderPutsEveryEarlierFileBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged user can act as two users";
  WriteEarlierExport();
  ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 01777), 0);
  for (const QString& name : EntriesOf(folder_.path())) {
    if (name != QLatin1String("out_02.png")) {
      ASSERT_EQ(::chown(QFile::encodeName(Path(name)).constData(), kOtherUser, kOtherUser), 0);
    }
  }
  const std::vector<FileToWrite> files = Files({"out.png", "out.json", "out_00.png", "out_01.png", "out_02.png"});
  const QString expected = QStringLiteral("cannot write %1: ").arg(Path("out_02.png"));
  const int status = InChildProcess([&] {
    if (::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 || ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
      return 2;
    }
    const QString problem = WriteFileSet(files, Paths({"out_03.png"}));
    std::fprintf(stderr, "%s\n", qPrintable(problem));
    return problem.startsWith(expected) ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  ExpectEarlierExport();
}

struct LongNameCase {
  const char* name;
  QString (*write)(const QString& path, const QByteArray& bytes);
  int bytes;  // of the file's name, without its folder
};

void PrintTo(const LongNameCase& c, std::ostream* out) { *out << c.name; }

QString WriteThroughSet(const QString& path, const QByteArray& bytes) { return WriteFileSet({{path, bytes}}); }

class LongName : public FileSetTest, public testing::WithParamInterface<LongNameCase> {};

// Every name the file system takes can be written, new or over an old file, whatever the length of
// the temporary name beside it; a longer one fails with the file system's reason and leaves nothing.
TEST_P(LongName, IsWrittenWhenTheFileSystemTakesIt) {
  const QString name = QString(GetParam().bytes - 4, u'n') + QStringLiteral(".png");
  const QString path = Path(name);
  if (GetParam().bytes > 255) {
    EXPECT_TRUE(GetParam().write(path, "new").endsWith(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))));
    EXPECT_EQ(EntriesOf(folder_.path()), QStringList());
    return;
  }
  EXPECT_EQ(GetParam().write(path, "new"), QString());
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(GetParam().write(path, "newer"), QString());
  EXPECT_EQ(ReadBytes(path), "newer");
  EXPECT_EQ(EntriesOf(folder_.path()), QStringList{name});
}

INSTANTIATE_TEST_SUITE_P(Writers, LongName,
                         testing::Values(LongNameCase{"Replace242", ReplaceFileContents, 242},
                                         LongNameCase{"Replace249", ReplaceFileContents, 249},
                                         LongNameCase{"Replace255", ReplaceFileContents, 255},
                                         LongNameCase{"Replace256", ReplaceFileContents, 256},
                                         LongNameCase{"Set242", WriteThroughSet, 242},
                                         LongNameCase{"Set249", WriteThroughSet, 249},
                                         LongNameCase{"Set255", WriteThroughSet, 255},
                                         LongNameCase{"Set256", WriteThroughSet, 256}),
                         [](const testing::TestParamInfo<LongNameCase>& param) { return param.param.name; });

struct RaceCase {
  const char* name;
  QString (*first)(const QString& path, const QByteArray& bytes);
  QString (*second)(const QString& path, const QByteArray& bytes);
};

void PrintTo(const RaceCase& c, std::ostream* out) { *out << c.name; }

class TwoWritersAtOnce : public FileSetTest, public testing::WithParamInterface<RaceCase> {};

// Two processes write the same file over and over at once. The clean-up of what interrupted writes
// left, which each of them does first, never takes away the other's temporary file, so every
// write succeeds; and nothing is left beside the file. On a memory file system where there is
// one, so that the loop is quick and the two meet often.
TEST_P(TwoWritersAtOnce, EveryWriteSucceeds) {
  constexpr int kWrites = 20000;
  const Watchdog watchdog(120);
  const TinyDisk disk(folder_.path(), 1 << 20);
  const QString path = Path(QStringLiteral("session.bmp"));
  const auto loop = [&path](QString (*write)(const QString&, const QByteArray&)) {
    return [&path, write] {
      int failures = 0;
      for (int k = 0; k < kWrites; ++k) {
        const QString problem = write(path, QByteArray::number(k));
        if (!problem.isEmpty() && failures++ == 0) std::fprintf(stderr, "%s\n", qPrintable(problem));
      }
      return std::min(failures, 255);
    };
  };
  const int first = StartChildProcess(loop(GetParam().first));
  const int second = StartChildProcess(loop(GetParam().second));
  EXPECT_EQ(WaitForChildProcess(first), 0);
  EXPECT_EQ(WaitForChildProcess(second), 0);
  EXPECT_EQ(EntriesOf(folder_.path()), QStringList{"session.bmp"});
}

INSTANTIATE_TEST_SUITE_P(Writers, TwoWritersAtOnce,
                         testing::Values(RaceCase{"Replacements", ReplaceFileContents, ReplaceFileContents},
                                         RaceCase{"ReplacementAndSet", ReplaceFileContents, WriteThroughSet},
                                         RaceCase{"Sets", WriteThroughSet, WriteThroughSet}),
                         [](const testing::TestParamInfo<RaceCase>& param) { return param.param.name; });

struct PlantedCase {
  const char* name;
  QString (*write)(const QString& path, const QByteArray& bytes);
  // Puts the entry at `path` in the folder (sticky and open to all, as a shared folder is);
  // false when this user cannot make it.
  bool (*plant)(const QString& folder, const QString& path);
  const char* reason;
};

void PrintTo(const PlantedCase& c, std::ostream* out) { *out << c.name; }

QString SetReason(const QString& path, const QByteArray& bytes) {
  const QString problem = WriteThroughSet(path, bytes);
  return problem.startsWith(QStringLiteral("cannot write %1: ").arg(path)) ? problem.section(QStringLiteral(": "), -1)
                                                                           : problem;
}

bool LinkOfAnotherUser(const QString& folder, const QString& path) {
  return PlantLinkOfAnotherUser(folder + QStringLiteral("/notes.txt"), path);
}
bool DanglingLinkOfAnotherUser(const QString& folder, const QString& path) {
  return PlantLinkOfAnotherUser(folder + QStringLiteral("/new.txt"), path);
}
bool OwnLinkToALinkOfAnotherUser(const QString& folder, const QString& path) {
  return LinkOfAnotherUser(folder, folder + QStringLiteral("/theirs")) && QFile::link(QStringLiteral("theirs"), path);
}
bool Fifo(const QString&, const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }
bool OwnLinkToAFifo(const QString& folder, const QString& path) {
  return Fifo(folder, folder + QStringLiteral("/pipe")) && QFile::link(QStringLiteral("pipe"), path);
}
bool DeviceNode(const QString&, const QString& path) {
  return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // as /dev/null
}

class PlantedEntry : public FileSetTest, public testing::WithParamInterface<PlantedCase> {};

// What another user planted where a file is written, or what is no regular file, is refused with
// the reason, and left as it was, as is every file it could lead to.
TEST_P(PlantedEntry, IsRefusedAndLeftAlone) {
  const PlantedCase& c = GetParam();
  ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 01777), 0);
  WriteBytes(Path("notes.txt"), "the user's notes");
  const QString path = Path(QStringLiteral("session.bmp"));
  if (!c.plant(folder_.path(), path)) GTEST_SKIP() << "this user cannot make the entry";
  const QStringList entries = EntriesOf(folder_.path());
  struct stat before {};
  ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);

  EXPECT_EQ(c.write(path, "BM new picture"), QString::fromLatin1(c.reason));
  struct stat after {};
  ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(ReadBytes(Path("notes.txt")), "the user's notes");
  EXPECT_EQ(EntriesOf(folder_.path()), entries);
}

constexpr char kOthersLink[] = "it is a link of another user";
constexpr char kNotRegular[] = "it is not a regular file";

INSTANTIATE_TEST_SUITE_P(
    Entries, PlantedEntry,
    testing::Values(
        PlantedCase{"ReplaceThroughLinkOfAnotherUser", ReplaceFileContents, LinkOfAnotherUser, kOthersLink},
        PlantedCase{"SetThroughLinkOfAnotherUser", SetReason, LinkOfAnotherUser, kOthersLink},
        PlantedCase{"ReplaceThroughDanglingLink", ReplaceFileContents, DanglingLinkOfAnotherUser, kOthersLink},
        PlantedCase{"SetThroughDanglingLink", SetReason, DanglingLinkOfAnotherUser, kOthersLink},
        PlantedCase{"ReplaceThroughOwnLinkToTheirs", ReplaceFileContents, OwnLinkToALinkOfAnotherUser, kOthersLink},
        PlantedCase{"SetThroughOwnLinkToTheirs", SetReason, OwnLinkToALinkOfAnotherUser, kOthersLink},
        PlantedCase{"ReplaceFifo", ReplaceFileContents, Fifo, kNotRegular},
        PlantedCase{"SetFifo", SetReason, Fifo, kNotRegular},
        PlantedCase{"ReplaceThroughOwnLinkToAFifo", ReplaceFileContents, OwnLinkToAFifo, kNotRegular},
        PlantedCase{"SetThroughOwnLinkToAFifo", SetReason, OwnLinkToAFifo, kNotRegular},
        PlantedCase{"ReplaceDevice", ReplaceFileContents, DeviceNode, kNotRegular},
        PlantedCase{"SetDevice", SetReason, DeviceNode, kNotRegular}),
    [](const testing::TestParamInfo<PlantedCase>& param) { return param.param.name; });

}  // namespace
