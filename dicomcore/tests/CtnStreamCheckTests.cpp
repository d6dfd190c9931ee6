// Data sets as a peer may send them, checked before CTN imports them. The
// unsound ones made CTN read past the received buffer.
#include <gtest/gtest.h>

#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/condition.h>
#include <ctn/lst.h>
#include <ctn/dicom_objects.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CtnStreamCheck.h"

namespace dicomcore {
namespace {

using Encoding = CtnStreamCheck::Encoding;
// Value length 0xFFFFFFFF, the undefined length: the value runs until a delimiter item closes it
// instead of being counted in bytes.
constexpr std::uint32_t kOpen = 0xFFFFFFFFu;

// Little-endian stream bytes.
struct Stream {
  // Encoded output that the builders below append to in call order; each builder returns the
  // stream, so one expression can build a whole data set.
  std::vector<std::uint8_t> bytes;
  // Writes the group and then the element, each as two little-endian bytes, so a tag takes four
  // bytes.
  Stream& Tag(std::uint16_t group, std::uint16_t element) { return U16(group).U16(element); }
  Stream& U16(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  // Emits the low 16 bits first, so the 32-bit value comes out little-endian.
  Stream& U32(std::uint32_t v) { return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16)); }
  Stream& Text(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Implicit element with a value.
  Stream& Element(std::uint16_t group, std::uint16_t element, const std::string& value) {
    // Tag, then a 32-bit length, then the bytes. For "1.2.34" that is 4 + 4 + 6 = 14 bytes, the
    // exact length the DefinedLengthItem case gives its item.
    return Tag(group, element).U32(static_cast<std::uint32_t>(value.size())).Text(value);
  }
  // Without an argument the item has undefined length and needs ItemEnd to close it; with a length
  // the item spans exactly that many following bytes.
  Stream& ItemStart(std::uint32_t length = kOpen) { return Tag(0xFFFE, 0xE000).U32(length); }
  Stream& ItemEnd() { return Tag(0xFFFE, 0xE00D).U32(0); }
  Stream& SequenceEnd() { return Tag(0xFFFE, 0xE0DD).U32(0); }
};

struct StreamCase {
  const char* name;
  Stream stream;
  Encoding encoding;
  // The verdict IsSound must give; when false, the CTN import must also fail with
  // DCM_ILLEGALSTREAMLENGTH.
  bool sound;
};

// Lets googletest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

std::vector<StreamCase> Cases() {
  const auto implicit = Encoding::ImplicitLittle;
  const auto explicitLe = Encoding::ExplicitLittle;
  // The referenced-series sequence with one item, as a C-FIND response may carry it.
  auto sequence = [] {
    // The sequence and its item both use undefined length and are closed by ItemEnd and
    // SequenceEnd; a plain element follows, so the check has to resume at top level after the
    // delimiters.
    return Stream().Tag(0x0008, 0x1115).U32(kOpen).ItemStart().Element(0x0020, 0x000E, "1.2.34").ItemEnd().SequenceEnd()
        .Element(0x0010, 0x0010, "DOE^JOHN");
  };
  return {
      {"PlainIdentifier", Stream().Element(0x0008, 0x0052, "STUDY ").Element(0x0010, 0x0010, "DOE^JOHN"), implicit, true},
      {"Empty", Stream(), implicit, true},
      {"OpenSequence", sequence(), implicit, true},
      {"DefinedLengthItem",
       Stream().Tag(0x0008, 0x1115).U32(kOpen).ItemStart(14).Element(0x0020, 0x000E, "1.2.3 ").SequenceEnd(), implicit,
       true},
      {"ExplicitSequence",
       Stream().Tag(0x0008, 0x1115).Text("SQ").U16(0).U32(kOpen).ItemStart().Tag(0x0020, 0x000E).Text("UI").U16(6).Text(
           "1.2.34").ItemEnd().SequenceEnd(),
       explicitLe, true},
      // What made CTN overrun the buffer:
      {"OpenLengthOnText", Stream().Tag(0x0010, 0x0010).U32(kOpen).Text("ABCD"), implicit, false},
      {"OpenLengthOnExplicitOB", Stream().Tag(0x0009, 0x1001).Text("OB").U16(0).U32(kOpen).Text("ABCD"), explicitLe, false},
      {"SequenceWithoutEnd",
       Stream().Tag(0x0008, 0x1115).U32(kOpen).ItemStart().Element(0x0008, 0x1150, std::string("1.2\0", 4)), implicit,
       false},
      {"ItemPastTheEnd",
       Stream().Tag(0x0008, 0x1115).U32(kOpen).ItemStart(100).Element(0x0008, 0x1150, std::string("1.2\0", 4)).SequenceEnd(),
       implicit, false},
      {"EncapsulatedPixels",
       Stream().Tag(0x7FE0, 0x0010).U32(kOpen).ItemStart(4).Text("ABCD").SequenceEnd(), implicit, false},
      {"OpenTextInsideItem",
       Stream().Tag(0x0008, 0x1115).U32(kOpen).ItemStart().Tag(0x0010, 0x0010).U32(kOpen).Text("ABCD"), implicit, false},
      {"OpenGroupLengthBeforeItems",
       Stream().Tag(0x0011, 0x0000).U32(kOpen).ItemStart().Element(0x0020, 0x000E, "1.2.34").ItemEnd().SequenceEnd(),
       implicit, false},
      {"OpenPrivateSequence",
       Stream().Tag(0x0009, 0x1001).U32(kOpen).ItemStart().Element(0x0020, 0x000E, "1.2.34").ItemEnd().SequenceEnd(),
       implicit, true},
      // Lengths and structure that do not add up.
      {"ValuePastTheEnd", Stream().Tag(0x0010, 0x0010).U32(100).Text("ABCD"), implicit, false},
      {"CutHeader", Stream().Element(0x0010, 0x0010, "AB").Tag(0x0010, 0x0020), implicit, false},
      {"ElementWhereAnItemBelongs",
       Stream().Tag(0x0008, 0x1115).U32(kOpen).Element(0x0010, 0x0010, "ABCD").SequenceEnd(), implicit, false},
      {"StrayDelimiter", Stream().Element(0x0010, 0x0010, "AB").ItemEnd(), implicit, false},
      {"VrOfGarbage", Stream().Tag(0x0010, 0x0010).Text("\x01\x02").U16(2).Text("AB"), explicitLe, false},
  };
}

class StreamCheck : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamCheck, RefusesWhatCtnWouldOverrun) {
  const StreamCase& c = GetParam();
  const auto& bytes = c.stream.bytes;
  // The checker is called directly on the bytes as built, so its verdict is tested apart from the
  // import.
  EXPECT_EQ(CtnStreamCheck::IsSound(bytes.data(), bytes.size(), c.encoding), c.sound);

