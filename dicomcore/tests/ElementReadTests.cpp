// Reading single elements of held data sets.
#include <cstring>
#include <string>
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

constexpr char kStudyUid[] = "1.2.826.0.1.3680043.2.1125";  // 26 characters
constexpr char kOddUid[] = "1.2.826.0.1.3680043.2.112";     // 25 characters, stored with a NUL

// Adds to a 4 x 2 ramp the two UIDs, a three-word US value, four OB bytes and a two-item sequence
// whose items hold four and two LUT data words, so each reader below has a known value to find.
ImageSpec ReadFixture() {
  ImageSpec spec = Ramp(4, 2);
  spec.studyInstanceUid = kStudyUid;
  spec.seriesInstanceUid = kOddUid;
  spec.attributes.push_back(testing_fixtures::Words({0x0028, 0x1101}, {16, 0, 16}));
  spec.attributes.push_back(testing_fixtures::Bytes({0x0028, 0x0701}, {9, 8, 7, 6}));
  spec.attributes.push_back(testing_fixtures::Sequence(
      {0x0028, 0x3010},
      {{testing_fixtures::Words({0x0028, 0x3002}, {4, 0, 16}), testing_fixtures::Words({0x0028, 0x3006}, {1, 2, 3, 4})},
       {testing_fixtures::Words({0x0028, 0x3002}, {2, 0, 16}), testing_fixtures::Words({0x0028, 0x3006}, {7, 8})}}));
  return spec;
}

