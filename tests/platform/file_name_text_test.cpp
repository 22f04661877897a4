// File names through text and back: every byte string survives, valid UTF-8 reads as text.
#include "platform/file_name_text.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* name;
  QByteArray bytes;
  QString text;  // what the bytes read as
};

QString Units(const char16_t* units) { return QString::fromUtf16(units); }

// A byte that is not valid UTF-8 reads as U+DC00 plus the byte.
const NameCase kNames[] = {
    {"Ascii", "sprites/world.png", Units(u"sprites/world.png")},
    {"Empty", "", QString()},
    {"TwoByteLetters", "gr\xC3\xBC\xC3\x9F.png", Units(u"gr\u00FC\u00DF.png")},
    {"ThreeByteSign", "\xE2\x82\xAC", Units(u"\u20AC")},
    {"FourByteNote", "\xF0\x9D\x84\x9E.bmp", Units(u"\U0001D11E.bmp")},
    {"LatinOneByte", "sp\xE4t.png", Units(u"sp\xDCE4t.png")},
    {"LoneBytes", "\xFF\xFE\x80", Units(u"\xDCFF\xDCFE\xDC80")},
    {"CutSequence", "a\xE2\x82", Units(u"a\xDCE2\xDC82")},
    {"Overlong", "\xC0\xAF", Units(u"\xDCC0\xDCAF")},
    {"EncodedSurrogate", "\xED\xA0\x80", Units(u"\xDCED\xDCA0\xDC80")},
    {"PastTheLastCodePoint", "\xF4\x90\x80\x80", Units(u"\xDCF4\xDC90\xDC80\xDC80")},
    {"ValidAfterInvalid", "\xFF\xC3\xBC", Units(u"\xDCFF\u00FC")},
    {"KeptByteAfterAPair", "\xF0\x9D\x84\x9E\x9E", Units(u"\U0001D11E\xDC9E")},
};

class FileNameTextTest : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameTextTest, ReadsAsTextAndComesBackByteForByte) {
  const NameCase& c = GetParam();
  const QString text = FileNameText(c.bytes);
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(NativeFileName(text), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameTextTest, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

// Text that did not come from a file name (typed, or read from elsewhere) goes out as UTF-8.
TEST(NativeFileName, WritesOtherTextAsUtf8) {
  const QString typed = Units(u"caf\u00E9 \U0001D11E");
  EXPECT_EQ(NativeFileName(typed), typed.toUtf8());
  // A low surrogate of the kept range that ends a pair is part of the pair's character.
  const QString pair = Units(u"\xD834\xDC9E");
  EXPECT_EQ(NativeFileName(pair), pair.toUtf8());
}

TEST(ArgumentTexts, KeepsEveryArgumentsBytes) {
  char program[] = "rotamark";
  char sprite[] = "sp\xFF.png";
  char* argv[] = {program, sprite};
  const QStringList arguments = ArgumentTexts(2, argv);
  ASSERT_EQ(arguments.size(), 2);
  EXPECT_EQ(arguments[0], QStringLiteral("rotamark"));
  EXPECT_EQ(NativeFileName(arguments[1]), QByteArray(sprite));
}

}  // namespace
