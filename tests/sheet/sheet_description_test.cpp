// Every description an export writes, read back by a reader of its documented format that knows
// nothing of ours: the JSON array and hash shapes of texture-atlas loaders, Godot's text resources
// of format 3 (Godot 4) and 2 (Godot 3), and libGDX's texture-atlas text. Each reader checks the
// grammar its engine expects and gives the frames it finds; the pixels each frame names in its
// image must be the frame the sheet renders, in every format, with and without a sheet, padding
// and power-of-two sides.
#include "sheet/sheet_description.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "sheet/rotation_export.h"
#include "tests/sheet/sheet_sprites.h"

namespace {

// Pure green has the same value in 0x00BBGGRR and in 0x00RRGGBB order, so the byte order of a
// COLORREF plays no part in these tests.
constexpr COLORREF kKey = 0x00FF00;

// A frame as a reader finds it: the image file it lies in and its rectangle there.
struct ReadFrame {
  // The name is taken as the description writes it, relative to the export's folder; a caller
  // joins the two before it opens the image.
  QString image;
  QRect rect;
};

// The lists run in parallel: entry k of each belongs to frame k. ReadGodot and ReadLibgdx fill
// only the frames and leave the other three empty.
struct ReadDescription {
  std::vector<ReadFrame> frames;
  std::vector<QString> labels;  // JSON only: each frame's name
  std::vector<QPointF> pivots;  // JSON only
  std::vector<double> angles;   // JSON only
};

// A file that cannot be opened reads as empty bytes. ReadJson and ReadGodot reject those;
// ReadLibgdx finds no frames in them, so there the caller's frame count has to catch it.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A number that is missing or not whole reads as 0, so an absent rectangle comes out empty rather
// than as an error.
QRect RectOf(const QJsonObject& r) { return QRect(r["x"].toInt(), r["y"].toInt(), r["w"].toInt(), r["h"].toInt()); }

// The texture-atlas JSON: an array of frames each with its "filename", or an object keyed by it;
// every frame untrimmed, unrotated, its source the whole cell.
testing::AssertionResult ReadJson(const QByteArray& text, bool hash, ReadDescription& read) {
  // A failed parse gives an empty object, so the error can be looked at after the root is taken.
  QJsonParseError error{};
  const QJsonObject root = QJsonDocument::fromJson(text, &error).object();
  if (error.error != QJsonParseError::NoError) return testing::AssertionFailure() << "not JSON";
  const QJsonObject meta = root["meta"].toObject();
  for (const char* key : {"app", "version", "image", "format", "size", "scale"}) {
    if (!meta.contains(key)) return testing::AssertionFailure() << "meta lacks " << key;
  }
  // QJsonValue compares types too: the scale has to be the string "1", and the number 1 would
  // fail.
  if (meta["format"] != QJsonValue("RGBA8888") || meta["scale"] != QJsonValue("1"))
    return testing::AssertionFailure() << "meta's format or scale";
  std::vector<std::pair<QString, QJsonObject>> frames;
  if (hash) {
    if (!root["frames"].isObject()) return testing::AssertionFailure() << "frames is no object";
    const QJsonObject byName = root["frames"].toObject();
    for (auto it = byName.begin(); it != byName.end(); ++it) frames.emplace_back(it.key(), it.value().toObject());
    // An object keeps no order: the frames go by their zero-padded names.
    std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  } else {
    // Here the order of the array is the frame order, so nothing is sorted, and a missing
    // "filename" gives an empty name that the loop below rejects.
    if (!root["frames"].isArray()) return testing::AssertionFailure() << "frames is no array";
    for (const QJsonValue& frame : root["frames"].toArray()) {
      frames.emplace_back(frame["filename"].toString(), frame.toObject());
    }
  }
  for (const auto& [name, frame] : frames) {
    const QRect rect = RectOf(frame["frame"].toObject());
    const QJsonObject source = frame["sourceSize"].toObject();
    // An absent "rotated" or "trimmed" is undefined, which differs from false, so both keys must
    // be written out. The rectangles must agree as well: a frame of 10 x 10 at (20, 10) needs a
    // spriteSourceSize of 0, 0, 10, 10 and a sourceSize of 10 x 10.
    if (name.isEmpty() || frame["rotated"] != QJsonValue(false) || frame["trimmed"] != QJsonValue(false) ||
        RectOf(frame["spriteSourceSize"].toObject()) != QRect(QPoint(0, 0), rect.size()) ||
        QSize(source["w"].toInt(), source["h"].toInt()) != rect.size()) {
      return testing::AssertionFailure() << "frame " << name.toStdString() << " is not a whole untrimmed cell";
    }
    // With no sheet the image in meta is empty and each frame's name is itself the file to open,
    // as in "spin_00.png".
    const QString image = meta["image"].toString().isEmpty() ? name : meta["image"].toString();
    read.frames.push_back({image, rect});
    read.labels.push_back(name);
    const QJsonObject pivot = frame["pivot"].toObject();
    // PixiJS reads the pivot of the hash shape as its "anchor".
    if (hash && frame["anchor"].toObject() != pivot) {
      return testing::AssertionFailure() << "frame " << name.toStdString() << " has no anchor at its pivot";
    }
    read.pivots.emplace_back(pivot["x"].toDouble(), pivot["y"].toDouble());
    read.angles.push_back(frame["angle"].toDouble());
  }
  return testing::AssertionSuccess();
}

// Godot's text resource: a gd_resource header whose load_steps count every resource and the main
// one, then the external resources, the sub-resources, each referring only to resources declared
// before it, and the [resource] section. Godot 4 (format 3) writes string ids, calls without
// inner blanks and frames as dictionaries with a duration; Godot 3 (format 2) numeric ids, calls
// as "Name( a, b )" and frames as a list of textures.
testing::AssertionResult ReadGodot(const QByteArray& bytes, bool godot4, const QString& folder,
                                   ReadDescription& read) {
  const QString text = QString::fromUtf8(bytes);
  // Either form holds exactly one capture group, so the group numbers used further down hold for
  // both versions.
  const QString id = godot4 ? QStringLiteral("\"([^\"]+)\"") : QStringLiteral("(\\d+)");
  // The blanks inside the brackets are part of the pattern: Godot 3's form must have them and
  // Godot 4's must not.
  const QString open = godot4 ? QStringLiteral("\\(") : QStringLiteral("\\( ");
  const QString close = godot4 ? QStringLiteral("\\)") : QStringLiteral(" \\)");
  // Without the multiline option "^" matches only at the very start of the text, so nothing may
  // come before the header, and a blank line must follow it.
  const QRegularExpression header(QStringLiteral("^\\[gd_resource type=\"SpriteFrames\" load_steps=(\\d+) format=%1\\]\n\n")
                                      .arg(godot4 ? 3 : 2));
  // The two versions put the type on different sides of the path, but only path and id are
  // captured: group 1 is the path and group 2 the id in both.
  const QRegularExpression external(godot4 ? QStringLiteral("^\\[ext_resource type=\"Texture2D\" path=\"([^\"]+)\" id=%1\\]$").arg(id)
                                           : QStringLiteral("^\\[ext_resource path=\"([^\"]+)\" type=\"Texture\" id=%1\\]$").arg(id),
                                    QRegularExpression::MultilineOption);
  // Group 1 is the sub-resource's own id, group 2 the id of the texture it cuts from, and groups 3
  // to 6 are x, y, width and height. The three texts go in with a single call of arg, which lets
  // %1 stand in two places.
  const QRegularExpression sub(
      QStringLiteral("^\\[sub_resource type=\"AtlasTexture\" id=%1\\]\natlas = ExtResource%2%1%3\n"
                     "region = Rect2%2(\\d+), (\\d+), (\\d+), (\\d+)%3$")
          .arg(id, open, close),
      QRegularExpression::MultilineOption);
  // A section starts where a line begins with "["; a bracket further along a line, as in a list of
  // frames, does not count.
  const QRegularExpression sectionStart(QStringLiteral("^\\["), QRegularExpression::MultilineOption);
  const QRegularExpressionMatch head = header.match(text);
  if (!head.hasMatch()) return testing::AssertionFailure() << "no SpriteFrames header of this format";

  std::map<QString, QString> externals;  // id: path
  std::map<QString, ReadFrame> subs;     // id: region
  // The count takes in external and sub-resources but neither the header nor [resource];
  // resourceAt stays -1 until that section is met.
  int sections = 0, resourceAt = -1;
  for (auto it = sectionStart.globalMatch(text); it.hasNext();) {
    const int at = static_cast<int>(it.next().capturedStart());
    const QStringView rest = QStringView(text).mid(at);
    if (rest.startsWith(u"[gd_resource")) continue;
    // Once [resource] has been seen, any further section is an error, a second [resource]
    // included.
    if (resourceAt >= 0) return testing::AssertionFailure() << "a section after [resource]";
    if (rest.startsWith(u"[resource]\n")) {
      resourceAt = at;
      continue;
    }
    ++sections;
    // The match is tied to this offset. A plain search would run on and could find a later
    // section, letting a malformed one here go unnoticed.
    if (const QRegularExpressionMatch e = external.match(text, at, QRegularExpression::NormalMatch,
                                                         QRegularExpression::AnchorAtOffsetMatchOption);
        e.hasMatch()) {
      // Sections are walked in file order, so a non-empty map of sub-resources means that one has
      // already been passed.
      if (!subs.empty()) return testing::AssertionFailure() << "an external resource after a sub-resource";
      if (!externals.emplace(e.captured(2), e.captured(1)).second) return testing::AssertionFailure() << "id twice";
      continue;
    }
    const QRegularExpressionMatch s =
        sub.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!s.hasMatch()) return testing::AssertionFailure() << "a section of neither kind at " << at;
    // Only textures met so far are in the map, so this also enforces that a texture is declared
    // before the atlas that uses it. It makes the lookup by [] below find an existing entry
    // instead of adding an empty one.
    if (!externals.count(s.captured(2)))
      return testing::AssertionFailure() << "an atlas of no declared texture";
    const QRect region(s.captured(3).toInt(), s.captured(4).toInt(), s.captured(5).toInt(), s.captured(6).toInt());
    if (!subs.emplace(s.captured(1), ReadFrame{externals[s.captured(2)], region}).second)
      return testing::AssertionFailure() << "sub id twice";
  }
  if (resourceAt < 0) return testing::AssertionFailure() << "no [resource]";
  // The main resource counts as one step: one texture with seven regions makes eight sections and
  // needs load_steps=9.
  if (head.captured(1).toInt() != sections + 1) return testing::AssertionFailure() << "load_steps miscounted";