// dcmGetStringElement announces its room by the blanks in the buffer.
struct TextCase {
  const char* name;
  std::uint16_t group, element;
  // Characters the buffer holds before the NUL that closes it.
  std::size_t room;
  // Expected return: the value's length in characters, or Result::TextMissing for an absent
  // element.
  std::int32_t result;
  // Expected buffer contents; nullptr leaves the buffer unchecked.
  const char* text;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// With room 16 the 26-character study UID is cut to its first 16 characters and 16 is returned;
// the odd UID copies its 25 characters without the pad NUL, yet 26 is returned.
const TextCase kTexts[] = {
    {"CutToTheRoom", 0x0020, 0x000D, 16, 16, "1.2.826.0.1.3680"},
    {"WholeValue", 0x0020, 0x000D, 64, 26, kStudyUid},
    {"RoomExactlyTheValue", 0x0020, 0x000D, 26, 26, kStudyUid},
    {"NulPadNotCopiedButCounted", 0x0020, 0x000E, 64, 26, kOddUid},
    {"Missing", 0x0010, 0x1000, 64, Result::TextMissing, nullptr},
};

class StringElementTest : public HeldObjectTest, public testing::WithParamInterface<TextCase> {};

TEST_P(StringElementTest, CopiesWhatFits) {
  const TextCase& c = GetParam();
  ASSERT_EQ(1, Load(ReadFixture()));
  // room blanks closed by a NUL, the form from which dcmGetStringElement takes its room.
  std::vector<char> buf(c.room + 1, ' ');
  buf[c.room] = '\0';
  EXPECT_EQ(c.result, dcmGetStringElement(1, c.group, c.element, buf.data()));
  if (c.text != nullptr) EXPECT_STREQ(c.text, buf.data());
}

INSTANTIATE_TEST_SUITE_P(Texts, StringElementTest, testing::ValuesIn(kTexts), CaseName());

struct DescribeCase {
  const char* name;
  std::uint16_t group, element;
  // Expected answers of dcmElementExists, dcmElementSize, dcmElementType and dcmGetUS, in that
  // order.
  std::int32_t exists, size, type, firstUs;
};

void PrintTo(const DescribeCase& c, std::ostream* os) { *os << c.name; }

// dcmGetUS reads the first two value bytes least significant first: the 12-byte patient name
// starting "Te" gives 'T' | ('e' << 8), and OB bytes 9, 8 give 9 | (8 << 8).
const DescribeCase kDescriptions[] = {
    {"UnsignedShort", 0x0028, 0x0100, Result::ElementPresent, 2, 22, 16},
    {"PersonName", 0x0010, 0x0010, Result::ElementPresent, 12, 25, 'T' | ('e' << 8)},
    {"Sequence", 0x0028, 0x3010, Result::ElementPresent, -2, 15, Result::ValueNotReadable},
    {"OtherByte", 0x0028, 0x0701, Result::ElementPresent, 4, 26, 9 | (8 << 8)},
    {"Missing", 0x0010, 0x1000, Result::ElementAbsent, -1, -1, Result::ElementMissing},
};

class DescribeElementTest : public HeldObjectTest, public testing::WithParamInterface<DescribeCase> {};

TEST_P(DescribeElementTest, ExistenceSizeTypeAndFirstValue) {
  const DescribeCase& c = GetParam();
  ASSERT_EQ(1, Load(ReadFixture()));
  EXPECT_EQ(c.exists, dcmElementExists(1, c.group, c.element));
  // -2 skips the size check, used for the sequence.
  if (c.size != -2) EXPECT_EQ(c.size, dcmElementSize(1, c.group, c.element));
  EXPECT_EQ(c.type, dcmElementType(1, c.group, c.element));
  EXPECT_EQ(c.firstUs, dcmGetUS(1, c.group, c.element));
}

INSTANTIATE_TEST_SUITE_P(Elements, DescribeElementTest, testing::ValuesIn(kDescriptions), CaseName());

using ElementReadTest = HeldObjectTest;

TEST_F(ElementReadTest, DecodeCopiesTextAndNumberVrsOnly) {
  ASSERT_EQ(1, Load(ReadFixture()));
  char out[16];
  std::memset(out, 'x', sizeof out);
  // An OB value is refused with Result::DecodeOtherVr and the buffer keeps its x fill.
  EXPECT_EQ(Result::DecodeOtherVr, dcmDecodeElement(1, 0x0028, 0x0701, 0, out));
  EXPECT_EQ('x', out[0]) << "an OB value is not copied";
  // A code string is copied for its length only, "OT" from the ramp, with no terminator after it.
  EXPECT_EQ(0, dcmDecodeElement(1, 0x0008, 0x0060, 0, out));
  EXPECT_EQ("OT", std::string(out, 2));
  EXPECT_EQ('x', out[2]) << "no terminator is added";
  EXPECT_EQ(-1, dcmDecodeElement(1, 0x0010, 0x1000, 0, out));
}

// The array reader never writes past the count it is given.
struct ArrayCase {
  const char* name;
  // itemGroup and itemElement 0 read the element itself; otherwise the element is a sequence and
  // that tag is looked up in its items.
  std::uint16_t group, element, itemGroup, itemElement;
  // Most values dcmGetUSArray may write.
  std::int32_t maxCount;
  std::vector<std::uint16_t> copied;
};
void PrintTo(const ArrayCase& c, std::ostream* os) { *os << c.name; }

// Only the first item's LUT data 1, 2, 3, 4 is read, even with room 8, so the second item's 7, 8
// never appear; a tag no item holds copies nothing yet still returns Result::Copied.
const ArrayCase kArrays[] = {
    {"WholeValueFits", 0x0028, 0x1101, 0, 0, 3, {16, 0, 16}},
    {"WholeValueCutToRoom", 0x0028, 0x1101, 0, 0, 2, {16, 0}},
    {"FirstItemsLutData", 0x0028, 0x3010, 0x0028, 0x3006, 8, {1, 2, 3, 4}},
    {"FirstItemsLutDataCut", 0x0028, 0x3010, 0x0028, 0x3006, 3, {1, 2, 3}},
    {"NoItemHoldsIt", 0x0028, 0x3010, 0x0028, 0x3003, 8, {}},
};

class UsArrayTest : public HeldObjectTest, public testing::WithParamInterface<ArrayCase> {};

TEST_P(UsArrayTest, CopiesAtMostTheRoomGiven) {
  const ArrayCase& c = GetParam();
  ASSERT_EQ(1, Load(ReadFixture()));
  // 0xEEEE in every slot reveals any write past the copied values.
  std::vector<std::uint16_t> out(16, 0xEEEE);
  EXPECT_EQ(Result::Copied, dcmGetUSArray(1, c.group, c.element, out.data(), c.maxCount, c.itemGroup, c.itemElement));
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(i < c.copied.size() ? c.copied[i] : 0xEEEE, out[i]) << "value " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Arrays, UsArrayTest, testing::ValuesIn(kArrays), CaseName());

TEST_F(ElementReadTest, UsArrayOfAMissingElement) {
  ASSERT_EQ(1, Load(ReadFixture()));
  std::uint16_t out[4] = {};
  // A tag that is not held returns Result::ElementMissing rather than Result::Copied.
  EXPECT_EQ(Result::ElementMissing, dcmGetUSArray(1, 0x0028, 0x1102, out, 4, 0, 0));
}

}  // namespace
