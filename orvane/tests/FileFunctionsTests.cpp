/*
 * Tests the file-system helpers: existence and folder checks, path extraction, tree creation and
 * deletion, copying with progress reports, walking, size counting, removal by age, drive letters
 * and volume labels. FileTreeTest builds a new tree in a TestFolder for every test. Many paths are
 * passed with backslashes because the helpers take Windows-style paths. Drive letters are resolved
 * through an orvane.inf in the folder named by the Localisation registry value, so DriveLetterTest
 * writes both first. VolumeLabelTest gives VolumeLabels three maps, chained from letter to mount
 * point to device to label.
 */
#include <orvane/ErrorCodes.h>
#include <orvane/FileFunctions.h>
#include <orvane/RegistryFunctions.h>
#include <orvane/VolumeLabels.h>

#include "RegistryFolders.h"
#include "TestFolder.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RegistryFolders;
using testing::TestFolder;
using testing::TraceCapture;
using testing::WriteFile;

// Uses the case's own name field as the gtest parameter name, so every name must be unique and
// made only of letters, digits and underscores.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// A tree: a.txt (3 bytes), ro.txt (read-only), sub/b.dcm (5 bytes), sub/deep/c.dcm (0 bytes),
// and beside it an "outside" folder reached from the tree only by a link.
class FileTreeTest : public ::testing::Test {
 protected:
  FileTreeTest() {
    fs::create_directories(tree_ / "sub" / "deep");
    fs::create_directories(outside_);
    WriteFile(File("a.txt"), "abc");
    WriteFile(File("ro.txt"), "r");
    // ro.txt is made read-only so that the copy test can check the permission is kept and the
    // delete tests can check such files still go.
    chmod(File("ro.txt").c_str(), 0444);
    WriteFile(File("sub/b.dcm"), "bbbbb");
    WriteFile(File("sub/deep/c.dcm"), "");
    WriteFile((outside_ / "keep.txt").string(), "outside");
  }
  std::string File(const std::string& name) const { return (tree_ / name).string(); }
  // The same path with Windows separators, as the suite's callers pass it.
  static std::string Backslashed(std::string path) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }
  // Creates sub/out as a folder link to outside_. Tests use it to check that deleting, copying,
  // walking and size counting handle the link itself and never reach keep.txt.
  void LinkOutside() { fs::create_directory_symlink(outside_, tree_ / "sub" / "out"); }

  TestFolder folder_;
  // These members are initialised after folder_ because they are declared after it, and they need
  // its Path.
  fs::path tree_ = folder_.Path() / "tree";
  fs::path outside_ = folder_.Path() / "outside";
};

struct ExistsCase {
  const char* name;
  const char* path;  // relative to the tree unless it has a colon
  bool exists;
  bool isDir;
};

void PrintTo(const ExistsCase& c, std::ostream* os) { *os << c.name; }

// Wildcards name no single entry, so they count as missing. A bare drive such as Q: counts as an
// existing folder without any check.
const ExistsCase kExists[] = {
    {"File", "a.txt", true, false},
    {"Folder", "sub", true, true},
    {"FolderWithTrailingBackslash", "sub\\", true, true},
    {"NestedWithBackslashes", "sub\\deep\\c.dcm", true, false},
    {"Missing", "nothing.txt", false, false},
    {"Wildcard", "*.txt", false, false},
    {"QuestionMark", "a.tx?", false, false},
    {"BareDriveNotChecked", "Q:", true, true},
};

class FileExistsTest : public FileTreeTest, public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(FileExistsTest, TellsFilesFromFolders) {
  const ExistsCase& c = GetParam();
  // Paths containing a colon are used unchanged. Any other path gets the tree path in backslashes
  // plus a backslash, so sub\deep\c.dcm becomes <tree>\sub\deep\c.dcm.
  const std::string path = std::string(c.path).find(':') != std::string::npos
                               ? std::string(c.path)
                               : Backslashed(tree_.string()) + "\\" + c.path;
  EXPECT_EQ(IfFileExists(path.c_str()), c.exists);
  EXPECT_EQ(IsDir(path.c_str()), c.isDir);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileExistsTest, ::testing::ValuesIn(kExists), CaseName<ExistsCase>);

