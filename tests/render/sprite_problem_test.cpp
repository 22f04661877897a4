// Why a sprite file cannot be stamped, as the stamp itself gives it, and the one line a run of
// failing stamps writes about it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "canvas/draw_target.h"
#include "render/sprite_problem.h"
#include "render/sprite_problem_report.h"
#include "render/stamp_sprite.h"
#include "tests/render/sprite_fixtures.h"

namespace {

// Why a centred stamp of `path` at `zoomPercent` onto a bitmap drew no image: the reason its
// failure carries, kNone when it drew.
SpriteProblem StampProblem(const QString& path, int zoomPercent) {
  DrawTarget bitmap;
  bitmap.picture = QImage(160, 120, QImage::Format_RGB32);
  StampOptions options;
  options.target = {80, 60};
  options.centered = true;
  options.zoomPercent = zoomPercent;
  const StampOutcome outcome = StampSprite(bitmap, path, options);
  return outcome ? outcome->problem : outcome.error();
}

void AppendLittle32(QByteArray& bytes, qint64 value) {
  for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>(value >> (8 * i)));
}

class SpriteProblemTest : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QString png(const char* name, int width, int height) const {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(path(name)));
    return path(name);
  }
  QString file(const char* name, const QByteArray& bytes) const {
    WriteBytes(path(name), bytes);
    return path(name);
  }
  // A 24-bit BMP file of that size whose rows are all zeros, written sparsely.
  QString blackBmp(const char* name, int width, int height) const {
    const qint64 rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray header("BM");
    for (const qint64 field : {54 + rowBytes * height, qint64{0}, qint64{54}, qint64{40}})
      AppendLittle32(header, field);
    for (const qint64 field : {qint64{width}, qint64{height}}) AppendLittle32(header, field);
    header.append("\x01\x00\x18\x00", 4);  // one plane, 24 bits a pixel
    for (const qint64 field : {qint64{0}, rowBytes * height, qint64{2835}, qint64{2835}, qint64{0}, qint64{0}})
      AppendLittle32(header, field);
    QFile bmp(path(name));
    EXPECT_TRUE(bmp.open(QIODevice::WriteOnly) && bmp.write(header) == 54 && bmp.resize(54 + rowBytes * height));
    return path(name);
  }

 private:
  QTemporaryDir dir_;
};

struct ProblemCase {
  const char* name;
  std::function<QString(SpriteProblemTest&)> make;  // makes the file, returns its path
  int zoomPercent;
  SpriteProblem expected;
};