  const QString resource = text.mid(resourceAt);
  // Godot 4 writes the animation's name as a StringName, marked by the "&" before the quotes.
  const QString name = godot4 ? QStringLiteral("&\"default\"") : QStringLiteral("\"default\"");
  if (!resource.contains(QStringLiteral("\"loop\": true")) || !resource.contains(QStringLiteral("\"name\": ") + name))
    return testing::AssertionFailure() << "no looping animation \"default\"";
  // Group 1 tells which kind of resource is meant and group 2 gives its id; the two kinds are
  // looked up in separate maps, so an id may occur in both.
  const QRegularExpression reference(QStringLiteral("(SubResource|ExtResource)%1%2%3").arg(open, id, close));
  // Durations are counted for both versions but compared with the frames only for Godot 4, as
  // format 2 lists bare textures.
  int durations = 0;
  for (auto it = QRegularExpression(QStringLiteral("\"duration\": 1\\.0")).globalMatch(resource); it.hasNext();
       it.next()) {
    ++durations;
  }
  // The order of the references in the text is the order of the frames, and a resource referred to
  // twice gives two frames.
  for (auto it = reference.globalMatch(resource); it.hasNext();) {
    const QRegularExpressionMatch r = it.next();
    if (r.captured(1) == QLatin1String("SubResource")) {
      if (!subs.count(r.captured(2))) return testing::AssertionFailure() << "an undeclared sub-resource";
      read.frames.push_back(subs[r.captured(2)]);
    } else {
      if (!externals.count(r.captured(2))) return testing::AssertionFailure() << "an undeclared texture";
      const QString path = externals[r.captured(2)];
      // A texture used directly is a frame of its whole image. The text gives no size for it, so
      // the size comes from the file, and an unreadable file gives an empty rectangle.
      read.frames.push_back({path, QRect(QPoint(0, 0), QImage(folder + QLatin1Char('/') + path).size())});
    }
  }
  if (godot4 && durations != static_cast<int>(read.frames.size()))
    return testing::AssertionFailure() << "a frame without its duration";
  return testing::AssertionSuccess();
}