TEST_F(FileTreeTest, ExtractPathNameKeepsFoldersAndCutsFiles) {
  // ExtractPathName returns a buffer that is released with free, or null. The lambda frees it and
  // turns null into "(null)" so results compare as strings.
  auto extract = [](const std::string& path) {
    char* result = ExtractPathName(path.c_str());
    std::string text = result ? result : "(null)";
    std::free(result);
    return text;
  };
  // An existing folder comes back unchanged. For a file, even a missing one or one after a doubled
  // separator, the folder part comes back with a trailing slash. A bare name has no folder and
  // gives null.
  EXPECT_EQ(extract(File("sub")), File("sub"));
  EXPECT_EQ(extract(Backslashed(File("sub/b.dcm"))), File("sub") + "/");
  EXPECT_EQ(extract(File("sub//missing.txt")), File("sub") + "/");
  EXPECT_EQ(extract("b.txt"), "(null)");
}

TEST_F(FileTreeTest, CreateTreeMakesEveryMissingLevel) {
  // Backslashes are accepted, and a second call on the now existing tree still returns kOk.
  EXPECT_EQ(CreateTree(Backslashed(File("x\\y\\z"))), kOk);
  EXPECT_TRUE(fs::is_directory(tree_ / "x" / "y" / "z"));
  EXPECT_EQ(CreateTree(File("x/y/z")), kOk);
}

TEST_F(FileTreeTest, CreateTreeRemovesWhatItMadeWhenALevelFails) {
  TraceCapture traces;
  // A 300-character name is longer than the common 255-byte name limit, so the last level fails,
  // and the x and y levels made before it must be removed again.
  const std::string tooLong(300, 'n');
  EXPECT_EQ(CreateTree(File("x/y/" + tooLong)), kDirCreate);
  EXPECT_FALSE(fs::exists(tree_ / "x"));
  EXPECT_TRUE(traces.Contains("[CreateTree],  cannot create directory"));
}

TEST_F(FileTreeTest, DeleteDirEmptiesOrRemovesTheFolder) {
  // With true the folder is emptied but kept; with false the folder itself is removed as well.
  EXPECT_EQ(DeleteDir(Backslashed(File("sub")).c_str(), true), kOk);
  EXPECT_TRUE(fs::is_directory(tree_ / "sub"));
  EXPECT_TRUE(fs::is_empty(tree_ / "sub"));
  EXPECT_EQ(DeleteDir(File("sub").c_str(), true), kOk) << "an empty folder is no failure";
  EXPECT_EQ(DeleteDir(tree_.c_str(), false), kOk);
  EXPECT_FALSE(fs::exists(tree_));
}

TEST_F(FileTreeTest, DeleteDirOfAPatternLeavesOtherEntries) {
  EXPECT_EQ(DeleteDir(File("*.txt").c_str(), true), kOk);
  EXPECT_FALSE(fs::exists(tree_ / "a.txt"));
  EXPECT_FALSE(fs::exists(tree_ / "ro.txt"));
  EXPECT_TRUE(fs::exists(tree_ / "sub" / "b.dcm"));
  TraceCapture traces;
  // A pattern that matches nothing gives kBadDir and a trace.
  EXPECT_EQ(DeleteDir(File("*.none").c_str(), true), kBadDir);
  EXPECT_TRUE(traces.Contains("[DeleteSubDir],  cannot find file"));
}

TEST_F(FileTreeTest, DeleteDirOfAMissingFolderGives39) {
  // A missing folder gives kDirMissing, and so does a pattern inside a missing folder.
  EXPECT_EQ(DeleteDir(File("missing").c_str(), false), kDirMissing);
  EXPECT_EQ(DeleteDir(File("missing/*.dcm").c_str(), false), kDirMissing);
}

TEST_F(FileTreeTest, DeleteDirRemovesALinkNotWhatItPointsTo) {
  LinkOutside();
  EXPECT_EQ(DeleteDir(tree_.c_str(), false), kOk);
  EXPECT_FALSE(fs::exists(tree_));
  EXPECT_EQ(ReadFile((outside_ / "keep.txt").string()), "outside");
}

