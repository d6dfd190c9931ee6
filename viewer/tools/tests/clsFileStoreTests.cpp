// The study store on temporary trees: storing, coding, anonymising, short
// names, restoring and deleting, and ObjectFile values that lead out of
// their root.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/RegistryStore.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

#include "../../dicomobject/tests/SuiteInstallation.h"
#include "Bramble_DICOM.h"
#include "Config.h"
#include "clsFileStore.h"
#include "clsImageRecord.h"
#include "clsPatRecord.h"
#include "clsSeriesRecord.h"
#include "clsStudyRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing_fixtures::ImageSpec;
using testing_fixtures::ScratchDir;
using testing_fixtures::TransferSyntax;

// Registers one global environment for the whole test binary; gtest takes ownership of it. The
// pointer is kept only so that registration happens during static initialisation.
const auto* const kInstallation = ::testing::AddGlobalTestEnvironment(new SuiteInstallation("store-install"));

// Explicit VR Little Endian, the transfer syntax an uncoded file is expected to carry.
const std::string kPlain = "1.2.840.10008.1.2.1";

// Loads the file into a Bramble_DICOM set, takes its transfer syntax and removes the item again.
// An unreadable file yields "unreadable", which differs from every UID and shows up in failure
// messages.
std::string Syntax(const fs::path& file) {
  Bramble_DICOM set;
  std::string name = file.string();
  if (set.AddItem1(name) < 1) return "unreadable";
  std::string syntax = set.TransferSyntaxUID();
  set.RemoveItem();
  return syntax;
}

// Uses the same load-and-remove pattern. An unreadable file also gives false, so a broken output
// never passes as coded.
bool Coded(const fs::path& file) {
  Bramble_DICOM set;
  std::string name = file.string();
  if (set.AddItem1(name) < 1) return false;
  const bool coded = set.IsJPEGcompression();
  set.RemoveItem();
  return coded;
}

// Runs dcmdump with +P for one tag and returns the text between the first '[' and the next ']'. If
// there is no bracket, for example when the tag is absent, it returns an empty string.
std::string Dumped(const fs::path& file, const std::string& tag) {
  auto run = testing_fixtures::RunTool({"dcmdump", "+P", tag, file.string()});
  const auto open = run.out.find('[');
  if (open == std::string::npos) return {};
  return run.out.substr(open + 1, run.out.find(']', open) - open - 1);
}

// Collects regular files as paths relative to root and sorts them, so two trees compare equal
// whatever the iteration order. A missing root gives an empty list.
std::vector<fs::path> FilesBelow(const fs::path& root) {
  std::vector<fs::path> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root));
  std::sort(files.begin(), files.end());
  return files;
}

class StoreFixture : public ::testing::Test {
 protected:
  // Points the temp directory and the DICOM data path inside the scratch directory before any
  // store runs.
  void SetUp() override {
    platform::Application::Ensure();
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(org_);
    Config::SetTempDir((dir_ / "tmp").string());
    Config::SetPathDICOM((dir_ / "data").string());
  }

  // An entry of `series` series of `images` images each, files under
  // "<studyFolder>\SEnn\IMnn" of the source root.
  void MakeStudy(int series, int images, TransferSyntax syntax = TransferSyntax::ExplicitLittle,
                 const std::string& studyFolder = "STUDY1", const std::string& type = "CT") {
    // Each call replaces the study. Series 1 and image 1 already exist in a new record; later ones
    // come from AddSeriesRecord and AddImageRecord.
    study_ = std::make_shared<clstDICOMStudy>();
    auto record = study_->DStudy();
    record->PatientNam = "Kowalski^Jan";
    record->PatientID = "P123";
    record->StudyDate = "20240315";
    record->StudyInsta = "1.2.3.4";
    record->typ = type;
    for (int s = 1; s <= series; ++s) {
      auto entry = study_->SeriesRecord(s);
      if (s > 1) entry = study_->SeriesRecord(study_->AddSeriesRecord());
      entry->SeriesRec()->SeriesInst = "1.2.3.4." + std::to_string(s);
      for (int i = 1; i <= images; ++i) {
        if (i > 1) entry->AddImageRecord();
        auto image = entry->ImageRecord(i);
        // ObjectFile keeps backslashes as stored, while the file itself is written through
        // platform_path. For example, s=2, i=3 gives "STUDY1\SE2\IM3" at org_/STUDY1/SE2/IM3.
        const std::string rel = studyFolder + "\\SE" + std::to_string(s) + "\\IM" + std::to_string(i);
        image->ObjectFile = rel;
        // The series UID is "1.2.3.4.s" and the SOP UID "1.2.3.4.s.i"; StoreChoice selects by
        // these values.
        image->SOPInstanc = "1.2.3.4." + std::to_string(s) + "." + std::to_string(i);
        ImageSpec spec;
        spec.modality = type;
        spec.transferSyntax = syntax;
        spec.patientName = "Kowalski^Jan";
        spec.patientId = "P123";
        spec.seriesNumber = s;
        spec.instanceNumber = i;
        spec.rows = spec.columns = 32;
        const fs::path file = org_ / platform_path(rel);
        fs::create_directories(file.parent_path());
        testing_fixtures::WriteImage(spec, file);
      }
    }
  }

