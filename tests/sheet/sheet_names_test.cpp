// The names of the files an export writes, and the "#RRGGBB" colour text of the command line and
// the description.
#include <gtest/gtest.h>

#include "sheet/colour_text.h"
#include "sheet/export_names.h"

namespace {

// The output is the path asked for; the other texts are the names expected to follow from it.
struct NamesCase {
  const char* name;
  const char* output;
  int frames;
  const char* description;
  const char* firstFrame;
  const char* lastFrame;
};

class ExportNamesTest : public testing::TestWithParam<NamesCase> {};

TEST_P(ExportNamesTest, DescriptionAndFramesAreNamedAfterTheSheet) {
  const NamesCase& c = GetParam();
  // The two flags ask for the sheet and for the single frames, in that order.
  const ExportNames names = NamesForExport(QString::fromUtf8(c.output), c.frames, true, true);
  EXPECT_EQ(names.sheet, QString::fromUtf8(c.output));
  EXPECT_EQ(names.descriptions, QStringList{QString::fromUtf8(c.description)});
  // first() and last() need a list that is not empty, so a wrong count must end the test here.
  ASSERT_EQ(names.frames.size(), c.frames);
  EXPECT_EQ(names.frames.first(), QString::fromUtf8(c.firstFrame));
  EXPECT_EQ(names.frames.last(), QString::fromUtf8(c.lastFrame));
}

// Numbers have as many digits as the last one needs, but at least two: 100 frames end at 99 and
// keep two, 101 end at 100 and take three. A ".png" in either case is cut before the new ending is
// added, while other dots stay, in the folder as in "b.c". An output without an ending keeps its
// name for the sheet, and its frames still get ".png".
INSTANTIATE_TEST_SUITE_P(
    Outputs, ExportNamesTest,
    testing::Values(
        NamesCase{"two_frames", "/d/globe.png", 2, "/d/globe.json", "/d/globe_00.png", "/d/globe_01.png"},
        NamesCase{"hundred", "out/s.png", 100, "out/s.json", "out/s_00.png", "out/s_99.png"},
        NamesCase{"hundred_and_one", "s.png", 101, "s.json", "s_000.png", "s_100.png"},
        NamesCase{"full_turn", "s.png", 360, "s.json", "s_000.png", "s_359.png"},
        NamesCase{"upper_case_ending", "/d/Globe.PNG", 3, "/d/Globe.json", "/d/Globe_00.png", "/d/Globe_02.png"},
        NamesCase{"no_ending", "/d/sheet", 2, "/d/sheet.json", "/d/sheet_00.png", "/d/sheet_01.png"},
        NamesCase{"dots_in_folder", "/a.png/b.c.png", 2, "/a.png/b.c.json", "/a.png/b.c_00.png", "/a.png/b.c_01.png"}),
    [](const testing::TestParamInfo<NamesCase>& param) { return std::string(param.param.name); });

// The description is named after the output even when no sheet is written, and a part left out
// gives an empty name or list.
TEST(ExportNamesTest, LeftOutPartsHaveNoNames) {
  const ExportNames framesOnly = NamesForExport(QStringLiteral("/d/s.png"), 4, false, true);
  EXPECT_TRUE(framesOnly.sheet.isEmpty());
  EXPECT_EQ(framesOnly.descriptions, QStringList{QStringLiteral("/d/s.json")});
  EXPECT_EQ(framesOnly.frames.size(), 4);
  const ExportNames sheetOnly = NamesForExport(QStringLiteral("/d/s.png"), 4, true, false);
  EXPECT_EQ(sheetOnly.sheet, QStringLiteral("/d/s.png"));
  EXPECT_TRUE(sheetOnly.frames.isEmpty());
}

// The colour counts only where the text is valid; the 0 of the other cases is not compared.
struct ColourCase {
  const char* text;
  bool valid;
  COLORREF colour;  // 0x00BBGGRR
};

class ColourTextTest : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourTextTest, OnlyHashAndSixHexDigitsRead) {
  const ColourCase& c = GetParam();
  const std::optional<COLORREF> colour = ParseColourText(QString::fromUtf8(c.text));
  // The assertion ends the test on a mismatch, so the value is read below only when there is one.
  ASSERT_EQ(colour.has_value(), c.valid) << c.text;
  if (c.valid) {
    EXPECT_EQ(*colour, c.colour) << c.text;
    // Writing the colour back gives capitals, so "#12AbEf" returns as "#12ABEF".
    EXPECT_EQ(ColourText(*colour), QString::fromUtf8(c.text).toUpper());
  }
}

// Red is the lowest byte of a COLORREF, so "#FF0000" reads as 0x0000FF and "#12AbEf" as 0xEFAB12.
// The refused texts include ones a looser parser lets through: a sign among the digits, blanks at
// either end, and a line break after a full colour.
INSTANTIATE_TEST_SUITE_P(Texts, ColourTextTest,
                         testing::Values(ColourCase{"#000000", true, 0}, ColourCase{"#FF0000", true, 0x0000FF},
                                         ColourCase{"#00ff00", true, 0x00FF00}, ColourCase{"#0000FF", true, 0xFF0000},
                                         ColourCase{"#12AbEf", true, 0xEFAB12}, ColourCase{"", false, 0},
                                         ColourCase{"#", false, 0}, ColourCase{"000000", false, 0},
                                         ColourCase{"#00000", false, 0}, ColourCase{"#0000000", false, 0},
                                         ColourCase{"#GG0000", false, 0}, ColourCase{" #000000", false, 0},
                                         ColourCase{"#000000 ", false, 0}, ColourCase{"#-10000", false, 0},
                                         ColourCase{"black", false, 0}, ColourCase{"#112233\n", false, 0},
                                         ColourCase{"#112233\r\n", false, 0}));

TEST(ColourTextTest, HighByteOfAColourReferenceIsIgnored) {
  // Below the ignored 0xFF, the bytes 12, 34 and 56 are blue, green and red, and the text gives
  // them the other way round.
  EXPECT_EQ(ColourText(0xFF123456), QStringLiteral("#563412"));
}

}  // namespace
