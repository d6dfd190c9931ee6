// The data-set client object over dicomcore: loading, typed attributes on the
// sample disc, element access, image and LUT operations after save and
// reload, and data sets removed under an object's feet.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/RuntimeFailure.h>
#include <testing/Element.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

#include "Bramble_DICOM.h"

namespace viewer {
namespace {

using testing_fixtures::ImageSpec;
using Pixels = std::vector<int16_t>;

// Name generator for the parameterised suites: each case's name field becomes the test name
// suffix, so names within a suite must be unique and made only of letters, digits and underscores,
// as gtest requires.
struct NamedCase {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};

// Prints a case as its name.
template <typename Case>
  requires requires(const Case& c) { c.name; }
// gtest finds PrintTo by argument-dependent lookup when it prints a parameter in a failure
// message; the non-template overloads for each case struct below win over this template when both
// fit, so this one serves any other type with a name member.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The top-level values of a file as dcmdump prints them, in UTF-8, by "gggg,eeee".
std::map<std::string, std::string> DumpAll(const std::string& file) {
  // Runs dcmdump with +U8 so values come out in UTF-8 and compare directly with the object's UTF-8
  // readers; the whole output is then parsed line by line.
  const auto result = testing_fixtures::RunTool({"dcmdump", "-q", "+U8", "-Un", file});
  // Anchored at the line start, so indented lines inside sequence items never match and only
  // top-level elements are kept. For "(0028,0010) US 2  # 2, 1 Rows" group 1 is "0028,0010" and
  // group 2 is "2", the lazy value stopping at the first whitespace before '#'. Tags match only in
  // lower-case hex, so lookups must use keys such as "0020,000d".
  static const std::regex kLine(R"(^\(([0-9a-f]{4},[0-9a-f]{4})\) \w\w (.*?)\s+#)");
  std::map<std::string, std::string> values;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, kLine)) continue;
    std::string value = m[2];
    // Strings print in brackets: "[Test^Patient]" becomes "Test^Patient" by dropping the first and
    // last character.
    if (value.size() >= 2 && value.front() == '[') value = value.substr(1, value.size() - 2);
    // Empty elements print this marker; mapping it to "" lets them equal readers that return an
    // empty string.
    if (value == "(no value available)") value.clear();
    // emplace keeps the first line seen for a tag. Callers read with operator[], so a tag absent
    // from the file reads as "".
    values.emplace(m[1], value);
  }
  return values;
}


// Data sets live in a store shared by every Bramble_DICOM object, and count() reports it through
// any object, so each test begins and ends with that store emptied to keep tests independent.
class BrambleTest : public testing::Test {
 protected:
  void SetUp() override { RemoveAll(); }
  void TearDown() override { RemoveAll(); }

  // Each pass makes a fresh object, whose RemoveItem drops the most recent data set, until count()
  // is zero. A failed ASSERT returns from this function, which also ends a loop that would
  // otherwise never finish.
  static void RemoveAll() {
    Bramble_DICOM probe;
    while (probe.count() > 0) {
      Bramble_DICOM last;  // a fresh object removes the most recent data set
      ASSERT_EQ(0, last.RemoveItem());
    }
  }

  std::string Write(const ImageSpec& spec, const std::string& name = "image.dcm") {
    const std::string path = (dir_ / name).string();
    testing_fixtures::WriteImage(spec, path);
    return path;
  }

  // Loads into `object` a file written from spec.
  void Load(Bramble_DICOM& object, const ImageSpec& spec, const std::string& name = "image.dcm") {
    std::string path = Write(spec, name);
    // AddItem1 returns a positive index on success. As in any gtest helper, a failed ASSERT here
    // returns only from this function; the calling test goes on.
    ASSERT_GT(object.AddItem1(path), 0);
  }

  // Saves `object`, loads the file into `reloaded`.
  void Reload(Bramble_DICOM& object, Bramble_DICOM& reloaded) {
    // Always the same file name, so a later Reload in one test overwrites the earlier save.
    std::string path = (dir_ / "saved.dcm").string();
    ASSERT_EQ(0, object.SaveFile1(path, 0));
    ASSERT_GT(reloaded.AddItem1(path), 0);
  }

  testing_fixtures::ScratchDir dir_{"bramble"};
};