  // Turns every backslash into '/' so a stored ObjectFile can be used as a path on this platform.
  static std::string platform_path(std::string rel) {
    for (char& c : rel)
      if (c == '\\') c = '/';
    return rel;
  }

  // Counts start at -1 so a count the store never set can be told apart from zero.
  struct Counts {
    int32_t total = -1, converted = -1, failure = -1, fatal = -1;
  };

  // Wraps DoIt1 with the source root plus a trailing '/', no series or image filter and no
  // progress sink. target is passed by reference: an empty target means storing in place, and
  // DoIt1 then sets it to the source root.
  double Store(std::string& target, Counts& c, bool jpeg, bool anonymize, bool shortNames, bool deleteOrg = false,
               bool modify = false, const clsStudyRecord& with = clsStudyRecord(), const std::string& ext = "") {
    clsFileStore store;
    return store.DoIt1(*study_, org_.string() + "/", target, c.total, c.converted, c.failure, c.fatal, jpeg, anonymize,
                       shortNames, "", "", nullptr, deleteOrg, modify, with, ext);
  }

  // Sums the file sizes under root, to compare with the size DoIt1 or DoItBack returns.
  double SizesBelow(const fs::path& root) {
    double total = 0;
    for (const auto& f : FilesBelow(root)) total += static_cast<double>(fs::file_size(root / f));
    return total;
  }

  // Declaration order matters: dir_ must be built before org_ and target_, which derive from it,
  // and responder_ before scope_, which refers to it.
  ScratchDir dir_{"store"};
  fs::path org_ = dir_ / "org";
  fs::path target_ = dir_ / "target";
  std::shared_ptr<clstDICOMStudy> study_;
  // Records every message box asked for; an empty Asked() shows that no dialog was raised.
  platform::ScriptedResponder responder_;
  platform::ResponderScope scope_{responder_};
};

// --- paths --------------------------------------------------------------------

struct BelowCase {
  const char* name;
  const char* objectFile;
  // std::nullopt means Below must refuse the value.
  std::optional<std::string> path;
};
void PrintTo(const BelowCase& c, std::ostream* os) { *os << c.name; }
// Below joins root "\r" and ObjectFile with '/' separators and trims trailing spaces ("IM1  "
// gives "/r/IM1"). Absolute, drive, UNC, empty and "." values are refused, as is a ".." that
// climbs above the root, even after a step down as in "STUDY1\..\..\X".
const BelowCase kBelow[] = {
    {"Relative", "STUDY1\\SE1\\IM1", "/r/STUDY1/SE1/IM1"},
    {"ForwardSlashes", "STUDY1/IM1", "/r/STUDY1/IM1"},
    {"PaddedName", "IM1  ", "/r/IM1"},
    {"ParentEscape", "..\\..\\etc\\passwd", std::nullopt},
    {"ParentInside", "STUDY1\\..\\..\\X", std::nullopt},
    {"AbsolutePosix", "/etc/passwd", std::nullopt},
    {"AbsoluteBackslash", "\\etc\\passwd", std::nullopt},
    {"DriveLetter", "C:\\Windows\\X", std::nullopt},
    {"UncShare", "\\\\HOST\\SHARE\\X", std::nullopt},
    {"Empty", "", std::nullopt},
    {"DotOnly", ".", std::nullopt},
};
class StoreBelow : public ::testing::TestWithParam<BelowCase> {};
TEST_P(StoreBelow, KeepsFilesInsideTheRoot) {
  EXPECT_EQ(clsFileStore::Below("\\r", GetParam().objectFile), GetParam().path);
}
INSTANTIATE_TEST_SUITE_P(FileStore, StoreBelow, ::testing::ValuesIn(kBelow),
                         [](const auto& info) { return std::string(info.param.name); });