  // CTN's import goes through the check as well (the linker routes it).
  // The buffer is exactly the stream, so an overrun would leave it.
  std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
  DCM_OBJECT* object = nullptr;
  // The test picks CTN's byte-order option from the case's encoding, so the stream is parsed the
  // same way IsSound was told to parse it.
  const unsigned long options = c.encoding == Encoding::ImplicitLittle ? DCM_ORDERLITTLEENDIAN : DCM_EXPLICITLITTLEENDIAN;
  const CONDITION cond = DCM_ImportStream(buffer.data(), buffer.size(), options, &object);
  // Unsound streams must be refused with the length error. Sound streams must import normally,
  // except the empty stream, whose import result is not asserted.
  if (!c.sound) {
    EXPECT_EQ(cond, DCM_ILLEGALSTREAMLENGTH);
  } else if (!bytes.empty()) {
    EXPECT_EQ(cond, DCM_NORMAL);
  }
  // The object is released only if the import left one, whether or not the case was sound.
  if (object != nullptr) DCM_CloseObject(&object);
  // Clears the conditions CTN recorded during this import, so they do not carry into the next
  // case.
  COND_PopCondition(TRUE);
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamCheck, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamCheckDepth, RefusesNestingBeyondTheLimit) {
  Stream deep;
  // Each pass opens a sequence of undefined length and one item inside it, 16 bytes per level, for
  // 40 nested levels with nothing closed.
  for (int i = 0; i < 40; ++i) deep.Tag(0x0008, 0x1115).U32(kOpen).ItemStart();
  EXPECT_FALSE(CtnStreamCheck::IsSound(deep.bytes.data(), deep.bytes.size(), Encoding::ImplicitLittle));
}

}  // namespace
}  // namespace dicomcore
