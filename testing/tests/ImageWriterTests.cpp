// Files from the image builder as DCMTK reads them back.
#include <testing/Element.h>
#include <testing/FixtureError.h>
#include <testing/FixtureUids.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "StoredPixels.h"

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

namespace testing_fixtures {
namespace {

// A pattern that reaches both ends of the stored range and differs between
// neighbouring pixels, samples and frames, so swapped bytes, planes or frames show.
int32_t Pattern(const ImageSpec& s, uint32_t frame, uint32_t row, uint32_t column, uint32_t sample) {
  // Number of stored values, for example 4096 for 12 bits stored.
  const int64_t span = int64_t{1} << s.bitsStored;
  // Signed values start at -span/2: 12 bits signed give -2048..2047, and unsigned give 0..4095.
  const int64_t low = s.pixelSigned ? -span / 2 : 0;
  // The modulo keeps v in [0, span). For unsigned 8 bits, row 1 and column 2 of frame 0, sample 0:
  // 977 + 262 = 1239, and 1239 % 256 = 215.
  const int64_t v = (int64_t{row} * 977 + int64_t{column} * 131 + frame * 7919 + sample * 4001) % span;
  return static_cast<int32_t>(low + v);
}

struct PixelCase {
  const char* name;
  uint16_t bitsAllocated;
  uint16_t bitsStored;
  bool pixelSigned;
  uint16_t samples;
  uint16_t planar;
  uint32_t frames;
  TransferSyntax syntax;
  // Every case in kPixelCases has tolerance 0, so each is compared for exact equality.
  double tolerance;  // mean absolute error allowed (lossy JPEG only)
};
// gtest prints the case name instead of a dump of the struct's bytes.
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

const PixelCase kPixelCases[] = {
    {"Unsigned8OddPixelCount", 8, 8, false, 1, 0, 1, TransferSyntax::ExplicitLittle, 0},
    {"Unsigned12Implicit", 16, 12, false, 1, 0, 1, TransferSyntax::ImplicitLittle, 0},
    {"Signed16BigEndian", 16, 16, true, 1, 0, 1, TransferSyntax::ExplicitBig, 0},
    {"Signed12SignExtended", 16, 12, true, 1, 0, 1, TransferSyntax::ExplicitLittle, 0},
    {"RgbInterleaved", 8, 8, false, 3, 0, 1, TransferSyntax::ExplicitLittle, 0},
    {"RgbPlanar", 8, 8, false, 3, 1, 1, TransferSyntax::ExplicitLittle, 0},
    {"MultiFrame8", 8, 8, false, 1, 0, 4, TransferSyntax::ExplicitLittle, 0},
    {"JpegLosslessSigned16", 16, 16, true, 1, 0, 1, TransferSyntax::JpegLossless, 0},
    {"JpegLosslessUnsigned12", 16, 12, false, 1, 0, 1, TransferSyntax::JpegLossless, 0},
    {"JpegLosslessMultiFrame", 8, 8, false, 1, 0, 3, TransferSyntax::JpegLossless, 0},
};

ImageSpec SpecFor(const PixelCase& c) {
  ImageSpec spec;
  spec.rows = 7;
  // Six columns make 42 pixels, so an odd count shows only in the single-sample, single-frame
  // layouts.
  spec.columns = c.samples == 1 && c.frames == 1 ? 5 : 6;  // 35 pixels: an odd byte count at 8 bits
  spec.bitsAllocated = c.bitsAllocated;
  spec.bitsStored = c.bitsStored;
  spec.pixelSigned = c.pixelSigned;
  spec.samplesPerPixel = c.samples;
  spec.planarConfiguration = c.planar;
  spec.photometric = c.samples == 3 ? "RGB" : "MONOCHROME2";
  spec.frames = c.frames;
  spec.transferSyntax = c.syntax;
  // The lambda captures spec by value before pixel is assigned. The copy still holds every layout
  // field Pattern reads.
  spec.pixel = [spec](uint32_t f, uint32_t r, uint32_t col, uint32_t s) { return Pattern(spec, f, r, col, s); };
  return spec;
}

class ImageWriterPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(ImageWriterPixels, DcmtkReadsBackTheDescribedPixels) {
  const PixelCase& c = GetParam();
  const ImageSpec spec = SpecFor(c);
  ScratchDir scratch;
  WriteImage(spec, scratch / "SUB/IMAGE");
  const StoredPixels read = LoadStoredPixels(scratch / "SUB/IMAGE");

