// Data sets as a peer may send them and files as a disc may hold them,
// walked before CTN reads them. The unsound ones made CTN read or write
// outside its buffers, or are not proven to keep it inside.
#include <gtest/gtest.h>

#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/condition.h>
#include <ctn/lst.h>
#include <ctn/dicom_objects.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <dicomcore/ObjectExports.h>

#include <testing/ImageWriter.h>
#include <testing/SampleDisc.h>
#include <testing/ScratchDir.h>
#include <testing/ScopedVariable.h>

#include "CtnInputWalker.h"

// CTN's own open, which the linker routes through the walker for everyone else.
extern "C" CONDITION __real_DCM_OpenFile(const char* name, unsigned long opt, DCM_OBJECT** object);

namespace dicomcore {
namespace {

using Encoding = CtnInputWalker::Encoding;
using WalkVerdict = CtnInputWalker::Verdict;
constexpr std::uint32_t kOpen = 0xFFFFFFFFu;

// Stream bytes, little-endian unless made big.
struct Stream {
  std::vector<std::uint8_t> bytes;
  bool big = false;
  static Stream BigEndian() {
    Stream s;
    s.big = true;
    return s;
  }
  Stream& Tag(std::uint16_t group, std::uint16_t element) { return U16(group).U16(element); }
  Stream& U16(std::uint16_t v) {
    const std::uint8_t low = static_cast<std::uint8_t>(v), high = static_cast<std::uint8_t>(v >> 8);
    bytes.push_back(big ? high : low);
    bytes.push_back(big ? low : high);
    return *this;
  }
  Stream& U32(std::uint32_t v) {
    const auto low = static_cast<std::uint16_t>(v), high = static_cast<std::uint16_t>(v >> 16);
    return big ? U16(high).U16(low) : U16(low).U16(high);
  }
  Stream& Text(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Implicit element with a value.
  Stream& Element(std::uint16_t group, std::uint16_t element, const std::string& value) {
    return Tag(group, element).U32(static_cast<std::uint32_t>(value.size())).Text(value);
  }
  // Explicit element with a value, its length in the form the VR takes.
  Stream& Explicit(std::uint16_t group, std::uint16_t element, const std::string& vr, const std::string& value) {
    Tag(group, element).Text(vr);
    const auto length = static_cast<std::uint32_t>(value.size());
    const bool longForm = vr == "OB" || vr == "OW" || vr == "OF" || vr == "SQ" || vr == "UT" || vr == "UN";
    if (longForm) {
      U16(0).U32(length);
    } else {
      U16(static_cast<std::uint16_t>(length));
    }
    return Text(value);
  }
  Stream& ItemStart(std::uint32_t length = kOpen) { return Tag(0xFFFE, 0xE000).U32(length); }
  Stream& ItemEnd() { return Tag(0xFFFE, 0xE00D).U32(0); }
  Stream& SequenceEnd() { return Tag(0xFFFE, 0xE0DD).U32(0); }
};

struct StreamCase {
  const char* name;
  Stream stream;
  Encoding encoding;
  bool sound;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

std::vector<StreamCase> Cases() {
  const auto implicit = Encoding::ImplicitLittle;
  const auto explicitLe = Encoding::ExplicitLittle;
  const auto explicitBe = Encoding::ExplicitBig;
  // The referenced-series sequence with one item, as a C-FIND response may carry it.
  auto sequence = [] {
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
      // CTN swaps a big-endian value unit by unit until a unit ends at the
      // value's end: a length of no whole units runs it off the buffer. The
      // unit is that of the VR CTN reads the value as.
      {"BigEndianWholeUnits",
       Stream::BigEndian()
           .Explicit(0x0008, 0x0052, "CS", "STUDY ")
           .Explicit(0x0009, 0x1001, "UL", std::string(4, '\1'))
           .Explicit(0x0028, 0x0010, "US", std::string(2, '\1')),
       explicitBe, true},
      {"BigEndianPrivateUlOfTwoBytes", Stream::BigEndian().Explicit(0x0009, 0x1001, "UL", std::string(2, '\1')),
       explicitBe, false},
      {"BigEndianGroupLengthOfSixBytes", Stream::BigEndian().Explicit(0x0009, 0x0000, "UL", std::string(6, '\1')),
       explicitBe, false},
      {"BigEndianGroupLengthWrittenAsOb", Stream::BigEndian().Explicit(0x0009, 0x0000, "OB", std::string(2, '\1')),
       explicitBe, false},
      {"BigEndianUlOfTwoBytesInAnItem",
       Stream::BigEndian()
           .Tag(0x0008, 0x1115)
           .Text("SQ")
           .U16(0)
           .U32(kOpen)
           .ItemStart(10)
           .Explicit(0x0009, 0x1001, "UL", std::string(2, '\1'))
           .SequenceEnd(),
       explicitBe, false},
      {"LittleEndianUlOfTwoBytes", Stream().Explicit(0x0009, 0x1001, "UL", std::string(2, '\1')), explicitLe, false},
      // CTN writes a float four bytes at a time: one of no whole units hangs
      // a save or a send, whatever the byte order.
      {"FloatOfTwoBytes", Stream().Explicit(0x0009, 0x1001, "FL", "AB"), explicitLe, false},
      {"OtherFloatOfTwoBytes", Stream().Explicit(0x0009, 0x1001, "OF", "AB"), explicitLe, false},
      {"FloatsOfWholeUnits",
       Stream().Explicit(0x0009, 0x1001, "FL", std::string(8, '\1')).Explicit(0x0009, 0x1002, "OF", std::string(4, '\1')),
       explicitLe, true},
      // The VR CTN reads a value as is its dictionary's where the stream may
      // not say otherwise; it stops at codes it does not know.
      {"VrTheDictionaryContradicts", Stream().Explicit(0x0028, 0x0010, "UL", std::string(4, '\1')), explicitLe,
       false},
      {"VrCodeCtnDoesNotKnow", Stream().Explicit(0x0010, 0x0010, "QQ", "AB"), explicitLe, false},
      // Values CTN reads for itself, whatever their length.
      {"BitsAllocatedEmpty", Stream().Element(0x0028, 0x0100, ""), implicit, false},
      {"PixelRepresentationEmpty", Stream().Element(0x0028, 0x0103, ""), implicit, false},
      {"BitsAllocatedEmptyInAnItem",
       Stream().Tag(0x0008, 0x1115).U32(kOpen).ItemStart().Element(0x0028, 0x0100, "").ItemEnd().SequenceEnd(),
       implicit, false},
      {"BitsAllocatedWhole", Stream().Element(0x0028, 0x0100, std::string("\x10\0", 2)), implicit, true},
      {"MetaGroupLengthOfTwoBytes", Stream().Element(0x0002, 0x0000, std::string(2, '\0')), implicit, false},
      {"TransferSyntaxCutShort", Stream().Element(0x0002, 0x0010, "1.2.840.10008.1."), implicit, false},
      {"TransferSyntaxEmpty", Stream().Element(0x0002, 0x0010, ""), implicit, false},
      {"TransferSyntaxImplicit", Stream().Element(0x0002, 0x0010, std::string("1.2.840.10008.1.2\0", 18)), implicit,
       true},
      {"TransferSyntaxOfNoComparedOne", Stream().Element(0x0002, 0x0010, "1.2.840.10008.1.2.5 "), implicit, true},
      {"WaveformVrOfTwentyBytes", Stream().Element(0x003A, 0x0103, std::string(20, 'S')), implicit, false},
      {"WaveformVrSs", Stream().Element(0x003A, 0x0103, "SS"), implicit, true},
      // A group's length CTN overwrites as four bytes once it has read the set.
      {"GroupLengthOfNoBytes", Stream().Element(0x0008, 0x0000, ""), implicit, false},
      {"GroupLengthOfFourBytes", Stream().Element(0x0008, 0x0000, std::string(4, '\0')), implicit, true},
      // Codes CTN reads otherwise than a walker would: two spaces name a
      // context-dependent VR, a leading NUL a delimiter's.
      {"VrOfTwoSpaces", Stream().Explicit(0x0010, 0x0010, "  ", "AB"), explicitLe, false},
      {"VrLedByNul", Stream().Tag(0x0009, 0x1001).Text(std::string("\0A", 2)).U16(2).Text("AB"), explicitLe, false},
      {"ReservedBytesSet", Stream().Tag(0x0009, 0x1001).Text("OB").U16(1).U32(2).Text("AB"), explicitLe, false},
      // Well-formed structure: even lengths, ascending tags, exact delimiters.
      {"OddLength", Stream().Element(0x0010, 0x0010, "ABC"), implicit, false},
      {"ElementsOutOfOrder", Stream().Element(0x0010, 0x0020, "12").Element(0x0010, 0x0010, "AB"), implicit, false},
      {"RepeatedElement", Stream().Element(0x0010, 0x0010, "AB").Element(0x0010, 0x0010, "CD"), implicit, false},
      {"ItemEndWithALength",
       Stream().Tag(0x0008, 0x1115).U32(kOpen).ItemStart().Tag(0xFFFE, 0xE00D).U32(2).Text("AB").SequenceEnd(),
       implicit, false},
      {"LengthOf4GiBInAnOpenItem",
       Stream().Tag(0x0008, 0x1140).U32(kOpen).ItemStart().Tag(0x0008, 0x1150).U32(0xFFFFFFF0u), implicit, false},
      {"AtOfTwoBytes", Stream().Explicit(0x0009, 0x1002, "AT", std::string(2, '\1')), explicitLe, false},
      // CTN reads an unknown value of undefined length as items in the data
      // set's own syntax, with everything a data set holds.
      {"UnHoldingExplicitItems",
       Stream()
           .Tag(0x0009, 0x1010)
           .Text("UN")
           .U16(0)
           .U32(kOpen)
           .ItemStart()
           .Explicit(0x0010, 0x0010, "PN", "AB")
           .ItemEnd()
           .SequenceEnd(),
       explicitLe, true},
      {"UnHoldingABigEndianUlOfTenBytes",
       Stream::BigEndian()
           .Tag(0x0009, 0x1010)
           .Text("UN")
           .U16(0)
           .U32(kOpen)
           .ItemStart()
           .Explicit(0x0009, 0x1001, "UL", std::string(10, '\1'))
           .ItemEnd()
           .SequenceEnd(),
       explicitBe, false},
      {"WaveformVrOf24BytesInAnUnItem",
       Stream()
           .Tag(0x0009, 0x1010)
           .Text("UN")
           .U16(0)
           .U32(kOpen)
           .ItemStart()
           .Explicit(0x003A, 0x0103, "CS", std::string(24, 'A'))
           .ItemEnd()
           .SequenceEnd(),
       explicitLe, false},
      {"WaveformVrOfEighteenBytes", Stream().Element(0x003A, 0x0103, std::string(18, 'S')), implicit, false},
      {"WaveformVrOfSixteenBytes", Stream().Element(0x003A, 0x0103, std::string(16, 'S')), implicit, true},
      {"PixelDataOfUndefinedLengthInAStream",
       Stream().Tag(0x7FE0, 0x0010).Text("OB").U16(0).U32(kOpen).ItemStart(0).ItemStart(4).Text("ABCD").SequenceEnd(),
       explicitLe, false},
      // CTN keeps a group's length apart, as a number: items there break the
      // object it builds. (0050,0000) is unknown to its dictionary.
      {"GroupLengthOpenAsASequence",
       Stream().Tag(0x0050, 0x0000).U32(kOpen).ItemStart(8).Element(0x0010, 0x0010, "").SequenceEnd(), implicit,
       false},
      {"GroupLengthWrittenAsASequence",
       Stream()
           .Tag(0x0050, 0x0000)
           .Text("SQ")
           .U16(0)
           .U32(kOpen)
           .ItemStart(8)
           .Explicit(0x0010, 0x0010, "PN", "")
           .SequenceEnd(),
       explicitLe, false},
  };
}

class StreamCheck : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamCheck, RefusesWhatCtnWouldOverrun) {
  const StreamCase& c = GetParam();
  const auto& bytes = c.stream.bytes;
  EXPECT_EQ(CtnInputWalker::IsSound(bytes.data(), bytes.size(), c.encoding), c.sound);

