/*
 * Checks how ProfileDocument reads, changes and saves an INI settings file, mostly by comparing
 * whole files byte for byte. A typical test writes raw bytes, loads them into a document, sets
 * values in memory and calls Save(), then reads the bytes back to see that nothing but the
 * intended lines changed. Most tests share one settings path inside a temporary folder made afresh
 * for each test. The later ones turn to input that must not be damaged: broken UTF-8, very long
 * lines, large files, entries that are no ordinary file, and folders that cannot be written.
 */
#include "tool/profile_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/protected_folder.h"

#include <sys/stat.h>

#include <utility>
#include <vector>

namespace {

const QString kAll = QStringLiteral("All");
// Passed as the fallback of value(). None of the test files holds this text, so a result equal to
// it means that the key was not found, which an empty value could not tell apart.
const QString kDefault = QStringLiteral("<default>");

// Gives a marker text on failure, so that a missing file cannot pass for an empty one in a
// comparison.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT leaves only this helper. The calling test is marked as failed but runs on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Hidden and System are asked for so that dot files, such as a left-over temporary file, and FIFOs
// are counted too.
QStringList EntriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class ProfileFileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString settingsPath() const { return dir_.filePath(QStringLiteral("rotamark.ini")); }

  // Writes `bytes` as the settings file and loads it back.
  ProfileDocument loadWritten(const QByteArray& bytes) {
    // Opening for writing cuts the old file to nothing, so a loop can call this for row after row.
    WriteBytes(settingsPath(), bytes);
    return ProfileDocument::Load(settingsPath());
  }

  // Rewrites "Left=1" of a file loaded from `before` and checks that the saved file differs from
  // it in that line alone.
  void expectOnlyLeftRewritten(ProfileDocument& document, const QByteArray& before) {
    document.setValue(kAll, "Left", " 2");
    ASSERT_TRUE(document.Save(settingsPath()));
    QByteArray expected = before;
    // QByteArray::replace changes each match, so `before` must hold "Left=1" with an LF end
    // exactly once. The blank in " 2" goes into the file as given.
    expected.replace("Left=1\n", "Left= 2\n");
    EXPECT_EQ(ReadBytes(settingsPath()), expected);
  }

  QTemporaryDir dir_;
};

TEST_F(ProfileFileTest, FirstRunFileHoldsTheSectionAndTheKeysInTheOrderSet) {
  const std::vector<std::pair<QString, QString>> keys = {
      {"Left", " 200"},
      {"Top", " 200"},
      {"Width", " 630"},
      {"Height", " 400"},
      {"FileName", "/opt/rotamark/sprites/world.png"},
      {"Theta", "-35"},
      {"Zoom", " 100"},
  };
  // The file does not exist yet. Loading it must give an empty document that can be filled and
  // saved, not an error.
  ProfileDocument document = ProfileDocument::Load(settingsPath());
  EXPECT_EQ(document.value(kAll, "Left", kDefault), kDefault);
  for (const auto& [key, value] : keys) document.setValue(kAll, key, value);
  ASSERT_TRUE(document.Save(settingsPath()));

  EXPECT_EQ(ReadBytes(settingsPath()),
            "[All]\nLeft= 200\nTop= 200\nWidth= 630\nHeight= 400\n"
            "FileName=/opt/rotamark/sprites/world.png\nTheta=-35\nZoom= 100\n");
  EXPECT_EQ(EntriesOf(dir_.path()), QStringList{"rotamark.ini"}) << "no temporary file may be left";
  const ProfileDocument reread = ProfileDocument::Load(settingsPath());
  // The leading blank is stored in the file but dropped on reading, so " 200" comes back as "200".
  for (const auto& [key, value] : keys) EXPECT_EQ(reread.value(kAll, key, kDefault), value.trimmed());
}

// Other sections with the same key names, another order and letter case, comments, blank lines, a
// repeated key, a line without '=', CR LF and LF lines and no line end at the very end.
const QByteArray kHandWritten =
    "; Rotamark settings, edited by hand\r\n"
    "[Window]\r\n"
    "Left=999\r\n"
    "Zoom=7\r\n"
    "\r\n"
    "[ all ]\r\n"
    "zoom = 150 \r\n"
    "\tLEFT=  12\r\n"
    "; Top=55\r\n"
    "Theta=12.5\r\n"
    "FileName=\r\n"
    "Note without an equals sign\r\n"
    "Left=13\r\n"
    "\r\n"
    "[Other]\n"
    "Top=777\n"
    "Width=1";

