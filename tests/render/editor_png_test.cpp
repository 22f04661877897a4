// PNG files as image editors write them, with the chunks they add (colour space, gamma,
// chromaticities, colour profile, resolution, texts, time, background colour): the fast decoder
// takes them and gives the pixels Qt's decoder gives. Qt changes no pixel for any of these
// chunks; it only tags the image with the colour space that sRGB, iCCP and gAMA describe, which
// no stamp reads. The images are real files from Debian packages the build installs, as they
// are and with each chunk added to them alone.
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <vector>

#include "render/sprite_file.h"
#include "render/sprite_file_png.h"
#include "render/sprite_scale.h"
#include "tests/render/sprite_fixtures.h"

namespace {

using Chunks = std::vector<std::pair<QByteArray, QByteArray>>;

// PNG files of packages every build of the programs installs (qt6-base-dev), and others where
// the machine has them.
QStringList RealPngFiles() {
  QStringList files;
  for (const char* folder : {"/usr/share/qt6/doc/global/template", "/usr/share/icons/hicolor", "/usr/share/info"}) {
    QDirIterator walk(QString::fromLatin1(folder), {QStringLiteral("*.png")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) files << walk.next();
  }
  files.sort();
  return files;
}

QByteArray ReadWhole(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the stamp reads of a file: Qt's decode converted for scaling, and the fast decoder's.
struct Decodes {
  QImage qt;
  QImage fast;
};

Decodes DecodeBoth(const QByteArray& bytes) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sprite.png"));
  WriteBytes(path, bytes);
  Decodes decodes;
  decodes.qt = ConvertedForScaling(SpriteFile(path).DecodeWithQt().value_or(QImage()));
  SpriteFileDevice device;
  if (device.OpenRegularFile(QFile::encodeName(path))) {
    if (const FastOpen fast = OpenPngSprite(device)) decodes.fast = (*fast)->Decode().value_or(QImage());
  }
  return decodes;
}

bool FastDecoderTakes(const QByteArray& png) {
  const QByteArray header = png.mid(16, 13);
  const bool interlaced = header[12] != 0;
  const int depth = header[8];
  return !interlaced && (depth == 8 || depth == 16);
}

TEST(EditorPngs, RealFilesDecodeFastToQtsPixels) {
  const QStringList files = RealPngFiles();
  int withEditorChunks = 0;
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    const QByteArray bytes = ReadWhole(path);
    const Decodes decodes = DecodeBoth(bytes);
    ASSERT_FALSE(decodes.qt.isNull());
    if (!FastDecoderTakes(bytes)) continue;
    ASSERT_FALSE(decodes.fast.isNull());
    EXPECT_TRUE(decodes.fast == Untagged(decodes.qt));
    for (const auto& [type, contents] : PngChunks(bytes)) {
      if (type == "sRGB" || type == "gAMA" || type == "iCCP" || type == "iTXt" || type == "zTXt") {
        ++withEditorChunks;
        break;
      }
    }
  }
  EXPECT_GE(withEditorChunks, 10) << "qt6-base-dev's own images hold such chunks";
}

QByteArray Big32(std::uint32_t value) {
  QByteArray bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>(value >> shift & 0xFF));
  return bytes;
}

QByteArray Compressed(const QByteArray& bytes) { return qCompress(bytes).mid(4); }

// A chunk an editor adds, and whether Qt then tags the image with a colour space.
struct EditorChunk {
  const char* name;
  QByteArray type;
  std::function<QByteArray(const QByteArray& header)> contents;
  bool tagged;
  bool colourChunk;  // goes before the palette, as the format prescribes
};

std::ostream& operator<<(std::ostream& out, const EditorChunk& c) { return out << c.name; }

QByteArray Chromaticities() {
  QByteArray bytes;
  for (std::uint32_t value : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u}) bytes += Big32(value);
  return bytes;
}

QByteArray Profile(QColorSpace::NamedColorSpace space) {
  return QByteArray("Editor profile\0\0", 16) + Compressed(QColorSpace(space).iccProfile());
}