// Each pixel holds row*100 + column, e.g. row 2, column 3 gives 203, so an expected pixel list
// shows where each value came from while the image stays under 100 columns.
ImageSpec Ramp(uint16_t cols, uint16_t rows) {
  ImageSpec spec;
  spec.columns = cols;
  spec.rows = rows;
  spec.bitsStored = 16;
  spec.pixel = [](uint32_t, uint32_t row, uint32_t column, uint32_t) { return static_cast<int32_t>(row * 100 + column); };
  return spec;
}

Pixels PixelsOf(const Bramble_DICOM& object) {
  // Buffer sized rows*columns, clamped to zero if the product is negative. Any result of
  // GetDCMArray1 other than 1 yields an empty vector, which then fails the comparison it is used
  // in.
  Pixels pixels(std::size_t(std::max(0, object.Rows() * object.Columns())));
  if (object.GetDCMArray1(pixels, 16) != 1) return {};
  return pixels;
}

// --- loading -------------------------------------------------------------------

TEST_F(BrambleTest, AddItemRefusesBlankMissingAndNonDicomNames) {
  Bramble_DICOM object;
  // A new object reads index 0; after a failed load it reads -1, as checked below.
  EXPECT_EQ(0, object.ItemIndex());
  std::string blanks = "   ";
  // Blank names and names of missing files both give -9; AddItem1 takes the name by reference and
  // trims it in place.
  EXPECT_EQ(-9, object.AddItem1(blanks));
  EXPECT_EQ("", blanks) << "the trimmed name is written back";
  std::string missing = (dir_ / "missing.dcm").string();
  EXPECT_EQ(-9, object.AddItem1(missing));
  std::string text = (dir_ / "text.dcm").string();
  std::ofstream(text) << "not DICOM";
  // A readable file that is not DICOM gives -1 instead.
  EXPECT_EQ(-1, object.AddItem1(text));
  EXPECT_EQ(-1, object.ItemIndex());
  EXPECT_EQ("", object.Name()) << "an object without a data set reads empty";
  // With no data set, NumberOfFrames still reads 1.
  EXPECT_EQ(1, object.NumberOfFrames());
}

TEST_F(BrambleTest, AddItemTrimsTheName) {
  Bramble_DICOM object;
  std::string path = "  " + Write(Ramp(2, 2)) + "  ";
  EXPECT_EQ(1, object.AddItem1(path));
  // Write with the same default name rewrites the same file and returns the same path, which is
  // the trimmed form expected in path.
  EXPECT_EQ(Write(Ramp(2, 2)), path);
}

// --- the sample disc ---------------------------------------------------------------

std::vector<std::string> SampleDiscFiles() {
  std::vector<std::string> files;
  // KAVRIN_SAMPLE_DISC is a build-time path; every regular file named IM0001 below it is taken.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KAVRIN_SAMPLE_DISC)) {
    if (entry.is_regular_file() && entry.path().filename() == "IM0001") files.push_back(entry.path().string());
  }
  // Directory iteration order is unspecified, so sorting makes the file order, and front() below,
  // the same on every run.
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(BrambleTest, TypedAttributesAgreeWithDcmdumpOnTheSampleDisc) {
  const auto files = SampleDiscFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Bramble_DICOM object;
    std::string path = file;
    ASSERT_GT(object.AddItem1(path), 0);
    // dump is indexed with operator[], so a tag missing from the file compares as "" against the
    // reader.
    auto dump = DumpAll(file);
    EXPECT_EQ(dump["0010,0010"], object.Name());
    EXPECT_EQ(dump["0010,0020"], object.ID());
    EXPECT_EQ(dump["0020,000d"], object.StudyUID());
    EXPECT_EQ(dump["0020,000e"], object.SeriesUID());
    EXPECT_EQ(dump["0008,0018"], object.SOPUID());
    EXPECT_EQ(dump["0008,0060"], object.Modality());
    EXPECT_EQ(dump["0008,0020"], object.StudyDate());
    EXPECT_EQ(dump["0008,1030"], object.StudyDescription());
    EXPECT_EQ(dump["0008,0070"], object.Manufacturer());
    EXPECT_EQ(dump["0028,0004"], object.GetPhotometric());
    EXPECT_EQ(dump["0028,0010"], std::to_string(object.Rows()));
    EXPECT_EQ(dump["0028,0011"], std::to_string(object.Columns()));
    EXPECT_EQ(dump["0028,0100"], std::to_string(object.BitsAllocated()));
    EXPECT_EQ(dump["0028,0101"], std::to_string(object.BitsStored()));
    EXPECT_EQ(dump["0028,0002"], std::to_string(object.SamplesPerPixel()));
    EXPECT_EQ(dump["0002,0010"], object.TransferSyntax());
    const std::string frames = dump["0028,0008"];
    // Without 0028,0008 the expected count is 1, matching the reader's default.
    EXPECT_EQ(frames.empty() ? 1 : std::stoi(frames), object.NumberOfFrames());
    // rfind at position 0 is a prefix test: the object must report JPEG exactly when the syntax
    // starts with "1.2.840.10008.1.2.4.".
    EXPECT_EQ(object.TransferSyntax().rfind("1.2.840.10008.1.2.4.", 0) == 0, object.IsJPEGcompression());
    // Removing each data set keeps the shared store from growing over the loop.
    EXPECT_EQ(0, object.RemoveItem());
  }
}