// libGDX's atlas: pages set apart by blank lines, each its image's name, then "key:value" fields
// (size, format, filter, repeat), then regions, each a name line without a colon followed by its
// fields (bounds, index). The page's size must be its image's.
testing::AssertionResult ReadLibgdx(const QByteArray& bytes, const QString& stem, const QString& folder,
                                    ReadDescription& read) {
  const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
  // Regions are gathered by index across all pages, so frames come out in index order however the
  // text lists them, and an index used on two pages is noticed.
  std::map<int, ReadFrame> byIndex;
  QString page;
  bool inRegion = false;
  ReadFrame region;
  int index = -1;
  // Closes the open region and files it under its index. It gives true when none is open, and
  // false when the index is missing or negative, the rectangle is missing or empty, or the index
  // is already taken.
  const auto endRegion = [&] {
    if (!inRegion) return true;
    inRegion = false;
    return index >= 0 && region.rect.isValid() && byIndex.emplace(index, region).second;
  };
  for (const QString& line : lines) {
    // A blank line ends both the region and the page, so the next line with text must name a page.
    // Blank lines in a row change nothing.
    if (line.isEmpty()) {
      if (!endRegion()) return testing::AssertionFailure() << "a region without bounds or index";
      page.clear();
      continue;
    }
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (page.isEmpty()) {
      if (colon >= 0) return testing::AssertionFailure() << "a page without a name";
      page = line;
      continue;
    }
    // Inside a page a line without a colon starts a region and thereby ends the one before. The
    // frames share the stem as their name and differ only in their index.
    if (colon < 0) {
      if (!endRegion()) return testing::AssertionFailure() << "a region without bounds or index";
      if (line != stem) return testing::AssertionFailure() << "a region named " << line.toStdString();
      inRegion = true;
      // The rectangle and the index are both reset, so a region that lacks one of them fails
      // instead of inheriting it from its predecessor.
      region = {page, {}};
      index = -1;
      continue;
    }
    // Blanks around the key and the values are dropped, so "size: 64, 32" reads like "size:64,32".
    const QString key = line.left(colon).trimmed();
    QStringList values = line.mid(colon + 1).split(QLatin1Char(','));
    for (QString& value : values) value = value.trimmed();
    // Page fields are taken only before the page's first region; after that a line with a colon
    // has to be a region field until a blank line comes.
    if (!inRegion) {
      // value() gives an empty string where a number is missing, which reads as 0, so "size:64"
      // does not match an image of 64 x 32.
      if (key == QLatin1String("size") &&
          QSize(values.value(0).toInt(), values.value(1).toInt()) != QImage(folder + QLatin1Char('/') + page).size())
        return testing::AssertionFailure() << "page " << page.toStdString() << " gives another size";
      // An empty list leaves the values of a field unchecked here; the size has just been compared
      // with the image. For the other fields each value must be listed, so both halves of a filter
      // such as "Nearest,Linear" are looked up.
      const std::map<QString, QStringList> allowed{
          {QStringLiteral("size"), {}},
          {QStringLiteral("format"), {QStringLiteral("RGBA8888")}},
          {QStringLiteral("filter"), {QStringLiteral("Nearest"), QStringLiteral("Linear")}},
          {QStringLiteral("repeat"), {QStringLiteral("none"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("xy")}}};
      const auto known = allowed.find(key);
      if (known == allowed.end()) return testing::AssertionFailure() << "an unknown page field " << key.toStdString();
      for (const QString& value : values) {
        if (!known->second.isEmpty() && !known->second.contains(value))
          return testing::AssertionFailure() << key.toStdString() << " " << value.toStdString();
      }
    } else if (key == QLatin1String("bounds") && values.size() == 4) {
      region.rect = QRect(values[0].toInt(), values[1].toInt(), values[2].toInt(), values[3].toInt());
    } else if (key == QLatin1String("index") && values.size() == 1) {
      // The number of values is part of the condition, so bounds of three numbers or an index of
      // two end in the error branch.
      index = values[0].toInt();
    } else {
      return testing::AssertionFailure() << "an unknown region field " << key.toStdString();
    }
  }
  // A text that does not end in a newline leaves its last region open, and it is filed here.
  if (!endRegion()) return testing::AssertionFailure() << "a region without bounds or index";
  // The map runs through its keys in rising order, so they must count 0, 1, 2 and on: indexes 0,
  // 1, 3 fail at 3, where 2 is expected.
  int expected = 0;
  for (const auto& [k, frame] : byIndex) {
    if (k != expected++) return testing::AssertionFailure() << "indexes are not the frame numbers";
    read.frames.push_back(frame);
  }
  return testing::AssertionSuccess();
}

// How many pixels of the image outside every one of the rectangles are not fully transparent.
int OpaqueOutside(const QImage& image, const std::vector<QRect>& rects) {
  int opaque = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const bool inside = std::any_of(rects.begin(), rects.end(), [&](const QRect& r) { return r.contains(x, y); });
      // Any alpha above 0 counts, so a half-transparent pixel outside the rectangles is found as
      // well as an opaque one.
      opaque += !inside && qAlpha(image.pixel(x, y)) != 0;
    }
  }
  return opaque;
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores and wants no name twice in a suite.
struct LayoutCase {
  const char* name;
  bool writeSheet;
  bool writeFrames;
  int padding;
  bool powerOfTwo;
};