// The background colour in the layout of the image's colour type.
QByteArray Background(const QByteArray& header) {
  switch (header[9]) {
    case 3: return QByteArray(1, '\0');
    case 0:
    case 4: return QByteArray("\x01\x23", 2);
    default: return QByteArray("\x00\x10\x00\x80\x00\xF0", 6);
  }
}

const EditorChunk kEditorChunks[] = {
    {"StandardColourSpace", "sRGB", [](const QByteArray&) { return QByteArray(1, '\0'); }, true, true},
    {"GammaOfSrgb", "gAMA", [](const QByteArray&) { return Big32(45455); }, true, true},
    {"GammaOne", "gAMA", [](const QByteArray&) { return Big32(100000); }, true, true},
    {"GammaOfTwo", "gAMA", [](const QByteArray&) { return Big32(50000); }, true, true},
    {"Chromaticities", "cHRM", [](const QByteArray&) { return Chromaticities(); }, false, true},
    {"ProfileAdobeRgb", "iCCP", [](const QByteArray&) { return Profile(QColorSpace::AdobeRgb); }, true, true},
    {"ProfileDisplayP3", "iCCP", [](const QByteArray&) { return Profile(QColorSpace::DisplayP3); }, true, true},
    {"Resolution", "pHYs", [](const QByteArray&) { return Big32(2835) + Big32(2835) + QByteArray(1, '\1'); }, false,
     false},
    {"Text", "tEXt", [](const QByteArray&) { return QByteArray("Software\0GIMP 2.10.34", 21); }, false, false},
    {"CompressedText", "zTXt",
     [](const QByteArray&) { return QByteArray("Comment\0\0", 9) + Compressed("Made with an editor"); }, false, false},
    {"InternationalText", "iTXt",
     [](const QByteArray&) {
       return QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + "<x:xmpmeta xmlns:x='adobe:ns:meta/'></x:xmpmeta>";
     },
     false, false},
    {"Time", "tIME", [](const QByteArray&) { return QByteArray("\x07\xE6\x0C\x1A\x05\x2D\x00", 7); }, false, false},
    {"BackgroundColour", "bKGD", Background, false, false},
};

// The file with only its critical chunks and transparency, and `added` in its place.
QByteArray WithOnly(const QByteArray& png, const EditorChunk* added) {
  QByteArray out = png.first(8);
  bool addedYet = false;
  for (const auto& [type, contents] : PngChunks(png)) {
    const bool critical = (type[0] & 0x20) == 0;
    if (!critical && type != "tRNS") continue;
    const bool placeHere =
        added && !addedYet && (added->colourChunk ? type != "IHDR" : (type == "IDAT" || type == "tRNS"));
    if (placeHere) {
      AppendPngChunk(out, added->type.constData(), added->contents(png.mid(16, 13)));
      addedYet = true;
    }
    AppendPngChunk(out, type.constData(), contents);
  }
  return out;
}

class EditorChunkAdded : public testing::TestWithParam<EditorChunk> {};

TEST_P(EditorChunkAdded, ChangesNoPixelAndDecodesFast) {
  const EditorChunk& chunk = GetParam();
  int files = 0;
  for (const QString& path : RealPngFiles()) {
    const QByteArray real = ReadWhole(path);
    if (!FastDecoderTakes(real)) continue;
    SCOPED_TRACE(path.toStdString());
    const Decodes plain = DecodeBoth(WithOnly(real, nullptr));
    const Decodes added = DecodeBoth(WithOnly(real, &chunk));
    ASSERT_FALSE(plain.fast.isNull());
    ASSERT_FALSE(added.fast.isNull()) << "the fast decoder takes the file";
    EXPECT_TRUE(Untagged(added.qt) == plain.qt) << "Qt changes no pixel";
    EXPECT_EQ(added.qt.colorSpace().isValid(), chunk.tagged);
    EXPECT_TRUE(added.fast == Untagged(added.qt));
    ++files;
  }
  EXPECT_GE(files, 10);
}

INSTANTIATE_TEST_SUITE_P(Chunks, EditorChunkAdded, testing::ValuesIn(kEditorChunks),
                         [](const testing::TestParamInfo<EditorChunk>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