TEST_F(BrambleTest, ChangedAttributesAreSavedOnASampleDiscCopy) {
  Bramble_DICOM object;
  // The first file in sorted order, held in a copy because AddItem1 trims its argument in place.
  std::string file = SampleDiscFiles().front();
  ASSERT_GT(object.AddItem1(file), 0);
  object.StudyUID("1.2.3.4.5");
  object.SeriesDate("20250101");
  object.InstitutionalDepartmentName("Szpital");
  EXPECT_EQ("1.2.3.4.5", object.StudyUID());
  EXPECT_EQ("20250101", object.SeriesDate());
  const std::string saved = (dir_ / "copy.dcm").string();
  ASSERT_EQ(0, object.SaveFile1(saved, 0));
  auto dump = DumpAll(saved);
  EXPECT_EQ("1.2.3.4.5", dump["0020,000d"]);
  EXPECT_EQ("20250101", dump["0008,0021"]);
  EXPECT_EQ("Szpital", dump["0008,0080"]) << "the department name is the institution name";
  object.Name("NOWAK^ŁUCJA");
  // Saving again to the same path overwrites the copy written above.
  ASSERT_EQ(0, object.SaveFile1(saved, 0));
  Bramble_DICOM reloaded;
  std::string path = saved;
  ASSERT_GT(reloaded.AddItem1(path), 0);
  EXPECT_EQ("NOWAK^ŁUCJA", reloaded.Name()) << "code page 1250 both ways";
}

// --- character sets and text readers ------------------------------------------------

struct CharsetCase {
  const char* name;
  std::string characterSet;
  std::string stored;    // bytes as stored
  std::string expected;  // UTF-8
};

void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

// Each stored literal is split after its escapes because a \x escape takes every following hex
// digit, and C and E are hex digits; "\xA3\xB6" "CIE" keeps the three letters as letters. The same
// stored bytes give different text under ISO_IR 101 and ISO_IR 100, and with no declared set the
// bytes are read as code page 1250.
const CharsetCase kCharsets[] = {
    // Latin-2 Ł (0xA3) and ś (0xB6) sit elsewhere in code page 1250.
    {"Latin2Recoded", "ISO_IR 101", "\xA3\xB6" "CIE", "ŁśCIE"},
    {"Latin1AsLatin1", "ISO_IR 100", "\xA3\xB6" "CIE", "£¶" "CIE"},
    {"Utf8AsUtf8", "ISO_IR 192", "Żółć^日", "Żółć^日"},
    {"Latin2WithExtensions", "ISO 2022 IR 101", "\xA3\xB6" "CIE", "ŁśCIE"},
    {"NoneAsCodePage1250", "", "\xA3\xF3" "d\x9F", "Łódź"},
    {"NoneUnchanged", "", "ABC^DEF", "ABC^DEF"},
};

class CharsetTest : public BrambleTest, public testing::WithParamInterface<CharsetCase> {};

TEST_P(CharsetTest, NameComesBackInTheProgramsText) {
  ImageSpec spec = Ramp(2, 2);
  spec.specificCharacterSet = GetParam().characterSet;
  spec.patientName = GetParam().stored;
  Bramble_DICOM object;
  Load(object, spec);
  // Encoding() returns the declared set as stored, and "" when there is none.
  EXPECT_EQ(GetParam().expected, object.Name());
  EXPECT_EQ(GetParam().characterSet, object.Encoding());
}

INSTANTIATE_TEST_SUITE_P(Sets, CharsetTest, testing::ValuesIn(kCharsets), NamedCase());