struct Base36Case {
  const char* name;
  double n;
  const char* text;
};
void PrintTo(const Base36Case& c, std::ostream* os) { *os << c.name; }
// The digits run 0-9, then letters with V skipped (31 is "W"), and 35 is "_". Input is rounded
// half to even first (36.5 becomes 36, "10"). 42875 = 33·1296 + 2·36 + 35 gives "Y2_".
const Base36Case kBase36[] = {
    {"Zero", 0, "0"},          {"Nine", 9, "9"},        {"SkipsV", 31, "W"},
    {"LastDigit", 35, "_"},    {"TwoDigits", 36, "10"}, {"HalfRoundsToEven", 36.5, "10"},
    {"ThreeDigits", 42875, "Y2_"},
};
class StoreBase36 : public ::testing::TestWithParam<Base36Case> {};
TEST_P(StoreBase36, WritesTheDigits) { EXPECT_EQ(clsFileStore::ToBase36(GetParam().n), GetParam().text); }
INSTANTIATE_TEST_SUITE_P(FileStore, StoreBase36, ::testing::ValuesIn(kBase36),
                         [](const auto& info) { return std::string(info.param.name); });

// From series 144 on, the short name is nine characters plus the ".dcm" extension instead of
// eight.
TEST(FileStoreShortName, ImageCodeGrowsFromSeries144) {
  const auto name143 = clsFileStore::MakeShortName("A", "1", "20240101", "1.2", 143, 1, ".dcm", 0);
  const auto name144 = clsFileStore::MakeShortName("A", "1", "20240101", "1.2", 144, 1, ".dcm", 0);
  EXPECT_EQ(name143.size(), 8u + 4u);
  EXPECT_EQ(name144.size(), 9u + 4u);
  // The counter changes the image code only.
  const auto next = clsFileStore::MakeShortName("A", "1", "20240101", "1.2", 1, 1, "", 1);
  const auto first = clsFileStore::MakeShortName("A", "1", "20240101", "1.2", 1, 1, "", 0);
  EXPECT_EQ(next.substr(0, 3), first.substr(0, 3));
  EXPECT_NE(next, first);
}

// --- single files ---------------------------------------------------------------