  // CTN's import goes through the check as well (the linker routes it).
  // The buffer is exactly the stream, so an overrun would leave it.
  std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
  DCM_OBJECT* object = nullptr;
  const unsigned long options = c.encoding == Encoding::ImplicitLittle   ? DCM_ORDERLITTLEENDIAN
                                : c.encoding == Encoding::ExplicitLittle ? DCM_EXPLICITLITTLEENDIAN
                                                                         : DCM_EXPLICITBIGENDIAN;
  const CONDITION cond = DCM_ImportStream(buffer.data(), buffer.size(), options, &object);
  if (!c.sound) {
    EXPECT_EQ(cond, DCM_ILLEGALSTREAMLENGTH);
  } else if (!bytes.empty()) {
    EXPECT_EQ(cond, DCM_NORMAL);
  }
  if (object != nullptr) DCM_CloseObject(&object);
  COND_PopCondition(TRUE);
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamCheck, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamCheckDepth, RefusesNestingBeyondTheLimit) {
  Stream deep;
  for (int i = 0; i < 40; ++i) deep.Tag(0x0008, 0x1115).U32(kOpen).ItemStart();
  EXPECT_FALSE(CtnInputWalker::IsSound(deep.bytes.data(), deep.bytes.size(), Encoding::ImplicitLittle));
}

// Files as a disc may hold them, walked for the options the library opens
// them with, then opened by CTN through the walker.
constexpr unsigned long kPart10 = DCM_PART10FILE | DCM_ACCEPTVRMISMATCH;
constexpr unsigned long kEfilm = DCM_EFILM | DCM_ORDERLITTLEENDIAN | DCM_ACCEPTVRMISMATCH;
constexpr unsigned long kBareImplicit = DCM_ORDERLITTLEENDIAN | DCM_ACCEPTVRMISMATCH;
constexpr unsigned long kBareExplicit = DCM_EXPLICITLITTLEENDIAN | DCM_ACCEPTVRMISMATCH;

const std::string kExplicitUid("1.2.840.10008.1.2.1\0", 20);
const std::string kImplicitUid("1.2.840.10008.1.2\0", 18);
const std::string kBigUid("1.2.840.10008.1.2.2\0", 20);
const std::string kJpegUid("1.2.840.10008.1.2.4.70");

// Preamble, "DICM", the meta group (with the transfer syntax when one is
// given; its length off by `metaLengthSlip`) and the data set.
Stream Part10(const std::string& syntax, const Stream& dataSet, int metaLengthSlip = 0, bool implicitMeta = false) {
  Stream meta;
  if (implicitMeta) {
    meta.Element(0x0002, 0x0001, std::string("\0\1", 2));
    if (!syntax.empty()) meta.Element(0x0002, 0x0010, syntax);
  } else {
    meta.Explicit(0x0002, 0x0001, "OB", std::string("\0\1", 2));
    if (!syntax.empty()) meta.Explicit(0x0002, 0x0010, "UI", syntax);
  }
  Stream file;
  file.bytes.assign(128, 0);
  file.Text("DICM").Tag(0x0002, 0x0000);
  if (implicitMeta) {
    file.U32(4);
  } else {
    file.Text("UL").U16(4);
  }
  file.U32(static_cast<std::uint32_t>(static_cast<int>(meta.bytes.size()) + metaLengthSlip));
  file.bytes.insert(file.bytes.end(), meta.bytes.begin(), meta.bytes.end());
  file.bytes.insert(file.bytes.end(), dataSet.bytes.begin(), dataSet.bytes.end());
  return file;
}

// The same without the meta group's length.
Stream Part10WithoutGroupLength(const std::string& syntax, const Stream& dataSet) {
  Stream file;
  file.bytes.assign(128, 0);
  file.Text("DICM").Explicit(0x0002, 0x0001, "OB", std::string("\0\1", 2)).Explicit(0x0002, 0x0010, "UI", syntax);
  file.bytes.insert(file.bytes.end(), dataSet.bytes.begin(), dataSet.bytes.end());
  return file;
}

Stream Fragments(std::uint32_t firstLength, const std::string& first, bool ended = true) {
  Stream s;
  s.Tag(0x7FE0, 0x0010).Text("OB").U16(0).U32(kOpen).ItemStart(0).ItemStart(firstLength).Text(first);
  if (ended) s.SequenceEnd();
  return s;
}

struct FileCase {
  const char* name;
  Stream file;
  unsigned long options;
  WalkVerdict verdict;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

std::vector<FileCase> FileCases() {
  const auto sound = WalkVerdict::Sound;
  const auto refused = WalkVerdict::Refused;
  const Stream name = Stream().Explicit(0x0010, 0x0010, "PN", "DOE^JOHN");
  return {
      {"Explicit", Part10(kExplicitUid, name), kPart10, sound},
      {"Implicit", Part10(kImplicitUid, Stream().Element(0x0010, 0x0010, "DOE^JOHN")), kPart10, sound},
      {"BigEndian", Part10(kBigUid, Stream::BigEndian().Explicit(0x0028, 0x0010, "US", std::string("\0\2", 2))),
       kPart10, sound},
      {"JpegFragments", Part10(kJpegUid, Fragments(4, "ABCD")), kPart10, sound},
      {"ExplicitSyntaxPaddedWithASpace", Part10("1.2.840.10008.1.2.1 ", name), kPart10, sound},
      {"EfilmMetaInImplicitVr", Part10(kExplicitUid, name, 0, true), kEfilm, sound},
      {"BareImplicit", Stream().Element(0x0010, 0x0010, "DOE^JOHN"), kBareImplicit, sound},
      {"BareExplicit", name, kBareExplicit, sound},
      // Fragments CTN seeks past in the file, then reads back from it.
      {"JpegFragmentOfOddLength", Part10(kJpegUid, Fragments(3, "ABC")), kPart10, refused},
      {"JpegFragmentsWithoutEnd", Part10(kJpegUid, Fragments(4, "ABCD", false)), kPart10, refused},
      {"JpegFragmentPastTheEnd", Part10(kJpegUid, Fragments(100, "ABCD")), kPart10, refused},
      {"FragmentsInAnUncompressedSyntax", Part10(kExplicitUid, Fragments(4, "ABCD")), kPart10, refused},
      {"ObOfUndefinedLengthBesidePixelData",
       Part10(kJpegUid, Stream().Tag(0x0009, 0x1010).Text("OB").U16(0).U32(kOpen).ItemStart(4).Text("ABCD").SequenceEnd()),
       kPart10, refused},
      // CTN changes syntax where the meta group's length says the group ends;
      // where that is no element's end it reads on in the meta group's syntax.
      {"MetaLengthShort", Part10(kExplicitUid, name, -2), kPart10, sound},
      {"MetaLengthLong", Part10(kExplicitUid, name, 2), kPart10, sound},
      {"GroupTwoPastTheMetaLength", Part10(kExplicitUid, Stream().Explicit(0x0002, 0x0100, "UI", "1.2 ")), kPart10,
       sound},
      {"JpegWithoutMetaLength", Part10WithoutGroupLength(kJpegUid, Fragments(4, "ABCD")), kPart10, sound},
      {"MetaWithoutSyntax", Part10("", name), kPart10, refused},
      // Told not to keep group lengths, CTN drops the meta group's unread and
      // never changes syntax.
      {"MetaLengthDroppedBeforeAnExplicitDataSet", Part10(kExplicitUid, name), kPart10 | DCM_NOGROUPLENGTH, sound},
      {"MetaLengthDroppedBeforeAnImplicitDataSet",
       Part10(kImplicitUid, Stream().Element(0x0010, 0x0010, "DOE^JOHN")), kPart10 | DCM_NOGROUPLENGTH, refused},
      // The syntax as CTN's strcmp sees it must be the one the walk used.
      {"SyntaxWithBytesAfterItsNul", Part10(std::string("1.2.840.10008.1.2.2\0XY", 22), name), kPart10, refused},
      {"ImplicitSyntaxPaddedWithASpace", Part10("1.2.840.10008.1.2 ", Stream().Element(0x0010, 0x0010, "AB")),
       kPart10, refused},
      {"SyntaxCtnDoesNotKnow", Part10(std::string("1.2.3.4\0", 8), name), kPart10, refused},
      {"Deflated", Part10("1.2.840.10008.1.2.1.99", name), kPart10, WalkVerdict::Deflated},
      {"ModernVr", Part10(kExplicitUid, Stream().Explicit(0x0010, 0x0010, "UC", "AB")), kPart10,
       WalkVerdict::ModernVr},
      // Opened the eFilm way, CTN reads items in implicit VR.
      {"EfilmItemsInAnImplicitDataSet",
       Part10(kImplicitUid,
              Stream().Tag(0x0008, 0x1115).U32(kOpen).ItemStart().Element(0x0020, 0x000E, "1.2.34").ItemEnd().SequenceEnd(),
              0, true),
       kEfilm, sound},
      {"EfilmItemsInAnExplicitDataSet",
       Part10(kExplicitUid,
              Stream().Tag(0x0008, 0x1115).Text("SQ").U16(0).U32(kOpen).ItemStart().Explicit(0x0020, 0x000E, "UI", "1.2.34")
                  .ItemEnd().SequenceEnd(),
              0, true),
       kEfilm, refused},
      {"EfilmItemOf144Bytes",
       Part10(kImplicitUid,
              Stream().Tag(0x0008, 0x1115).U32(kOpen).ItemStart().Element(0x0009, 0x1001, std::string(136, 'A'))
                  .Element(0x0009, 0x1002, "AB").ItemEnd().SequenceEnd(),
              0, true),
       kEfilm, sound},
      // Options that read the file otherwise than walked.
      {"ExplicitMetaReadTheEfilmWay", Part10(kExplicitUid, name), kEfilm, refused},
      {"ImplicitMetaReadAsPart10", Part10(kExplicitUid, name, 0, true), kPart10, refused},
      {"ImplicitReadAsExplicit", Stream().Element(0x0010, 0x0010, "DOE^JOHN"), kBareExplicit, refused},
      {"LengthToTheEnd", Part10(kExplicitUid, name), kPart10 | DCM_USELENGTHTOEND, refused},
      {"DataSetReadAsPart10", name, kPart10, refused},
  };
}

class FileWalk : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileWalk, OpensOnlyWhatItProves) {
  const FileCase& c = GetParam();
  const auto& bytes = c.file.bytes;
  EXPECT_EQ(CtnInputWalker::WalkFile(bytes.data(), bytes.size(), c.options), c.verdict);