// A name read, changed, saved and read back by DCMTK: the same text, stored
// in the bytes of the data set's own character set.
struct RoundTripCase {
  const char* name;
  std::string characterSet;
  std::string stored;       // bytes as stored
  std::string read;         // UTF-8 as read
  std::string changed;      // UTF-8 written
  std::string changedBytes;  // as stored after the save
};

// changedBytes is the name as it must appear in the saved file; with no declared set the save
// writes code-page-1250 bytes, the same set such a file is read in.
const RoundTripCase kRoundTrips[] = {
    {"Utf8", "ISO_IR 192", "Żółć^日", "Żółć^日", "Gęś^月光", "Gęś^月光"},
    {"Latin1", "ISO_IR 100", "M\xFCller^J\xF8rn", "Müller^Jørn", "Åberg^Ève", "\xC5" "berg^\xC8" "ve"},
    {"Latin2", "ISO_IR 101", "\xA3\xF3" "d\xBC", "Łódź", "Źdźbło^Żaneta", "\xAC" "d\xBC" "b\xB3" "o^\xAF" "aneta"},
    {"NoSet", "", "\xA3\xF3" "d\x9F", "Łódź", "Świętość", "\x8C" "wi\xEAto\x9C\xE6"},
};

class RoundTripTest : public BrambleTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, NameKeepsItsCharacterSet) {
  const RoundTripCase& c = GetParam();
  ImageSpec spec = Ramp(2, 2);
  spec.specificCharacterSet = c.characterSet;
  spec.patientName = c.stored;
  spec.studyDescription = "Kontrola";
  Bramble_DICOM object;
  Load(object, spec);
  EXPECT_EQ(c.read, object.Name());
  // The generic element reader converts the text the same way as Name().
  EXPECT_EQ(c.read, object.GetElementValue(0x0010, 0x0010));
  object.Name(c.changed);
  EXPECT_EQ(c.changed, object.Name());
  const std::string saved = (dir_ / "saved.dcm").string();
  ASSERT_EQ(0, object.SaveFile1(saved, 0));

  std::ifstream in(saved, std::ios::binary);
  // The whole saved file read as raw bytes, so the search below sees the encoding actually
  // written.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find(c.changedBytes), std::string::npos) << "the name in the declared set's bytes";
  // The declared set string is still present in the file after the save.
  if (!c.characterSet.empty()) EXPECT_NE(bytes.find(c.characterSet), std::string::npos) << "the set kept";
  // dcmdump is consulted only when a set is declared; the no-set case is checked through the raw
  // bytes above and the reload below.
  if (!c.characterSet.empty()) {
    auto dump = DumpAll(saved);
    EXPECT_EQ(c.changed, dump["0010,0010"]);
    // An element that was not changed survives the re-encoding save.
    EXPECT_EQ("Kontrola", dump["0008,1030"]);
  }
  Bramble_DICOM reloaded;
  std::string path = saved;
  ASSERT_GT(reloaded.AddItem1(path), 0);
  EXPECT_EQ(c.changed, reloaded.Name());
}

INSTANTIATE_TEST_SUITE_P(Sets, RoundTripTest, testing::ValuesIn(kRoundTrips), NamedCase());

// Paths are the system's bytes: a Polish folder name reaches dicomcore unchanged.
TEST_F(BrambleTest, LoadsAndSavesInAFolderWithPolishLetters) {
  const std::filesystem::path folder = dir_ / "Łódź";
  std::filesystem::create_directories(folder);
  ImageSpec spec = Ramp(4, 4);
  spec.patientName = "Kowalski^Jan";
  testing_fixtures::WriteImage(spec, folder / "IM0001.dcm");
  Bramble_DICOM object;
  // path::string() gives the path in the system's narrow encoding, the bytes passed on to
  // dicomcore.
  std::string path = (folder / "IM0001.dcm").string();
  ASSERT_GT(object.AddItem1(path), 0);
  object.Name("Nowak^Anna");
  const std::string saved = (folder / "Zażółć.dcm").string();
  ASSERT_EQ(0, object.SaveFile1(saved, 0));
  EXPECT_EQ("Nowak^Anna", DumpAll(saved)["0010,0010"]);
  const std::string dump = (folder / "zrzut.txt").string();
  // DumpData returns 0 and writes the listing to the named file.
  EXPECT_EQ(0, object.DumpData(dump));
  EXPECT_TRUE(std::filesystem::exists(dump));
}

