/*
 * Tests the DICOMDIR reader end to end. Each test writes DICOMDIRs into its own temporary folder,
 * made by helper writers in many encodings, by DCMTK's dcmmkdir, or as hand-made bytes. It reads
 * them into a clsDICOMPatients list and compares a flattened summary of entries, series and image
 * File IDs with what the records say or with what DCMTK reads. The fixture captures system
 * messages so tests can check what the reader reported, and it restores the previous handler
 * afterwards. Further tests cover file statuses, character sets, nesting limits, deleted records,
 * failures that must leave the list untouched, and the low-level parser on raw element streams.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <platform/Paths.h>
#include <platform/Text.h>
#include <testing/DcmtkDirectory.h>
#include <testing/DicomdirVariant.h>
#include <testing/SampleDisc.h>

#include "DicomdirCodes.h"
#include "SystemMessage.h"
#include "clsDICOMPatients.h"
#include "modDICOMDIR_READ.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
namespace tdd = testing_dicomdir;

// One series as the tests compare it: its instance UID and the File IDs of its images in list
// order. The defaulted equality lets EXPECT_EQ compare whole vectors of summaries.
struct SeriesSummary {
  std::string uid;
  std::vector<std::string> files;
  bool operator==(const SeriesSummary&) const = default;
};
// One patient entry: its name and its series in list order.
struct EntrySummary {
  std::string name;
  std::vector<SeriesSummary> series;
  bool operator==(const EntrySummary&) const = default;
};
// Lets gtest print a failing summary as {name: [uid file file] ...}, so a mismatch shows which
// series or file differs.
std::ostream& operator<<(std::ostream& out, const EntrySummary& entry) {
  out << "{" << entry.name << ":";
  for (const auto& s : entry.series) {
    out << " [" << s.uid;
    for (const auto& f : s.files) out << " " << f;
    out << "]";
  }
  return out << "}";
}

// Flattens the reader's list into summaries. Entries, series and images are all numbered from 1,
// so each loop runs up to and including its count; the entry index is int16_t like the list's
// count.
std::vector<EntrySummary> Summarize(clsDICOMPatients& list) {
  std::vector<EntrySummary> entries;
  for (int16_t i = 1; i <= list.count(); ++i) {
    auto entry = list.PatientData(i);
    EntrySummary summary{entry->DPAT()->PatientNam, {}};
    for (int32_t j = 1; j <= entry->SeriesCount(); ++j) {
      auto series = entry->SeriesRecord(j);
      SeriesSummary s{series->SeriesRec()->SeriesInst, {}};
      for (int32_t k = 1; k <= series->ImagesCount(); ++k) s.files.push_back(series->ImageRecord(k)->ObjectFile);
      summary.series.push_back(s);
    }
    entries.push_back(summary);
  }
  return entries;
}

// Value of the first attribute with that tag, or "" when the record lacks it, as an image without
// a File ID does.
std::string Attribute(const tdd::Record& record, uint32_t tag) {
  for (const auto& [t, v] : record.attributes) {
    if (t == tag) return v;
  }
  return {};
}

// What the records say, the way the viewer groups them: one entry per
// patient holding the series of all its studies.
std::vector<EntrySummary> Expected(const std::vector<tdd::Record>& patients) {
  std::vector<EntrySummary> entries;
  for (const auto& patient : patients) {
    EntrySummary entry{Attribute(patient, 0x00100010), {}};
    for (const auto& study : patient.children) {
      for (const auto& series : study.children) {
        SeriesSummary s{Attribute(series, 0x0020000E), {}};
        for (const auto& image : series.children) s.files.push_back(Attribute(image, 0x00041500));
        entry.series.push_back(s);
      }
    }
    entries.push_back(entry);
  }
  return entries;
}

// DCMTK gives names as stored; the media here declare ISO_IR 101 or plain ASCII.
std::vector<EntrySummary> FromDcmtk(const std::vector<tdd::DcmtkPatient>& patients) {
  std::vector<EntrySummary> entries;
  for (const auto& patient : patients) {
    // Converted from ISO 8859-2 so the names compare with the reader's UTF-8; plain ASCII names
    // pass through unchanged.
    EntrySummary entry{platform::ToUtf8(patient.name, platform::Charset::Iso8859_2), {}};
    for (const auto& series : patient.series) {
      SeriesSummary s{series.uid, {}};
      for (const auto& image : series.images) s.files.push_back(image.fileId);
      entry.series.push_back(s);
    }
    entries.push_back(entry);
  }
  return entries;
}

// Two patients; the first with two studies of two series each, the second
// with one study of one series.
std::vector<tdd::Record> TwoPatients() {
  using namespace tdd;
  return {Patient("Kowalski^Jan", "P1",
                  {Study("1.2.1", {Series("1.2.1.1", "CT", {Image("IMAGES\\P1\\S1\\IM1", "1.2.1.1.1"),
                                                            Image("IMAGES\\P1\\S1\\IM2", "1.2.1.1.2", "2")}),
                                   Series("1.2.1.2", "CT", {Image("IMAGES\\P1\\S2\\IM1", "1.2.1.2.1")})}),
                   Study("1.2.2", {Series("1.2.2.1", "MR", {Image("IMAGES\\P1\\S3\\IM1", "1.2.2.1.1")}),
                                   Series("1.2.2.2", "MR", {})})}),
          Patient("Nowak^Anna", "P2", {Study("1.3.1", {Series("1.3.1.1", "CR", {Image("IMAGES\\P2\\IM1", "1.3.1.1.1")})})})};
}

class ReaderFixture : public testing::Test {
 protected:
  void SetUp() override {
    // The process id plus a counter make every test's folder distinct, so parallel test processes
    // and successive tests in one process never share files.
    static std::atomic<int> counter{0};
    root_ = fs::path(platform::PrivateTempFolder()) /
            ("dicomdir-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears anything left by an earlier run that stopped before TearDown.
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Every system message the reader raises lands in messages_. The previous handler is kept so
    // TearDown can put it back.
    previous_ = SetSystemMessageHandler([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override {
    SetSystemMessageHandler(previous_);
    fs::remove_all(root_);
  }

  // Creates a one-byte file and its folders so a File ID can resolve to it; the content is not an
  // image.
  void Touch(const std::string& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "x";
  }
  void WriteBytes(const std::string& name, const std::string& bytes) {
    std::ofstream out(root_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Reads root_/name into list with kind "DICOMDIR" and returns the reader's code.
  int Read(clsDICOMPatients& list, const std::string& name = "DICOMDIR") {
    return reader_.ReadDICOMDIR((root_ / name).string(), "DICOMDIR", list);
  }

  fs::path root_;
  modDICOMDIR_READ reader_;
  std::vector<std::string> messages_;
  SystemMessageHandler previous_;
};

// The encodings one tree may come in, from DCMTK's default to old and
// non-conforming writers.
struct EncodingCase {
  const char* name;
  tdd::Encoding encoding;
};
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
// The cases vary transfer syntax (explicit or implicit little-endian, explicit big-endian),
// defined or undefined lengths, whether record offsets and the preamble are written, and record
// order. The same TwoPatients tree must read the same in all of them.
const EncodingCase kEncodings[] = {
    {"ExplicitDefinedLengths", {}},
    {"ExplicitUndefinedLengths", {tdd::Syntax::ExplicitLittle, true}},
    {"ImplicitDefinedLengths", {tdd::Syntax::ImplicitLittle, false}},
    {"ImplicitUndefinedLengths", {tdd::Syntax::ImplicitLittle, true}},
    {"BigEndian", {tdd::Syntax::ExplicitBig, false}},
    {"BigEndianUndefinedLengths", {tdd::Syntax::ExplicitBig, true}},
    {"WithoutOffsets", {tdd::Syntax::ExplicitLittle, false, false}},
    {"WithoutPreamble", {tdd::Syntax::ExplicitLittle, true, true, false}},
    {"Reordered", {tdd::Syntax::ExplicitLittle, false, true, true, tdd::Order::Reversed}},
    {"ReorderedImplicit", {tdd::Syntax::ImplicitLittle, true, true, true, tdd::Order::Reversed}},
};

class Encodings : public ReaderFixture, public testing::WithParamInterface<EncodingCase> {};

TEST_P(Encodings, GiveTheRecordsEntriesSeriesAndImages) {
  const auto patients = TwoPatients();
  tdd::WriteDicomdir(root_ / "DICOMDIR", patients, GetParam().encoding);
  clsDICOMPatients list;
  // ASSERT ends the test on a failed read, so the summary is never compared against an unfilled
  // list.
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  EXPECT_EQ(Summarize(list), Expected(patients));
  // The second study's fields replace the first's in the merged entry.
  EXPECT_EQ(list.PatientData(1)->DStudy()->StudyInsta, "1.2.2");
  // The second image keeps its position and its own SOP Instance UID.
  EXPECT_EQ(list.PatientData(1)->SeriesRecord(1)->ImageRecord(2)->SOPInstanc, "1.2.1.1.2");
  // A well-formed file raises no message at all.
  EXPECT_TRUE(messages_.empty());
}

INSTANTIATE_TEST_SUITE_P(DicomdirReader, Encodings, testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

// DICOMDIRs written by DCMTK over real image files, read the way dcmdump shows them.
struct DcmmkdirCase {
  const char* name;
  std::vector<std::string> options;
};
void PrintTo(const DcmmkdirCase& c, std::ostream* os) { *os << c.name; }
const DcmmkdirCase kDcmmkdir[] = {
    {"ExplicitLengths", {"-Pgp", "+e"}},
    {"UndefinedLengths", {"-Pgp", "-e"}},
    {"GroupLengths", {"-Pgp", "+g"}},
    {"IconImages", {"-Pgp", "+X", "-e"}},
};

class Dcmmkdir : public ReaderFixture, public testing::WithParamInterface<DcmmkdirCase> {};

TEST_P(Dcmmkdir, GivesWhatDcmtkReads) {
  struct File {
    const char* path;
    const char* patient;
    const char* study;
    const char* series;
    int number;
  };
  // Four images over two patients: P1 with two studies, the first holding two images, and P2 with
  // one. DCMTK's reference therefore has two entries, as checked below.
  const File files[] = {
      {"IMAGES/P1/S1/IM1", "P1", "1.9.1", "1.9.1.1", 1}, {"IMAGES/P1/S1/IM2", "P1", "1.9.1", "1.9.1.1", 2},
      {"IMAGES/P1/S2/IM1", "P1", "1.9.2", "1.9.2.1", 1}, {"IMAGES/P2/S1/IM1", "P2", "1.9.3", "1.9.3.1", 1},
  };
  for (const auto& f : files) {
    tdd::SmallImage image;
    image.patientId = f.patient;
    image.patientName = std::string("Patient^") + f.patient;
    image.studyUid = f.study;
    image.seriesUid = f.series;
    image.sopUid = std::string(f.series) + "." + std::to_string(f.number);
    image.instanceNumber = f.number;
    tdd::WriteSmallImage(root_ / f.path, image);
  }
  tdd::RunDcmmkdir(root_, GetParam().options);
  const auto reference = FromDcmtk(tdd::ReadWithDcmtk(root_ / "DICOMDIR"));
  ASSERT_EQ(reference.size(), 2u);

  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  EXPECT_EQ(Summarize(list), reference);
  for (int16_t i = 1; i <= list.count(); ++i) {
    auto entry = list.PatientData(i);
    for (int32_t j = 1; j <= entry->SeriesCount(); ++j) {
      auto series = entry->SeriesRecord(j);
      for (int32_t k = 1; k <= series->ImagesCount(); ++k) {
        auto image = series->ImageRecord(k);
        // File checking is on by default, so every image must be Found. FilePath must be the
        // file's canonical location; ToSlashes turns the File ID's backslashes into path
        // separators for the comparison.
        EXPECT_EQ(image->FileStatus, MediumFileStatus::Found) << image->ObjectFile;
        EXPECT_EQ(fs::path(image->FilePath), fs::canonical(root_ / platform::ToSlashes(image->ObjectFile)));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DicomdirReader, Dcmmkdir, testing::ValuesIn(kDcmmkdir),
                         [](const auto& info) { return std::string(info.param.name); });

// The sample disc (CT, MR, CR, US, XA, JPEG-coded copies), with its own
// DICOMDIR and with DICOMDIRs dcmmkdir writes over it.
const DcmmkdirCase kSampleDisc[] = {
    {"OwnDicomdir", {}},
    {"ExplicitLengths", {"-Pdv", "+e"}},
    {"UndefinedLengths", {"-Pdv", "-e"}},
};

class SampleDisc : public ReaderFixture, public testing::WithParamInterface<DcmmkdirCase> {};

TEST_P(SampleDisc, GivesWhatDcmtkReadsAndFindsEveryFile) {
  const auto files = testing_fixtures::WriteSampleDisc(root_);
  // OwnDicomdir has no options and keeps the sample disc's DICOMDIR; the other cases replace it
  // with one dcmmkdir writes.
  if (!GetParam().options.empty()) {
    fs::remove(root_ / "DICOMDIR");
    tdd::RunDcmmkdir(root_, GetParam().options);
  }
  const auto reference = FromDcmtk(tdd::ReadWithDcmtk(root_ / "DICOMDIR"));
  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  EXPECT_EQ(Summarize(list), reference);
  // The number of images read equals the number of files the sample disc wrote.
  EXPECT_EQ(list.CountImages(), static_cast<int32_t>(files.size()));
  for (int16_t i = 1; i <= list.count(); ++i) {
    auto entry = list.PatientData(i);
    for (int32_t j = 1; j <= entry->SeriesCount(); ++j) {
      auto series = entry->SeriesRecord(j);
      for (int32_t k = 1; k <= series->ImagesCount(); ++k) {
        EXPECT_EQ(series->ImageRecord(k)->FileStatus, MediumFileStatus::Found) << series->ImageRecord(k)->ObjectFile;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DicomdirReader, SampleDisc, testing::ValuesIn(kSampleDisc),
                         [](const auto& info) { return std::string(info.param.name); });

// File IDs as the medium gives them, against a medium holding images/im1 only.
struct FileIdCase {
  const char* name;
  const char* fileId;
  MediumFileStatus status;
};
void PrintTo(const FileIdCase& c, std::ostream* os) { *os << c.name; }
// The medium holds images/im1 in lower case while the IDs are upper case, so Found there means
// matching ignores case. Paths leaving the medium, absolute paths, drive letters and shares are
// Refused. An ID naming no file, or an empty ID, is Missing.
const FileIdCase kFileIds[] = {
    {"LowerCaseOnDisc", "IMAGES\\IM1", MediumFileStatus::Found},
    {"ParentEscape", "..\\..\\etc\\passwd", MediumFileStatus::Refused},
    {"InnerParent", "IMAGES\\..\\..\\IM1", MediumFileStatus::Refused},
    {"AbsolutePosix", "/etc/passwd", MediumFileStatus::Refused},
    {"AbsoluteWindows", "\\etc\\passwd", MediumFileStatus::Refused},
    {"DriveLetter", "C:\\WINDOWS\\X", MediumFileStatus::Refused},
    {"UncShare", "\\\\HOST\\SHARE\\X", MediumFileStatus::Refused},
    {"NotOnDisc", "IMAGES\\IM9", MediumFileStatus::Missing},
    {"NoFileId", "", MediumFileStatus::Missing},
};

class FileIds : public ReaderFixture, public testing::WithParamInterface<FileIdCase> {};

TEST_P(FileIds, EveryImageStaysWithItsStatus) {
  // Lower case on disc on purpose, against the upper-case IDs below.
  Touch("images/im1");
  tdd::WriteDicomdir(root_ / "DICOMDIR",
                     {tdd::Patient("A", "1", {tdd::Study("1.1", {tdd::Series("1.1.1", "CT",
                                                                              {tdd::Image(GetParam().fileId, "1.1.1.1"),
                                                                               tdd::Image("IMAGES\\IM1", "1.1.1.2")})})})});
  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  auto series = list.PatientData(1)->SeriesRecord(1);
  ASSERT_EQ(series->ImagesCount(), 2);
  // The first image stays in the series whatever its status, and FilePath is filled only when it
  // is Found. ObjectFile keeps the ID as stored, and the second image still resolves after the
  // first is refused or missing.
  EXPECT_EQ(series->ImageRecord(1)->FileStatus, GetParam().status);
  EXPECT_EQ(series->ImageRecord(1)->FilePath.empty(), GetParam().status != MediumFileStatus::Found);
  EXPECT_EQ(series->ImageRecord(1)->ObjectFile, GetParam().fileId);
  EXPECT_EQ(series->ImageRecord(2)->FileStatus, MediumFileStatus::Found);
}

INSTANTIATE_TEST_SUITE_P(DicomdirReader, FileIds, testing::ValuesIn(kFileIds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderFixture, RecordsWithoutPatientGoToTheFirstEntry) {
  using namespace tdd;
  // A study at top level with no patient record above it.
  WriteDicomdir(root_ / "DICOMDIR", {Study("1.5", {Series("1.5.1", "US", {Image("IM1", "1.5.1.1")})})});
  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  ASSERT_EQ(list.count(), 1);
  // The single entry has an empty name and takes the study's series. IsEmptyMedium is false
  // because the entry holds a series.
  EXPECT_EQ(Summarize(list), (std::vector<EntrySummary>{{"", {{"1.5.1", {"IM1"}}}}}));
  EXPECT_EQ(list.PatientData(1)->DStudy()->StudyInsta, "1.5");
  EXPECT_FALSE(list.IsEmptyMedium());
}

TEST_F(ReaderFixture, EmptyDicomdirGivesOneEmptyEntry) {
  // Three empty forms: no records with defined lengths, no records with undefined lengths, and a
  // zero-byte file. Each reads as kOk with one entry holding no series.
  for (const std::string& bytes : {tdd::EncodeDicomdir({}), tdd::EncodeDicomdir({}, {tdd::Syntax::ExplicitLittle, true}),
                                   std::string()}) {
    WriteBytes("DICOMDIR", bytes);
    clsDICOMPatients list;
    ASSERT_EQ(Read(list), DicomdirCode::kOk);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.PatientData(1)->SeriesCount(), 0);
    EXPECT_TRUE(list.IsEmptyMedium());
  }
}

TEST_F(ReaderFixture, FailuresLeaveTheListAsItWas) {
  clsDICOMPatients list;
  // Three entries beforehand, so any rebuild would show in count().
  list.CreatePATDAT(3);
  EXPECT_EQ(Read(list, "NOSUCH"), DicomdirCode::kFailed);
  std::string bytes = tdd::EncodeDicomdir(TwoPatients());
  // Cutting the last three bytes leaves the final element short, so the parse fails and
  // ReadDICOMDIR gives kFailed.
  WriteBytes("CUT", bytes.substr(0, bytes.size() - 3));
  EXPECT_EQ(Read(list, "CUT"), DicomdirCode::kFailed);
  // A value length that runs far past the end (64-bit offsets, no wrap).
  bytes.resize(bytes.size() - 6);
  // Appends a PN element whose stated length runs past the two value bytes that follow it.
  bytes += std::string("\x10\x00\x10\x00" "PN\xFF\xFF", 8) + "AB";
  WriteBytes("LONG", bytes);
  EXPECT_EQ(Read(list, "LONG"), DicomdirCode::kFailed);
  // None of the three failures touched the list, and none raised a message.
  EXPECT_EQ(list.count(), 3);
  EXPECT_TRUE(messages_.empty());
}

// Names as the record's (or the DICOMDIR's) Specific Character Set codes them.
struct CodingCase {
  const char* name;
  const char* fileSet;    // (0008,0005) of the DICOMDIR, "" for none
  const char* recordSet;  // (0008,0005) of the patient record, "" for none
  std::string stored;
  std::string shown;
};
void PrintTo(const CodingCase& c, std::ostream* os) { *os << c.name; }
// NoneIsCodePage1250: without a set, the bytes are read as code page 1250. InvalidUtf8FallsBack:
// bytes that are not valid UTF-8 under ISO_IR 192 are read as code page 1250 instead, giving the
// same name.
const CodingCase kCodings[] = {
    {"NoneIsCodePage1250", "", "", "\x8C" "wi\xEA" "tos\xB3" "awski", "Świętosławski"},
    {"Latin2", "", "ISO_IR 101", "\xA6" "wi\xEA" "tos\xB3" "awski", "Świętosławski"},
    {"Latin2WithExtensions", "", "\\ISO 2022 IR 101", "\xA6" "wi\xEA" "tos\xB3" "awski", "Świętosławski"},
    {"Latin1FromTheFile", "ISO_IR 100", "", "Ren\xE9" "e", "Renée"},
    {"RecordOverridesFile", "ISO_IR 100", "ISO_IR 101", "\xA6" "ka", "Śka"},
    {"Utf8", "", "ISO_IR 192", "Łódź", "Łódź"},
    {"InvalidUtf8FallsBack", "", "ISO_IR 192", "\xA3\xF3" "d\x9F", "Łódź"},
};

class Codings : public ReaderFixture, public testing::WithParamInterface<CodingCase> {};

TEST_P(Codings, NamesBecomeUtf8) {
  tdd::Record patient = tdd::Patient(GetParam().stored, "1", {tdd::Study("1.1")});
  // The record's own character set is added only when the case gives one; an empty string leaves
  // the attribute out.
  if (*GetParam().recordSet) patient.attributes.push_back({0x00080005, GetParam().recordSet});
  std::string bytes = tdd::EncodeDicomdir({patient, tdd::Patient("Plain", "2")});
  if (*GetParam().fileSet) {
    // A bare data set starting with the DICOMDIR's own character set.
    bytes = tdd::EncodeDicomdir({patient, tdd::Patient("Plain", "2")}, {tdd::Syntax::ExplicitLittle, false, true, false});
    const std::string set = GetParam().fileSet;
    // Prepends (0008,0005) as an explicit little-endian CS element with a two-byte length padded
    // to even by a trailing space. For "ISO_IR 100" the size 10 is even, so the length bytes are
    // 10 and 0 and no pad is added.
    bytes = std::string("\x08\x00\x05\x00" "CS", 6) + static_cast<char>(set.size() + set.size() % 2) + '\0' + set +
            (set.size() % 2 ? " " : "") + bytes;
  }
  WriteBytes("DICOMDIR", bytes);
  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.PatientData(1)->DPAT()->PatientNam, GetParam().shown);
  // The plain ASCII name comes out unchanged whatever the set.
  EXPECT_EQ(list.PatientData(2)->DPAT()->PatientNam, "Plain");
}

INSTANTIATE_TEST_SUITE_P(DicomdirReader, Codings, testing::ValuesIn(kCodings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderFixture, MorePatientsThanEntryNumbersReachIsReportedAndKeepsTheList) {
  // 32767 patients fit the entry numbering and all are taken. 32768 do not: the reader raises one
  // message, still returns kOk, and leaves the list with the two entries it had.
  for (const int patients : {32767, 32768}) {
    std::vector<tdd::Record> records(static_cast<std::size_t>(patients), tdd::Patient("A", "1"));
    // Offsets are off, so records are taken in stored order.
    tdd::WriteDicomdir(root_ / "DICOMDIR", records, {tdd::Syntax::ExplicitLittle, false, false});
    clsDICOMPatients list;
    list.CreatePATDAT(2);
    messages_.clear();
    EXPECT_EQ(Read(list), DicomdirCode::kOk);
    EXPECT_EQ(list.count(), patients > 32767 ? 2 : patients);
    EXPECT_EQ(messages_.size(), patients > 32767 ? 1u : 0u);
  }
}

TEST_F(ReaderFixture, OtherRecordTypesAreSkippedWithoutStoppingTheWalk) {
  using namespace tdd;
  // Three record types the viewer does not model. Each carries File IDs or UIDs that must not turn
  // into images.
  Record pr{"PRESENTATION", {{0x00041500, "PR\\PR1"}, {0x00041511, "9.9.9"}, {0x0020000E, "9.9"}}, {}};
  Record sr{"SR DOCUMENT", {{0x00041500, "SR\\SR1"}, {0x00041511, "8.8.8"}}, {}};
  Record priv{"PRIVATE", {{0x00041500, "PRIV\\X"}}, {}};
  const std::vector<Record> patients = {
      Patient("A", "1", {Study("1.1", {Series("1.1.1", "CT", {Image("IM1", "1.1.1.1"), pr, Image("IM2", "1.1.1.2")}),
                                       Series("1.1.2", "SR", {sr}),
                                       Series("1.1.3", "CT", {Image("IM3", "1.1.3.1"), priv})})}),
      Patient("B", "2", {Study("2.1", {Series("2.1.1", "MR", {Image("IM4", "2.1.1.1")})})})};
  // Once with offsets and once without, so both the linked walk and the stored-order walk must
  // skip them.
  for (const auto& encoding : {Encoding{}, Encoding{Syntax::ExplicitLittle, true, false}}) {
    WriteDicomdir(root_ / "DICOMDIR", patients, encoding);
    clsDICOMPatients list;
    ASSERT_EQ(Read(list), DicomdirCode::kOk);
    // Series 1.1.2 holds only the SR record and stays as an empty series. IM2 after the
    // presentation record and patient B after the private record show that the walk goes on.
    EXPECT_EQ(Summarize(list), (std::vector<EntrySummary>{
                                   {"A", {{"1.1.1", {"IM1", "IM2"}}, {"1.1.2", {}}, {"1.1.3", {"IM3"}}}},
                                   {"B", {{"2.1.1", {"IM4"}}}}}));
    auto image = list.PatientData(1)->SeriesRecord(1)->ImageRecord(1);
    EXPECT_EQ(image->SOPInstanc, "1.1.1.1");
    // The image's SeriesInst stays empty; no series UID, including the presentation record's, is
    // copied into it.
    EXPECT_EQ(image->SeriesInst, "");
  }
}

// An update leaves deleted records in the file, marked not in use and
// usually outside the links.
struct DeletedCase {
  const char* name;
  bool linked;
  tdd::Order order;
};
void PrintTo(const DeletedCase& c, std::ostream* os) { *os << c.name; }
const DeletedCase kDeleted[] = {
    {"Unlinked", false, tdd::Order::DepthFirst},
    {"UnlinkedReordered", false, tdd::Order::Reversed},
    {"StillLinked", true, tdd::Order::DepthFirst},
};

class DeletedRecords : public ReaderFixture, public testing::WithParamInterface<DeletedCase> {};

TEST_P(DeletedRecords, AreLeftOut) {
  using namespace tdd;
  // An image and a patient marked not in use; linked decides whether the offsets still point at
  // them.
  Record gone = Image("IM2", "1.1.1.2");
  gone.inUse = false;
  gone.linked = GetParam().linked;
  Record gonePatient = Patient("Gone", "9");
  gonePatient.inUse = false;
  gonePatient.linked = GetParam().linked;
  WriteDicomdir(root_ / "DICOMDIR",
                {Patient("A", "1", {Study("1.1", {Series("1.1.1", "CT", {Image("IM1", "1.1.1.1"), gone})})}), gonePatient},
                {Syntax::ExplicitLittle, false, true, true, GetParam().order});
  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  // In every case only IM1 and patient A remain.
  EXPECT_EQ(Summarize(list), (std::vector<EntrySummary>{{"A", {{"1.1.1", {"IM1"}}}}}));
}

INSTANTIATE_TEST_SUITE_P(DicomdirReader, DeletedRecords, testing::ValuesIn(kDeleted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderFixture, NestingInPatientRecordIsReportedOnceAndTheRestTaken) {
  using namespace tdd;
  Record patient = Patient("A", "1", {Study("1.1")});
  // A File ID on a patient record.
  patient.attributes.push_back({0x00041500, "SUB\\DIR"});
  patient.attributes.push_back({0x00100040, "F"});
  WriteDicomdir(root_ / "DICOMDIR", {patient});
  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  // It is reported once, with "Patient" in the message, and the record's other attributes, such as
  // sex, are still read into both the patient and the study data.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Patient"), std::string::npos);
  EXPECT_EQ(list.PatientData(1)->DPAT()->PatientSex, "F");
  EXPECT_EQ(list.PatientData(1)->DStudy()->Sex, "F");
}

TEST_F(ReaderFixture, NestedFilesAddToTheCurrentEntryAndCyclesEnd) {
  using namespace tdd;
  // The study names SUB\DIRFILE, which holds a series and names the top
  // file and itself again.
  Record study = Study("1.1", {Series("1.1.1", "CT", {Image("IM1", "1.1.1.1")})});
  study.attributes.push_back({0x00041500, "SUB\\DIRFILE"});
  WriteDicomdir(root_ / "DICOMDIR", {Patient("A", "1", {study})});
  Record back = Record{"STUDY", {{0x00041500, "DICOMDIR"}}, {}};
  Record self = Record{"STUDY", {{0x00041500, "sub/dirfile"}}, {}};
  // back names the top DICOMDIR, and self names this same file with another case and separator.
  // The cycle guard skips both, so only the series remains.
  WriteDicomdir(root_ / "SUB" / "DIRFILE", {back, self, Series("1.1.2", "CT", {Image("IM2", "1.1.2.1")})});

  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  ASSERT_EQ(list.count(), 1);
  // The nested file is read when the study record is taken, before the study's own series, so
  // 1.1.2 comes first. Both series land in the one entry A.
  EXPECT_EQ(Summarize(list),
            (std::vector<EntrySummary>{{"A", {{"1.1.2", {"IM2"}}, {"1.1.1", {"IM1"}}}}}));
  EXPECT_EQ(list.PatientData(1)->DStudy()->StudyInsta, "1.1");
}

TEST_F(ReaderFixture, PatientInNestedSeriesFileMovesTheWalkOn) {
  using namespace tdd;
  // The nested file opens a new entry (whose patient attributes a nested
  // file does not give): what follows in the outer file goes to that entry,
  // as the numbers now say.
  Record series = Series("1.1.1", "CT", {Image("IM1", "1.1.1.1")});
  series.attributes.push_back({0x00041500, "SUB\\P"});
  WriteDicomdir(root_ / "DICOMDIR", {Patient("A", "1", {Study("1.1", {series})})});
  WriteDicomdir(root_ / "SUB" / "P", {Patient("B", "2")});
  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  // Entry A keeps a series with no UID and no images. Series 1.1.1's UID and IM1 land in the
  // second, unnamed entry that the nested patient opened.
  EXPECT_EQ(Summarize(list), (std::vector<EntrySummary>{{"A", {{"", {}}}}, {"", {{"1.1.1", {"IM1"}}}}}));
}

TEST_F(ReaderFixture, FileNamedTwiceIsReadOnce) {
  using namespace tdd;
  // Each level names the next one twice: read again and again, eight levels
  // would mean 256 readings of the last file.
  std::vector<Record> studies;
  // Two studies both name N1. Each of N1 to N8 holds two series naming the next file, and N9 does
  // not exist.
  for (int i = 0; i < 2; ++i) {
    Record study = Study("1.1");
    study.attributes.push_back({0x00041500, "N1"});
    studies.push_back(study);
  }
  WriteDicomdir(root_ / "DICOMDIR", {Patient("A", "1", studies)});
  for (int i = 1; i <= 8; ++i) {
    std::vector<Record> series;
    for (int k = 0; k < 2; ++k) {
      Record s = Series("1.1." + std::to_string(i), "CT");
      s.attributes.push_back({0x00041500, "N" + std::to_string(i + 1)});
      series.push_back(s);
    }
    WriteDicomdir(root_ / ("N" + std::to_string(i)), series);
  }
  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  // Reading each file once gives at most two series per nested level, 2 * 8 = 16; EXPECT_LE also
  // accepts fewer.
  EXPECT_LE(list.PatientData(1)->SeriesCount(), 2 * modDICOMDIR_READ::kMaxNesting);
}

TEST_F(ReaderFixture, DeepNestingEndsAtTheLimit) {
  using namespace tdd;
  Record study = Study("1.1");
  study.attributes.push_back({0x00041500, "N1"});
  WriteDicomdir(root_ / "DICOMDIR", {Patient("A", "1", {study})});
  // A chain of twenty files, each with one series naming the next.
  for (int i = 1; i <= 20; ++i) {
    Record series = Series("1.1." + std::to_string(i), "CT");
    series.attributes.push_back({0x00041500, "N" + std::to_string(i + 1)});
    WriteDicomdir(root_ / ("N" + std::to_string(i)), {series});
  }
  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  // Only eight nested files are read, one series each, so the count equals kMaxNesting.
  EXPECT_EQ(list.PatientData(1)->SeriesCount(), modDICOMDIR_READ::kMaxNesting);
}

TEST_F(ReaderFixture, PathsWithBackslashesAndLowerCaseNames) {
  // Stored in lower case, then asked for below with backslashes and an upper-case name.
  tdd::WriteDicomdir(root_ / "dicomdir", TwoPatients());
  clsDICOMPatients list;
  std::string windowsStyle = root_.string();
  for (char& c : windowsStyle) c = c == '/' ? '\\' : c;
  EXPECT_EQ(reader_.ReadDICOMDIR(windowsStyle + "\\DICOMDIR", "DICOMDIR", list), DicomdirCode::kOk);
  EXPECT_EQ(list.count(), 2);
}

// A short, deterministic fuzz run on every build: damaged copies of well-formed
// DICOMDIRs (bytes changed, cut, repeated) give a code, never a crash.
TEST_F(ReaderFixture, DamagedDicomdirsGiveCodes) {
  // The fixed seed makes every build run the same damage. next() is a 32-bit xorshift step.
  uint32_t state = 2463534242u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  // One image file exists, so File ID checking has something to find.
  Touch("IMAGES/P1/S1/IM1");
  for (const auto& encoding : kEncodings) {
    const std::string seed = tdd::EncodeDicomdir(TwoPatients(), encoding.encoding);
    // Ten encodings by 150 rounds gives 1500 damaged reads.
    for (int round = 0; round < 150; ++round) {
      std::string bytes = seed;
      switch (next() % 3) {
        case 0:
          // Overwrites one to eight bytes at random positions.
          for (uint32_t n = next() % 8 + 1; n > 0; --n) bytes[next() % bytes.size()] = static_cast<char>(next());
          break;
        case 1:
          // Truncates to a length below the original, possibly zero.
          bytes.resize(next() % bytes.size());
          break;
        default: {
          const std::size_t from = next() % bytes.size();
          // Inserts a copy of up to 63 bytes, taken from one random position, at another; substr
          // clamps the count at the end of the string.
          bytes.insert(next() % bytes.size(), bytes.substr(from, next() % 64));
        }
      }
      WriteBytes("DICOMDIR", bytes);
      clsDICOMPatients list;
      const int code = Read(list);
      // Any other code fails the test, and a kOk read must leave at least one entry.
      ASSERT_TRUE(code == DicomdirCode::kOk || code == DicomdirCode::kFailed) << encoding.name << " " << round;
      if (code == DicomdirCode::kOk) {
        EXPECT_GE(list.count(), 1);
      }
    }
  }
}

// The parser on hand-made element streams (a bare data set, little-endian).
std::string Short(uint16_t g, uint16_t e, const char* vr, const std::string& value) {
  // Builds one explicit VR little-endian element: group and element with low byte first, two VR
  // characters, a two-byte length, then the value unpadded. Tag 0010,0010 with "PN" and "AB" gives
  // 10 bytes.
  std::string out;
  for (uint16_t v : {g, e}) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  }
  out += vr;
  // Only the low 16 bits of the size are written, so values must stay under 65536 bytes.
  out += static_cast<char>(value.size() & 0xFF);
  out += static_cast<char>(value.size() >> 8);
  return out + value;
}

struct ParseCase {
  const char* name;
  std::string bytes;
  int code;
  std::size_t elements;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
// OddLengthNoPad: a three-byte value without padding still ends where the next element starts.
// ShortFormOf40000: a length above 32767 must be read as unsigned to reach the second element.
// HeaderPastEnd: a tag with no VR or length gives kPastEnd and keeps the first element.
// ValuePastEnd: the second element is cut to 10 bytes, its 8-byte header plus 2 of 4 value bytes.
// OneTrailingByte: a lone byte after the last element is no error.
const ParseCase kParses[] = {
    {"OddLengthNoPad", Short(0x0010, 0x0010, "PN", "ABC") + Short(0x0010, 0x0020, "LO", "X"), DicomdirCode::kOk, 2},
    {"ShortFormOf40000", Short(0x0008, 0x1030, "LT", std::string(40000, 'a')) + Short(0x0010, 0x0020, "LO", "X"),
     DicomdirCode::kOk, 2},
    {"HeaderPastEnd", Short(0x0010, 0x0010, "PN", "AB") + std::string("\x10\x00\x20\x00", 4), DicomdirCode::kPastEnd, 1},
    {"ValuePastEnd", Short(0x0010, 0x0010, "PN", "AB") + Short(0x0010, 0x0020, "LO", "XYZW").substr(0, 10),
     DicomdirCode::kPastEnd, 1},
    {"OneTrailingByte", Short(0x0010, 0x0010, "PN", "AB") + "x", DicomdirCode::kOk, 1},
    // An item whose length's low bytes spell "UI" is an item all the same.
    {"ItemLengthSpellsVr",
     std::string("\x04\x00\x20\x12SQ\0\0\xFF\xFF\xFF\xFF", 12) + std::string("\xFE\xFF\x00\xE0UI\0\0", 8) +
         Short(0x0004, 0x1430, "CS", "IMAGE ") + std::string("\x09\x00\x10\x00OB\0\0\x3B\x49\0\0", 12) +
         std::string(0x4955 - 14 - 12, '\0'),
     DicomdirCode::kOk, 0},
};

class Parser : public ReaderFixture, public testing::WithParamInterface<ParseCase> {};

TEST_P(Parser, CodesAndElements) {
  WriteBytes("F", GetParam().bytes);
  modDICOMDIR_READ reader;
  EXPECT_EQ(reader.ParseDICOMFile((root_ / "F").string(), "DICOMDIR"), GetParam().code);
  // An element count of zero leaves the count unchecked.
  if (GetParam().elements > 0) {
    EXPECT_EQ(reader.Elements().Elements.size(), GetParam().elements);
  }
}

INSTANTIATE_TEST_SUITE_P(DicomdirReader, Parser, testing::ValuesIn(kParses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderFixture, ItemLengthSpellingAVrStillHoldsTheRecord) {
  // kParses[5] is the ItemLengthSpellsVr case, so this test depends on that table's order.
  WriteBytes("F", kParses[5].bytes);
  modDICOMDIR_READ reader;
  ASSERT_EQ(reader.ParseDICOMFile((root_ / "F").string(), "DICOMDIR"), DicomdirCode::kOk);
  const auto& elements = reader.Elements().Elements;
  ASSERT_GE(elements.size(), 3u);
  // The sequence element comes first, the item second, and the record type third, with its Parent
  // pointing at the item by index 1.
  EXPECT_TRUE(elements[1].Is(0xFFFE, 0xE000));
  EXPECT_TRUE(elements[2].Is(0x0004, 0x1430));
  EXPECT_EQ(elements[2].Parent, 1);
  // A path that does not exist gives kNoFile.
  EXPECT_EQ(reader.ParseIfExists((root_ / "NONE").string(), "DICOMDIR"), DicomdirCode::kNoFile);
}

// Elements that are not items of a record sequence are walked one by one as stored.
TEST_F(ReaderFixture, LooseElementsAreWalkedInStoredOrder) {
  // The first File ID comes before any record type, so it belongs to the root record and is
  // reported once. The second follows IMAGE and becomes its file, with the trailing space removed.
  // The second PATIENT opens a new entry.
  const std::string bytes = Short(0x0004, 0x1500, "CS", "X") + Short(0x0004, 0x1430, "CS", "PATIENT ") +
                            Short(0x0010, 0x0010, "PN", "Nowak") + Short(0x0004, 0x1430, "CS", "SERIES") +
                            Short(0x0020, 0x000E, "UI", "1.7") + Short(0x0004, 0x1430, "CS", "IMAGE ") +
                            Short(0x0004, 0x1500, "CS", "A\\B ") + Short(0x0004, 0x1430, "CS", "PATIENT ") +
                            Short(0x0010, 0x0010, "PN", "Kowal");
  WriteBytes("DICOMDIR", bytes);
  clsDICOMPatients list;
  ASSERT_EQ(Read(list), DicomdirCode::kOk);
  EXPECT_EQ(Summarize(list), (std::vector<EntrySummary>{{"Nowak", {{"1.7", {"A\\B"}}}}, {"Kowal", {}}}));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("root"), std::string::npos);
}

struct VrCase {
  const char* vr;
  int position;
};
// Matching is case-sensitive, and the known list runs from AE at 0 to UT at 25 without UC. A
// one-letter string is unknown.
const VrCase kVrs[] = {{"AE", 0}, {"SQ", 17}, {"UT", 25}, {"ae", -1}, {"XX", -1}, {"S", -1}, {"UC", -1}};

TEST(DicomdirReader, IsKnownVR) {
  for (const auto& c : kVrs) EXPECT_EQ(modDICOMDIR_READ::IsKnownVR(c.vr), c.position) << c.vr;
}

TEST(DicomdirReader, ElementTextIsCodePage1250AndBounded) {
  const std::string bytes = "\xA3\xF3\x64\x9F ";
  DirElement element;
  element.HasValue = true;
  element.Value = bytes;
  // The trailing space stays, since nothing is removed.
  EXPECT_EQ(modDICOMDIR_READ::ElementText(element), "Łódź ");
  const std::string big(32768, 'a');
  element.Value = big;
  // 32768 bytes is over the bound and gives ""; one byte fewer gives all 32767 back.
  EXPECT_EQ(modDICOMDIR_READ::ElementText(element), "");
  element.Value = std::string_view(big).substr(1);
  EXPECT_EQ(modDICOMDIR_READ::ElementText(element).size(), 32767u);
}

}  // namespace
}  // namespace viewer
