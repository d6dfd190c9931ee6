/*
 * Checks how DCMclass turns header attributes into values: padding and blanks, multi-valued
 * spacing, window and rescale arithmetic, frame counts, exposure figures, character sets, and the
 * setters that write values back. Each case lists elements that are written as a bare implicit
 * data set and parsed with AnalyzeDICOM. A read then turns the result into text, so every kind of
 * value is compared as a string. Separate tests check that main-set searches skip sequence
 * contents, and what defaults a new object has with and without its dictionary.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DCMclass.h"
#include "DicomBytes.h"
#include "ParseCode.h"

namespace viewer {
namespace {

using test::DicomBytes;

// One element to write. value holds the raw bytes, so binary values such as US come from
// DicomBytes::U16.
struct Elem {
  uint16_t group;
  uint16_t element;
  std::string value;
};

// read turns whatever the accessor gives into text, so floats, integers and strings share one
// table.
struct AttributeCase {
  const char* name;
  std::vector<Elem> elements;  // written as a bare implicit data set, in this order
  std::function<std::string(DCMclass&)> read;
  std::string expected;
};

void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }

// Both sides go through std::to_string, so floats compare at its six decimals.
std::string F(float x) { return std::to_string(x); }
std::string I(int64_t x) { return std::to_string(x); }
// Gives an element's raw bytes, or "<absent>" when GetTagValueB returns a negative result.
std::string Raw(DCMclass& d, int16_t g, int16_t e) {
  std::vector<uint8_t> b;
  return d.GetTagValueB(g, e, b, true) < 0 ? "<absent>" : std::string(b.begin(), b.end());
}

// Shared by the read cases and the write cases. Writing X as 0.125 gives "0.5\0.12500000" (14
// bytes). Writing Y gives "0.12500000\0.25", which is 15 bytes, so a blank is added to reach an
// even 16.
const Elem kSpacing{0x0028, 0x0030, "0.5\\0.25"};
const Elem kModality{0x0008, 0x0060, "CT"};

// Window and offset values are divided by the rescale slope and rounded once. Width 400 over slope
// 2 gives 200, and over "0,5", where the comma is read as a decimal point, it gives 800. Intercept
// 2.6 over 2 is 1.3, which gives 1. Centre 40.6 over 0.684 is about 59.36, which gives 59. A
// centre of 1E40 reads as 0. mAs is time times current over 1000 (200 x 250 / 1000 = 50). mA is
// exposure times 1000 over time (50 x 1000 / 200 = 250), and 0 when the time is 0.
const AttributeCase kAttributeCases[] = {
    {"TransferSyntaxKeepsPad", {{0x0002, 0x0010, std::string("1.2.840.10008.1.2\0", 18)}},
     [](DCMclass& d) { return d.GetTransferSyntax(); }, std::string("1.2.840.10008.1.2\0", 18)},
    {"TransferSyntaxUnpadded", {{0x0002, 0x0010, "1.2.840.10008.1.2.4.50"}},
     [](DCMclass& d) { return d.GetTransferSyntax(); }, "1.2.840.10008.1.2.4.50"},
    {"TransferSyntaxAbsent", {kModality}, [](DCMclass& d) { return d.GetTransferSyntax(); }, "1.2.840.10008.1.2"},
    {"PatientIdLosesNulPad", {{0x0010, 0x0020, std::string("12345\0", 6)}},
     [](DCMclass& d) { return d.GetPatID(); }, "12345"},
    {"PatientIdLosesBlanks", {{0x0010, 0x0020, " 12345  "}}, [](DCMclass& d) { return d.GetPatID(); }, "12345"},
    // Pixel Spacing holds the row spacing first: X is the column spacing.
    {"PixelSizeXIsColumnSpacing", {kSpacing}, [](DCMclass& d) { return F(d.GetPixelSizeX()); }, F(0.25f)},
    {"PixelSizeYIsRowSpacing", {kSpacing}, [](DCMclass& d) { return F(d.GetPixelSizeY()); }, F(0.5f)},
    {"PixelSizeSingleValueServesBoth", {{0x0028, 0x0030, "0.7 "}},
     [](DCMclass& d) { return F(d.GetPixelSizeX()) + F(d.GetPixelSizeY()); }, F(0.7f) + F(0.7f)},
    {"ImagerSpacingXIsColumnSpacing", {{0x0018, 0x1164, "0.2\\0.1 "}},
     [](DCMclass& d) { return F(d.GetPixelSpaceX()) + F(d.GetPixelSpaceY()); }, F(0.1f) + F(0.2f)},
    {"PixelSpacingAbsent", {kModality}, [](DCMclass& d) { return F(d.GetPixelSizeX()); }, F(0.0f)},
    {"WritePixelSizeXReplacesColumnSpacing", {kSpacing},
     [](DCMclass& d) { d.GetPixelSizeX(0.125f); return Raw(d, 0x0028, 0x0030); }, "0.5\\0.12500000"},
    {"WritePixelSizeYReplacesRowSpacing", {kSpacing},
     [](DCMclass& d) { d.GetPixelSizeY(0.125f); return Raw(d, 0x0028, 0x0030); }, "0.12500000\\0.25 "},
    {"WindowCenterFirstOfTwo", {{0x0028, 0x1050, "40\\400"}}, [](DCMclass& d) { return I(d.GetCenterA()); }, "40"},
    {"WindowCenterSecondChosen", {{0x0028, 0x1050, "40\\400"}},
     [](DCMclass& d) { d.ChooseSecondWindow(true); return I(d.GetCenterA()); }, "400"},
    {"WindowCenterLastOfThree", {{0x0028, 0x1050, "40\\400\\1000 "}},
     [](DCMclass& d) { d.ChooseSecondWindow(true); return I(d.GetCenterA()); }, "1000"},
    {"WindowWidthInStoredUnits", {{0x0028, 0x1051, "400 "}, {0x0028, 0x1053, "2 "}},
     [](DCMclass& d) { return I(d.GetWidthA()); }, "200"},
    {"WindowTooLargeReadsZero", {{0x0028, 0x1050, "1E40"}}, [](DCMclass& d) { return I(d.GetCenterA()); }, "0"},
    {"RescaleSlopeWithComma", {{0x0028, 0x1051, "400 "}, {0x0028, 0x1053, "0,5 "}},
     [](DCMclass& d) { return I(d.GetWidthA()); }, "800"},
    {"OffsetIntercept", {{0x0028, 0x1052, "-1024 "}}, [](DCMclass& d) { return I(d.GetOffset()); }, "-1024"},
    {"OffsetAbsent", {kModality}, [](DCMclass& d) { return I(d.GetOffset()); }, "0"},
    // Rounded once, after the division by the slope.
    {"OffsetFractionalInterceptOverSlope", {{0x0028, 0x1052, "2.6 "}, {0x0028, 0x1053, "2 "}},
     [](DCMclass& d) { return I(d.GetOffset()); }, "1"},
    {"WindowFractionalCentreOverSlope", {{0x0028, 0x1050, "40.6 "}, {0x0028, 0x1053, "0.684 "}},
     [](DCMclass& d) { return I(d.GetCenterA()); }, "59"},
    {"FramesAbsent", {kModality}, [](DCMclass& d) { return I(d.GetFramesNo()); }, "1"},
    {"FramesZero", {{0x0028, 0x0008, "0 "}}, [](DCMclass& d) { return I(d.GetFramesNo()); }, "1"},
    {"FramesNoNumber", {{0x0028, 0x0008, "XY"}}, [](DCMclass& d) { return I(d.GetFramesNo()); }, "1"},
    {"FramesHalfToEven", {{0x0028, 0x0008, "2.5 "}}, [](DCMclass& d) { return I(d.GetFramesNo()); }, "2"},
    {"mAsFromTimeAndCurrent", {{0x0018, 0x1150, "200 "}, {0x0018, 0x1151, "250 "}},
     [](DCMclass& d) { return d.GetmAs(); }, "50"},
    {"mAsStoredKeptAsText", {{0x0018, 0x1152, "12 "}}, [](DCMclass& d) { return d.GetmAs(); }, "12"},
    {"mAFromExposureAndTime", {{0x0018, 0x1150, "200 "}, {0x0018, 0x1152, "50"}},
     [](DCMclass& d) { return d.GetmA(); }, "250"},
    {"mAWithZeroTime", {{0x0018, 0x1150, "0 "}, {0x0018, 0x1152, "50"}}, [](DCMclass& d) { return d.GetmA(); }, "0"},
    {"BedPositionThirdCoordinate", {{0x0020, 0x0032, "-125.0\\-130.5\\47.25 "}},
     [](DCMclass& d) { return d.GetBedPosition(); }, "47.3"},
    {"BedPositionAbsent", {kModality}, [](DCMclass& d) { return d.GetBedPosition(); }, ""},
    {"SliceThicknessOneDecimal", {{0x0018, 0x0050, "2.25"}}, [](DCMclass& d) { return d.GetSliceThickness(); }, "2.3"},
    {"KvpNoDecimals", {{0x0018, 0x0060, "120 "}}, [](DCMclass& d) { return d.GetkVp(); }, "120"},
    {"PhotometricBlank", {{0x0028, 0x0004, "  "}}, [](DCMclass& d) { return d.GetPhotometric(); }, "MONOCHROME2"},
    {"PhotometricTrimmed", {{0x0028, 0x0004, "RGB "}}, [](DCMclass& d) { return d.GetPhotometric(); }, "RGB"},
    {"RowsAbove32767", {{0x0028, 0x0010, DicomBytes::U16(40000)}}, [](DCMclass& d) { return I(d.GetRows()); }, "40000"},
    {"RowsWriteThatDoesNotFitIsRefused", {{0x0028, 0x0010, DicomBytes::U16(512)}},
     [](DCMclass& d) { d.GetRows(70000); return I(d.GetRows()); }, "512"},
    {"WindowWriteWithoutElementAddsNothing", {kModality},
     [](DCMclass& d) { d.SetWidth(350); return I(d.GetWidth()) + "/" + I(d.FindTag(0x0028, 0x1051, false, false, 1)); },
     "350/0"},
    {"WindowWriteChangesElement", {{0x0028, 0x1051, "400 "}},
     [](DCMclass& d) { d.SetWidth(351); return I(d.GetWidthA()) + "/" + Raw(d, 0x0028, 0x1051); }, "351/351 "},
    // Names show as written whatever character set the file declares.
    {"NameLatin2", {{0x0008, 0x0005, "ISO_IR 101"}, {0x0010, 0x0010, "\xA3\xF3" "d\xBC^J"}},
     [](DCMclass& d) { return d.GetPatName(); }, "Łódź^J"},
    {"NameLatin1", {{0x0008, 0x0005, "ISO_IR 100"}, {0x0010, 0x0010, "M\xFCller"}},
     [](DCMclass& d) { return d.GetPatName(); }, "Müller"},
    {"NameUtf8", {{0x0008, 0x0005, "ISO_IR 192"}, {0x0010, 0x0010, "Łódź^J"}},
     [](DCMclass& d) { return d.GetPatName(); }, "Łódź^J"},
    {"NameUndeclaredCodePage1250", {{0x0010, 0x0010, "\xA3\xF3" "d\x9F^J"}},
     [](DCMclass& d) { return d.GetPatName(); }, "Łódź^J"},
    {"EncodingKeptRaw", {{0x0008, 0x0005, "\\ISO_IR 100"}, {0x0010, 0x0010, "ABC "}},
     [](DCMclass& d) { return d.Encoding() + "|" + d.GetPatName(); }, "\\ISO_IR 100|ABC "},
};

class AttributeTable : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeTable, ReadsAsExpected) {
  const AttributeCase& c = GetParam();
  DicomBytes bytes;
  for (const Elem& e : c.elements) bytes.Add(DicomBytes::Implicit(e.group, e.element, e.value));
  auto file = bytes.Write(std::string(c.name) + ".dcm");
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(file.string(), true, true), ParseCode::Ok);
  // The rest of the table pins these cases. Frames read 1 when absent, zero or not a number, and
  // 2.5 gives 2. A blank photometric value reads as MONOCHROME2. Rows of 40000 read unsigned, and
  // a write of 70000 leaves 512. SetWidth changes the held width but adds no (0028,1051) when
  // there is none; otherwise it rewrites the element, padded to "351 ". Names come back in UTF-8
  // from Latin-1, from Latin-2, or from undeclared text taken as code page 1250. Encoding returns
  // the raw value.
  EXPECT_EQ(c.read(dcm), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Header, AttributeTable, ::testing::ValuesIn(kAttributeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A referenced series inside a sequence must not pass for the image's own.
TEST(MainDataSet, SearchSkipsElementsInsideSequences) {
  using B = DicomBytes;
  // The any-level search finds (0020,000E) at record 6, inside the sequence. The main-set search
  // finds record 9, and GetSeriesUID returns that main value.
  auto file = B().Add(B::ReferencedSeries())
                  .Write("referenced.dcm");
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(file.string(), true, true), ParseCode::Ok);
  EXPECT_EQ(dcm.GetSeriesUID(), "1.2.99");
  EXPECT_EQ(dcm.FindTag(0x0020, 0x000E, false, false, 1), 6);
  EXPECT_EQ(dcm.FindTag(0x0020, 0x000E, false, true, 1), 9);
}

// After a sequence of defined-length items the main data set goes on.
TEST(MainDataSet, ElementsAfterDefinedItemsStayMain) {
  using B = DicomBytes;
  // Each item has a defined length, while the sequence itself ends with a delimiter. The rows
  // element after it must still count as part of the main data set and read 300.
  std::string item = B::Item(B::Implicit(0x0008, 0x1150, "1.2.3.4 "));
  auto file = B().Add(B::ImplicitLength(0x0008, 0x1140, 0xFFFFFFFF) + item + item + item + B::SequenceEnd())
                  .Add(B::Implicit(0x0028, 0x0010, B::U16(300)))
                  .Write("defined-items.dcm");
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(file.string(), true, true), ParseCode::Ok);
  EXPECT_EQ(dcm.GetRows(), 300);
}

// The default constructor loads the dictionary and starts at a 64 x 64, 16-bit original size, with
// zoom 1 and gamma 1.
TEST(Construction, DefaultsWithDictionary) {
  DCMclass dcm;
  EXPECT_TRUE(dcm.DictionaryLoaded());
  EXPECT_EQ(dcm.PixelZoom(), 1.0f);
  EXPECT_EQ(dcm.GammaValue(), 1.0);
  EXPECT_EQ(dcm.GetOrgCols(), 64);
  EXPECT_EQ(dcm.GetOrgRows(), 64);
  EXPECT_EQ(dcm.GetOrgBitsAllocated(), 16);
}

TEST(Construction, MissingDictionaryLeavesZeroSizes) {
  // Given a dictionary path that does not exist, the object loads no dictionary and its auto zoom
  // and original columns stay at zero.
  DCMclass dcm(DicomBytes::Folder() / "no-such-dictionary.txt");
  EXPECT_FALSE(dcm.DictionaryLoaded());
  EXPECT_EQ(dcm.GetAutoZoom(), 0.0f);
  EXPECT_EQ(dcm.GetOrgCols(), 0);
}

}  // namespace
}  // namespace viewer