TEST_F(BrambleTest, TextReadersCutAndDefault) {
  ImageSpec spec = Ramp(2, 2);
  // 300 characters ending in 'E', so a cut anywhere before the end drops it.
  spec.studyDescription = std::string(299, 'd') + "E";
  spec.attributes.push_back(testing_fixtures::Text({0x0028, 0x0034}, "1\\2\\3"));
  // The transfer syntax element is removed from the written file.
  spec.attributes.push_back(testing_fixtures::Removed({0x0002, 0x0010}));
  Bramble_DICOM object;
  Load(object, spec);
  // The typed reader keeps the first 256 characters; the generic reader below returns all 300.
  EXPECT_EQ(std::string(256, 'd'), object.StudyDescription());
  EXPECT_EQ(std::string(299, 'd') + "E", object.GetElementValue(0x0008, 0x1030));
  // For the three values 1, 2 and 3 the count is 2, equal to the number of backslash separators.
  EXPECT_EQ(2, object.GetCountFromMulti(0x0028, 0x0034));
  const std::pair<int32_t, std::string> parts[] = {{1, "1"}, {2, "2"}, {3, "3"}, {4, ""}, {5, ""}};
  // Positions start at 1; positions past the last value return "".
  for (const auto& [which, value] : parts) EXPECT_EQ(value, object.GetValueFromMulti(0x0028, 0x0034, which)) << which;
  EXPECT_EQ(1, object.NumberOfFrames());
  // Both numbers read "1" for this file.
  EXPECT_EQ("1", object.ImageNumber());
  EXPECT_EQ("1", object.SeriesNumber());
}

TEST_F(BrambleTest, NewObjectWithoutMetaReadsTheDefaultSyntax) {
  Bramble_DICOM object;
  // createNewObject1 takes image type, SOP class UID and modality and returns 1; the new data set
  // has no meta header.
  EXPECT_EQ(1, object.createNewObject1("DERIVED\\PRIMARY", "1.2.840.10008.5.1.4.1.1.7", "OT", 0));
  // With no transfer syntax element, TransferSyntax falls back to implicit VR little endian, while
  // TransferSyntaxUID returns the stored element, here "".
  EXPECT_EQ("1.2.840.10008.1.2", object.TransferSyntax());
  EXPECT_EQ("", object.TransferSyntaxUID());
  EXPECT_FALSE(object.IsJPEGcompression());
  EXPECT_EQ("DERIVED\\PRIMARY", object.ImageType());
  // EType names the VR of a present element with a "DCM_" prefix and gives "" for one that is
  // absent, such as the patient name of a new object.
  EXPECT_EQ("DCM_CS", object.EType(0x0008, 0x0060));
  EXPECT_EQ("", object.EType(0x0010, 0x0010));
}

TEST_F(BrambleTest, NumberOfFramesThatIsNoNumberIsATypeMismatch) {
  ImageSpec spec = Ramp(2, 2);
  // A value of VR IS that is not a number.
  spec.attributes.push_back(testing_fixtures::Text({0x0028, 0x0008}, "IS", "X"));
  Bramble_DICOM object;
  Load(object, spec);
  // Reading it throws platform::RuntimeFailure rather than returning a default.
  EXPECT_THROW((void)object.NumberOfFrames(), platform::RuntimeFailure);
}

