// File names as bytes carried in text: every byte string comes back unchanged, valid UTF-8 reads
// as its characters, and each other byte as its escape.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/native_text.h"

namespace {

struct BytesCase {
  const char* name;
  QByteArray bytes;
  qsizetype escapes;  // bytes that are no part of a valid UTF-8 sequence
};

class NativeTextTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(NativeTextTest, BytesComeBackUnchanged) {
  const BytesCase& c = GetParam();
  const QString text = TextFromNativeBytes(c.bytes);
  EXPECT_EQ(NativeBytesFromText(text), c.bytes);
  qsizetype escapes = 0;
  for (const QChar unit : text) escapes += unit.unicode() >= 0xDC80 && unit.unicode() <= 0xDCFF;
  EXPECT_EQ(escapes, c.escapes);
  if (c.escapes == 0) {
    EXPECT_EQ(text, QString::fromUtf8(c.bytes)) << "valid UTF-8 reads as Qt reads it";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NativeTextTest,
    ::testing::Values(BytesCase{"ascii", "/tmp/sprite.png", 0},
                      BytesCase{"two, three and four byte characters", "/tmp/\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80.png", 0},
                      BytesCase{"Latin-1 bytes", "/tmp/sp\xFF\xFE\xE4.png", 3},
                      BytesCase{"stray continuation", "a\x80" "b", 1},
                      BytesCase{"cut sequence at the end", "a\xE2\x82", 2},
                      BytesCase{"overlong slash", "\xC0\xAF", 2},
                      BytesCase{"encoded surrogate", "\xED\xA0\x80", 3},
                      BytesCase{"beyond U+10FFFF", "\xF4\x90\x80\x80", 4},
                      BytesCase{"escape bytes themselves", "\xED\xB2\x80", 3},
                      BytesCase{"empty", "", 0}),
    [](const ::testing::TestParamInfo<BytesCase>& param) {
      std::string name = param.param.name;
      for (char& character : name) character = std::isalnum(static_cast<unsigned char>(character)) ? character : '_';
      return name;
    });

// Text that no bytes gave: a surrogate pair is a character, and a lone surrogate that is no escape
// becomes "?", as Qt writes it.
TEST(NativeTextTextTest, PairsAreCharactersAndOtherLoneSurrogatesAreReplaced) {
  EXPECT_EQ(NativeBytesFromText(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("\xF0\x9F\x98\x80"));
  EXPECT_EQ(NativeBytesFromText(QString(QChar(0xD800))), QByteArray("?"));
}

}  // namespace