// SetUp makes one request from the parameter's layout. Export runs a copy of it for a single
// format and reads the result, while ExpectedFrames renders the same sprite and turns directly, as
// the measure for what Export found.
class DescriptionsTest : public testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    request_.spritePath = SavePng(folder_, PatternedSprite(17, 9, kKey), QStringLiteral("sprite.png"));
    // Seven turns from 10 degrees in steps of about 51.43, the last near 318.57, so none is a
    // quarter turn. Seven frames take a grid of 3 x 3, which leaves two cells that no frame names
    // and that must stay transparent. 57.29578 is the number of degrees in a radian.
    for (int k = 0; k < 7; ++k) {
      const float degrees = 10.0f + static_cast<float>(k) * 360.0f / 7;
      request_.turns.push_back({degrees, degrees / 57.29578f});
    }
    request_.zoomPercent = 150;
    request_.key = kKey;
    request_.writeSheet = GetParam().writeSheet;
    request_.writeFrames = GetParam().writeFrames;
    request_.padding = GetParam().padding;
    request_.powerOfTwo = GetParam().powerOfTwo;
  }

  // Exports with this one format into a folder of its own and reads its description back.
  ReadDescription Export(DescriptionFormat format) {
    // A folder for each format keeps one export's files from being read as another's.
    const QString folder = folder_.filePath(FormatName(format));
    // The ASSERT macros work only in functions that return nothing, so failures here are recorded
    // and the run goes on; the tests stop at their own check of the number of frames.
    EXPECT_TRUE(QDir().mkpath(folder));
    // A copy takes the format and the output, so request_ stays the same for the next export and
    // for ExpectedFrames.
    RotationExport request = request_;
    request.formats = {format};
    request.output = folder + QStringLiteral("/spin.png");
    const ExportOutcome outcome = ExportRotations(request);
    EXPECT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    const QByteArray text = Bytes(folder + QStringLiteral("/spin") + FormatSuffix(format));
    ReadDescription read;
    switch (format) {
      case DescriptionFormat::kJsonArray:
      case DescriptionFormat::kJsonHash:
        EXPECT_TRUE(ReadJson(text, format == DescriptionFormat::kJsonHash, read));
        break;
      case DescriptionFormat::kGodot:
      case DescriptionFormat::kGodot3:
        EXPECT_TRUE(ReadGodot(text, format == DescriptionFormat::kGodot, folder, read)) << text.toStdString();
        break;
      case DescriptionFormat::kLibgdx:
        EXPECT_TRUE(ReadLibgdx(text, QStringLiteral("spin"), folder, read)) << text.toStdString();
        break;
    }
    folderOf_ = folder;
    return read;
  }

  // Each frame as the sheet renders it, with no padding.
  std::vector<QImage> ExpectedFrames() const {
    QString problem;
    const std::optional<TurnableSprite> sprite =
        TurnableSprite::Load(request_.spritePath, request_.zoomPercent, problem);
    std::optional<RotationSheet> sheet = RenderRotationSheet(*sprite, request_.turns, request_.key, problem);
    EXPECT_TRUE(sheet) << problem.toStdString();
    std::vector<QImage> frames;
    // A failed render skips the loop and gives an empty list, with its failure already recorded.
    for (int k = 0; sheet && k < static_cast<int>(request_.turns.size()); ++k) {
      // These rectangles belong to a sheet without padding and may differ from those in a
      // description, so only the pixels cut out here are for comparing.
      frames.push_back(sheet->image.copy(sheet->layout.FrameRect(k)));
    }
    return frames;
  }

  // GoogleTest builds a new fixture for each test, so each starts with an empty folder, which is
  // deleted with its files at the end.
  QTemporaryDir folder_;
  RotationExport request_;
  // The folder of the latest Export. The next call replaces it, so it must be used before another
  // format is exported.
  QString folderOf_;
};