std::vector<int> g_percents;
int g_stopAfter = 0;
// Records each percent it receives. It returns 1, asking CopyDir to stop, once g_stopAfter reports
// have arrived; when g_stopAfter is 0 it always returns 0.
int Progress(int percent) {
  g_percents.push_back(percent);
  return g_stopAfter != 0 && static_cast<int>(g_percents.size()) >= g_stopAfter ? 1 : 0;
}

TEST_F(FileTreeTest, CopyDirCopiesTheWholeTree) {
  const fs::path target = folder_.Path() / "copy" / "of";
  g_percents.clear();
  g_stopAfter = 0;
  // 9 is the sum of the file sizes (3 + 1 + 5 + 0). With it the four reports, matching the four
  // files, end at 100.
  EXPECT_EQ(CopyDir(Backslashed(tree_.string()).c_str(), target.c_str(), 9, &Progress), kOk);
  EXPECT_EQ(ReadFile((target / "a.txt").string()), "abc");
  EXPECT_EQ(ReadFile((target / "sub" / "b.dcm").string()), "bbbbb");
  EXPECT_TRUE(fs::exists(target / "sub" / "deep" / "c.dcm"));
  EXPECT_EQ(fs::status(target / "ro.txt").permissions() & fs::perms::owner_write, fs::perms::none);
  ASSERT_EQ(g_percents.size(), 4u);
  EXPECT_EQ(g_percents.back(), 100);
}

TEST_F(FileTreeTest, CopyDirWithoutTotalReportsZeroAndStopsOnRequest) {
  g_percents.clear();
  g_stopAfter = 0;
  // With a total of 0 all four reports are 0.
  EXPECT_EQ(CopyDir(tree_.c_str(), (folder_.Path() / "c1").c_str(), 0, &Progress), kOk);
  EXPECT_EQ(g_percents, std::vector<int>(4, 0));

  TraceCapture traces;
  g_percents.clear();
  // Stopping at the first report gives kCancelled, no further reports and a progress-error trace.
  g_stopAfter = 1;
  EXPECT_EQ(CopyDir(tree_.c_str(), (folder_.Path() / "c2").c_str(), 0, &Progress), kCancelled);
  EXPECT_EQ(g_percents.size(), 1u);
  EXPECT_TRUE(traces.Contains("progress error"));
}

TEST_F(FileTreeTest, CopyDirKeepsLinksAsLinks) {
  LinkOutside();
  const fs::path target = folder_.Path() / "copy";
  EXPECT_EQ(CopyDir(tree_.c_str(), target.c_str(), 0, nullptr), kOk);
  EXPECT_TRUE(fs::is_symlink(target / "sub" / "out"));
  // Copying again replaces the link; it never writes through it.
  EXPECT_EQ(CopyDir(tree_.c_str(), target.c_str(), 0, nullptr), kOk);
  EXPECT_EQ(ReadFile((outside_ / "keep.txt").string()), "outside");
  // keep.txt still has its 7 bytes, so the second copy replaced the link rather than writing
  // through it.
  EXPECT_EQ(fs::directory_entry(outside_ / "keep.txt").file_size(), 7u);
}

TEST_F(FileTreeTest, CopyDirOfAMissingSourceGives37) {
  TraceCapture traces;
  EXPECT_EQ(CopyDir(File("missing").c_str(), (folder_.Path() / "c").c_str(), 0, nullptr), kBadDir);
  EXPECT_TRUE(traces.Contains("[CopyDir],  direcory doesn't exists"));
}

std::vector<std::pair<std::string, int>> g_visited;
// Records every path with its folder flag. Each call must carry the value 77 passed to OperateDir.
void Visit(char* path, int isFolder, int userValue) {
  EXPECT_EQ(userValue, 77);
  g_visited.emplace_back(path, isFolder);
}