  // CTN's open goes through the walker too; what it lets through CTN opens.
  testing_fixtures::ScratchDir dir("ctn-walk");
  const std::string path = (dir / "file.dcm").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  DCM_OBJECT* object = nullptr;
  const CONDITION cond = DCM_OpenFile(path.c_str(), c.options, &object);
  EXPECT_EQ(cond == DCM_NORMAL, c.verdict == WalkVerdict::Sound);
  if (object != nullptr) DCM_CloseObject(&object);
  COND_PopCondition(TRUE);
}

INSTANTIATE_TEST_SUITE_P(Files, FileWalk, ::testing::ValuesIn(FileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Real files keep opening: the sample medium, and the image fixtures in every
// syntax they are written in.
TEST(FileWalkOfFixtures, PassesTheSampleDisc) {
  testing_fixtures::ScratchDir dir("ctn-walk-disc");
  const auto files = testing_fixtures::WriteSampleDisc(dir.Path());
  ASSERT_FALSE(files.empty());
  std::vector<std::string> paths{(dir / "DICOMDIR").string()};
  for (const auto& file : files) paths.push_back((dir / file.fileId).string());
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(CtnInputWalker::WalkFile(bytes.data(), bytes.size(), kPart10), WalkVerdict::Sound) << path;
    DCM_OBJECT* object = nullptr;
    EXPECT_EQ(DCM_OpenFile(path.c_str(), kPart10, &object), DCM_NORMAL) << path;
    if (object != nullptr) DCM_CloseObject(&object);
    COND_PopCondition(TRUE);
  }
}

TEST(FileWalkOfFixtures, PassesImagesInEverySyntax) {
  using testing_fixtures::TransferSyntax;
  for (TransferSyntax syntax : {TransferSyntax::ExplicitLittle, TransferSyntax::ImplicitLittle,
                                TransferSyntax::ExplicitBig, TransferSyntax::JpegLossless,
                                TransferSyntax::JpegBaseline}) {
    testing_fixtures::ImageSpec grey;
    grey.transferSyntax = syntax;
    grey.frames = 2;
    grey.bitsAllocated = syntax == TransferSyntax::JpegBaseline ? 8 : 16;
    grey.bitsStored = syntax == TransferSyntax::JpegBaseline ? 8 : 12;
    grey.pixelSigned = syntax != TransferSyntax::JpegBaseline;
    testing_fixtures::ImageSpec colour;
    colour.transferSyntax = syntax;
    colour.bitsAllocated = colour.bitsStored = 8;
    colour.samplesPerPixel = 3;
    colour.photometric = syntax == TransferSyntax::JpegBaseline ? "YBR_FULL_422" : "RGB";
    for (const auto& spec : {grey, colour}) {
      const std::vector<std::uint8_t> bytes = testing_fixtures::EncodeImage(spec);
      EXPECT_EQ(CtnInputWalker::WalkFile(bytes.data(), bytes.size(), kPart10), WalkVerdict::Sound)
          << testing_fixtures::TransferSyntaxUid(syntax) << " " << spec.photometric;
    }
  }
}

// Valid shapes of file beside their twins: each opens through the library's
// own open (every option set it tries, each walked) exactly where CTN alone
// reads back every element as the file holds it, unless it nests sequences
// deeper than the walker allows. What a file holds is listed from the
// fixture, never by the walker. The twins keep CTN inside its buffers: it
// meets an unknown VR, an odd length or one past the file, and stops.

// An element of a fixture: a value, or the items of a sequence of undefined
// length.
struct Node {
  std::uint16_t group;
  std::uint16_t element;
  std::string vr;  // as written in explicit VR
  std::string value;
  std::vector<std::vector<Node>> items;
};

Node Value(std::uint16_t group, std::uint16_t element, const std::string& vr, const std::string& value) {
  return {group, element, vr, value, {}};
}

Node Sequence(std::uint16_t group, std::uint16_t element, std::vector<std::vector<Node>> items) {
  return {group, element, "SQ", "", std::move(items)};
}

void Encode(Stream& out, const std::vector<Node>& nodes, bool explicitVr) {
  for (const Node& node : nodes) {
    if (node.vr != "SQ") {
      if (explicitVr) {
        out.Explicit(node.group, node.element, node.vr, node.value);
      } else {
        out.Element(node.group, node.element, node.value);
      }
      continue;
    }
    out.Tag(node.group, node.element);
    if (explicitVr) out.Text("SQ").U16(0);
    out.U32(kOpen);
    for (const auto& item : node.items) {
      out.ItemStart();
      Encode(out, item, explicitVr);
      out.ItemEnd();
    }
    out.SequenceEnd();
  }
}

std::string Printable(const void* value, std::size_t length) {
  std::string text;
  const auto* bytes = static_cast<const std::uint8_t*>(value);
  for (std::size_t i = 0; i < length; ++i) {
    if (bytes[i] >= 0x20 && bytes[i] < 0x7F) {
      text += static_cast<char>(bytes[i]);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", bytes[i]);
      text += hex;
    }
  }
  return text;
}

std::string Line(int depth, std::uint16_t group, std::uint16_t element, const std::string& vr, const std::string& rest) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "(%04X,%04X)", group, element);
  return std::string(2 * static_cast<std::size_t>(depth), ' ') + tag + " " + vr + " " + rest;
}

// A value's length and bytes; CTN works a group's length out anew.
std::string ValueText(std::uint16_t element, const void* value, std::size_t length) {
  return std::to_string(length) + " " + (element == 0x0000 ? "-" : Printable(value, length));
}

// The elements as CTN must read them back: with the VR written, or in
// implicit VR with its dictionary's, which knows no private value.
void Expect(std::vector<std::string>& out, const std::vector<Node>& nodes, bool explicitVr, int depth = 0) {
  for (const Node& node : nodes) {
    if (node.vr == "SQ") {
      out.push_back(Line(depth, node.group, node.element, "SQ", "items " + std::to_string(node.items.size())));
      for (const auto& item : node.items) Expect(out, item, explicitVr, depth + 1);
    } else {
      const std::string vr = !explicitVr && node.group % 2 == 1 ? "UN" : node.vr;
      out.push_back(Line(depth, node.group, node.element, vr, ValueText(node.element, node.value.data(), node.value.size())));
    }
  }
}

std::string VrCode(DCM_VALUEREPRESENTATION vr) {
  switch (vr) {
    case DCM_LO: return "LO";
    case DCM_LT: return "LT";
    case DCM_OB: return "OB";
    case DCM_PN: return "PN";
    case DCM_SQ: return "SQ";
    case DCM_UI: return "UI";
    case DCM_UL: return "UL";
    case DCM_UN: return "UN";
    default: return "VR" + std::to_string(static_cast<int>(vr));
  }
}

// Every element CTN read into the object, each sequence's items after it.
void Listing(std::vector<std::string>& out, DCM_OBJECT* object, int depth = 0) {
  DCM_ELEMENT* e = nullptr;
  for (CONDITION cond = DCM_GetFirstElement(&object, &e); cond == DCM_NORMAL && e != nullptr;
       cond = DCM_GetNextElement(&object, &e)) {
    const std::uint16_t group = DCM_TAG_GROUP(e->tag), element = DCM_TAG_ELEMENT(e->tag);
    if (e->representation != DCM_SQ) {
      out.push_back(Line(depth, group, element, VrCode(e->representation), ValueText(element, e->d.ot, e->length)));
      continue;
    }
    std::vector<DCM_OBJECT*> items;
    LST_HEAD* list = e->d.sq;
    auto* item = list == nullptr ? nullptr : reinterpret_cast<DCM_SEQUENCE_ITEM*>(LST_Head(&list));
    if (item != nullptr) (void)LST_Position(&list, reinterpret_cast<LST_NODE*>(item));
    for (; item != nullptr; item = reinterpret_cast<DCM_SEQUENCE_ITEM*>(LST_Next(&list))) items.push_back(item->object);
    out.push_back(Line(depth, group, element, "SQ", "items " + std::to_string(items.size())));
    for (DCM_OBJECT* itemObject : items) Listing(out, itemObject, depth + 1);
  }
  (void)COND_PopCondition(TRUE);
}

using testing_fixtures::ScopedVariable;

// The option word the library's own open took the file with, or nothing
// where none of its option sets did.
std::optional<unsigned long> LibraryOpenWord(const std::string& path, const std::filesystem::path& dir) {
  const std::filesystem::path diagnostics = dir / "diagnostics.txt";
  std::int32_t index = 0;
  {
    ScopedVariable sink("KAVRIN_DICOMCORE_DIAGNOSTICS", diagnostics.string());
    index = dcmAddItem1(path.c_str());
  }
  if (index <= 0) return std::nullopt;
  EXPECT_EQ(dcmRemoveItem(index), 0);
  std::stringstream text;
  text << std::ifstream(diagnostics).rdbuf();
  const std::string said = text.str(), marker = "otwarty z opcjami = 0x";
  const std::size_t at = said.find(marker);
  if (at == std::string::npos) {
    ADD_FAILURE() << "the library opened the file without saying how: " << said;
    return std::nullopt;
  }
  return std::stoul(said.substr(at + marker.size()), nullptr, 16);
}

struct ShapeCase {
  const char* name;
  bool efilm;                          // the meta group in implicit VR, read the eFilm way
  std::optional<int> metaLengthSlip;   // the meta group's length off by this; none: no such element
  std::string syntax;                  // the transfer syntax the meta group names
  Encoding written;                    // how the data set is written
  std::vector<Node> dataSet;
  bool ctnReadsAsWritten;
  bool opens;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// The file's bytes, and its elements as CTN must read them back.
Stream FileOf(const ShapeCase& c, std::vector<std::string>& listing) {
  std::vector<Node> meta{Value(0x0002, 0x0001, "OB", std::string("\0\1", 2)), Value(0x0002, 0x0010, "UI", c.syntax)};
  if (c.metaLengthSlip) {
    Stream group;
    Encode(group, meta, !c.efilm);
    const auto length = static_cast<std::uint32_t>(static_cast<int>(group.bytes.size()) + *c.metaLengthSlip);
    meta.insert(meta.begin(), Value(0x0002, 0x0000, "UL", std::string(reinterpret_cast<const char*>(Stream().U32(length).bytes.data()), 4)));
  }
  Stream file;
  file.bytes.assign(128, 0);
  file.Text("DICM");
  Encode(file, meta, !c.efilm);
  Stream dataSet;
  dataSet.big = c.written == Encoding::ExplicitBig;
  Encode(dataSet, c.dataSet, c.written != Encoding::ImplicitLittle);
  file.bytes.insert(file.bytes.end(), dataSet.bytes.begin(), dataSet.bytes.end());
  Expect(listing, meta, !c.efilm);
  Expect(listing, c.dataSet, c.written != Encoding::ImplicitLittle);
  return file;
}

// Private sequences nested `levels` deep, each item with its creator.
std::vector<Node> PrivateNesting(int levels) {
  std::vector<Node> nodes{Value(0x0009, 0x0010, "LO", "ACME"), Value(0x0009, 0x1001, "LO", "LEAF")};
  for (int i = 0; i < levels; ++i) {
    nodes = {Value(0x0009, 0x0010, "LO", "ACME"), Sequence(0x0009, 0x1010, {nodes})};
  }
  return nodes;
}

std::vector<ShapeCase> ShapeCases() {
  const auto implicit = Encoding::ImplicitLittle;
  const auto explicitLe = Encoding::ExplicitLittle;
  const auto explicitBe = Encoding::ExplicitBig;
  const std::vector<Node> set{Sequence(0x0008, 0x1115, {{Value(0x0020, 0x000E, "UI", "1.2.34")}}),
                              Value(0x0010, 0x0010, "PN", "DOE^JOHN")};
  // The sequence above takes 50 bytes in explicit VR, 46 in implicit; the
  // syntax element 28 in explicit VR.
  const int sequenceExplicit = 50, sequenceImplicit = 46, syntaxElement = 28;
  // An item whose first element ends 144 bytes into it.
  const std::vector<Node> item144{
      Sequence(0x0008, 0x1115, {{Value(0x0010, 0x4000, "LT", std::string(136, 'A')), Value(0x0020, 0x000E, "UI", "1.2.34")}}),
      Value(0x0010, 0x0010, "PN", "DOE^JOHN")};
  const std::nullopt_t none = std::nullopt;
  return {
      {"Explicit", false, 0, kExplicitUid, explicitLe, set, true, true},
      {"Implicit", false, 0, kImplicitUid, implicit, set, true, true},
      // Without the meta group's length CTN reads the whole file as the meta
      // group: explicit VR little endian.
      {"ExplicitWithoutMetaLength", false, none, kExplicitUid, explicitLe, set, true, true},
      {"ImplicitWithoutMetaLength", false, none, kImplicitUid, implicit, set, false, false},
      {"BigEndianWithoutMetaLength", false, none, kBigUid, explicitBe, set, false, false},
      // A length that ends no element changes nothing either; one that ends
      // a data set's element changes to the syntax CTN is reading already.
      {"ExplicitWithMetaLengthTwoLong", false, 2, kExplicitUid, explicitLe, set, true, true},
      {"ImplicitWithMetaLengthTwoLong", false, 2, kImplicitUid, implicit, set, false, false},
      {"ExplicitWithMetaLengthTwoShort", false, -2, kExplicitUid, explicitLe, set, true, true},
      {"ExplicitWithMetaLengthEndingInTheDataSet", false, sequenceExplicit, kExplicitUid, explicitLe, set, true, true},
      {"ImplicitWithMetaLengthEndingInTheDataSet", false, sequenceImplicit, kImplicitUid, implicit, set, false, false},
      // Ending before the transfer syntax, it changes to none: items in implicit VR.
      {"ExplicitWithMetaLengthEndingBeforeTheSyntax", false, -syntaxElement, kExplicitUid, explicitLe, set, false,
       false},
      // The eFilm way reads the meta group in implicit VR, and goes on so.
      {"EfilmImplicitWithoutMetaLength", true, none, kImplicitUid, implicit, set, true, true},
      {"EfilmExplicitWithoutMetaLength", true, none, kExplicitUid, explicitLe, set, false, false},
      {"EfilmItemElementEnding144BytesIn", true, 0, kImplicitUid, implicit, item144, true, true},
      // CTN reads sequences to any depth; the walker lets 32 through.
      {"PrivateSequencesNineDeep", false, 0, kExplicitUid, explicitLe, PrivateNesting(9), true, true},
      {"PrivateSequences32Deep", false, 0, kExplicitUid, explicitLe, PrivateNesting(32), true, true},
      {"PrivateSequences32DeepImplicit", false, 0, kImplicitUid, implicit, PrivateNesting(32), true, true},
      {"PrivateSequences33Deep", false, 0, kExplicitUid, explicitLe, PrivateNesting(33), true, false},
  };
}

class ValidShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ValidShape, OpensWhereCtnReadsItAsWritten) {
  const ShapeCase& c = GetParam();
  std::vector<std::string> written;
  const Stream file = FileOf(c, written);
  testing_fixtures::ScratchDir dir("ctn-walk-shape");
  const std::string path = (dir / "file.dcm").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));