TEST_P(DescriptionsTest, EveryFormatNamesEachFramesPixels) {
  const std::vector<QImage> expected = ExpectedFrames();
  std::vector<QRect> firstRects;
  for (DescriptionFormat format : AllDescriptionFormats()) {
    SCOPED_TRACE(FormatName(format).toStdString());
    const ReadDescription read = Export(format);
    // This has to stop the test, because the loop indexes both lists up to the expected count.
    ASSERT_EQ(read.frames.size(), expected.size());
    std::vector<QRect> rects;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const QImage image = QImage(folderOf_ + QLatin1Char('/') + read.frames[k].image);
      ASSERT_FALSE(image.isNull()) << read.frames[k].image.toStdString();
      // Images of different pixel formats do not compare equal, and the format of a loaded PNG is
      // the loader's choice, so it is converted first. A rectangle that reaches past the image is
      // filled with transparent pixels by copy and shows up as a difference.
      EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32).copy(read.frames[k].rect), expected[k]) << "frame " << k;
      // Where a sheet is written the description must name it even if single frames are written
      // too; a frame's own file such as "spin_00.png" does not end in "spin.png".
      EXPECT_EQ(read.frames[k].image.endsWith(QStringLiteral("spin.png")), request_.writeSheet);
      rects.push_back(read.frames[k].rect);
    }
    // The first format sets the measure for the others. Comparing rectangles also catches a shift
    // between formats that equal pixels would hide.
    if (firstRects.empty()) firstRects = rects;
    EXPECT_EQ(rects, firstRects) << "the formats give other rectangles";
    if (request_.writeSheet) {
      const QImage sheet = QImage(folderOf_ + QStringLiteral("/spin.png")).convertToFormat(QImage::Format_ARGB32);
      EXPECT_EQ(OpaqueOutside(sheet, rects), 0) << "padding or rounding up is not transparent";
    }
  }
}