TEST_F(FileTreeTest, OperateDirReportsFoldersBeforeTheirContents) {
  LinkOutside();
  g_visited.clear();
  // A trailing backslash on the start folder is accepted, and the paths reported use the
  // forward-slash form that File builds.
  EXPECT_EQ(OperateDir((Backslashed(tree_.string()) + "\\").c_str(), &Visit, true, 77), kOk);
  auto position = [](const std::string& path) {
    for (size_t i = 0; i < g_visited.size(); ++i) {
      if (g_visited[i].first == path) return static_cast<int>(i);
    }
    return -1;
  };
  EXPECT_EQ(g_visited.size(), 7u);  // a.txt ro.txt sub sub/b.dcm sub/deep sub/deep/c.dcm sub/out
  EXPECT_LT(position(File("sub")), position(File("sub/deep")));
  EXPECT_LT(position(File("sub/deep")), position(File("sub/deep/c.dcm")));
  EXPECT_EQ(g_visited[position(File("sub/out"))].second, 0) << "a link to a folder is not walked";
  EXPECT_EQ(position(File("sub/out/keep.txt")), -1);

  g_visited.clear();
  // Without recursion only the three top-level entries are reported: a.txt, ro.txt and sub.
  EXPECT_EQ(OperateDir(tree_.c_str(), &Visit, false, 77), kOk);
  EXPECT_EQ(g_visited.size(), 3u);
}

TEST_F(FileTreeTest, OperateDirOfMissingOrWildcardOrFileFails) {
  // The callback can be null because none of these calls reach it. A missing folder or a wildcard
  // gives kDirMissing, and a file gives kBadDir.
  EXPECT_EQ(OperateDir(File("missing").c_str(), nullptr, true, 0), kDirMissing);
  EXPECT_EQ(OperateDir(File("*.txt").c_str(), nullptr, true, 0), kDirMissing);
  EXPECT_EQ(OperateDir(File("a.txt").c_str(), nullptr, true, 0), kBadDir);
}

TEST_F(FileTreeTest, GetDirSizeCountsFilesAndWholeClusters) {
  LinkOutside();
  int count = -1;
  std::int64_t bytes = -1;
  std::int64_t allocated = -1;
  // The last argument is the cluster size. Each entry is charged size / 4 + 1 clusters: 3 → 1, 1 →
  // 1, 5 → 2, 0 → 1. The link's own size, which is the length of the path it holds, gives linkSize
  // / 4 + 1.
  EXPECT_EQ(GetDirSize(File("*.*").c_str(), count, bytes, &allocated, 4), kOk);
  // a.txt 3, ro.txt 1, b.dcm 5, c.dcm 0, and the link itself (not the folder behind it).
  EXPECT_EQ(count, 5);
  const std::int64_t linkSize = static_cast<std::int64_t>(outside_.string().size());
  EXPECT_EQ(bytes, 9 + linkSize);
  EXPECT_EQ(allocated, 4 * (1 + 1 + 2 + 1 + (linkSize / 4 + 1)));
}

TEST_F(FileTreeTest, RemoveOldFilesLeavesYoungEntries) {
  // Age 1 keeps a file made just now, and age 0 removes it. A folder named directly is emptied but
  // kept. A missing file gives kFileNotFound, while a pattern that matches nothing gives kOk.
  EXPECT_EQ(RemoveOldFiles(File("a.txt").c_str(), 1), kOk);
  EXPECT_TRUE(fs::exists(tree_ / "a.txt"));
  EXPECT_EQ(RemoveOldFiles(File("a.txt").c_str(), 0), kOk);
  EXPECT_FALSE(fs::exists(tree_ / "a.txt"));
  EXPECT_EQ(RemoveOldFiles(File("sub").c_str(), 0), kOk);
  EXPECT_TRUE(fs::is_directory(tree_ / "sub"));
  EXPECT_TRUE(fs::is_empty(tree_ / "sub"));
  EXPECT_EQ(RemoveOldFiles(File("gone.txt").c_str(), 0), kFileNotFound);
  EXPECT_EQ(RemoveOldFiles(File("*.none").c_str(), 0), kOk);
}

TEST_F(FileTreeTest, RemoveOldFilesOfAPatternTakesEntriesOlderThanNow) {
  EXPECT_EQ(RemoveOldFiles(File("*.txt").c_str(), 1), kOk);
  EXPECT_TRUE(fs::exists(tree_ / "a.txt"));
  // Entries made in the current second are not yet older than it.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(RemoveOldFiles(File("*.txt").c_str(), 0), kOk);
  EXPECT_FALSE(fs::exists(tree_ / "a.txt"));
  EXPECT_FALSE(fs::exists(tree_ / "ro.txt"));
  // s* matches the folder sub, which is removed whole when reached through a pattern.
  EXPECT_EQ(RemoveOldFiles(File("s*").c_str(), 0), kOk);
  EXPECT_FALSE(fs::exists(tree_ / "sub"));
}

