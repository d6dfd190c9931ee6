// Setting elements from text and bytes, saved and read back by dcmdump.
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <dicomcore/ObjectExports.h>
#include <dicomcore/ObjectResultCodes.h>
#include <dicomcore/ResultCodes.h>
#include <testing/Element.h>

#include "HeldObjectFixture.h"
#include "TestNames.h"

namespace {

namespace Result = dicomcore::Result;
using testing_fixtures::ImageSpec;

// One change through one of the setters, and what dcmdump then finds.
struct ChangeCase {
  // Case label; PrintTo below prints only this, so a failing case shows by its name rather than as
  // raw bytes.
  const char* name;
  std::uint16_t group, element;
  // Applies the change to the held data set at idx for tag (g, e) and returns the setter's result
  // code; Text, Bytes or Integer below build it.
  std::function<std::int32_t(std::int32_t idx, std::uint16_t g, std::uint16_t e)> change;
  // Code the change must return: 0 when the value was set, Result::ValueNotSet when it was
  // refused.
  std::int32_t result;
  const char* vr;      // "" = element absent after the save
  const char* value;   // as dcmdump prints it
  // Value length in bytes as dcmdump reports it, after any padding, so "DOE^JON" with 7 characters
  // counts 8; -1 where the element is absent and nothing is compared.
  std::int64_t length;
};
// Lets gtest print a parameter by its name.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// Captures only the pointer, so the text must outlive the lambda; the table passes string
// literals, which do.
auto Text(const char* text) {
  return [text](std::int32_t idx, std::uint16_t g, std::uint16_t e) { return dcmChangeElement(idx, g, e, text); };
}
// Keeps its own copy of the vector inside the lambda, so bytes.data() points at live storage when
// the change runs long after the table was built.
auto Bytes(std::vector<std::uint8_t> bytes) {
  return [bytes](std::int32_t idx, std::uint16_t g, std::uint16_t e) {
    return dcmChangeElementB(idx, g, e, static_cast<std::int32_t>(bytes.size()), bytes.data());
  };
}
// For an OB target the four bytes land least significant first, so 0x04030201 reads back as
// 01\02\03\04.
auto Integer(std::int32_t value) {
  return [value](std::int32_t idx, std::uint16_t g, std::uint16_t e) { return dcmChangeElementInt(idx, g, e, value); };
}

// Every row runs against a freshly loaded 8 x 8 ramp, whose Rows (0028,0010) is 8: a refused US
// text therefore still reads "8", and 65537 (0x10001) keeps only its low 16 bits and reads back as
// 1.
const ChangeCase kChanges[] = {
    // Texts: an odd length gets a blank, a UID a NUL, "#" empties the value.
    {"PersonNameEven", 0x0010, 0x0010, Text("DOE^JOHN"), 0, "PN", "DOE^JOHN", 8},
    {"PersonNameOddGetsBlank", 0x0010, 0x0010, Text("DOE^JON"), 0, "PN", "DOE^JON", 8},
    {"UidOddGetsNul", 0x0020, 0x000D, Text("1.2.3"), 0, "UI", "1.2.3", 6},
    {"CodeStringOddGetsBlank", 0x0008, 0x0060, Text("MRI"), 0, "CS", "MRI", 4},
    {"DecimalString", 0x0028, 0x1050, Text("40.5"), 0, "DS", "40.5", 4},
    {"IntegerStringNewElement", 0x0020, 0x0013, Text("12345"), 0, "IS", "12345", 6},
    {"LongTextNewElement", 0x0020, 0x4000, Text("A comment"), 0, "LT", "A comment", 10},
    {"HashEmptiesAText", 0x0010, 0x0020, Text("#"), 0, "LO", "(no value available)", 0},
    // Numbers: decimal text to the binary value.
    {"UnsignedShortFromText", 0x0028, 0x0010, Text("512"), 0, "US", "512", 2},
    {"UnsignedShortKeepsLow16Bits", 0x0028, 0x0010, Text("65537"), 0, "US", "1", 2},
    {"UnsignedShortFromNonNumber", 0x0028, 0x0010, Text("abc"), Result::ValueNotSet, "US", "8", 2},
    {"HashEmptiesANumber", 0x0028, 0x0010, Text("#"), 0, "US", "(no value available)", 0},
    {"UnsignedShortFromInteger", 0x0028, 0x0010, Integer(300), 0, "US", "300", 2},
    // Bytes: raw for OB/OW/OT, an odd length padded with a zero byte.
    {"ImageDescriptionFromText", 0x0028, 0x0701, Text("ABCD"), 0, "OB", "41\\42\\43\\44", 4},
    {"ImageDescriptionOddBytes", 0x0028, 0x0701, Bytes({1, 2, 3}), 0, "OB", "01\\02\\03\\00", 4},
    {"ImageDescriptionFromInteger", 0x0028, 0x0701, Integer(0x04030201), 0, "OB", "01\\02\\03\\04", 4},
    {"UnsignedShortFromBytes", 0x0028, 0x0010, Bytes({'5', '1', '2'}), 0, "US", "512", 2},
    // VRs that take no text are refused, never reported as set.
    {"ApplicationEntityRefused", 0x0008, 0x0054, Text("NODE"), Result::ValueNotSet, "", "", -1},
    {"ApplicationEntityBytesRefused", 0x0008, 0x0054, Bytes({'A', 'E'}), Result::ValueNotSet, "", "", -1},
    {"UnknownPrivateTagRefused", 0x0009, 0x1001, Text("X"), Result::ValueNotSet, "", "", -1},
};

// Joins the held-object fixture with one ChangeCase per test instance.
class ChangeElementTest : public HeldObjectTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeElementTest, SavedValueIsWhatDcmdumpReads) {
  const ChangeCase& c = GetParam();
  // The fixture starts with nothing held, so the first load must get index 1.
  const std::int32_t idx = Load(Ramp(8, 8));
  ASSERT_EQ(1, idx);
  EXPECT_EQ(c.result, c.change(idx, c.group, c.element));
  // Saves the changed data set and looks the tag up in dcmdump's reading of the file, so the check
  // covers what was written, not only what is held.
  const Dumped dumped = DumpElement(Save(idx), c.group, c.element);
  // An empty VR marks a refused change whose element must not appear after the save; value and
  // length are then not checked.
  if (c.vr[0] == '\0') {
    EXPECT_FALSE(dumped.found);
    return;
  }
  ASSERT_TRUE(dumped.found);
  EXPECT_EQ(c.vr, dumped.vr);
  EXPECT_EQ(c.value, dumped.value);
  EXPECT_EQ(c.length, dumped.length);
}