struct OneCase {
  const char* name;
  bool compress;
  TransferSyntax input;
  bool dicomInput;
  int16_t result;
  bool coded;
};
void PrintTo(const OneCase& c, std::ostream* os) { *os << c.name; }
// Compressing a plain file yields coded output and 0, and decompressing yields uncoded output. A
// non-DICOM input is copied byte for byte, and both calls then return 1.
const OneCase kOne[] = {
    {"CompressPlain", true, TransferSyntax::ExplicitLittle, true, 0, true},
    {"DecompressCoded", false, TransferSyntax::JpegLossless, true, 0, false},
    {"DecompressPlain", false, TransferSyntax::ExplicitLittle, true, 0, false},
    {"CompressNotDicomCopies", true, TransferSyntax::ExplicitLittle, false, 1, false},
    {"DecompressNotDicomCopies", false, TransferSyntax::ExplicitLittle, false, 1, false},
};
class StoreOneFile : public StoreFixture, public ::testing::WithParamInterface<OneCase> {};
TEST_P(StoreOneFile, WritesAReadableOutputOrACopy) {
  const OneCase& c = GetParam();
  const fs::path in = dir_ / "in.dcm", out = dir_ / "out.dcm";
  if (c.dicomInput) {
    ImageSpec spec;
    spec.transferSyntax = c.input;
    testing_fixtures::WriteImage(spec, in);
  } else {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // store reads it.
    std::ofstream(in) << "no image";
  }
  clsFileStore store;
  EXPECT_EQ(c.compress ? store.CompressOne(in.string(), out.string()) : store.DeCompressOne(in.string(), out.string()),
            c.result);
  if (c.dicomInput) EXPECT_EQ(Coded(out), c.coded) << Syntax(out);
  else EXPECT_EQ(fs::file_size(out), fs::file_size(in));
  EXPECT_TRUE(responder_.Asked().empty());
}
INSTANTIATE_TEST_SUITE_P(FileStore, StoreOneFile, ::testing::ValuesIn(kOne),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing input returns -1, raises no dialog and creates no output file.
TEST_F(StoreFixture, MissingInputIsMinusOneWithoutMessage) {
  clsFileStore store;
  EXPECT_EQ(store.DeCompressOne((dir_ / "none").string(), (dir_ / "out").string()), -1);
  EXPECT_EQ(store.CompressOne((dir_ / "none").string(), (dir_ / "out").string()), -1);
  EXPECT_TRUE(responder_.Asked().empty());
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// --- storing ----------------------------------------------------------------------

TEST_F(StoreFixture, PlainCopyToNewFolder) {
  // Two series of three images: the target mirrors the source tree, the returned size equals the
  // bytes written, and all six images count as converted.
  MakeStudy(2, 3);
  std::string target = target_.string();
  Counts c;
  const double size = Store(target, c, false, false, false);
  EXPECT_EQ(FilesBelow(target_), FilesBelow(org_));
  EXPECT_EQ(size, SizesBelow(target_));
  EXPECT_EQ(c.total, 6);
  EXPECT_EQ(c.converted, 6);
  EXPECT_EQ(c.failure, 0);
  EXPECT_EQ(c.fatal, 0);
}

TEST_F(StoreFixture, CompressIntoNewFolder) {
  MakeStudy(1, 2);
  std::string target = target_.string();
  Counts c;
  // The stored copies are coded while the source files keep their plain syntax.
  EXPECT_GT(Store(target, c, true, false, false), 0);
  for (const auto& f : FilesBelow(target_)) EXPECT_TRUE(Coded(target_ / f)) << f;
  for (const auto& f : FilesBelow(org_)) EXPECT_EQ(Syntax(org_ / f), kPlain);
  EXPECT_EQ(c.converted, 2);
}

// An empty target stores in place: target becomes the source root with '/', the set of files is
// unchanged and each file is now coded.
TEST_F(StoreFixture, CompressInPlaceReplacesEachFile) {
  MakeStudy(1, 3);
  const auto before = FilesBelow(org_);
  std::string target;
  Counts c;
  EXPECT_GT(Store(target, c, true, false, false), 0);
  EXPECT_EQ(target, org_.string() + "/");
  EXPECT_EQ(FilesBelow(org_), before);  // no ".dcm" left behind
  for (const auto& f : before) EXPECT_TRUE(Coded(org_ / f)) << f;
  EXPECT_EQ(c.converted, 3);
}

// Modality "US" with compression requested still stores plain copies, yet both count as converted.
TEST_F(StoreFixture, UltrasoundIsOnlyCopied) {
  MakeStudy(1, 2, TransferSyntax::ExplicitLittle, "STUDY1", "US");
  std::string target = target_.string();
  Counts c;
  EXPECT_GT(Store(target, c, true, false, false), 0);
  for (const auto& f : FilesBelow(target_)) EXPECT_EQ(Syntax(target_ / f), kPlain) << f;
  EXPECT_EQ(c.converted, 2);
}

// Anonymising sets the patient name to "NN" + the new ID, copies that ID to the patient record and
// each image, and writes the updated UIDs into every file: one study UID, two series UIDs and four
// SOP UIDs. The source file keeps its patient.
TEST_F(StoreFixture, AnonymiseGivesNewIdentity) {
  MakeStudy(2, 2, TransferSyntax::JpegLossless);
  std::string target = target_.string();
  Counts c;
  EXPECT_GT(Store(target, c, false, true, false), 0);
  EXPECT_EQ(c.fatal, 0);
  auto study = study_->DStudy();
  ASSERT_EQ(study->PatientNam.rfind("NN", 0), 0u);
  EXPECT_EQ(study->PatientNam, "NN" + study->PatientID);
  EXPECT_EQ(study_->DPAT()->PatientID, study->PatientID);
  std::set<std::string> studyUids, seriesUids, sopUids;
  for (int s = 1; s <= 2; ++s) {
    auto series = study_->SeriesRecord(s);
    for (int i = 1; i <= 2; ++i) {
      auto image = series->ImageRecord(i);
      const fs::path file = target_ / platform_path(image->ObjectFile);
      EXPECT_EQ(Dumped(file, "0010,0010"), study->PatientNam);
      EXPECT_EQ(Dumped(file, "0010,0020"), study->PatientID);
      EXPECT_EQ(Dumped(file, "0020,000d"), study->StudyInsta);
      EXPECT_EQ(Dumped(file, "0020,000e"), series->SeriesRec()->SeriesInst);
      EXPECT_EQ(Dumped(file, "0008,0018"), image->SOPInstanc);
      EXPECT_EQ(image->ImagePat, study->PatientID);
      studyUids.insert(Dumped(file, "0020,000d"));
      seriesUids.insert(Dumped(file, "0020,000e"));
      sopUids.insert(image->SOPInstanc);
    }
    EXPECT_EQ(series->SeriesRec()->StudyInsta, study->StudyInsta);
  }
  EXPECT_EQ(studyUids.size(), 1u);
  EXPECT_EQ(seriesUids.size(), 2u);
  EXPECT_EQ(sopUids.size(), 4u);
  // The source keeps its patient.
  EXPECT_EQ(Dumped(org_ / "STUDY1/SE1/IM1", "0010,0010"), "Kowalski^Jan");
}

// modify=true with a study record rewrites the name and description in the stored file. The
// in-memory study takes the new ID, and the series record takes the new study UID.
TEST_F(StoreFixture, HarmonisesWithTheStudyRecord) {
  MakeStudy(1, 1);
  clsStudyRecord with;
  with.PatientNam = "Nowak^Anna";
  with.PatientID = "Q9";
  with.StudyDescr = "Kontrola";
  with.StudyInsta = "1.2.3.9";
  std::string target = target_.string();
  Counts c;
  EXPECT_GT(Store(target, c, false, false, false, false, true, with), 0);
  const fs::path file = target_ / "STUDY1/SE1/IM1";
  EXPECT_EQ(Dumped(file, "0010,0010"), "Nowak^Anna");
  EXPECT_EQ(Dumped(file, "0008,1030"), "Kontrola");
  EXPECT_EQ(study_->DStudy()->PatientID, "Q9");
  EXPECT_EQ(study_->SeriesRecord(1)->SeriesRec()->StudyInsta, "1.2.3.9");
}

// The patient's name in the file's own character set: the same name as the
// study record is left as stored, a new one is written in that set's bytes.
struct NameSetCase {
  const char* name;
  std::string characterSet;
  std::string stored;       // bytes in the file
  std::string record;       // UTF-8 in the study record
  std::string storedAfter;  // bytes in the stored copy
};
void PrintTo(const NameSetCase& c, std::ostream* os) { *os << c.name; }
// Each case pairs a Specific Character Set with stored bytes. The "Same" cases expect those bytes
// unchanged; the "New" cases expect the record's name encoded in that set.
const NameSetCase kNameSets[] = {
    {"SameUtf8Name", "ISO_IR 192", "Żółć^Gęś", "Żółć^Gęś", "Żółć^Gęś"},
    {"SameLatin1Name", "ISO_IR 100", "M\xFCller^J\xF8rn", "Müller^Jørn", "M\xFCller^J\xF8rn"},
    {"SameLatin2Name", "ISO_IR 101", "\xA3\xF3" "d\xBC", "Łódź", "\xA3\xF3" "d\xBC"},
    {"NewUtf8Name", "ISO_IR 192", "Kowalski^Jan", "Łęcka^Żaneta^日", "Łęcka^Żaneta^日"},
    {"NewLatin1Name", "ISO_IR 100", "Kowalski^Jan", "Åberg^Jørn", "\xC5" "berg^J\xF8rn"},
};
class StoreNameSets : public StoreFixture, public ::testing::WithParamInterface<NameSetCase> {};
TEST_P(StoreNameSets, HarmonisingKeepsTheFilesCharacterSet) {
  const NameSetCase& c = GetParam();
  MakeStudy(1, 1);
  ImageSpec spec;
  spec.specificCharacterSet = c.characterSet;
  spec.patientName = c.stored;
  spec.patientId = "P123";
  spec.rows = spec.columns = 32;
  // Overwrites the first image with one in the case's character set and name; ID "P123" matches
  // the record so only the name can differ.
  testing_fixtures::WriteImage(spec, org_ / "STUDY1/SE1/IM1");
  clsStudyRecord with;
  with.PatientNam = c.record;
  with.PatientID = "P123";
  with.StudyDescr = "Kontrola";
  std::string target = target_.string();
  Counts counts;
  EXPECT_GT(Store(target, counts, false, false, false, false, true, with), 0);
  const fs::path file = target_ / "STUDY1/SE1/IM1";
  std::ifstream in(file, std::ios::binary);
  // The raw bytes are searched because dcmdump converts text. The +U8 dump below then checks that
  // the name decodes to the record's UTF-8.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find(c.storedAfter), std::string::npos) << "the name in the file's own set";
  EXPECT_EQ(Dumped(file, "0008,1030"), "Kontrola");
  auto dump = testing_fixtures::RunTool({"dcmdump", "+U8", "+P", "0010,0010", file.string()});
  EXPECT_NE(dump.out.find("[" + c.record + "]"), std::string::npos) << dump.out;
}
INSTANTIATE_TEST_SUITE_P(FileStore, StoreNameSets, ::testing::ValuesIn(kNameSets),
                         [](const auto& info) { return std::string(info.param.name); });

// With short names, the study folder shrinks to its first eight characters and every file lies
// directly in it as an eight-character name plus ".dcm". Each ObjectFile is updated to the new
// path.
TEST_F(StoreFixture, ShortNamesShortenTheFirstFolder) {
  MakeStudy(1, 2, TransferSyntax::ExplicitLittle, "VERYLONGSTUDYFOLDER");
  std::string target = target_.string();
  Counts c;
  EXPECT_GT(Store(target, c, false, false, true, false, false, clsStudyRecord(), ".dcm"), 0);
  EXPECT_EQ(c.fatal, 0);
  const auto files = FilesBelow(target_);
  ASSERT_EQ(files.size(), 2u);
  for (const auto& f : files) {
    EXPECT_EQ(f.parent_path(), "VERYLONG") << f;
    EXPECT_EQ(f.filename().string().size(), 12u) << f;
    EXPECT_EQ(f.extension(), ".dcm");
  }
  EXPECT_FALSE(fs::exists(target_ / "VERYLONGSTUDYFOLDER"));
  for (int i = 1; i <= 2; ++i)
    EXPECT_TRUE(fs::exists(target_ / platform_path(study_->SeriesRecord(1)->ImageRecord(i)->ObjectFile)));
}

TEST_F(StoreFixture, ShortNameTakenMovesTheCounter) {
  MakeStudy(1, 1);
  auto record = study_->DStudy();
  const std::string first = clsFileStore::MakeShortName(record->PatientNam, record->PatientID, record->StudyDate,
                                                        record->StudyInsta, 1, 1, "", 0);
  fs::create_directories(target_ / "STUDY1/SE1");
  // A foreign file already carries the counter-0 name. The store must choose another name with the
  // same three-character start and leave this file's content alone.
  std::ofstream(target_ / "STUDY1/SE1" / first) << "another study";
  std::string target = target_.string();
  Counts c;
  Store(target, c, false, false, true);
  const std::string stored = fs::path(platform_path(study_->SeriesRecord(1)->ImageRecord(1)->ObjectFile)).filename();
  EXPECT_NE(stored, first);
  EXPECT_EQ(stored.substr(0, 3), first.substr(0, 3));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(target_ / "STUDY1/SE1" / first).rdbuf()), {}),
            "another study");
}

