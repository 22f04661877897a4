// Names in the file system's bytes held as text: every byte string comes back exactly, and valid
// UTF-8 converts as Qt converts it.
#include "platform/native_name.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

struct NameCase {
  const char* name;
  QByteArray bytes;
  // Decides which half of the test applies: agreement with Qt's own conversion, or proof that Qt
  // would lose the bytes.
  bool valid;  // valid UTF-8
};

class NativeNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(NativeNameTest, BytesComeBackExactly) {
  const NameCase& c = GetParam();
  const QString text = NameFromNative(c.bytes);
  EXPECT_EQ(NativeName(text), c.bytes);
  if (c.valid) {
    EXPECT_EQ(text, QFile::decodeName(c.bytes));
    EXPECT_EQ(NativeName(text), QFile::encodeName(text));
  } else {
    EXPECT_NE(QFile::encodeName(text), c.bytes) << "Qt would name another file";
  }
}

// The invalid names break UTF-8 in different ways: c0 af spells a slash in two bytes, ed b3 be is
// the lone surrogate U+DCFE, f4 90 80 80 is U+110000, one past the last code point, and e2 82
// lacks its third byte. A hex escape takes in every hex digit after it, so the character that
// follows one must not be such a digit.
INSTANTIATE_TEST_SUITE_P(
    Names, NativeNameTest,
    testing::Values(NameCase{"Empty", "", true}, NameCase{"Ascii", "sheet_00.png", true},
                    NameCase{"Accent", "caf\xc3\xa9.png", true}, NameCase{"Emoji", "\xf0\x9f\x8c\x8d.png", true},
                    NameCase{"LoneFF", "s\xff.png", false}, NameCase{"LoneFE", "o\xfe.png", false},
                    NameCase{"Latin1", "caf\xe9.png", false}, NameCase{"Overlong", "\xc0\xaf.png", false},
                    NameCase{"EncodedSurrogate", "\xed\xb3\xbe.png", false},
                    NameCase{"BeyondUnicode", "\xf4\x90\x80\x80", false}, NameCase{"CutShort", "x\xe2\x82", false},
                    NameCase{"ContinuationAlone", "\x80\xbf", false},
                    NameCase{"ValidAfterInvalid", "\xff\xc3\xa9\xfe", false}),
    [](const testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

// U+1F30D is held as the two units d83c and df0d, which must be encoded together into four bytes;
// the size check makes sure that the text really holds such a pair.
TEST(NativeNameTest, ASurrogatePairIsTextNotBytes) {
  const QString emoji = QString::fromUtf8("\xf0\x9f\x8c\x8d");
  ASSERT_EQ(emoji.size(), 2);
  EXPECT_EQ(NativeName(emoji), QByteArray("\xf0\x9f\x8c\x8d"));
}

}  // namespace