TEST_F(SpriteProblemTest, EachReasonIsFound) {
  const ProblemCase cases[] = {
      {"a good image", [](SpriteProblemTest& t) { return t.png("good.png", 8, 6); }, 100, SpriteProblem::kNone},
      {"no file", [](SpriteProblemTest& t) { return t.path("absent.png"); }, 100, SpriteProblem::kMissing},
      {"an empty path", [](SpriteProblemTest&) { return QString(); }, 100, SpriteProblem::kMissing},
      {"a folder",
       [](SpriteProblemTest& t) {
         QDir().mkdir(t.path("folder.png"));
         return t.path("folder.png");
       },
       100, SpriteProblem::kNotRegularFile},
      {"a link to a folder",
       [](SpriteProblemTest& t) {
         QFile::link(t.path("folder.png"), t.path("folder-link.png"));
         return t.path("folder-link.png");
       },
       100, SpriteProblem::kNotRegularFile},
      {"a dangling link",
       [](SpriteProblemTest& t) {
         QFile::link(t.path("nowhere.png"), t.path("link.png"));
         return t.path("link.png");
       },
       100, SpriteProblem::kMissing},
      {"a pipe",
       [](SpriteProblemTest& t) {
         EXPECT_EQ(mkfifo(QFile::encodeName(t.path("pipe.png")).constData(), 0600), 0);
         return t.path("pipe.png");
       },
       100, SpriteProblem::kNotRegularFile},
      {"text", [](SpriteProblemTest& t) { return t.file("notes.png", "these are notes, not pixels"); }, 100,
       SpriteProblem::kNotImage},
      {"a header without pixels", [](SpriteProblemTest& t) { return t.file("cut.png", PngWithoutPixels(40, 30)); }, 100,
       SpriteProblem::kNotImage},
      {"a header beyond the largest bitmap",
       [](SpriteProblemTest& t) { return t.file("huge.png", PngWithoutPixels(30000, 30000)); }, 100,
       SpriteProblem::kTooLarge},
      {"a large header zoomed beyond the turn's reach",
       [](SpriteProblemTest& t) { return t.file("big.png", PngWithoutPixels(2000, 2000)); }, 20000,
       SpriteProblem::kTooLarge},
      {"the same header zoomed past the largest bitmap, tried and found without pixels",
       [](SpriteProblemTest& t) { return t.path("big.png"); }, 400, SpriteProblem::kNotImage},
      {"an image zoomed past the largest bitmap, which still draws",
       [](SpriteProblemTest& t) { return t.png("small.png", 8, 6); }, 200000, SpriteProblem::kNone},
      {"the same header unzoomed, tried and found without pixels",
       [](SpriteProblemTest& t) { return t.path("big.png"); }, 100, SpriteProblem::kNotImage},
      // Qt's readers refuse images over 128 MiB of their own accord, and take what the largest
      // bitmap holds at 4 bytes a pixel.
      {"an image Qt holds in more than 128 MiB",
       [](SpriteProblemTest& t) { return t.blackBmp("large.bmp", 6000, 6000); }, 100, SpriteProblem::kNone},
      {"an image of more pixels than the largest bitmap, reduced to fit it",
       [](SpriteProblemTest& t) { return t.blackBmp("larger.bmp", 8193, 8192); }, 50, SpriteProblem::kTooLarge},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StampProblem(c.make(*this), c.zoomPercent), c.expected);
  }
}

// The reason found for `path` by a process of a user other than the file's owner: root reads
// every file, so a test run as root looks from a child process that has given up root.
SpriteProblem ProblemForAnotherUser(const QString& path) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(100);
    _exit(static_cast<int>(StampProblem(path, 100)));
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 100) << "could not give up root";
  return static_cast<SpriteProblem>(WEXITSTATUS(status));
}

TEST_F(SpriteProblemTest, AFileTheUserMayNotReadCannotBeRead) {
  const QString image = png("private.png", 8, 6);
  const QString folder = QFileInfo(image).path();
  ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0711), 0);
  ASSERT_EQ(chmod(QFile::encodeName(image).constData(), 0644), 0);
  EXPECT_EQ(ProblemForAnotherUser(image), SpriteProblem::kNone);
  ASSERT_EQ(chmod(QFile::encodeName(image).constData(), 0), 0);
  EXPECT_EQ(ProblemForAnotherUser(image), SpriteProblem::kCannotRead);
  // A folder on the way that the user may not enter hides the file as well.
  ASSERT_EQ(chmod(QFile::encodeName(image).constData(), 0644), 0);
  ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0700), 0);
  if (geteuid() == 0) {
    EXPECT_EQ(ProblemForAnotherUser(image), SpriteProblem::kCannotRead);
  }
  EXPECT_EQ(SpriteProblemText(SpriteProblem::kCannotRead), QStringLiteral("cannot be read"));
}

// What the process writes to its standard error while `work` runs.
QByteArray StandardErrorOf(const std::function<void()>& work) {
  std::fflush(stderr);
  std::FILE* capture = std::tmpfile();
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(capture), STDERR_FILENO);
  work();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::rewind(capture);
  QByteArray written;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, capture)) > 0;) written.append(buffer, got);
  std::fclose(capture);
  return written;
}