  // CTN alone, opened the way the file is meant to be read.
  const unsigned long options = c.efilm ? kEfilm : kPart10;
  std::vector<std::string> read;
  DCM_OBJECT* object = nullptr;
  if (__real_DCM_OpenFile(path.c_str(), options, &object) == DCM_NORMAL) Listing(read, object);
  if (object != nullptr) DCM_CloseObject(&object);
  COND_PopCondition(TRUE);
  EXPECT_EQ(read == written, c.ctnReadsAsWritten) << ::testing::PrintToString(read);

  const std::optional<unsigned long> word = LibraryOpenWord(path, dir.Path());
  EXPECT_EQ(word.has_value(), c.opens);
  if (word) {
    EXPECT_EQ(*word | DCM_ACCEPTVRMISMATCH, options);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ValidShape, ::testing::ValuesIn(ShapeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Data sets as a peer sends them, nested to the walker's limit and past it,
// read back whole by CTN's import where they pass.
struct NestingCase {
  const char* name;
  int levels;
  Encoding encoding;
  bool sound;
};

void PrintTo(const NestingCase& c, std::ostream* os) { *os << c.name; }

const NestingCase kNestings[] = {
    {"ImplicitAtTheLimit", 32, Encoding::ImplicitLittle, true},
    {"ExplicitAtTheLimit", 32, Encoding::ExplicitLittle, true},
    {"ImplicitPastTheLimit", 33, Encoding::ImplicitLittle, false},
    {"ExplicitPastTheLimit", 33, Encoding::ExplicitLittle, false},
};

class StreamNesting : public ::testing::TestWithParam<NestingCase> {};

TEST_P(StreamNesting, PassesUpToTheLimit) {
  const NestingCase& c = GetParam();
  const bool explicitVr = c.encoding == Encoding::ExplicitLittle;
  const std::vector<Node> nodes = PrivateNesting(c.levels);
  Stream stream;
  Encode(stream, nodes, explicitVr);
  EXPECT_EQ(CtnInputWalker::IsSound(stream.bytes.data(), stream.bytes.size(), c.encoding), c.sound);

  std::vector<unsigned char> buffer(stream.bytes.begin(), stream.bytes.end());
  DCM_OBJECT* object = nullptr;
  const CONDITION cond = DCM_ImportStream(buffer.data(), buffer.size(),
                                          explicitVr ? DCM_EXPLICITLITTLEENDIAN : DCM_ORDERLITTLEENDIAN, &object);
  EXPECT_EQ(cond == DCM_NORMAL, c.sound);
  if (cond == DCM_NORMAL) {
    std::vector<std::string> written, read;
    Expect(written, nodes, explicitVr);
    Listing(read, object);
    EXPECT_EQ(read, written);
  }
  if (object != nullptr) DCM_CloseObject(&object);
  COND_PopCondition(TRUE);
}

INSTANTIATE_TEST_SUITE_P(Nestings, StreamNesting, ::testing::ValuesIn(kNestings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dicomcore
