/*
 * Tests the DICOMDIR export functions on a fresh scratch medium per test. Each test builds the
 * medium, calls CreateDicomDirFromDir, CreateDicomDirFromList or CreateDicomDirFromFile, and then
 * reads the result back three ways: the image records through ReadDicomDir, selected tags through
 * the dcmdump tool, and the log file when one was asked for. The tables of cases (single files,
 * log levels and calls that write nothing) each run against their own Medium and print under their
 * names.
 */
#include "JpegTestBed.h"

#include <dcmtklib/DicomDirExports.h>
#include <dcmtklib/ResultCodes.h>
#include <testing/DicomDirListing.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace dcmtklib {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// The patient name is derived from the id, so "PAT1" gives "Patient^PAT1". The instance number is
// what tells apart several images of one patient.
testing_fixtures::ImageSpec Patient(const std::string& id, int instance) {
  testing_fixtures::ImageSpec spec;
  spec.modality = "CT";
  spec.patientId = id;
  spec.patientName = "Patient^" + id;
  spec.instanceNumber = instance;
  return spec;
}

// A medium being put together: out/ holds the DICOMDIR, an image beside
// it, images two folders down (one JPEG-coded, which neither profile takes),
// an image of a second patient, a text file and an empty folder.
class Medium {
 public:
  // The folders are made first because WriteImage writes into them. The medium holds four images:
  // IM0, P1/S1/IM1, the JPEG Lossless P1/S1/IM2 and P2/IM3.
  Medium() {
    fs::create_directories(Out("P1/S1"));
    fs::create_directories(Out("P2"));
    fs::create_directories(Out("EMPTY"));
    testing_fixtures::WriteImage(Patient("PAT1", 1), Out("IM0"));
    testing_fixtures::WriteImage(Patient("PAT1", 2), Out("P1/S1/IM1"));
    testing_fixtures::ImageSpec jpeg = Patient("PAT1", 3);
    jpeg.transferSyntax = testing_fixtures::TransferSyntax::JpegLossless;
    testing_fixtures::WriteImage(jpeg, Out("P1/S1/IM2"));
    testing_fixtures::WriteImage(Patient("PAT2", 1), Out("P2/IM3"));
    WriteBytes(Out("NOTES.TXT"), "not a DICOM file\n");
  }

  // Out() with no argument appends an empty path, which yields the out folder with a trailing
  // separator. On POSIX a backslash in relative is not a separator, so it stays literally in the
  // string.
  std::string Out(const std::string& relative = "") const { return (scratch_ / "out" / relative).string(); }
  // Path resolves against the scratch root, beside out/ rather than in it, so files placed here
  // lie outside the DICOMDIR's folder.
  std::string Path(const std::string& relative) const { return (scratch_ / relative).string(); }
  std::string DicomDir() const { return Out("DICOMDIR"); }
  std::string Log() const { return Path("dicomdir.log"); }

 private:
  testing_fixtures::ScratchDir scratch_{"dcmtk-dicomdir"};
};

// Packs paths the way callers hand them over: each path, its zero byte and
// one separator byte.
std::string PackedList(const std::vector<std::string>& paths) {
  // For example, {"a", "b"} gives the six bytes "a\0|b\0|". The count is passed separately, so the
  // reader must step over each separator. An empty vector gives an empty string whose data() is
  // still a valid pointer, which is what tells EmptyList apart from NullList.
  std::string list;
  for (const std::string& path : paths) {
    list += path;
    list.push_back('\0');
    list.push_back('|');
  }
  return list;
}

// The fourth argument is always 0 here. append is turned into exactly 1 or 0.
std::int32_t FromList(const std::string& dicomDir, const std::vector<std::string>& paths, bool append = false,
                      const char* log = nullptr, int level = 0) {
  const std::string list = PackedList(paths);
  return CreateDicomDirFromList(dicomDir.c_str(), list.data(), static_cast<std::int32_t>(paths.size()), 0,
                                append ? 1 : 0, log, level);
}

// Referenced File IDs of the image records, in record order.
std::vector<std::string> FileIds(const std::string& dicomDir) {
  // Only IMAGE records count, so patient, study and series records do not show. Record order is
  // kept, so list tests can compare without sorting.
  std::vector<std::string> ids;
  for (const auto& record : testing_fixtures::ReadDicomDir(dicomDir)) {
    if (record.type == "IMAGE") ids.push_back(record.fileId);
  }
  return ids;
}