INSTANTIATE_TEST_SUITE_P(Values, ChangeElementTest, testing::ValuesIn(kChanges), CaseName());

using ElementEditTest = HeldObjectTest;

TEST_F(ElementEditTest, RemoveElementRemovesOnceThenIsRefused) {
  const std::int32_t idx = Load(Ramp(2, 2));
  // The first removal succeeds; the same tag removed again gets Result::RemoveRefused, and the
  // saved file no longer holds it.
  EXPECT_EQ(0, dcmRemoveElement(idx, 0x0010, 0x0010));
  EXPECT_EQ(Result::RemoveRefused, dcmRemoveElement(idx, 0x0010, 0x0010));
  EXPECT_FALSE(DumpElement(Save(idx), 0x0010, 0x0010).found);
}

TEST_F(ElementEditTest, InsertArrayReplacesThePixelData) {
  const std::int32_t idx = Load(Ramp(4, 4));
  std::vector<std::uint16_t> values(16);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint16_t>(1000 + i);
  // Sixteen values fill the 4 x 4 frame exactly; 1000 to 1015 differ from the ramp's own values,
  // so a kept old frame would fail.
  EXPECT_EQ(0, dcmInsertArray(idx, values.data(), 16));
  const std::string saved = Save(idx);
  const Dumped pixels = DumpElement(saved, 0x7FE0, 0x0010);
  EXPECT_EQ("OW", pixels.vr);
  // 16 values of 2 bytes each make 32 bytes of OW.
  EXPECT_EQ(32, pixels.length);
  // Loads the saved file as a second held data set; it gets index 2 because idx 1 is still held.
  ASSERT_EQ(2, dcmAddItem1(saved.c_str()));
  EXPECT_EQ(values, HeldPixels16(2));
}