TEST_F(ProfileFileTest, HandWrittenFileReadsTheKeysOfItsAllSection) {
  const ProfileDocument document = loadWritten(kHandWritten);
  // Section and key names match in any letter case and without the blanks around them, so "All"
  // finds "[ all ]". Of its two Left lines the first counts, giving 12 and not 13. Top is only in
  // a comment there and Width only in [Other], so both fall back to the default.
  const struct {
    const char* section;
    const char* key;
    QString expected;
  } cases[] = {
      {"All", "Left", "12"},
      {"ALL", "ZOOM", "150"},
      {"all", "Theta", "12.5"},
      {"All", "FileName", ""},
      {"All", "Top", kDefault},
      {"All", "Width", kDefault},
      {"All", "Note without an equals sign", kDefault},
      {"Window", "Left", "999"},
      {"Other", "top", "777"},
      {"Other", "Width", "1"},
      {"Missing", "Left", kDefault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(document.value(c.section, c.key, kDefault), c.expected);
  }
}

TEST_F(ProfileFileTest, RewritingKeysChangesOnlyTheirLines) {
  ProfileDocument document = loadWritten(kHandWritten);
  document.setValue(kAll, "Left", " 300");
  document.setValue(kAll, "Zoom", " 100");
  document.setValue(kAll, "FileName", "/tmp/a.png");
  // The section has Top in a comment only, so this adds a line while the three calls above replace
  // one.
  document.setValue(kAll, "Top", " 5");
  ASSERT_TRUE(document.Save(settingsPath()));

  // What stands up to the equals sign is kept and the rest of the line is replaced: "zoom = 150 "
  // becomes "zoom =" plus " 100", without the old trailing blank. The second Left line stays at
  // 13. The new Top line follows the last filled line of the section, before its blank line, and
  // ends in CR LF like its neighbours.
  EXPECT_EQ(ReadBytes(settingsPath()),
            "; Rotamark settings, edited by hand\r\n"
            "[Window]\r\n"
            "Left=999\r\n"
            "Zoom=7\r\n"
            "\r\n"
            "[ all ]\r\n"
            "zoom = 100\r\n"
            "\tLEFT= 300\r\n"
            "; Top=55\r\n"
            "Theta=12.5\r\n"
            "FileName=/tmp/a.png\r\n"
            "Note without an equals sign\r\n"
            "Left=13\r\n"
            "Top= 5\r\n"
            "\r\n"
            "[Other]\n"
            "Top=777\n"
            "Width=1");
}

TEST_F(ProfileFileTest, ValueFormsAndLineForms) {
  // One pair of double quotes around the whole value is removed and protects the blanks inside; a
  // quote without a partner stays. The last three rows deal with the limit of 259 UTF-16 units.
  // The four-byte character takes two units, so after 258 letters it would end at 260 and is
  // dropped whole, leaving 258, while after 257 letters it ends at exactly 259 and stays.
  const struct {
    const char* name;
    QByteArray file;
    const char* key;
    QString expected;
  } cases[] = {
      {"quoted", "[All]\nName=\"  spaced  \"\n", "Name", "  spaced  "},
      {"quoted empty", "[All]\nName=\"\"\n", "Name", ""},
      {"lone quote", "[All]\nName=\"\n", "Name", "\""},
      {"unclosed quote", "[All]\nName=\"open\n", "Name", "\"open"},
      {"inner quote", "[All]\nName=\"a\"b\"\n", "Name", "a\"b"},
      {"single quotes kept", "[All]\nName='single'\n", "Name", "'single'"},
      {"equals in value", "[All]\nName=a=b\n", "Name", "a=b"},
      {"empty value", "[All]\nName=\n", "Name", ""},
      {"blanks around", "[All]\n  Name \t=  padded value \t\n", "Name", "padded value"},
      {"no equals sign", "[All]\nName\n", "Name", kDefault},
      {"comment", "[All]\n  ;Name=c\n", "Name", kDefault},
      {"comment named by its text", "[All]\n;Name=c\n", ";Name", kDefault},
      {"before any section", "Name=orphan\n[All]\n", "Name", kDefault},
      {"section without bracket", "[All\nName=open\n", "Name", "open"},
      {"text after section", "[All] ; settings\nName=x\n", "Name", "x"},
      {"byte-order mark", "\xEF\xBB\xBF[All]\nName=bom\n", "Name", "bom"},
      {"CR LF", "[All]\r\nName=crlf\r\n", "Name", "crlf"},
      {"UTF-8 value",
       "[All]\nName=Gr\xC3\xBC\xC3\x9F"
       "e\n",
       "Name", QString::fromUtf8("Gr\u00FC\u00DFe")},
      {"ASCII case folded", "[All]\nN\xC3\x84ME=1\n", "n\xC3\x84me", "1"},
      {"non-ASCII case kept", "[All]\nN\xC3\x84ME=1\n", "n\xC3\xA4me", kDefault},
      {"cut to 259", "[All]\nName=" + QByteArray(300, 'x') + "\n", "Name", QString(259, u'x')},
      {"cut before a split pair", "[All]\nName=" + QByteArray(258, 'x') + "\xF0\x9F\x98\x80\n", "Name",
       QString(258, u'x')},
      {"pair that fits", "[All]\nName=" + QByteArray(257, 'x') + "\xF0\x9F\x98\x80\n", "Name",
       QString(257, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loadWritten(c.file).value(kAll, QString::fromUtf8(c.key), kDefault), c.expected);
  }
}

TEST_F(ProfileFileTest, SettingAKeyAddsOrReplacesOneLine) {
  // A new line takes the line end the file already uses, and a last line without one gets it
  // before anything is appended. A replaced last line, though, stays without. In the final row the
  // key goes into the first [All], although the second one already has a Left, because lookups
  // read the first.
  const struct {
    const char* name;
    QByteArray before;
    QByteArray after;
  } cases[] = {
      {"empty file", "", "[All]\nLeft= 1\n"},
      {"section missing, no final line end", "[Other]\nA=1", "[Other]\nA=1\n[All]\nLeft= 1\n"},
      {"section missing, CR LF file", "[Other]\r\nA=1\r\n", "[Other]\r\nA=1\r\n[All]\r\nLeft= 1\r\n"},
      {"after the last filled line", "[All]\nA=1\n\n\n[B]\n", "[All]\nA=1\nLeft= 1\n\n\n[B]\n"},
      {"only blank lines", "[All]\n\n", "[All]\nLeft= 1\n\n"},
      {"after a closing comment", "[All]\n;Left=2\n", "[All]\n;Left=2\nLeft= 1\n"},
      {"line without equals is no key", "[All]\nLeft\n", "[All]\nLeft\nLeft= 1\n"},
      {"value replaced, no final line end", "[All]\nLeft=9", "[All]\nLeft= 1"},
      {"first key wins", "[All]\nLeft=0\nLeft=5\n", "[All]\nLeft= 1\nLeft=5\n"},
      {"first section wins", "[All]\n[B]\n[All]\nLeft=5\n", "[All]\nLeft= 1\n[B]\n[All]\nLeft=5\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileDocument document = loadWritten(c.before);
    document.setValue(kAll, "Left", " 1");
    // The new value can be read before any save, already trimmed and under a name in another
    // letter case.
    EXPECT_EQ(document.value(kAll, "left", kDefault), "1");
    ASSERT_TRUE(document.Save(settingsPath()));
    EXPECT_EQ(ReadBytes(settingsPath()), c.after);
  }
}

TEST_F(ProfileFileTest, WrittenTextsStayOnOneLine) {
  ProfileDocument document;
  // Each line break character turns into one blank, so CR LF leaves two between b and c.
  // Unchanged, the text after a break would be read as a line of its own.
  document.setValue(kAll, "FileName", "a\nb\r\nc");
  // The length of 10 is given so that the text really contains the NUL; without it the conversion
  // would stop there. What is saved ends before the NUL, at "12".
  document.setValue(kAll, "Theta", QString::fromUtf16(u"12\0 hidden", 10));
  document.setValue(kAll, "Odd\nKey", "1");
  ASSERT_TRUE(document.Save(settingsPath()));
  EXPECT_EQ(ReadBytes(settingsPath()), "[All]\nFileName=a b  c\nTheta=12\nOdd Key=1\n");
}

TEST_F(ProfileFileTest, BytesThatAreNotUtf8SurviveARewrite) {
  // None of these sequences is valid UTF-8. Decoding them to QString and encoding them again would
  // put replacement characters in their place, so untouched lines have to be kept as bytes.
  const QByteArray before =
      "[Other]\nJunk=\xFF\xFE\x80\n\xC3(\n"
      "[All]\n; \xED\xA0\x80 lone surrogate\nKey\xFF=v\nLeft=1\n";
  ProfileDocument document = loadWritten(before);
  expectOnlyLeftRewritten(document, before);
}

TEST_F(ProfileFileTest, LongLineLoadsAndSurvivesASave) {
  // The limit applies to what value() returns, not to what is stored: 100000 letters read back cut
  // to kMaxValueLength, yet Save() must write them in full. The last line also has no line end,
  // and none may be added.
  const QByteArray before =
      "[All]\nLong=" + QByteArray(100000, 'y') + "\nLeft=1\n[Other]\nHuge=" + QByteArray(100000, 'z');
  ProfileDocument document = loadWritten(before);
  EXPECT_EQ(document.value(kAll, "Long", kDefault), QString(ProfileDocument::kMaxValueLength, u'y'));
  EXPECT_EQ(document.value("Other", "Huge", kDefault), QString(ProfileDocument::kMaxValueLength, u'z'));
  expectOnlyLeftRewritten(document, before);
}

TEST_F(ProfileFileTest, TenMegabyteFileLoadsAndSurvivesASave) {
  QByteArray before = "[Filler]\n";
  // Adds numbered keys until the file reaches 10 MiB. [All] comes after them, so a lookup has to
  // get past the whole filler section.
  for (int i = 0; before.size() < 10 * 1024 * 1024; ++i) before += "Key" + QByteArray::number(i) + "=filler value\n";
  before += "[All]\nZoom=150\n";
  ProfileDocument document = loadWritten(before);
  EXPECT_EQ(document.value(kAll, "Zoom", kDefault), "150");
  document.setValue(kAll, "Zoom", " 200");
  document.setValue(kAll, "Left", " 5");
  ASSERT_TRUE(document.Save(settingsPath()));
  QByteArray expected = before;
  expected.replace("[All]\nZoom=150\n", "[All]\nZoom= 200\nLeft= 5\n");
  EXPECT_EQ(ReadBytes(settingsPath()), expected);
}

// Type and size of whatever is at `path`, to show that it was left alone.
std::pair<mode_t, off_t> Identity(const QString& path) {
  struct stat info {};
  // lstat neither opens the entry nor follows a link, so a FIFO can be examined without blocking.
  // The size -1 marks a missing entry, which no existing one can have.
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {0, -1};
  return {info.st_mode & S_IFMT, info.st_size};
}

TEST_F(ProfileFileTest, EntriesThatCannotBeReadWholeGiveDefaultsAndAreNeverReplaced) {
  const QString folder = dir_.filePath("folder.ini");
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString fifo = dir_.filePath("fifo.ini");
  // A plain open for reading would block on a FIFO that has no writer, so Load() must give up on
  // it without waiting.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString oversized = dir_.filePath("oversized.ini");
  WriteBytes(oversized, "[All]\nLeft=1\n");
  // One byte over the limit, with a readable Left=1 at the start. Getting the default for Left
  // shows that such a file is refused whole and not read in part.
  ASSERT_TRUE(QFile::resize(oversized, ProfileDocument::kMaxFileBytes + 1));

  for (const QString& path : {folder, fifo, oversized}) {
    SCOPED_TRACE(path.toStdString());
    const std::pair<mode_t, off_t> before = Identity(path);
    ProfileDocument document = ProfileDocument::Load(path);
    EXPECT_EQ(document.value(kAll, "Left", kDefault), kDefault);
    document.setValue(kAll, "Left", " 2");
    // The document never held the content of this entry, so saving it would replace something the
    // user could not see was lost.
    EXPECT_FALSE(document.Save(path));
    EXPECT_EQ(Identity(path), before);
  }
  // Just the folder, the FIFO and the oversized file, so the refused saves left no temporary file.
  EXPECT_EQ(EntriesOf(dir_.path()).size(), 3);
}

TEST_F(ProfileFileTest, SaveIntoAMissingFolderFails) {
  ProfileDocument document;
  document.setValue(kAll, "Left", " 2");
  EXPECT_FALSE(document.Save(dir_.filePath("missing/rotamark.ini")));
  // The missing folder must not be created on the way to failing.
  EXPECT_TRUE(EntriesOf(dir_.path()).isEmpty());
}

TEST_F(ProfileFileTest, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
  const QString folder = dir_.filePath("program");
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString path = folder + "/rotamark.ini";
  const QByteArray before = "[All]\r\nLeft= 1\r\n";
  // Written and loaded before the guards are set, since both need access to the folder.
  WriteBytes(path, before);
  ProfileDocument document = ProfileDocument::Load(path);
  document.setValue(kAll, "Left", " 2");
  {
    // Both are guarded, the folder against new or renamed entries and the file against being
    // overwritten in place. The inner braces end the guards before the checks below and before the
    // temporary folder is removed.
    const ProtectedFolder guard(folder);
    const ProtectedFolder file(path);
    // A user such as root may write regardless of permissions, and then the save could succeed, so
    // the test is skipped and not failed.
    if (!guard.isProtected() || !file.isProtected()) GTEST_SKIP() << "this user can write into any folder";
    EXPECT_FALSE(document.Save(path));
  }
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(EntriesOf(folder), QStringList{"rotamark.ini"});
}

}  // namespace