  EXPECT_EQ(read.transferSyntaxUid, TransferSyntaxUid(c.syntax));
  // A plane is one sample across all pixels of a frame; a frame holds samples planes.
  const size_t plane = size_t{spec.rows} * spec.columns;
  const size_t perFrame = plane * c.samples;
  // Stops the test before indexing when fewer values than rows × columns × samples × frames were
  // read.
  ASSERT_GE(read.values.size(), perFrame * c.frames);
  double error = 0;
  size_t mismatches = 0;
  for (uint32_t f = 0; f < c.frames; ++f)
    for (uint32_t r = 0; r < spec.rows; ++r)
      for (uint32_t col = 0; col < spec.columns; ++col)
        for (uint32_t s = 0; s < c.samples; ++s) {
          const size_t pixel = size_t{r} * spec.columns + col;
          // Planar data puts each sample's whole plane in turn; interleaved data keeps a pixel's
          // samples together. In RgbPlanar (7×6), sample 2 of pixel 3 sits at 2×42+3 = 87;
          // interleaved, it sits at 3×3+2 = 11.
          const size_t at = f * perFrame + (c.planar == 1 ? s * plane + pixel : pixel * c.samples + s);
          const int32_t want = Pattern(spec, f, r, col, s);
          // The summed error is read only when tolerance is non-zero; otherwise mismatches
          // decides.
          error += std::abs(read.values[at] - want);
          if (read.values[at] != want) ++mismatches;
        }
  if (c.tolerance == 0) {
    EXPECT_EQ(mismatches, 0u);
  } else {
    // Mean absolute error over all samples of all frames.
    EXPECT_LE(error / (perFrame * c.frames), c.tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImageWriterPixels, ::testing::ValuesIn(kPixelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Values beyond Bits Stored are cut to it; signed ones fill the high bits with the sign.
struct RawWordCase {
  const char* name;
  bool pixelSigned;
  // The two pixel values returned for columns 0 and 1.
  int32_t first, second;
  // The 16-bit Pixel Data words expected for those pixels.
  uint16_t firstWord, secondWord;
};
void PrintTo(const RawWordCase& c, std::ostream* os) { *os << c.name; }

// With 12 bits stored: -2048 has the low bits 0x800, which become 0xF800 with the sign copied
// upward. 4101 is 0x1005, which is masked to 0x005.
const RawWordCase kRawWords[] = {
    {"SignedNegativeFillsHighBits", true, -1, -2048, 0xFFFF, 0xF800},
    {"SignedPositiveKeepsHighBitsClear", true, 2047, 0, 0x07FF, 0x0000},
    {"UnsignedIsMaskedToBitsStored", false, 4095, 4096 + 5, 0x0FFF, 0x0005},
};

class ImageWriterRawWords : public ::testing::TestWithParam<RawWordCase> {};

TEST_P(ImageWriterRawWords, HoldTheStoredBitsAsDescribed) {
  const RawWordCase& c = GetParam();
  ImageSpec spec;
  spec.rows = 1;
  spec.columns = 2;
  spec.bitsStored = 12;
  spec.pixelSigned = c.pixelSigned;
  // Captures c by reference; it refers to an element of the static kRawWords, which outlives the
  // encoding.
  spec.pixel = [&c](uint32_t, uint32_t, uint32_t column, uint32_t) { return column == 0 ? c.first : c.second; };
  ScratchDir scratch;
  WriteImage(spec, scratch / "IMAGE");
  DcmFileFormat file;
  ASSERT_TRUE(file.loadFile(OFFilename((scratch / "IMAGE").c_str())).good());
  const Uint16* words = nullptr;
  unsigned long count = 0;
  // Reads the raw words as stored, with no rescaling. Count is checked before indexing.
  ASSERT_TRUE(file.getDataset()->findAndGetUint16Array(DcmTagKey(0x7FE0, 0x0010), words, &count).good());
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(words[0], c.firstWord);
  EXPECT_EQ(words[1], c.secondWord);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageWriterRawWords, ::testing::ValuesIn(kRawWords),
                         [](const auto& info) { return std::string(info.param.name); });

// A 32×32 gradient r*4 + c*3 reaches 31×7 = 217 at most, which fits 8 bits. Its mean error over
// 1024 pixels must stay under 3.
TEST(ImageWriter, JpegBaselineStaysCloseToTheSmoothOriginal) {
  ImageSpec spec;
  spec.rows = spec.columns = 32;
  spec.bitsAllocated = spec.bitsStored = 8;
  spec.transferSyntax = TransferSyntax::JpegBaseline;
  spec.pixel = [](uint32_t, uint32_t r, uint32_t c, uint32_t) { return static_cast<int32_t>(r * 4 + c * 3); };
  ScratchDir scratch;
  WriteImage(spec, scratch / "IMAGE");
  const StoredPixels read = LoadStoredPixels(scratch / "IMAGE");
  EXPECT_EQ(read.transferSyntaxUid, "1.2.840.10008.1.2.4.50");
  double error = 0;
  for (uint32_t r = 0; r < 32; ++r)
    for (uint32_t c = 0; c < 32; ++c) error += std::abs(read.values[r * 32 + c] - static_cast<int32_t>(r * 4 + c * 3));
  EXPECT_LT(error / 1024, 3.0);
  EXPECT_EQ(read.Text(0x0028, 0x2110), "01");  // marked as lossy
}

// The file on disk must equal the in-memory encoding byte for byte. "DICM" must follow a 128-byte
// preamble.
TEST(ImageWriter, FileAndBytesAreTheSameAndRepeatable) {
  ImageSpec spec;
  spec.modality = "CT";
  ScratchDir scratch;
  WriteImage(spec, scratch / "IMAGE");
  std::ifstream in(scratch / "IMAGE", std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file, EncodeImage(spec));
  // Guards the iterator arithmetic on the next line.
  ASSERT_GT(file.size(), 132u);
  EXPECT_EQ(std::string(file.begin() + 128, file.begin() + 132), "DICM");
}

// ---- attributes added by the caller

struct AttributeCase {
  // The attributes handed to the builder, then the tag to read back with its expected VR and
  // value.
  const char* name;
  std::vector<Element> attributes;
  Tag tag;
  const char* vr;     // expected VR in the file, "" = absent
  const char* value;  // expected text value
};
void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }

const Tag kModality{0x0008, 0x0060};
const Tag kPatientOrientation{0x0020, 0x0020};
const Tag kPixelPadding{0x0028, 0x0120};
const Tag kWindowCenter{0x0028, 0x1050};
// Group 0009 is odd-numbered, so this tag is private.
const Tag kPrivate{0x0009, 0x0010};

// 0xF830 is 63536 read as US; read as SS it is 63536 - 65536 = -2000. The private tag needs its VR
// given explicitly.
const AttributeCase kAttributeCases[] = {
    {"OverridesWhatTheBuilderWrote", {Text(kModality, "MR")}, kModality, "CS", "MR"},
    {"RemovesWhatTheBuilderWrote", {Removed(kPatientOrientation)}, kPatientOrientation, "", ""},
    {"KeepsTheChosenVrOfAnAmbiguousTag", {Words(kPixelPadding, {0xF830}, "SS")}, kPixelPadding, "SS", "-2000"},
    {"TakesUnsignedWordsByDefault", {Words(kPixelPadding, {0xF830})}, kPixelPadding, "US", "63536"},
    {"TakesSeveralValues", {Text(kWindowCenter, "40\\-600")}, kWindowCenter, "DS", "40\\-600"},
    {"TakesATextWithAnExplicitVr", {Text(kPrivate, "LO", "KAVRIN")}, kPrivate, "LO", "KAVRIN"},
};

class ImageWriterAttributes : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(ImageWriterAttributes, LandInTheFileAsDescribed) {
  const AttributeCase& c = GetParam();
  ImageSpec spec;
  spec.attributes = c.attributes;
  ScratchDir scratch;
  WriteImage(spec, scratch / "IMAGE");
  DcmFileFormat file;
  ASSERT_TRUE(file.loadFile(OFFilename((scratch / "IMAGE").c_str())).good());
  DcmElement* elem = nullptr;
  const bool found = file.getDataset()->findAndGetElement(DcmTagKey(c.tag.group, c.tag.element), elem).good();
  // An empty vr means the tag must be absent, so the test returns before any VR check.
  if (std::string(c.vr).empty()) {
    EXPECT_FALSE(found);
    return;
  }
  ASSERT_TRUE(found);
  // The VR the element was read with, taken from its tag identity as loaded.
  EXPECT_STREQ(DcmVR(elem->ident()).getVRName(), c.vr);
  OFString value;
  // Multiple values are joined with backslashes, so the two window centres come back as one
  // string.
  elem->getOFStringArray(value);
  EXPECT_EQ(value.c_str(), std::string(c.value));
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageWriterAttributes, ::testing::ValuesIn(kAttributeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageWriter, WritesSequenceItemsInOrder) {
  const Tag seq{0x0008, 0x1140}, uid{0x0008, 0x1155};
  ImageSpec spec;
  // A sequence of two items, each with one Referenced SOP Instance UID; findAndGetSequenceItem
  // with index i must find them in this order.
  spec.attributes = {Sequence(seq, {{Text(uid, "1.2.3")}, {Text(uid, "1.2.4")}})};
  ScratchDir scratch;
  WriteImage(spec, scratch / "IMAGE");
  DcmFileFormat file;
  ASSERT_TRUE(file.loadFile(OFFilename((scratch / "IMAGE").c_str())).good());
  for (int i = 0; i < 2; ++i) {
    DcmItem* item = nullptr;
    ASSERT_TRUE(file.getDataset()->findAndGetSequenceItem(DcmTagKey(0x0008, 0x1140), item, i).good());
    OFString value;
    item->findAndGetOFString(DcmTagKey(0x0008, 0x1155), value);
    EXPECT_EQ(value, i == 0 ? "1.2.3" : "1.2.4");
  }
}

// a and b differ only in instanceNumber. The series UID must match, the SOP instance UID must not,
// and both must begin with kUidRoot and a dot, which rfind at position 0 tests.
TEST(ImageWriter, DefaultUidsFollowTheIdentityAndDiffer) {
  ImageSpec a, b;
  b.instanceNumber = 2;
  ScratchDir scratch;
  WriteImage(a, scratch / "A");
  WriteImage(b, scratch / "B");
  const StoredPixels ra = LoadStoredPixels(scratch / "A"), rb = LoadStoredPixels(scratch / "B");
  EXPECT_EQ(ra.Text(0x0020, 0x000E), rb.Text(0x0020, 0x000E));  // one series
  EXPECT_NE(ra.Text(0x0008, 0x0018), rb.Text(0x0008, 0x0018));  // two instances
  EXPECT_EQ(ra.Text(0x0008, 0x0018).rfind(std::string(kUidRoot) + ".", 0), 0u);
}

// Twelve bits allocated is refused, and so is bitsStored larger than bitsAllocated.
TEST(ImageWriter, RefusesBitsAllocatedItCannotLayOut) {
  ImageSpec spec;
  spec.bitsAllocated = 12;
  EXPECT_THROW(EncodeImage(spec), FixtureError);
  spec.bitsAllocated = 8;
  spec.bitsStored = 12;
  EXPECT_THROW(EncodeImage(spec), FixtureError);
}

// ---- UIDs

TEST(FixtureUids, AreValidUidsUnderOurRootAndStablePerKey) {
  // The keys are the empty key, one-letter keys, a path-like key, and a 500-character key that
  // must still yield a UID of at most 64 characters.
  const std::vector<std::string> keys = {"", "a", "b", "sample/KL000001/ct", std::string(500, 'x')};
  std::set<std::string> seen;
  for (const auto& key : keys) {
    const std::string uid = MakeUid(key);
    EXPECT_EQ(uid, MakeUid(key));
    EXPECT_LE(uid.size(), 64u) << uid;
    EXPECT_EQ(uid.rfind(std::string(kUidRoot) + ".", 0), 0u) << uid;
    // The last component must be all digits with no leading zero.
    const std::string last = uid.substr(uid.rfind('.') + 1);
    EXPECT_NE(last[0], '0') << uid;  // no leading zero in a component
    EXPECT_EQ(last.find_first_not_of("0123456789"), std::string::npos) << uid;
    seen.insert(uid);
  }
  // These five distinct keys must give five distinct UIDs.
  EXPECT_EQ(seen.size(), keys.size());
}

}  // namespace
}  // namespace testing_fixtures