// dcmBlind cuts the image down to a rectangle of an 8 x 6 ramp.
struct BlindCase {
  const char* name;
  // Rectangle as top row, left column, width and height, plus the bits per pixel handed to
  // dcmBlind.
  std::int32_t top, left, width, height, bits;
  // Expected dcmBlind code: 1 when the image was cut, Result::RectangleOutside when the rectangle
  // leaves the 8 x 6 frame.
  std::int32_t result;
  std::vector<std::uint16_t> pixels;  // empty: the image is unchanged
};
void PrintTo(const BlindCase& c, std::ostream* os) { *os << c.name; }

// The ramp holds 100 x row + column, so rows 1 to 2 and columns 2 to 4 give 102, 103, 104, 202,
// 203, 204; a rectangle fits only while top + height <= 6 and left + width <= 8, so 5 + 2 = 7 rows
// and 7 + 2 = 9 columns are refused.
const BlindCase kBlinds[] = {
    {"InsideSixteenBits", 1, 2, 3, 2, 16, 1, {102, 103, 104, 202, 203, 204}},
    {"BottomRowIncluded", 4, 0, 1, 2, 16, 1, {400, 500}},
    {"OneRowTooMany", 5, 0, 1, 2, 16, Result::RectangleOutside, {}},
    {"OneColumnTooMany", 0, 7, 2, 1, 16, Result::RectangleOutside, {}},
    {"NegativeTop", -1, 0, 1, 1, 16, Result::RectangleOutside, {}},
    {"NegativeWidth", 0, 4, -2, 1, 16, Result::RectangleOutside, {}},
};

class BlindTest : public HeldObjectTest, public testing::WithParamInterface<BlindCase> {};

TEST_P(BlindTest, CutsAfterSaveAndReload) {
  const BlindCase& c = GetParam();
  const std::int32_t idx = Load(Ramp(8, 6));
  // Kept to show that a refused rectangle leaves every pixel as it was.
  const auto before = HeldPixels16(idx);
  EXPECT_EQ(c.result, dcmBlind(idx, c.top, c.left, c.width, c.height, c.bits, 0));
  const std::string saved = Save(idx);
  // The result is read from a reloaded copy, so the cut must have been carried into the saved
  // file.
  ASSERT_EQ(2, dcmAddItem1(saved.c_str()));
  if (c.pixels.empty()) {
    EXPECT_EQ(6, dcmRows(2));
    EXPECT_EQ(before, HeldPixels16(2));
    return;
  }
  // A cut image keeps only the rectangle, so its rows and columns become the rectangle's height
  // and width.
  EXPECT_EQ(c.height, dcmRows(2));
  EXPECT_EQ(c.width, dcmColumns(2));
  EXPECT_EQ(c.pixels, HeldPixels16(2));
}

INSTANTIATE_TEST_SUITE_P(Rectangles, BlindTest, testing::ValuesIn(kBlinds), CaseName());

TEST_F(ElementEditTest, BlindWithoutPixelDataSaysSo) {
  ImageSpec spec = Ramp(4, 4);
  // The spec marks Pixel Data (7FE0,0010) as removed, so dcmBlind has nothing to cut and reports
  // Result::ElementMissing.
  spec.attributes.push_back(testing_fixtures::Removed({0x7FE0, 0x0010}));
  const std::int32_t idx = Load(spec);
  ASSERT_EQ(1, idx);
  EXPECT_EQ(Result::ElementMissing, dcmBlind(idx, 0, 0, 2, 2, 16, 0));
}

}  // namespace
