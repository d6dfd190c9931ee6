// The object list, the current object, opening and saving, with DCMTK's
// dcmdump reading back what the library wrote.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include <dicomcore/ObjectExports.h>
#include <dicomcore/ObjectResultCodes.h>
#include <dicomcore/ResultCodes.h>
#include <testing/Element.h>
#include <testing/ImageWriter.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include "HeldObjectFixture.h"
#include "TestNames.h"

namespace {

namespace Result = dicomcore::Result;
using testing_fixtures::ImageSpec;
using testing_fixtures::TransferSyntax;

// Exports that take an index, with the code each gives for a bad one.
struct BadIndexCase {
  const char* name;
  // call fixes every argument but the index, so one test body can drive any export.
  std::function<std::int32_t(std::int32_t)> call;
  std::int32_t code;
};
void PrintTo(const BadIndexCase& c, std::ostream* os) { *os << c.name; }

// The lambdas have no captures, so the buffers they write into live at namespace scope. g_count
// starts at 64, the size of g_values.
char g_text[64];
std::uint16_t g_values[64];
std::int16_t g_count = 64, g_first = 0, g_bits = 0;
const std::uint16_t kDescriptor[3] = {2, 0, 16};

// The codes for a bad index differ between exports, and several give 0. Each row records the code
// its export gives, so a change in any single export shows up.
const BadIndexCase kBadIndexCases[] = {
    {"RemoveItem", [](std::int32_t i) { return dcmRemoveItem(i); }, -1},
    {"FileName", [](std::int32_t i) { return dcmFileName(i, g_text); }, -1},
    {"SaveFile", [](std::int32_t i) { return dcmSaveFile(i, "/nonexistent/x.dcm", 0); }, -1},
    {"ChangeElement", [](std::int32_t i) { return dcmChangeElement(i, 0x10, 0x10, "X"); }, -1},
    {"ChangeElementInt", [](std::int32_t i) { return dcmChangeElementInt(i, 0x28, 0x10, 4); }, -9},
    {"ChangeElementB", [](std::int32_t i) { return dcmChangeElementB(i, 0x28, 0x701, 2, "AB"); }, -9},
    {"RemoveElement", [](std::int32_t i) { return dcmRemoveElement(i, 0x10, 0x10); }, -9},
    {"InsertArray", [](std::int32_t i) { return dcmInsertArray(i, g_values, 4); }, -1},
    {"Blind", [](std::int32_t i) { return dcmBlind(i, 0, 0, 1, 1, 16, 0); }, 0},
    {"GetStringElement", [](std::int32_t i) { return dcmGetStringElement(i, 0x10, 0x10, g_text); }, -1},
    // "Absent", never the "present" it used to answer.
    {"ElementExists", [](std::int32_t i) { return dcmElementExists(i, 0x10, 0x10); }, 0},
    {"ElementSize", [](std::int32_t i) { return dcmElementSize(i, 0x10, 0x10); }, -1},
    {"ElementType", [](std::int32_t i) { return dcmElementType(i, 0x10, 0x10); }, -1},
    {"DecodeElement", [](std::int32_t i) { return dcmDecodeElement(i, 0x10, 0x10, 0, g_text); }, -1},
    {"GetUS", [](std::int32_t i) { return dcmGetUS(i, 0x28, 0x100); }, 0},
    {"GetUSArray", [](std::int32_t i) { return dcmGetUSArray(i, 0x28, 0x10, g_values, 1, 0, 0); }, 0},
    {"Rows", [](std::int32_t i) { return dcmRows(i); }, 0},
    {"DumpToFile", [](std::int32_t i) { return dcmDumpToFile(i, "/nonexistent/x.txt"); }, -1},
    {"GetDCMArray", [](std::int32_t i) { return dcmGetDCMArray(i, g_values, 0, 16); }, 0},
    {"RotateImage", [](std::int32_t i) { return dcmRotateImage(i, 1); }, -1},
    {"Filter", [](std::int32_t i) { return dcmFilter(i, 1, 1.0f); }, -1},
    {"SquareIt", [](std::int32_t i) { return dcmSquareIt(i, 2, 2); }, -1},
    {"ZoomXY", [](std::int32_t i) { return dcmZoomXY(i, 0, 0, 1, 1, 2, 2, 16, 0, 0, 0); }, 0},
    {"ExpandImage", [](std::int32_t i) { return dcmExpandImage(i, 4, 4, "", 0, -1, 1, 0, 16, 0); }, 0},
    {"ConvertRGB2MONOCHROME", [](std::int32_t i) { return dcmConvertRGB2MONOCHROME(i); }, -1},
    {"SetLUT", [](std::int32_t i) { return dcmSetLUT(i, "X", kDescriptor, g_values, 2); }, -1},
    {"GetLUTdata", [](std::int32_t i) { return dcmGetLUTdata(i, &g_count, &g_first, &g_bits, g_values); }, -1},
};

class BadIndexTest : public HeldObjectTest, public testing::WithParamInterface<BadIndexCase> {};

TEST_P(BadIndexTest, ZeroNegativeAndPastTheEndAreRefused) {
  // The list starts empty, so the one data set is index 1 and index 2 is one past the end.
  ASSERT_EQ(1, Load(Ramp(2, 2)));
  for (std::int32_t index : {0, -1, 2}) EXPECT_EQ(GetParam().code, GetParam().call(index)) << "index " << index;
  // Neither the count nor the data set may change after the three refused calls.
  EXPECT_EQ(1, dcmCount());
  EXPECT_EQ(2, dcmRows(1)) << "the held data set is untouched";
}

INSTANTIATE_TEST_SUITE_P(Exports, BadIndexTest, testing::ValuesIn(kBadIndexCases), CaseName());

using ObjectListTest = HeldObjectTest;

TEST_F(ObjectListTest, StartsEmptyAndRemovingFromEmptyIsRefused) {
  EXPECT_EQ(0, dcmCount());
  // Index 1 is refused here only because nothing is held.
  EXPECT_EQ(Result::BadIndex, dcmRemoveItem(1));
}

TEST_F(ObjectListTest, RemovingRenumbersTheLaterDataSets) {
  for (const char* name : {"ONE", "TWO", "THREE"}) {
    ImageSpec spec;
    spec.patientName = name;
    // Each name gets its own file, so the three loads do not write over one another.
    ASSERT_GT(Load(spec, std::string(name) + ".dcm"), 0);
  }
  ASSERT_EQ(0, dcmRemoveItem(1));
  // Patient Name is padded with a blank to an even length, so "TWO" comes back as "TWO " and
  // "THREE" as "THREE ". The buffer is refilled before each read so that text from one read cannot
  // match the next.
  char buf[17] = "                ";
  EXPECT_GT(dcmPatientName(1, buf), 0);
  EXPECT_STREQ("TWO ", buf) << "the value as stored, with its pad";
  std::strcpy(buf, "                ");
  EXPECT_GT(dcmPatientName(2, buf), 0);
  EXPECT_STREQ("THREE ", buf);
  EXPECT_EQ(2, dcmCount());
}

TEST_F(ObjectListTest, FileNameIsThePathThatWasOpened) {
  const std::string path = Write(Ramp(2, 2));
  ASSERT_EQ(1, dcmAddItem1(path.c_str()));
  char out[4096];
  // dcmFileName writes into out, which is sized for a full path.
  EXPECT_EQ(0, dcmFileName(1, out));
  EXPECT_EQ(path, out);
}

// Files that no option set opens; none of them may crash or leave a data set.
struct BadFileCase {
  const char* name;
  std::function<void(const std::string& good, const std::string& path)> make;
  // Most cases keep both defaults; only the cases with a VR the toolkit does not know set both
  // codes to UnsupportedVr.
  std::int32_t addCode = Result::NoOptionSetOpened;  // dcmAddItem1
  std::int32_t fileCode = Result::FileNotOpened;     // DCM2_LoadFile and the whole-file editors
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

void WriteWithModernVr(const std::string& path, testing_fixtures::TransferSyntax syntax, bool nested) {
  ImageSpec spec;
  spec.transferSyntax = syntax;
  const auto element = testing_fixtures::Text({0x0008, 0x0119}, "UC", "long code value");
  // With nested, the UC element sits inside an item of the sequence (0008,1140), so the reader
  // meets it while reading items instead of at the top level.
  if (nested) {
    spec.attributes.push_back(testing_fixtures::Sequence({0x0008, 0x1140}, {{element}}));
  } else {
    spec.attributes.push_back(element);
  }
  testing_fixtures::WriteImage(spec, path);
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The whole file is read as bytes so the cases can cut it or patch it in place.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A JPEG Lossless file whose last 8 bytes (the sequence delimiter) become `tail`.
std::string CompressedWithTail(const std::string& path, const char (&tail)[9]) {
  ImageSpec spec;
  spec.transferSyntax = TransferSyntax::JpegLossless;
  testing_fixtures::WriteImage(spec, path);
  // path serves as scratch: the valid file is written there and read back, and the caller then
  // writes the changed bytes over it.
  std::string bytes = ReadBytes(path);
  bytes.replace(bytes.size() - 8, 8, std::string(tail, 8));
  return bytes;
}

// A file in `syntax` carrying `extra`.
void WriteWith(const std::string& path, TransferSyntax syntax, testing_fixtures::Element extra) {
  ImageSpec spec;
  spec.transferSyntax = syntax;
  spec.attributes.push_back(std::move(extra));
  testing_fixtures::WriteImage(spec, path);
}

// A Data Value Representation (003A,0103) of 64 bytes: CTN copies it into a
// field of 20 bytes of its object.
testing_fixtures::Element OverlongWaveformVr() {
  return testing_fixtures::Text({0x003A, 0x0103}, "CS", std::string(64, 'S'));
}

// Missing writes nothing, so the path does not exist. TruncatedInTheHeader keeps only the first
// 300 bytes of a valid 4 x 4 file.
const BadFileCase kBadFiles[] = {
    {"Missing", [](const std::string&, const std::string&) {}},
    {"Empty", [](const std::string&, const std::string& path) { WriteBytes(path, ""); }},
    {"PlainText", [](const std::string&, const std::string& path) { WriteBytes(path, "Patient: DOE^JOHN\r\n"); }},
    {"TruncatedInTheHeader",
     [](const std::string& good, const std::string& path) { WriteBytes(path, ReadBytes(good).substr(0, 300)); }},
    // The toolkit's parser does not survive these; the library keeps them from it.
    {"CompressedFragmentRunningPastTheFile",
     [](const std::string&, const std::string& path) {
       // The sequence delimiter becomes an item longer than what is left.
       WriteBytes(path, CompressedWithTail(path, "\xFE\xFF\x00\xE0\xDD\x00\x00\x00"));
     }},
    {"CompressedFragmentsEndingInADelimiterWithALength",
     [](const std::string&, const std::string& path) {
       WriteBytes(path, CompressedWithTail(path, "\xFE\xFF\xDD\xE0\x3B\x00\x00\x00"));
     }},
    {"CompressedFragmentRunningPastABareDataSet",
     [](const std::string&, const std::string& path) {
       const std::string bytes = CompressedWithTail(path, "\xFE\xFF\x00\xE0\xDD\x00\x00\x00");
       // Without preamble and meta group: (0002,0000) holds the group's length.
       std::uint32_t metaLength = 0;
       // A Part 10 file starts with 128 bytes of preamble and "DICM", which is 132 bytes. The
       // first meta element has 8 bytes of tag, VR and length, so its 4-byte value sits at 140 and
       // the rest of the group starts at 144. metaLength is read in host byte order.
       std::memcpy(&metaLength, bytes.data() + 132 + 8, 4);
       WriteBytes(path, bytes.substr(132 + 12 + metaLength));
     }},
    {"GarbageWhereAVrBelongs",
     [](const std::string& good, const std::string& path) {
       std::string bytes = ReadBytes(good);
       // The first "PN" in the file is taken to be a VR and is replaced by two bytes that are not
       // letters.
       const std::size_t at = bytes.find("PN");
       bytes.replace(at, 2, std::string("\x03\x00", 2));
       WriteBytes(path, bytes);
     }},
    // VRs the toolkit does not know get a code of their own.
    {"ModernVrUC",
     [](const std::string&, const std::string& path) {
       WriteWithModernVr(path, TransferSyntax::ExplicitLittle, false);
     },
     Result::UnsupportedVr, Result::UnsupportedVr},
    {"ModernVrInsideASequence",
     [](const std::string&, const std::string& path) {
       WriteWithModernVr(path, TransferSyntax::ExplicitLittle, true);
     },
     Result::UnsupportedVr, Result::UnsupportedVr},
    {"ModernVrBigEndian",
     [](const std::string&, const std::string& path) { WriteWithModernVr(path, TransferSyntax::ExplicitBig, false); },
     Result::UnsupportedVr, Result::UnsupportedVr},
    {"ModernVrAfterCompressedPixels",
     [](const std::string&, const std::string& path) {
       ImageSpec spec;
       spec.transferSyntax = TransferSyntax::JpegLossless;
       // customize works on the DCMTK data set before it is written. A tag in group FFFF sorts
       // after Pixel Data, so the reader reaches the UR element only after the compressed
       // fragments.
       spec.customize = [](DcmDataset& dataSet) {
         (void)dataSet.putAndInsertString(DcmTag(0xFFFF, 0x0010, EVR_UR), "http://example.invalid/x");
       };
       testing_fixtures::WriteImage(spec, path);
     },
     Result::UnsupportedVr, Result::UnsupportedVr},
    {"ModernVrUR",
     [](const std::string&, const std::string& path) {
       ImageSpec spec;
       spec.attributes.push_back(testing_fixtures::Text({0x0008, 0x0120}, "UR", "http://example.invalid/x"));
       testing_fixtures::WriteImage(spec, path);
     },
     Result::UnsupportedVr, Result::UnsupportedVr},
    // Values the toolkit reads, swaps or copies past their end as it reads them.
    {"BigEndianUlOfTwoBytes",
     [](const std::string&, const std::string& path) {
       ImageSpec spec;
       spec.transferSyntax = TransferSyntax::ExplicitBig;
       spec.customize = [](DcmDataset& dataSet) {
         (void)dataSet.putAndInsertUint32(DcmTag(0x0009, 0x1001, EVR_UL), 0x01020304);
       };
       testing_fixtures::WriteImage(spec, path);
       // Its length becomes 2, and its value two bytes.
       std::string bytes = ReadBytes(path);
       const std::string header("\x00\x09\x10\x01UL\x00\x04", 8);
       const std::size_t at = bytes.find(header);
       // The 12 bytes replaced are the 8-byte head and the 4-byte value. The 10 bytes put in their
       // place declare length 2 and hold two bytes, so the file shrinks by 2.
       bytes.replace(at, 12, std::string("\x00\x09\x10\x01UL\x00\x02\x01\x02", 10));
       WriteBytes(path, bytes);
     }},
    {"WaveformVrLongerThanTheToolkitsField",
     [](const std::string&, const std::string& path) {
       WriteWith(path, TransferSyntax::ExplicitLittle, OverlongWaveformVr());
     }},
    {"WaveformVrLongerThanTheToolkitsFieldImplicitInASequence",
     [](const std::string&, const std::string& path) {
       // The same overlong value is written in implicit VR inside a sequence item, so the reader
       // meets it while reading nested items and with no VR in the file.
       WriteWith(path, TransferSyntax::ImplicitLittle,
                 testing_fixtures::Sequence({0x0008, 0x1140}, {{OverlongWaveformVr()}}));
     }},
    {"BitsAllocatedEmpty",
     [](const std::string&, const std::string& path) {
       // Bits Allocated is written with no values, so its length is 0.
       WriteWith(path, TransferSyntax::ImplicitLittle, testing_fixtures::Words({0x0028, 0x0100}, {}));
     }},
    {"GroupLengthReadAsASequence",
     [](const std::string&, const std::string& path) {
       WriteWith(path, TransferSyntax::ImplicitLittle,
                 testing_fixtures::Sequence({0x0050, 0x0010}, {{testing_fixtures::Text({0x0010, 0x0010}, "DOE")}}));
       // The Device Sequence becomes (0050,0000), a group length to the
       // toolkit, of undefined length (a delimiter after its item).
       std::string bytes = ReadBytes(path);
       // In implicit little endian the head is a 4-byte tag followed by a 4-byte length, so the
       // value starts 8 bytes after at.
       const std::size_t at = bytes.find(std::string("\x50\x00\x10\x00", 4));
       ASSERT_NE(std::string::npos, at);
       std::uint32_t length = 0;
       std::memcpy(&length, bytes.data() + at + 4, 4);
       // A defined length becomes undefined: the 8-byte delimiter goes straight after the value,
       // and the length field becomes all FF bytes.
       if (length != 0xFFFFFFFF) {
         bytes.insert(at + 8 + length, std::string("\xFE\xFF\xDD\xE0\x00\x00\x00\x00", 8));
         bytes.replace(at + 4, 4, std::string(4, '\xFF'));
       }
       // at + 2 holds the low byte of the element number, so 0010 becomes 0000 while the group
       // stays 0050.
       bytes[at + 2] = 0;
       WriteBytes(path, bytes);
     }},
};

class BadFileTest : public HeldObjectTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, NoOptionSetOpensIt) {
  // Cases that cut or patch a valid file start from this one.
  const std::string good = Write(Ramp(4, 4), "good.dcm");
  const std::string path = PathOf("bad.dcm");
  GetParam().make(good, path);
  // Each bad file must be refused as a held data set with the list left empty. It must also be
  // refused as the current object and as the input of a whole-file edit.
  EXPECT_EQ(GetParam().addCode, dcmAddItem1(path.c_str()));
  EXPECT_EQ(0, dcmCount());
  EXPECT_EQ(GetParam().fileCode, DCM2_LoadFile(path.c_str()));
  EXPECT_EQ(GetParam().fileCode, DCM_ChangeElement(path.c_str(), 0x10, 0x10, "X", PathOf("out.dcm").c_str(), 0));
  // A refused edit must not create its output file.
  EXPECT_FALSE(std::filesystem::exists(PathOf("out.dcm")));
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, testing::ValuesIn(kBadFiles), CaseName());

TEST_F(ObjectListTest, PixelDataCutShortOpensButCannotBeRead) {
  const std::string good = Write(Ramp(16, 16), "good.dcm");
  const std::string bytes = ReadBytes(good);
  const std::string path = PathOf("short.dcm");
  // A 16 x 16 image of 16 bits has 512 bytes of pixels, so cutting 100 bytes leaves Pixel Data
  // shorter than its declared length.
  WriteBytes(path, bytes.substr(0, bytes.size() - 100));
  const std::int32_t idx = dcmAddItem1(path.c_str());
  // Either outcome passes: the reader may refuse the file, but a file that opens must report its
  // pixels as unreadable when they are read or turned.
  if (idx < 0) {
    EXPECT_EQ(Result::NoOptionSetOpened, idx);
    return;
  }
  std::vector<std::uint16_t> pixels(256);
  EXPECT_EQ(Result::ValueNotReadable, dcmGetDCMArray(idx, pixels.data(), 0, 16));
  EXPECT_EQ(Result::ValueNotReadable, dcmRotateImage(idx, 1));
}

// Saving writes explicit VR little endian with the Part 10 header whatever
// the source encoding, and the pixels and floating-point values come back
// unchanged.
struct SyntaxCase {
  const char* name;
  TransferSyntax syntax;
};
void PrintTo(const SyntaxCase& c, std::ostream* os) { *os << c.name; }

const SyntaxCase kSyntaxes[] = {
    {"ExplicitLittle", TransferSyntax::ExplicitLittle},
    {"ImplicitLittle", TransferSyntax::ImplicitLittle},
    {"ExplicitBig", TransferSyntax::ExplicitBig},
};

class SaveTest : public HeldObjectTest, public testing::WithParamInterface<SyntaxCase> {};

TEST_P(SaveTest, SavedFileIsExplicitLittleEndianWithTheSamePixels) {
  ImageSpec spec = Ramp(5, 3);
  spec.transferSyntax = GetParam().syntax;
  // The FL and FD values check that binary floats come through any source byte order.
  spec.attributes.push_back(testing_fixtures::Text({0x0018, 0x0013}, "FL", "2.25"));
  spec.attributes.push_back(testing_fixtures::Text({0x0018, 0x9087}, "FD", "1000.5"));
  const std::int32_t idx = Load(spec);
  ASSERT_EQ(1, idx);
  const auto before = HeldPixels16(idx);
  ASSERT_EQ(15u, before.size());
  // Index 7 is row 1, column 2 of the 5-wide ramp, which is 1 * 100 + 2 = 102.
  EXPECT_EQ(102, before[7]);
  const std::string saved = Save(idx);

  // The saved meta header names explicit VR little endian, whatever the input was.
  EXPECT_EQ("1.2.840.10008.1.2.1", DumpElement(saved, 0x0002, 0x0010).value);
  EXPECT_EQ("Test^Patient", DumpElement(saved, 0x0010, 0x0010).value);
  EXPECT_EQ("3", DumpElement(saved, 0x0028, 0x0010).value) << "values in the byte order the file names";
  // An implicit-VR file names no VR, and CTN's dictionary predates (0018,0013).
  if (GetParam().syntax != TransferSyntax::ImplicitLittle) {
    EXPECT_EQ("2.25", DumpElement(saved, 0x0018, 0x0013).value);
  }
  EXPECT_EQ("1000.5", DumpElement(saved, 0x0018, 0x9087).value);
  const std::string bytes = ReadBytes(saved);
  ASSERT_GT(bytes.size(), 132u);
  EXPECT_EQ("DICM", bytes.substr(128, 4));

  const std::int32_t reloaded = dcmAddItem1(saved.c_str());
  // The first data set is still held, so the saved file opens as index 2.
  ASSERT_EQ(2, reloaded);
  EXPECT_EQ(before, HeldPixels16(reloaded));
}

INSTANTIATE_TEST_SUITE_P(Syntaxes, SaveTest, testing::ValuesIn(kSyntaxes), CaseName());

TEST_F(ObjectListTest, SavingOverTheSourceFileKeepsItsPixels) {
  const std::string path = Write(Ramp(64, 64));
  const std::int32_t idx = dcmAddItem1(path.c_str());
  ASSERT_EQ(1, idx);
  // The file is written over while its own data set is still held. The pixels read after
  // reopening, all 64 x 64 of them, must equal those read before the save.
  ASSERT_EQ(0, dcmChangeElement(idx, 0x0020, 0x4000, "A comment"));
  const auto before = HeldPixels16(idx);
  ASSERT_EQ(0, dcmSaveFile(idx, path.c_str(), 0));
  ASSERT_EQ(0, dcmRemoveItem(idx));
  ASSERT_EQ(1, dcmAddItem1(path.c_str()));
  EXPECT_EQ(before, HeldPixels16(1));
  EXPECT_EQ("A comment", DumpElement(path, 0x0020, 0x4000).value);
}

TEST_F(ObjectListTest, CompressedPixelDataIsNotSavedUnderAFalseSyntax) {
  ImageSpec spec = Ramp(8, 8);
  spec.transferSyntax = TransferSyntax::JpegLossless;
  const std::int32_t idx = Load(spec);
  ASSERT_EQ(1, idx);
  const std::string path = PathOf("saved.dcm");
  // Compressed pixel data cannot be written under explicit little endian, so the save is refused
  // and no file is left behind.
  EXPECT_EQ(Result::CompressedNotSaved, dcmSaveFile(idx, path.c_str(), 0));
  EXPECT_FALSE(std::filesystem::exists(path));
  // image.dcm is the name Load wrote to, so the current-object path is checked on the same
  // compressed file.
  ASSERT_EQ(0, DCM2_LoadFile(PathOf("image.dcm").c_str()));
  EXPECT_EQ(Result::CompressedNotSaved, DCM2_SaveFile(path.c_str()));
}

TEST_F(ObjectListTest, SaveToAFolderThatDoesNotExistGivesTheCondition) {
  ASSERT_EQ(1, Load(Ramp(2, 2)));
  const std::int32_t result = dcmSaveFile(1, PathOf("missing/x.dcm").c_str(), 0);
  EXPECT_NE(0, result);
  // A low nibble of 1 counts as success for a CTN condition, so a failed save must not have it.
  EXPECT_NE(1, result & 0xF) << "a CTN failure, not a success";
}

TEST_F(ObjectListTest, NewObjectHoldsItsThreeElementsPaddedAsDicomWants) {
  // The three text arguments become Image Type, SOP Class UID and Modality.
  const std::int32_t idx = dcmCreateNewObject("DERIVED\\PRIMARY", "1.2.840.10008.5.1.4.1.1.7", "CT", 0);
  ASSERT_EQ(1, idx);
  // Stored sizes are even: the 15 characters of "DERIVED\PRIMARY" become 16, and the 25 characters
  // of the UID become 26.
  EXPECT_EQ(16, dcmElementSize(idx, 0x0008, 0x0008));
  EXPECT_EQ(26, dcmElementSize(idx, 0x0008, 0x0016));
  char buf[64];
  // The buffer is filled with blanks and ended by a NUL, so the check sees exactly what the export
  // wrote.
  std::memset(buf, ' ', 63);
  buf[63] = '\0';
  EXPECT_EQ(16, dcmGetStringElement(idx, 0x0008, 0x0008, buf));
  EXPECT_STREQ("DERIVED\\PRIMARY ", buf) << "CS pads with a blank";
  const std::string saved = Save(idx);
  // dcmdump shows the values without their trailing pad.
  EXPECT_EQ("DERIVED\\PRIMARY", DumpElement(saved, 0x0008, 0x0008).value);
  EXPECT_EQ("CT", DumpElement(saved, 0x0008, 0x0060).value);
  EXPECT_EQ("1.2.840.10008.5.1.4.1.1.7", DumpElement(saved, 0x0008, 0x0016).value);
}

using CurrentObjectTest = HeldObjectTest;

TEST_F(CurrentObjectTest, LoadsChangesSavesAndCloses) {
  // Before any load there is no current object, so saving fails.
  EXPECT_NE(0, DCM2_SaveFile(PathOf("none.dcm").c_str())) << "nothing loaded";
  EXPECT_EQ(Result::FileNotOpened, DCM2_LoadFile(PathOf("missing.dcm").c_str()));
  ASSERT_EQ(0, DCM2_LoadFile(Write(Ramp(2, 2)).c_str()));
  char out[256];
  // The written Patient Name has 12 characters, already an even count, so no pad comes back.
  EXPECT_EQ(12, DCM2_GetStringElement(0x0010, 0x0010, out));
  EXPECT_STREQ("Test^Patient", out);
  EXPECT_EQ(-0x00070092, DCM2_GetStringElement(0x0010, 0x1000, out)) << "minus CTN's element-not-found";
  EXPECT_EQ(0, DCM2_ChangeSingleElement(0x0010, 0x0020, "NEWID"));
  // The export refuses to put text into an AE element.
  EXPECT_EQ(Result::ValueNotSet, DCM2_ChangeSingleElement(0x0008, 0x0054, "AE")) << "AE takes no text";
  const std::string saved = PathOf("current.dcm");
  EXPECT_EQ(0, DCM2_SaveFile(saved.c_str()));
  EXPECT_EQ("NEWID", DumpElement(saved, 0x0010, 0x0020).value);
  // The current object is held apart from the indexed list, so loading it adds nothing to the
  // count.
  EXPECT_EQ(0, dcmCount()) << "the current object is not in the list";
  EXPECT_EQ(0, DCM2_CloseTheObject());
  // After the object is closed there is nothing to save, so saving fails again.
  EXPECT_NE(0, DCM2_SaveFile(saved.c_str()));
}

}  // namespace