TEST_F(BrambleTest, ElementsChangeAndRemove) {
  Bramble_DICOM object;
  Load(object, Ramp(4, 4));
  // ModifyDCMelement returns false when the change is made, including adding an element not yet
  // present, and true when it is refused, as for 0008,0054.
  EXPECT_FALSE(object.ModifyDCMelement(0x0020, 0x4000, "Komentarz"));
  EXPECT_TRUE(object.ModifyDCMelement(0x0008, 0x0054, "AE")) << "refused";
  // The integer form follows the same convention: false means Rows was set.
  EXPECT_FALSE(object.ModifyDCMelementInt(0x0028, 0x0010, 4));
  // Slot 0 of each array is unused; entries 1 and 2 are applied in order. The refused 0008,0054
  // entry gives -2, yet ID2 from entry 1 is kept, so a refusal does not undo earlier entries.
  EXPECT_EQ(-2, object.ModifyElements(2, {0, 0x0010, 0x0008}, {0, 0x0020, 0x0054}, {"", "ID2", "AE"}));
  EXPECT_EQ("ID2", object.ID());
  EXPECT_TRUE(object.dcmElementExists(0x0020, 0x4000));
  // "Komentarz" has 9 characters; DICOM values have even length, so the stored size is 10.
  EXPECT_EQ(10, object.ESize(0x0020, 0x4000));
  EXPECT_EQ("DCM_LT", object.EType(0x0020, 0x4000));
  // RemoveElement returns 0 on success.
  EXPECT_EQ(0, object.RemoveElement(0x0020, 0x4000));
  EXPECT_FALSE(object.dcmElementExists(0x0020, 0x4000));
  const uint8_t bytes[3] = {1, 2, 3};
  EXPECT_EQ(0, object.dcmAddElementBinary(0x0028, 0x0701, 3, bytes));
  // Three bytes are padded to the even length 4.
  EXPECT_EQ(4, object.ESize(0x0028, 0x0701));
  EXPECT_EQ("DCM_OB", object.EType(0x0028, 0x0701));
  const std::string listing = (dir_ / "listing.txt").string();
  EXPECT_EQ(0, object.DumpData(listing));
  // Blank file names give -1 from both DumpData and SaveFile1.
  EXPECT_EQ(-1, object.DumpData("  "));
  EXPECT_EQ(-1, object.SaveFile1(" ", 0));
  EXPECT_TRUE(std::filesystem::file_size(listing) > 0);
  // isDLLexists returns true for these arguments.
  EXPECT_TRUE(object.isDLLexists(0, ""));
}

// --- condition values and class tables -------------------------------------------

struct ConditionCase {
  const char* name;
  int32_t code;
  const char* facility;
  const char* severity;
  const char* value;
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

// AnalError splits a condition code into facility, severity and value names; a facility or
// severity with no name gives "FAC_UNKNOWN" or "UNKNOWN", and the call still returns 0.
const ConditionCase kConditions[] = {
    {"DcmNormal", 0x10091, "FAC_DCM", "SEV_SUCC", "1"},
    {"DulRejected", 0x001A0012, "FAC_DUL", "SEV_ERROR", "26"},
    {"AppWarning", 0x0003FFF5, "FAC_APP", "SEV_WARN", "3"},
    {"UnknownFacility", 0x000101C3, "FAC_UNKNOWN", "SEV_INFORM", "1"},
    {"UnknownSeverity", 0x00010097, "FAC_DCM", "UNKNOWN", "1"},
};

class ConditionTest : public testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTest, SplitsIntoItsNamedParts) {
  std::string facility, severity, value;
  EXPECT_EQ(0, Bramble_DICOM::AnalError(GetParam().code, facility, severity, value));
  EXPECT_EQ(GetParam().facility, facility);
  EXPECT_EQ(GetParam().severity, severity);
  EXPECT_EQ(GetParam().value, value);
}

INSTANTIATE_TEST_SUITE_P(Codes, ConditionTest, testing::ValuesIn(kConditions), NamedCase());

// FORM_COND with 9, 1 and 1 rebuilds the DcmNormal code from the table above.
TEST(BrambleConditions, FormCondIsTheInverse) { EXPECT_EQ(0x10091, Bramble_DICOM::FORM_COND(9, 1, 1)); }

struct SopClassCase {
  const char* name;
  const char* modality;
  const char* uid;
};

void PrintTo(const SopClassCase& c, std::ostream* os) { *os << c.name; }

// Modality lookup ignores case ("mr"); MG and the empty string get the same fallback UID, while DM
// and RT have classes of their own.
const SopClassCase kSopClasses[] = {
    {"MrLowerCase", "mr", "1.2.840.10008.5.1.4.1.1.4"},
    {"DigitalMammography", "DM", "1.2.840.10008.5.1.4.1.1.1.2"},
    {"MgFallsToCt", "MG", "1.2.840.10008.5.1.4.1.1.2"},
    {"EmptyFallsToCt", "", "1.2.840.10008.5.1.4.1.1.2"},
    {"RadiotherapyImage", "RT", "1.2.840.10008.5.1.4.1.1.481.1"},
};

class SopClassTest : public testing::TestWithParam<SopClassCase> {};

TEST_P(SopClassTest, StorageClassOfAModality) {
  EXPECT_EQ(GetParam().uid, Bramble_DICOM::getSOPClassUID(GetParam().modality));
}

INSTANTIATE_TEST_SUITE_P(Modalities, SopClassTest, testing::ValuesIn(kSopClasses), NamedCase());

// --- image operations, pixel by pixel after save and reload --------------------------

