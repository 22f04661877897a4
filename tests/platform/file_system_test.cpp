// File and folder tests on real entries of every kind in a temporary folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/file_name_text.h"
#include "platform/file_system.h"
#include "tests/support/removed_at_end.h"

namespace {

// The fixture fills a fresh temporary folder before each test with one entry of every kind the
// checks tell apart: plain files, names with odd characters, a folder, a FIFO, and links to a
// file, to a folder, to nothing and to themselves. Tests may delete entries freely, since the next
// test gets its own set.
class FileSystem : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"file.txt", "a?b", "a*b", "c:"}) Touch(name);
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));
    ASSERT_EQ(mkfifo(Native("fifo"), 0600), 0);
    // The link targets are relative, so the system resolves them against the temporary folder that
    // holds the links. This one names itself, so following it can never reach an entry.
    ASSERT_EQ(symlink("loop", Native("loop")), 0);
    ASSERT_EQ(symlink("nowhere", Native("dangling")), 0);
    ASSERT_EQ(symlink("file.txt", Native("to_file")), 0);
    ASSERT_EQ(symlink("folder", Native("to_folder")), 0);
  }
  // The empty name stays empty; joined to the folder it would name the temporary folder itself,
  // and the empty path would go untested.
  QString Path(const QString& name) const { return name.isEmpty() ? name : folder.filePath(name); }
  // The returned pointer refers to bytes held in `names`, so it lives as long as the fixture.
  // Growth of the vector moves the QByteArray objects but not their heap data, so earlier pointers
  // stay good.
  const char* Native(const char* name) {
    names.push_back(QFile::encodeName(Path(QString::fromLatin1(name))));
    return names.back().constData();
  }
  void Touch(const char* name) {
    QFile file(Path(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }

  QTemporaryDir folder;
  std::vector<QByteArray> names;
};

struct EntryCase {
  const char* name;  // below the temporary folder; empty for the empty path
  bool isFile;
  bool isFolder;
};

TEST_F(FileSystem, FileAndFolderRules) {
  // No case is both a file and a folder. Whatever is present and does not lead to a folder counts
  // as a file, even a FIFO or a link to nothing, while a trailing slash lets only a folder match.
  const EntryCase cases[] =
      {
          {"", false, false},        {"file.txt", true, false}, {"missing.txt", false, false},
          {"folder", false, true},   {"folder/", false, true},  {"file.txt/", false, false},
          {"a?b", false, false},                             // exists, but a name with "?" never does
          {"a*b", false, false},                             // nor one with "*"
          {"c:", false, false},                              // nor one ending in ":"
          {"fifo", true, false},     {"loop", true, false},  // the link itself is an entry
          {"dangling", true, false}, {"to_file", true, false},  {"to_folder", false, true},
      };
  alarm(30);  // opening the FIFO would block: end the test instead of hanging
  for (const EntryCase& entry : cases) {
    const QString path = Path(QString::fromLatin1(entry.name));
    EXPECT_EQ(FileExists(path), entry.isFile) << entry.name;
    EXPECT_EQ(FolderExists(path), entry.isFolder) << entry.name;
  }
  // Without this the pending alarm would end the process during a later test.
  alarm(0);
}

// A name whose bytes are not valid UTF-8 is held as text that keeps them, and tested as such.
TEST_F(FileSystem, ANameThatIsNotValidTextIsTestedByItsBytes) {
  // The name is joined as bytes, because neither 0xFF nor 0xFE can occur in UTF-8 and an ordinary
  // conversion to text would lose them.
  const QByteArray native = QFile::encodeName(folder.path()) + "/sp\xff\xfe.png";
  const int descriptor = ::open(native.constData(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(descriptor, 0);
  ::close(descriptor);
  const RemovedAtEnd removed(native);
  EXPECT_TRUE(FileExists(FileNameText(native)));
  // This name lacks only the second invalid byte, so a check that merged or dropped such bytes
  // would wrongly find the file.
  EXPECT_FALSE(FileExists(FileNameText(QFile::encodeName(folder.path()) + "/sp\xff.png")));
}

TEST_F(FileSystem, RelativePathsResolveAgainstTheCurrentFolder) {
  // The current folder belongs to the whole process, so it is put back at the end, before the
  // temporary folder is removed.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  EXPECT_TRUE(FileExists("file.txt"));
  EXPECT_TRUE(FolderExists("folder"));
  EXPECT_FALSE(FileExists("folder"));
  ASSERT_TRUE(QDir::setCurrent(previous));
}

TEST_F(FileSystem, CreateFolderMakesOneLevel) {
  CreateFolder(Path("new"));
  EXPECT_TRUE(QFileInfo(Path("new")).isDir());
  CreateFolder(Path("new"));  // already there: nothing changes
  EXPECT_TRUE(QFileInfo(Path("new")).isDir());
  // With the parent absent, neither level may appear.
  CreateFolder(Path("absent/child"));
  EXPECT_FALSE(QFileInfo::exists(Path("absent")));
  CreateFolder(Path("file.txt"));
  EXPECT_TRUE(QFileInfo(Path("file.txt")).isFile());
  // The empty path has nothing to look at afterwards; the call only has to return.
  CreateFolder(QString());
}

TEST_F(FileSystem, DeleteFileAtRemovesFilesAndLinksOnly) {
  DeleteFileAt(Path("file.txt"));
  EXPECT_FALSE(QFileInfo::exists(Path("file.txt")));
  DeleteFileAt(Path("to_folder"));
  EXPECT_FALSE(QFileInfo(Path("to_folder")).isSymLink());
  EXPECT_TRUE(QFileInfo(Path("folder")).isDir()) << "a link goes, never what it leads to";
  DeleteFileAt(Path("loop"));
  // Asking whether the path exists would follow the link and say no even before the deletion, so
  // the link itself is asked about.
  EXPECT_FALSE(QFileInfo(Path("loop")).isSymLink());
  DeleteFileAt(Path("folder"));
  EXPECT_TRUE(QFileInfo(Path("folder")).isDir()) << "folders are not deleted";
  DeleteFileAt(Path("missing.txt"));
  DeleteFileAt(QString());
  EXPECT_TRUE(QFileInfo::exists(Path("a?b")));
}

}  // namespace