TEST_P(DescriptionsTest, JsonFramesAreNamedAndPivotedAlike) {
  const ReadDescription array = Export(DescriptionFormat::kJsonArray);
  // The hash shape is exported last, so folderOf_ points to its folder and the meta below is read
  // from its file.
  const ReadDescription hash = Export(DescriptionFormat::kJsonHash);
  const QJsonObject meta = QJsonDocument::fromJson(Bytes(folderOf_ + QStringLiteral("/spin.json")))["meta"].toObject();
  ASSERT_EQ(array.labels.size(), request_.turns.size());
  EXPECT_EQ(array.labels, hash.labels);
  EXPECT_EQ(array.pivots, hash.pivots);
  // The pivot is a fraction of the cell's side: a centre at 12 in a cell of 24 gives 0.5. Width
  // serves for both axes because cells are square.
  const double cell = meta["cell"]["w"].toDouble();
  const QPointF pivot(meta["centre"]["x"].toDouble() / cell, meta["centre"]["y"].toDouble() / cell);
  for (std::size_t k = 0; k < array.labels.size(); ++k) {
    // The fixed 0 before the number suits the seven frames here, whose numbers have one digit.
    // With frame files the label carries their ending, which lets ReadJson use it as a file name.
    const QString label = QStringLiteral("spin_0%1").arg(k) + (request_.writeFrames ? QStringLiteral(".png") : QString());
    EXPECT_EQ(array.labels[k], label);
    EXPECT_EQ(array.pivots[k], pivot);
    EXPECT_GT(pivot.x(), 0);
    EXPECT_LT(pivot.x(), 1);
    // The angle is a float widened to double and compared exactly, so a description that rounds
    // 61.428571 to fewer digits fails.
    EXPECT_EQ(array.angles[k], static_cast<double>(request_.turns[k].degrees));
  }
  EXPECT_EQ(meta["image"].toString(), request_.writeSheet ? QStringLiteral("spin.png") : QString());
}

// The last case asks for padding and power-of-two sides without a sheet; its frames must still
// equal those rendered without either.
INSTANTIATE_TEST_SUITE_P(Layouts, DescriptionsTest,
                         testing::Values(LayoutCase{"Sheet", true, false, 0, false},
                                         LayoutCase{"SheetAndFrames", true, true, 0, false},
                                         LayoutCase{"FramesOnly", false, true, 0, false},
                                         LayoutCase{"Padded", true, false, 3, false},
                                         LayoutCase{"PowerOfTwo", true, true, 0, true},
                                         LayoutCase{"PaddedPowerOfTwo", true, false, 1, true},
                                         LayoutCase{"FramesOnlyPadded", false, true, 5, true}),
                         [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

}  // namespace