// Takes its argument by value and sorts the copy. Tree walks give no fixed file order, so tree
// results are compared sorted.
std::vector<std::string> Sorted(std::vector<std::string> values) {
  std::sort(values.begin(), values.end());
  return values;
}

std::string Dump(const std::string& file) {
  // The +P options make dcmdump print only Referenced File ID (0004,1500) and Patient ID
  // (0010,0020), wherever they occur. A nonzero exit is reported as a failure, but the output is
  // still returned.
  const auto result = testing_fixtures::RunTool({"dcmdump", "+P", "0004,1500", "+P", "0010,0020", file});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Each search restarts one past the last hit, so overlapping hits count as well: "aaa" holds
  // "aa" twice.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Lets gtest print any case type with a name member as that name. The non-template PrintTo
// overloads below win over this template in overload resolution.
template <typename Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// IM2 (JPEG), NOTES.TXT and the EMPTY folder add no records. The File IDs use backslashes between
// folders.
TEST(DicomDirTest, FolderTreeGivesOneImageRecordPerDicomFile) {
  Medium medium;
  ASSERT_EQ(CreateDicomDirFromDir(medium.DicomDir().c_str(), medium.Out().c_str(), 0, 0, nullptr, 0), kOk);

  // No leading separator for the image beside the DICOMDIR.
  EXPECT_EQ(Sorted(FileIds(medium.DicomDir())), (std::vector<std::string>{"IM0", "P1\\S1\\IM1", "P2\\IM3"}));
  // Three (0004,1500) lines means exactly one image record per taken image.
  const std::string dump = Dump(medium.DicomDir());
  EXPECT_EQ(Count(dump, "(0004,1500)"), 3u) << dump;
  EXPECT_NE(dump.find("[PAT1]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("[PAT2]"), std::string::npos) << dump;
  // The file-set ID is searched in the raw bytes because the dump prints only the two selected
  // tags.
  const std::string raw = ReadBytes(medium.DicomDir());
  EXPECT_NE(raw.find("NORVALE_MEDIA02"), std::string::npos) << "file-set ID";
}

// Links inside the tree that lead out of it: a file link to an image of
// another patient, a folder link to a folder of images, a link to a system
// file.
TEST(DicomDirTest, TreeLeavesOutWhatItsLinksLeadOutTo) {
  // The image behind the links belongs to PAT9, so any record of it would show as PAT9 in the
  // dump.
  Medium medium;
  fs::create_directories(medium.Path("elsewhere"));
  testing_fixtures::WriteImage(Patient("PAT9", 1), medium.Path("elsewhere/IM9"));
  fs::create_symlink(medium.Path("elsewhere/IM9"), medium.Out("P2/IM9"));
  fs::create_directory_symlink(medium.Path("elsewhere"), medium.Out("P2/OUT"));
  fs::create_symlink("/etc/passwd", medium.Out("P2/PASSWD"));
  // Log level 1 is enough for the refusal lines checked below.
  ASSERT_EQ(CreateDicomDirFromDir(medium.DicomDir().c_str(), medium.Out().c_str(), 0, 0, medium.Log().c_str(), 1),
            kOk);

  // None of the three links adds a record, and the tree's own images are still all taken.
  EXPECT_EQ(Sorted(FileIds(medium.DicomDir())),
            (std::vector<std::string>{"IM0", "P1\\S1\\IM1", "P2\\IM3"}));
  const std::string dump = Dump(medium.DicomDir());
  EXPECT_EQ(dump.find("PAT9"), std::string::npos) << dump;
  const std::string log = ReadBytes(medium.Log());
  // Only the two file links are checked in the log. The folder link has no expected line. The path
  // is the unnormalized one that Out builds.
  for (const char* link : {"P2/IM9", "P2/PASSWD"}) {
    EXPECT_NE(log.find("Error file lies outside the folder of the DICOMDIR during adding file " + medium.Out(link)),
              std::string::npos)
        << link << "\n" << log;
  }
}

// The IDs are compared in list order, not sorted.
TEST(DicomDirTest, ListGivesRecordsOfTheListedFilesOnly) {
  Medium medium;
  // Separators as callers on the other system write them.
  std::string im1 = medium.Out("P1\\S1\\IM1");
  ASSERT_EQ(FromList(medium.DicomDir(), {medium.Out("IM0"), im1, medium.Out("P2/IM3")}), kOk);
  EXPECT_EQ(FileIds(medium.DicomDir()), (std::vector<std::string>{"IM0", "P1\\S1\\IM1", "P2\\IM3"}));
  EXPECT_EQ(Count(Dump(medium.DicomDir()), "(0004,1500)"), 3u);
}

// The relative path is resolved against the DICOMDIR's folder, not the process's working folder.
TEST(DicomDirTest, ListPathsMayBeRelativeToTheDicomDirFolder) {
  Medium medium;
  ASSERT_EQ(FromList(medium.DicomDir(), {"P1/S1/IM1"}), kOk);
  EXPECT_EQ(FileIds(medium.DicomDir()), (std::vector<std::string>{"P1\\S1\\IM1"}));
}

// The first call writes a fresh DICOMDIR. The second, with append set, adds to it.
TEST(DicomDirTest, AppendingAddsToTheExistingDicomDir) {
  Medium medium;
  ASSERT_EQ(FromList(medium.DicomDir(), {medium.Out("IM0")}), kOk);
  ASSERT_EQ(FromList(medium.DicomDir(), {medium.Out("P2/IM3")}, true), kOk);
  EXPECT_EQ(Sorted(FileIds(medium.DicomDir())), (std::vector<std::string>{"IM0", "P2\\IM3"}));

  // The whole tree on top: the one image not yet there is added, the two
  // already there keep one record each.
  ASSERT_EQ(CreateDicomDirFromDir(medium.DicomDir().c_str(), medium.Out().c_str(), 0, 1, nullptr, 0), kOk);
  EXPECT_EQ(Sorted(FileIds(medium.DicomDir())), (std::vector<std::string>{"IM0", "P1\\S1\\IM1", "P2\\IM3"}));

  // Without append the DICOMDIR begins anew; callers set only the low byte
  // of the flag's slot, so the rest of it says nothing.
  const std::string list = PackedList({medium.Out("P1/S1/IM1")});
  ASSERT_EQ(CreateDicomDirFromList(medium.DicomDir().c_str(), list.data(), 1, 0, 0x100, nullptr, 0), kOk);
  EXPECT_EQ(FileIds(medium.DicomDir()), (std::vector<std::string>{"P1\\S1\\IM1"}));
}

// With append set but no DICOMDIR at the path yet, the call creates one holding just the listed
// file.
TEST(DicomDirTest, AppendWithoutADicomDirBeginsANewOne) {
  Medium medium;
  ASSERT_EQ(FromList(medium.DicomDir(), {medium.Out("IM0")}, true), kOk);
  EXPECT_EQ(FileIds(medium.DicomDir()), (std::vector<std::string>{"IM0"}));
}

// A case's fileIds is empty exactly when the file is refused.
struct SingleFileCase {
  const char* name;
  const char* fileName;  // "$out/" stands for the DICOMDIR's folder
  std::int32_t result;
  std::vector<std::string> fileIds;
};

void PrintTo(const SingleFileCase& c, std::ostream* os) { *os << c.name; }

// Relative names resolve against out/, so "../IM9" lands on the image the test writes beside out/.
// "NONE" does not exist at all.
const SingleFileCase kSingleFiles[] = {
    {"BesideTheDicomDir", "IM0", kOk, {"IM0"}},
    {"RelativeWithBackslashes", "P1\\S1\\IM1", kOk, {"P1\\S1\\IM1"}},
    {"FullPathInTheTree", "$out/P2/IM3", kOk, {"P2\\IM3"}},
    {"NotDicom", "NOTES.TXT", kDicomDirFileRefused, {}},
    {"Missing", "NONE", kDicomDirFileRefused, {}},
    {"OutsideTheTree", "../IM9", kDicomDirFileRefused, {}},
};

// Runs each single-file case against a fresh medium.
class SingleFileTest : public ::testing::TestWithParam<SingleFileCase> {};

// A refused file still leaves a (new, empty) DICOMDIR behind.
TEST_P(SingleFileTest, WritesTheDicomDirWithTheFileWhenTaken) {
  // The image at the scratch root is only reachable through "../IM9".
  Medium medium;
  testing_fixtures::WriteImage(Patient("PAT9", 1), medium.Path("IM9"));
  std::string fileName = GetParam().fileName;
  // The rfind at position 0 is a prefix test. substr(5) drops the five characters "$out/", so
  // "$out/P2/IM3" becomes Out("P2/IM3").
  if (fileName.rfind("$out/", 0) == 0) fileName = medium.Out(fileName.substr(5));
  EXPECT_EQ(CreateDicomDirFromFile(medium.DicomDir().c_str(), fileName.c_str(), 0, 0, nullptr, 0), GetParam().result);
  EXPECT_EQ(FileIds(medium.DicomDir()), GetParam().fileIds);
  // Every case, refused ones too, expects this file-set ID, which differs from the one the folder
  // export writes.
  EXPECT_NE(ReadBytes(medium.DicomDir()).find("DCMTK_MEDIA_DEMO"), std::string::npos) << "file-set ID";
}

INSTANTIATE_TEST_SUITE_P(Files, SingleFileTest, ::testing::ValuesIn(kSingleFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Relative names with append set each add a record, so the records add up across calls.
TEST(DicomDirTest, SingleFilesAddUpWhenAppended) {
  Medium medium;
  for (const char* name : {"IM0", "P2/IM3"}) {
    ASSERT_EQ(CreateDicomDirFromFile(medium.DicomDir().c_str(), name, 0, 1, nullptr, 0), kOk) << name;
  }
  EXPECT_EQ(Sorted(FileIds(medium.DicomDir())), (std::vector<std::string>{"IM0", "P2\\IM3"}));
  // A DICOMDIR that cannot be begun is no refused file.
  EXPECT_EQ(CreateDicomDirFromFile(medium.Out("NONE/DICOMDIR").c_str(), "IM0", 0, 0, nullptr, 0), kFailed);
}

// The third argument is set to 1. (0088,0200) is the Icon Image Sequence and (0028,0010) is Rows.
// The folder export is expected to give 64-row icons and the single-file export 128-row icons.
TEST(DicomDirTest, IconsAreMadeAtTheSizeOfTheFunction) {
  Medium medium;
  ASSERT_EQ(CreateDicomDirFromDir(medium.DicomDir().c_str(), medium.Out("P1").c_str(), 1, 0, nullptr, 0), kOk);
  const auto result = testing_fixtures::RunTool({"dcmdump", medium.DicomDir()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Count(result.out, "(0088,0200)"), 2u) << "one icon per image";
  EXPECT_NE(result.out.find("(0028,0010) US 64"), std::string::npos) << result.out;

  ASSERT_EQ(CreateDicomDirFromFile(medium.DicomDir().c_str(), "IM0", 1, 0, nullptr, 0), kOk);
  const auto single = testing_fixtures::RunTool({"dcmdump", medium.DicomDir()});
  EXPECT_NE(single.out.find("(0028,0010) US 128"), std::string::npos) << single.out;
}

// refusals expects the line refusing NOTES.TXT; added expects one "was added" line per taken
// image.
struct LogCase {
  const char* name;
  int level;
  bool refusals;
  bool added;
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

// Level 0 logs nothing checked here. Level 3 adds the refusals, and level 4 also adds the
// additions. The created line is expected at every level from 1 up.
const LogCase kLogLevels[] = {
    {"Level0", 0, false, false},
    {"Level3", 3, true, false},
    {"Level4", 4, true, true},
};

class DicomDirLogTest : public ::testing::TestWithParam<LogCase> {};

// Each level runs on a fresh medium, writing its own DICOMDIR and log.
TEST_P(DicomDirLogTest, LinesFollowTheLevel) {
  Medium medium;
  const LogCase& c = GetParam();
  ASSERT_EQ(CreateDicomDirFromDir(medium.DicomDir().c_str(), medium.Out().c_str(), 0, 0, medium.Log().c_str(), c.level),
            kOk);
  // The log is read whole after the call.
  const std::string log = ReadBytes(medium.Log());
  // The refusal line is expected to name the file in lexically normalized form.
  const std::string notes = fs::path(medium.Out("NOTES.TXT")).lexically_normal().string();
  EXPECT_EQ(log.find("during adding file " + notes + " to dicom dir") != std::string::npos, c.refusals) << log;
  EXPECT_EQ(log.find("Dicom dir was created") != std::string::npos, c.level >= 1) << log;
  // Three additions: IM0, P1\S1\IM1 and P2\IM3.
  EXPECT_EQ(Count(log, " was added to dicom dir"), c.added ? 3u : 0u) << log;
}

INSTANTIATE_TEST_SUITE_P(Levels, DicomDirLogTest, ::testing::ValuesIn(kLogLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// A call that writes nothing: its result, and what the log then says.
struct NothingWrittenCase {
  // Each case runs its call against a fresh medium.
  const char* name;
  // call does both the preparation and the export call, and returns the export's result code.
  std::function<std::int32_t(const Medium&)> call;
  std::int32_t result;
  const char* logLine;  // "" when the case is not about the log
};
void PrintTo(const NothingWrittenCase& c, std::ostream* os) { *os << c.name; }

const NothingWrittenCase kNothingWritten[] = {
    {"EmptyFolder",
     [](const Medium& m) { return CreateDicomDirFromDir(m.DicomDir().c_str(), m.Out("EMPTY").c_str(), 0, 0, m.Log().c_str(), 1); },
     kOk, "Dicom dir was created"},
    {"AllThreeRefused",
     [](const Medium& m) {
       // Three non-DICOM files are the only entries, so every file of the tree is refused. The
       // result is -3 here, while the list case with every file refused gives -2.
       for (const char* name : {"A", "B", "C"}) WriteBytes(m.Out("EMPTY/") + name, "text");
       return CreateDicomDirFromDir(m.DicomDir().c_str(), m.Out("EMPTY").c_str(), 0, 0, nullptr, 0);
     },
     -3, ""},
    {"MissingFolder",
     [](const Medium& m) { return CreateDicomDirFromDir(m.DicomDir().c_str(), m.Out("NONE").c_str(), 0, 0, m.Log().c_str(), 1); },
     kOk, "folder does not exist"},
    {"FolderOutsideTheDicomDirFolder",
     [](const Medium& m) {
       // elsewhere sits beside out/, so the folder exists but lies outside the DICOMDIR's folder.
       fs::create_directories(m.Path("elsewhere"));
       testing_fixtures::WriteImage(Patient("PAT9", 1), m.Path("elsewhere/IM9"));
       return CreateDicomDirFromDir(m.DicomDir().c_str(), m.Path("elsewhere").c_str(), 0, 0, m.Log().c_str(), 1);
     },
     kFailed, "lies outside the folder of the DICOMDIR"},
    {"FolderEscapingByDots",
     [](const Medium& m) {
       // "out/P1/../.." resolves to the scratch root, an existing folder above out/.
       const std::string folder = m.Out("P1/../..");
       return CreateDicomDirFromDir(m.DicomDir().c_str(), folder.c_str(), 0, 0, m.Log().c_str(), 1);
     },
     kFailed, "lies outside the folder of the DICOMDIR"},
    {"NullFolder",
     [](const Medium& m) { return CreateDicomDirFromDir(m.DicomDir().c_str(), nullptr, 0, 0, m.Log().c_str(), 1); },
     kFailed, "no folder given"},
    {"NullDicomDirPath",
     [](const Medium& m) { return CreateDicomDirFromDir(nullptr, m.Out().c_str(), 0, 0, m.Log().c_str(), 1); },
     kFailed, "no DICOMDIR path given"},
    {"DicomDirFolderMissing",
     [](const Medium& m) {
       // The DICOMDIR cannot be created because its folder NONE does not exist. This gives
       // kFailed, not a refused-file code.
       const std::string path = m.Out("NONE/DICOMDIR");
       return CreateDicomDirFromDir(path.c_str(), m.Out().c_str(), 0, 0, m.Log().c_str(), 1);
     },
     kFailed, "the folder of the DICOMDIR does not exist"},
    {"EmptyList", [](const Medium& m) { return FromList(m.DicomDir(), {}, false, m.Log().c_str(), 1); }, kOk,
     "Dicom dir was created"},
    {"SecondListedFileMissing",
     [](const Medium& m) {
       // At level 4 the first file's addition is still logged even though the missing second file
       // stops the call and no DICOMDIR is left.
       return FromList(m.DicomDir(), {m.Out("IM0"), m.Out("NONE"), m.Out("P2/IM3")}, false, m.Log().c_str(), 4);
     },
     kListedFileMissing, "was added to dicom dir"},
    {"ListedFileOutsideTheDicomDirFolder",
     [](const Medium& m) {
       testing_fixtures::WriteImage(Patient("PAT9", 1), m.Path("IM9"));
       // "../IM9" under out/ resolves to the image at the scratch root.
       return FromList(m.DicomDir(), {m.Out("../IM9")}, false, m.Log().c_str(), 1);
     },
     -1, "file lies outside the folder of the DICOMDIR"},
    {"ListedFileBehindALinkedFolder",
     [](const Medium& m) {
       fs::create_directories(m.Path("elsewhere"));
       testing_fixtures::WriteImage(Patient("PAT9", 1), m.Path("elsewhere/IM9"));
       // The folder link lies inside out/, so the listed path looks inside textually but resolves
       // outside.
       fs::create_directory_symlink(m.Path("elsewhere"), m.Out("LINK"));
       return FromList(m.DicomDir(), {m.Out("LINK/IM9")}, false, m.Log().c_str(), 1);
     },
     -1, "file lies outside the folder of the DICOMDIR"},
    {"ListedFileThatIsALinkLeadingOut",
     [](const Medium& m) {
       testing_fixtures::WriteImage(Patient("PAT9", 1), m.Path("IM9"));
       // This time the listed file itself is the link.
       fs::create_symlink(m.Path("IM9"), m.Out("IM9"));
       return FromList(m.DicomDir(), {m.Out("IM9")}, false, m.Log().c_str(), 1);
     },
     -1, "file lies outside the folder of the DICOMDIR"},
    {"OnlyFileOfTheTreeIsALinkLeadingOut",
     [](const Medium& m) {
       testing_fixtures::WriteImage(Patient("PAT9", 1), m.Path("IM9"));
       // The tree's only file is a link leading out, so the folder export gives the same -1 as the
       // listed cases.
       fs::create_symlink(m.Path("IM9"), m.Out("EMPTY/IM9"));
       return CreateDicomDirFromDir(m.DicomDir().c_str(), m.Out("EMPTY").c_str(), 0, 0, m.Log().c_str(), 1);
     },
     -1, "file lies outside the folder of the DICOMDIR"},
    {"PipeInTheTree",
     [](const Medium& m) {
       // A FIFO is neither a regular file nor a folder. Opening it for reading would wait for a
       // writer that never comes.
       mkfifo(m.Out("EMPTY/PIPE").c_str(), 0600);
       return CreateDicomDirFromDir(m.DicomDir().c_str(), m.Out("EMPTY").c_str(), 0, 0, m.Log().c_str(), 1);
     },
     -1, "Error not a regular file during adding file"},
    {"EveryListedFileRefused",
     [](const Medium& m) { return FromList(m.DicomDir(), {m.Out("NOTES.TXT"), m.Out("EMPTY")}); }, -2, ""},
    {"NegativeCount",
     [](const Medium& m) {
       // The count is checked before the empty list is read.
       return CreateDicomDirFromList(m.DicomDir().c_str(), "", -1, 0, 0, m.Log().c_str(), 1);
     },
     kFailed, "negative number of files"},
    {"NullList",
     [](const Medium& m) { return CreateDicomDirFromList(m.DicomDir().c_str(), nullptr, 2, 0, 0, m.Log().c_str(), 1); },
     kFailed, "no file list given"},
    {"ListedPathWithoutItsEnd",
     [](const Medium& m) {
       // 2000 characters with the only zero byte at the end, so no path end falls within the first
       // 1024 bytes.
       const std::string list(2000, 'A');
       return CreateDicomDirFromList(m.DicomDir().c_str(), list.c_str(), 1, 0, 0, m.Log().c_str(), 1);
     },
     kFailed, "longer than 1023 characters"},
};

class NothingWrittenTest : public ::testing::TestWithParam<NothingWrittenCase> {};

// Every case, including those returning kOk, must leave no DICOMDIR at the path.
TEST_P(NothingWrittenTest, ResultSaysWhy) {
  Medium medium;
  const NothingWrittenCase& c = GetParam();
  EXPECT_EQ(c.call(medium), c.result);
  EXPECT_FALSE(fs::exists(medium.DicomDir()));
  // An empty logLine skips the log check; such cases pass no log path.
  if (*c.logLine != '\0') EXPECT_NE(ReadBytes(medium.Log()).find(c.logLine), std::string::npos) << ReadBytes(medium.Log());
}

INSTANTIATE_TEST_SUITE_P(Calls, NothingWrittenTest, ::testing::ValuesIn(kNothingWritten),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder at the DICOMDIR path is reported before any file is read.
TEST(DicomDirTest, AFolderWhereTheDicomDirShouldBeIsNoSuccess) {
  Medium medium;
  // DCMTK would only find out when writing over it, after all the work.
  fs::create_directories(medium.DicomDir());
  EXPECT_EQ(CreateDicomDirFromDir(medium.DicomDir().c_str(), medium.Out("P2").c_str(), 0, 0, nullptr, 0),
            kDicomDirNotBegun);
  // The same holds for the list export with append set. The folder itself is left in place.
  EXPECT_EQ(FromList(medium.DicomDir(), {medium.Out("IM0")}, true), kDicomDirNotBegun);
  EXPECT_TRUE(fs::is_directory(medium.DicomDir()));
}

}  // namespace
}  // namespace dcmtklib