struct OperationCase {
  const char* name;
  uint16_t cols, rows;
  std::function<int32_t(Bramble_DICOM&)> operation;
  int32_t result;
  int32_t newCols, newRows;
  // Expected pixels after reload in row order; empty means the image must be unchanged.
  Pixels pixels;
};

void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

// With Ramp values: Blind(1,2,3,2) on 6x4 keeps 3 columns by 2 rows from column 1, row 2, giving
// 201..203 and 301..303 and returning 1; Blind(4,0,3,1) needs columns 4 to 6 of a 6-column image,
// returns -1 and leaves pixels untouched. Rotate(1) turns rows 0,1,2 and 100,101,102 into a 2x3
// image whose first row is 100,0. SquareIt pads 4x2 to 4x4 with zero rows below. PartImage copies
// the 2x2 block at (1,1) into a 3x3 image filled with 9. insertArray takes only the first 4 of 5
// values.
const OperationCase kOperations[] = {
    {"BlindTakesLeftBeforeTop", 6, 4, [](Bramble_DICOM& o) { return o.Blind(1, 2, 3, 2, 16, 0); }, 1, 3, 2,
     {201, 202, 203, 301, 302, 303}},
    {"BlindOutsideTheImage", 6, 4, [](Bramble_DICOM& o) { return o.Blind(4, 0, 3, 1, 16, 0); }, -1, 6, 4, {}},
    {"RotateClockwise", 3, 2, [](Bramble_DICOM& o) { return o.Rotate(1); }, 0, 2, 3, {100, 0, 101, 1, 102, 2}},
    {"SquareIt", 4, 2, [](Bramble_DICOM& o) { return o.SquareIt(); }, 0, 4, 4,
     {0, 1, 2, 3, 100, 101, 102, 103, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"PartImage", 4, 3, [](Bramble_DICOM& o) { return o.PartImage(1, 1, 2, 2, 3, 3, 16, 9, 0, 0); }, 0, 3, 3,
     {101, 102, 9, 201, 202, 9, 9, 9, 9}},
    {"InsertArray", 2, 2, [](Bramble_DICOM& o) { return o.insertArray({7, 8, 9, 10, 11}, 4); }, 0, 2, 2,
     {7, 8, 9, 10}},
};

class OperationTest : public BrambleTest, public testing::WithParamInterface<OperationCase> {};

TEST_P(OperationTest, GivesThePixelsAfterSaveAndReload) {
  const OperationCase& c = GetParam();
  Bramble_DICOM object;
  Load(object, Ramp(c.cols, c.rows));
  // Captured before the operation so cases with no pixel list can expect the original image.
  const Pixels before = PixelsOf(object);
  EXPECT_EQ(c.result, c.operation(object));
  Bramble_DICOM reloaded;
  // Save and reload so the checks see what reaches the file, not only the object in memory.
  Reload(object, reloaded);
  EXPECT_EQ(c.newCols, reloaded.Columns());
  EXPECT_EQ(c.newRows, reloaded.Rows());
  EXPECT_EQ(c.pixels.empty() ? before : c.pixels, PixelsOf(reloaded));
}

INSTANTIATE_TEST_SUITE_P(Operations, OperationTest, testing::ValuesIn(kOperations), NamedCase());

TEST_F(BrambleTest, ArrayReadRefusesAnArrayTooSmall) {
  Bramble_DICOM object;
  Load(object, Ramp(4, 4));
  Pixels small(15, -1);
  // 15 entries for 16 pixels: the call returns -1 and leaves the buffer untouched.
  EXPECT_EQ(-1, object.GetDCMArray1(small, 16));
  EXPECT_EQ(Pixels(15, -1), small);
  std::vector<uint8_t> bytes(16);
  // 16 bytes suffice for the byte reader at 8 bits.
  EXPECT_EQ(1, object.GetDCMArrayB1(bytes, 8));
}

// --- the VOI lookup table -------------------------------------------------------------

TEST_F(BrambleTest, ModifyLutWritesTheShiftedTableBack) {
  Bramble_DICOM object;
  Load(object, Ramp(2, 2));
  Pixels table(4096);
  // 4096 entries repeating 0..999.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int16_t>(i % 1000);
  EXPECT_EQ(0, object.SetLUT(4096, 0, 12, "ORIGINAL", table));
  int16_t count = 0, bits = 0, first = 0;
  // Zero arguments only report the table: 4096 entries, first mapped value 0, 12 bits.
  EXPECT_EQ(0, object.ModifyLUT(count, bits, first, 0, 0));
  EXPECT_EQ(4096, count);
  EXPECT_EQ(0, first);
  EXPECT_EQ(12, bits);
  // With 3 and 10 the table shrinks by 20 entries to 4076 and the first mapped value becomes -15.
  EXPECT_EQ(0, object.ModifyLUT(count, bits, first, 3, 10));
  EXPECT_EQ(4076, count);
  EXPECT_EQ(-15, first);
  Bramble_DICOM reloaded;
  Reload(object, reloaded);
  const std::string saved = (dir_ / "saved.dcm").string();
  const std::string listing = (dir_ / "listing.txt").string();
  ASSERT_EQ(0, reloaded.DumpData(listing));
  std::ifstream in(listing);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(std::string::npos, text.find("//Norvik Bramble1"));
  // The descriptor line of the listing: 65521 is -15 read as an unsigned 16-bit value (65536 -
  // 15), and the line ends in CR LF.
  EXPECT_NE(std::string::npos, text.find("   4076   65521      12 \r\n"));
  int16_t againCount = 0, againBits = 0, againFirst = 0;
  // The reloaded table keeps the 4076 entries.
  EXPECT_EQ(0, reloaded.ModifyLUT(againCount, againBits, againFirst, 0, 0));
  EXPECT_EQ(4076, againCount);
}

TEST_F(BrambleTest, ModifyLutWithoutATableWritesNothing) {
  Bramble_DICOM object;
  Load(object, Ramp(2, 2));
  int16_t count = 5, bits = 6, first = 7;
  // With no table the call returns -999995, adds no 0028,3010 and leaves count and first as they
  // were.
  EXPECT_EQ(-999995, object.ModifyLUT(count, bits, first, 1, 1));
  EXPECT_FALSE(object.dcmElementExists(0x0028, 0x3010));
  EXPECT_EQ(5, count);
  EXPECT_EQ(7, first);
}

// --- data sets removed under an object's feet -----------------------------------------

TEST_F(BrambleTest, RemovingAnEarlierDataSetKeepsLaterObjectsOnTheirOwn) {
  Bramble_DICOM first, second;
  ImageSpec one = Ramp(2, 2), two = Ramp(2, 2);
  one.patientName = "FIRST";
  two.patientName = "SECOND";
  Load(first, one, "one.dcm");
  Load(second, two, "two.dcm");
  // Indexes run from 1 in load order.
  EXPECT_EQ(2, second.ItemIndex());
  EXPECT_EQ(0, first.RemoveItem());
  // Removing the first data set moves the second down to index 1, yet the object still reaches its
  // own data set and can change it.
  EXPECT_EQ(1, second.ItemIndex());
  EXPECT_EQ("SECOND", second.Name());
  EXPECT_FALSE(second.ModifyDCMelement(0x0010, 0x0020, "X"));
}

TEST_F(BrambleTest, ADataSetRemovedByAnotherGivesErrorCodes) {
  Bramble_DICOM owner, other;
  ImageSpec spec = Ramp(2, 2);
  spec.patientName = "OWNER";
  Load(other, Ramp(2, 2), "other.dcm");
  // owner loads last, so its data set is the most recent.
  Load(owner, spec, "owner.dcm");
  Bramble_DICOM fresh;
  EXPECT_EQ(0, fresh.RemoveItem()) << "a fresh object removes the most recent data set: the owner's";
  // The owner now reads as having no data set.
  EXPECT_EQ(-1, owner.ItemIndex());
  EXPECT_EQ("", owner.Name());
  // true means refused; the other object's name below shows the change did not land on another
  // data set.
  EXPECT_TRUE(owner.ModifyDCMelement(0x0010, 0x0010, "STOLEN")) << "refused, not done elsewhere";
  // "Test^Patient" is the name other's file was written with, its spec setting none.
  EXPECT_EQ("Test^Patient", other.Name());
  // SquareIt returns 0 on the owner, yet other keeps its 2 rows.
  EXPECT_EQ(0, owner.SquareIt());
  EXPECT_EQ(2, other.Rows());
  EXPECT_EQ(0, owner.RemoveItem());
  // The owner's RemoveItem also returns 0 while count stays 1, other's data set kept.
  EXPECT_EQ(1, owner.count());
}

}  // namespace
}  // namespace viewer