// PNG bytes with one byte of the named chunk's contents changed, so that its CRC fails.
QByteArray WithBrokenChunk(QByteArray png, const char* type) {
  const qsizetype at = png.indexOf(type);
  EXPECT_GT(at, 0);
  png[at + 5] = static_cast<char>(png[at + 5] ^ 0x5A);
  return png;
}

QByteArray Saved(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return bytes;
}

// Files cut or damaged, which Qt's readers are asked to decode once the fast decoders refuse
// them: their complaints stay off standard error, where only the reason's one line belongs.
TEST_F(SpriteProblemTest, DecodersWriteNothingOfTheirOwn) {
  QImage picture(40, 30, QImage::Format_ARGB32);
  picture.fill(qRgba(10, 200, 30, 128));
  const QByteArray png = Saved(picture, "png");
  const QByteArray jpeg = Saved(picture.convertToFormat(QImage::Format_RGB32), "jpeg");
  const QStringList paths = {
      file("header-only.png", PngWithoutPixels(40, 30)),
      file("cut.png", png.first(png.size() / 2)),
      file("damaged.png", WithBrokenChunk(png, "IDAT")),
      file("cut.jpg", jpeg.first(jpeg.size() / 2)),
      file("unknown-critical.png", PngBytes(4, 4, 8, 2, 0, QByteArray(4 * 13, '\0'), {{"CRIT", "must be known"}})),
  };
  const QByteArray written = StandardErrorOf([&] {
    for (const QString& sprite : paths) {
      EXPECT_EQ(StampProblem(sprite, 100), SpriteProblem::kNotImage) << sprite.toStdString();
    }
  });
  EXPECT_TRUE(written.isEmpty()) << written.toStdString();
}

// The lines a report wrote, read back from its file.
QStringList Lines(std::FILE* out) {
  std::rewind(out);
  QStringList lines;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, out)) lines << QString::fromLocal8Bit(buffer).trimmed();
  return lines;
}

TEST_F(SpriteProblemTest, AReportSaysEachFileAndReasonOnceUntilItChanges) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  SpriteProblemReport report(out);
  const QString absent = path("absent.png");
  const QString notes = path("notes.png");
  WriteBytes(notes, "not pixels");
  for (int stamp = 0; stamp < 250; ++stamp) report.Note(absent, SpriteProblem::kMissing);
  report.Note(notes, SpriteProblem::kNotImage);
  report.Note(notes, SpriteProblem::kNotImage);
  report.Note(absent, SpriteProblem::kMissing);
  report.Note(absent, SpriteProblem::kNone);  // the file came back
  report.Note(absent, SpriteProblem::kMissing);
  const QStringList lines = Lines(out);
  std::fclose(out);
  ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": sprite ") + absent + QStringLiteral(": missing")))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(notes + QStringLiteral(": not an image")));
  EXPECT_TRUE(lines[2].endsWith(absent + QStringLiteral(": missing")));
  EXPECT_EQ(lines[3], lines[2]);
}

// The stamps of the program, each told to the report as it went: only those that drew no image
// for a reason of the file's are said.
TEST_F(SpriteProblemTest, StampsSayWhatKeptThemFromDrawing) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  SpriteProblemReport report(out);
  const QString small = png("small.png", 8, 6);
  const QString cut = file("cut.png", PngWithoutPixels(40, 30));
  const QString absent = path("absent.png");
  report.Note(small, StampProblem(small, 100));
  report.Note(absent, StampProblem(absent, 100));
  report.Note(cut, StampProblem(cut, 100));
  // Its square (S = 20006) is past the largest bitmap, yet it draws.
  report.Note(small, StampProblem(small, 200000));
  report.Note(small, StampProblem(small, 0));  // no pixels at that zoom: nothing to say
  const QStringList lines = Lines(out);
  std::fclose(out);
  ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(lines[0].endsWith(absent + QStringLiteral(": missing")));
  EXPECT_TRUE(lines[1].endsWith(cut + QStringLiteral(": not an image")));
}

}  // namespace