struct ChoiceCase {
  const char* name;
  const char* series;
  const char* image;
  std::vector<std::string> stored;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
// A series UID stores both images of that series, and a SOP UID stores one image. An unknown
// series stores nothing, but total is 4 in every case.
const ChoiceCase kChoices[] = {
    {"OneSeries", "1.2.3.4.2", "", {"STUDY1/SE2/IM1", "STUDY1/SE2/IM2"}},
    {"OneImage", "", "1.2.3.4.1.2", {"STUDY1/SE1/IM2"}},
    {"NoSuchSeries", "9.9", "", {}},
};
class StoreChoice : public StoreFixture, public ::testing::WithParamInterface<ChoiceCase> {};
TEST_P(StoreChoice, StoresOnlyWhatWasChosen) {
  MakeStudy(2, 2);
  std::string target = target_.string();
  Counts c;
  std::vector<std::string> progress;
  const clsFileStore::ProgressSink sink = [&progress](const std::string& text) { progress.push_back(text); };
  clsFileStore store;
  // The source root is passed here without a trailing '/', unlike the Store helper.
  store.DoIt1(*study_, org_.string(), target, c.total, c.converted, c.failure, c.fatal, false, false, false,
              GetParam().series, GetParam().image, &sink, false, false, clsStudyRecord(), "");
  std::vector<std::string> stored;
  for (const auto& f : FilesBelow(target_)) stored.push_back(f.generic_string());
  EXPECT_EQ(stored, GetParam().stored);
  EXPECT_EQ(c.converted, static_cast<int32_t>(GetParam().stored.size()));
  EXPECT_EQ(c.total, 4);
  // Nothing stored yet counts as a multiple of ten.
  if (!progress.empty()) EXPECT_EQ(progress.front(), "Wykonano 0 z 4. Proszę czekać ...");
}
INSTANTIATE_TEST_SUITE_P(FileStore, StoreChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// Twelve images produce exactly one progress message, at ten.
TEST_F(StoreFixture, ProgressEveryTenthImage) {
  MakeStudy(1, 12);
  std::string target = target_.string();
  Counts c;
  std::vector<std::string> progress;
  const clsFileStore::ProgressSink sink = [&progress](const std::string& text) { progress.push_back(text); };
  clsFileStore store;
  store.DoIt1(*study_, org_.string(), target, c.total, c.converted, c.failure, c.fatal, false, false, false, "", "",
              &sink, false, false, clsStudyRecord(), "");
  EXPECT_EQ(progress, std::vector<std::string>{"Wykonano 10 z 12. Proszę czekać ..."});
}

// In place, the stored files are the originals, so deleting originals must leave both.
TEST_F(StoreFixture, DeleteOriginalInPlaceKeepsTheStoredFile) {
  MakeStudy(1, 2);
  std::string target;
  Counts c;
  EXPECT_GT(Store(target, c, true, false, false, true), 0);
  EXPECT_EQ(FilesBelow(org_).size(), 2u);
}

// After storing elsewhere, deleting originals empties the source while the target keeps both
// images.
TEST_F(StoreFixture, DeleteOriginalAfterStoringElsewhere) {
  MakeStudy(1, 2);
  std::string target = target_.string();
  Counts c;
  EXPECT_GT(Store(target, c, false, false, false, true), 0);
  EXPECT_TRUE(FilesBelow(org_).empty());
  EXPECT_EQ(FilesBelow(target_).size(), 2u);
}

struct HostileCase {
  const char* name;
  const char* objectFile;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
const HostileCase kHostile[] = {
    {"ParentEscape", "..\\outside\\IM1"},
    {"Absolute", "/tmp/IM1"},
    {"Drive", "C:\\IM1"},
    {"Empty", "  "},
};
class StoreHostile : public StoreFixture, public ::testing::WithParamInterface<HostileCase> {};
// A bad ObjectFile on image 2 returns -3 and counts one fatal, while image 1 is still stored and
// counted. Nothing appears in "outside".
TEST_P(StoreHostile, IsRefusedAndCountedFatal) {
  MakeStudy(1, 2);
  study_->SeriesRecord(1)->ImageRecord(2)->ObjectFile = GetParam().objectFile;
  std::string target = target_.string();
  Counts c;
  EXPECT_EQ(Store(target, c, false, false, false, true), -3);
  EXPECT_EQ(c.fatal, 1);
  EXPECT_EQ(c.converted, 1);
  EXPECT_EQ(FilesBelow(target_).size(), 1u);
  EXPECT_FALSE(fs::exists(dir_ / "outside"));
  // Deleting never follows it either.
  clsFileStore store;
  int32_t total = 0, failure = 0, missed = 0;
  bool folder = false;
  // DeleteFiles returns 1 and counts the refused entry as one failure.
  EXPECT_EQ(store.DeleteFiles(*study_, target_.string(), total, folder, failure, missed), 1);
  EXPECT_EQ(failure, 1);
}
INSTANTIATE_TEST_SUITE_P(FileStore, StoreHostile, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing source file returns -3 and counts as both one fatal and one failure.
TEST_F(StoreFixture, MissingSourceIsFatal) {
  MakeStudy(1, 2);
  fs::remove(org_ / "STUDY1/SE1/IM2");
  std::string target = target_.string();
  Counts c;
  EXPECT_EQ(Store(target, c, false, false, false), -3);
  EXPECT_EQ(c.fatal, 1);
  EXPECT_EQ(c.failure, 1);
}

// --- restoring and deleting -------------------------------------------------------

TEST_F(StoreFixture, RestoreDecodesIntoNewFolder) {
  MakeStudy(1, 2, TransferSyntax::JpegLossless);
  clsFileStore store;
  int32_t total = 0, converted = 0, failure = 0;
  // DoItBack decodes into the new folder and returns the bytes written there.
  const double size = store.DoItBack(*study_, org_.string(), target_.string(), total, converted, failure, true, nullptr);
  EXPECT_EQ(size, SizesBelow(target_));
  EXPECT_EQ(converted, 2);
  for (const auto& f : FilesBelow(target_)) EXPECT_EQ(Syntax(target_ / f), kPlain);
}

TEST_F(StoreFixture, RestoreInPlaceLeavesNoCopies) {
  MakeStudy(1, 2, TransferSyntax::JpegLossless);
  const auto before = FilesBelow(org_);
  clsFileStore store;
  int32_t total = 0, converted = 0, failure = 0;
  // An empty target restores in place, keeping the same files now in plain syntax.
  const double size = store.DoItBack(*study_, org_.string(), "", total, converted, failure, true, nullptr);
  EXPECT_EQ(size, SizesBelow(org_));
  EXPECT_EQ(FilesBelow(org_), before);
  for (const auto& f : before) EXPECT_EQ(Syntax(org_ / f), kPlain);
}

TEST_F(StoreFixture, RestoreOfMissingFileShowsTheError) {
  MakeStudy(1, 1);
  fs::remove(org_ / "STUDY1/SE1/IM1");
  // A scripted Ok answers the message box; exactly one dialog is expected, and the call returns
  // -1.
  responder_.AnswerMessageBox(platform::Ok);
  clsFileStore store;
  int32_t total = 0, converted = 0, failure = 0;
  EXPECT_EQ(store.DoItBack(*study_, org_.string(), target_.string(), total, converted, failure, false, nullptr), -1);
  EXPECT_EQ(responder_.Asked().size(), 1u);
}

struct DeleteCase {
  const char* name;
  bool extraFile;
  bool studyFolderIsRoot;
  bool folderRemoved;
};
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }
// A series folder emptied by deleting is removed, and an extra file keeps it. When the images lie
// at the root, the root itself stays.
const DeleteCase kDelete[] = {
    {"EmptiedFolderRemoved", false, false, true},
    {"OtherFileKeepsFolder", true, false, false},
    {"RootNeverRemoved", false, true, false},
};
class StoreDelete : public StoreFixture, public ::testing::WithParamInterface<DeleteCase> {};
TEST_P(StoreDelete, DeletesTheStudysFiles) {
  const DeleteCase& c = GetParam();
  MakeStudy(1, 2);
  if (c.studyFolderIsRoot)
    for (int i = 1; i <= 2; ++i) {
      auto image = study_->SeriesRecord(1)->ImageRecord(i);
      // Moves both images to the root and updates ObjectFile to match.
      fs::rename(org_ / platform_path(image->ObjectFile), org_ / ("IM" + std::to_string(i)));
      image->ObjectFile = "IM" + std::to_string(i);
    }
  if (c.extraFile) std::ofstream(org_ / "STUDY1/SE1/OTHER") << "x";
  clsFileStore store;
  int32_t total = 0, failure = 0, missed = 0;
  // folder starts true, so the cases expecting false show that DeleteFiles clears it.
  bool folder = true;
  EXPECT_EQ(store.DeleteFiles(*study_, org_.string(), total, folder, failure, missed), 2);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(failure, 0);
  EXPECT_EQ(folder, c.folderRemoved);
  EXPECT_TRUE(fs::exists(org_));
  EXPECT_EQ(fs::exists(org_ / "STUDY1/SE1"), !c.folderRemoved);
}
INSTANTIATE_TEST_SUITE_P(FileStore, StoreDelete, ::testing::ValuesIn(kDelete),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