class DriveLetterTest : public FileTreeTest {
 protected:
  // Points Localisation at install_ and writes an orvane.inf there that maps D to the tree, so D:
  // paths lead into tree_.
  DriveLetterTest() {
    fs::create_directories(install_);
    SetRegKeyString(HKEY_LOCAL_MACHINE, "Software\\Norvale\\Orvane", "Localisation", install_.c_str());
    WriteFile((install_ / "orvane.inf").string(), "[Drives]\nD=" + tree_.string() + "/\n");
  }
  RegistryFolders registry_;
  fs::path install_ = folder_.Path() / "install";
};

TEST_F(DriveLetterTest, DriveLettersLeadToTheirMountPoints) {
  // Letters match in either case and with either separator. E has no mapping, so its paths are
  // missing and its free space is -1.
  EXPECT_TRUE(IfFileExists("D:\\sub\\b.dcm"));
  EXPECT_TRUE(IfFileExists("d:/sub/deep"));
  EXPECT_TRUE(IsDir("D:\\sub"));
  EXPECT_FALSE(IfFileExists("E:\\sub\\b.dcm"));
  EXPECT_EQ(CreateTree("D:\\new\\folder"), kOk);
  EXPECT_TRUE(fs::is_directory(tree_ / "new" / "folder"));
  EXPECT_GT(GetDriveFreeSpace("D:\\"), 0);
  EXPECT_EQ(GetDriveFreeSpace("E:\\"), -1);
}

TEST_F(DriveLetterTest, LabelsOfUnknownDrives) {
  char label[100] = "x";
  // An unmapped letter gives -1 for its label, and an unknown label gives letter 0.
  EXPECT_EQ(GetLabelByDriveLetter("Q:", label, sizeof label), -1);
  EXPECT_EQ(GetDriveLetterByLabel("NO SUCH LABEL 4711"), 0);
}

struct LabelCase {
  const char* name;
  const char* label;
  char letter;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

// C and D are fixed discs labelled "System" and "DATA", E and F two discs
// both labelled "backup", G a drive whose mount point has no disc.
const LabelCase kLabels[] = {
    {"OneDrive", "data", 'D'},       {"CaseIgnored", "SYSTEM", 'C'}, {"TwoDrivesGiveOne", "Backup", 1},
    {"NoSuchLabel", "archive", 0},   {"EmptyLabel", "", 0},
};

class VolumeLabelTest : public ::testing::TestWithParam<LabelCase> {
 protected:
  // G has a mount point but no device, so it counts as a drive yet has no label. A label is
  // matched without case, and a label found on two drives (E and F) gives 1 instead of a letter.
  VolumeLabels volumes_{{{'C', "/"}, {'D', "/data"}, {'E', "/media/e"}, {'F', "/media/f"}, {'G', "/mnt/none"}},
                        {{"/", "/dev/sda1"}, {"/data", "/dev/sda2"}, {"/media/e", "/dev/sdb1"}, {"/media/f", "/dev/sdc1"}},
                        {{"/dev/sda1", "System"}, {"/dev/sda2", "DATA"}, {"/dev/sdb1", "backup"}, {"/dev/sdc1", "backup"}}};
};

TEST_P(VolumeLabelTest, FindsTheDriveOfALabel) { EXPECT_EQ(volumes_.LetterOf(GetParam().label), GetParam().letter); }

INSTANTIATE_TEST_SUITE_P(Labels, VolumeLabelTest, ::testing::ValuesIn(kLabels), CaseName<LabelCase>);

TEST_F(VolumeLabelTest, LabelsOfDrives) {
  // The letter is matched without case, and the label comes back as stored.
  EXPECT_EQ(volumes_.LabelOf('d'), "DATA");
  EXPECT_EQ(volumes_.LabelOf('G'), std::nullopt);
  EXPECT_TRUE(volumes_.HasDrive('g'));
  EXPECT_FALSE(volumes_.HasDrive('Q'));
}

}  // namespace
}  // namespace orvane
