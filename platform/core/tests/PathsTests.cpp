/*
 * Tests the path helpers: the running program's folder, backslash-to-slash conversion, a per-user
 * private temporary folder under TMPDIR, and case-insensitive lookup of one folder entry or of a
 * whole path. The private-folder test is parameterised over what already stands at the usual name.
 * TmpDirOverride points TMPDIR at the test's own folder for its scope, so each case builds its
 * squatter first, then overrides TMPDIR, then calls PrivateTempFolder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <platform/Paths.h>
#include <platform/RuntimeFailure.h>

#include "TempFolder.h"

namespace {

// KAVRIN_BIN_DIR is given by the build. Canonicalising it resolves links so it matches the
// program's real folder, which ProgramFolder returns with a trailing slash.
TEST(Paths, ProgramFolderIsTheFolderOfTheRunningProgram) {
  EXPECT_EQ(platform::ProgramFolder(),
            std::filesystem::canonical(KAVRIN_BIN_DIR).string() + "/");
}

TEST(Paths, BackslashesBecomeSlashes) {
  EXPECT_EQ(platform::ToSlashes("Viewer\\KavrinLite.inf"), "Viewer/KavrinLite.inf");
  // A leading double backslash becomes two slashes, so a UNC-style prefix keeps both of its
  // separators; slashes already present stay as they are.
  EXPECT_EQ(platform::ToSlashes("\\\\host\\share/x"), "//host/share/x");
}

// Points TMPDIR at a folder of the test's own while it lives.
class TmpDirOverride {
 public:
  // Saves any earlier TMPDIR so the destructor can restore it, or unset TMPDIR if there was none.
  // The final 1 makes setenv replace an existing value.
  explicit TmpDirOverride(const std::filesystem::path& dir) {
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TmpDirOverride() { saved_ ? ::setenv("TMPDIR", saved_->c_str(), 1) : ::unsetenv("TMPDIR"); }

 private:
  std::optional<std::string> saved_;
};

// What stands at the usual folder name before PrivateTempFolder is called; the kind decides
// whether that name may be used.
enum class Squatter { Nothing, OwnFolderOpenToAll, SymlinkToOwnFolder, PlainFile, OthersFolder };

struct TempCase {
  const char* name;
  Squatter squatter;
  // True when the returned folder must be the usual name itself, false when it must be another
  // folder.
  bool usualNameUsed;
};

void PrintTo(const TempCase& c, std::ostream* os) { *os << c.name; }
const TempCase kTempCases[] = {
    {"Missing", Squatter::Nothing, true},
    {"OwnFolderIsNarrowed", Squatter::OwnFolderOpenToAll, true},
    {"SymlinkIsNotFollowed", Squatter::SymlinkToOwnFolder, false},
    {"FileInTheWay", Squatter::PlainFile, false},
    {"FolderOfAnotherUser", Squatter::OthersFolder, false},
};

class PrivateTempFolderTest : public testing::TestWithParam<TempCase> {};

TEST_P(PrivateTempFolderTest, IsAlwaysAFolderOfOursNobodyElseMayEnter) {
  const auto& c = GetParam();
  // Only root can change a folder's owner to another user, so this case is skipped otherwise.
  if (c.squatter == Squatter::OthersFolder && ::geteuid() != 0) {
    GTEST_SKIP() << "only root can make a folder of another user";
  }
  TempFolder dir;
  // The usual name is kavrin- followed by the effective user id, inside the TMPDIR set below; for
  // euid 1000 that is <dir>/kavrin-1000.
  const std::filesystem::path usual = dir / ("kavrin-" + std::to_string(::geteuid()));
  const std::filesystem::path elsewhere = dir / "elsewhere";
  switch (c.squatter) {
    case Squatter::Nothing:
      break;
    // Our own folder, but open to everyone: the name is still used, and the checks below require
    // its mode narrowed to 0700.
    case Squatter::OwnFolderOpenToAll:
      std::filesystem::create_directory(usual);
      ::chmod(usual.c_str(), 0777);
      break;
    // A link at the usual name to a folder we own with mode 0755. The link must not be followed,
    // so another name is used and the target keeps 0755, as checked below.
    case Squatter::SymlinkToOwnFolder:
      std::filesystem::create_directory(elsewhere);
      ::chmod(elsewhere.c_str(), 0755);
      std::filesystem::create_directory_symlink(elsewhere, usual);
      break;
    case Squatter::PlainFile:
      dir.Write(usual.filename().string(), "x");
      break;
    case Squatter::OthersFolder:
      std::filesystem::create_directory(usual);
      // Hands the folder to another user and group id; since it is not ours, another folder must
      // be used.
      ASSERT_EQ(::chown(usual.c_str(), 65534, 65534), 0);
      ::chmod(usual.c_str(), 0700);
      break;
  }
  TmpDirOverride tmp(dir.Path());
  const std::string folder = platform::PrivateTempFolder();

  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder == usual.string() + "/", c.usualNameUsed) << folder;
  struct stat st {};
  // lstat on the name without its trailing slash examines the entry itself, so a symlink would
  // show as a link and fail S_ISDIR.
  ASSERT_EQ(::lstat(folder.substr(0, folder.size() - 1).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, ::geteuid());
  // Only the owner may read, write or enter it.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  if (c.squatter == Squatter::SymlinkToOwnFolder) {
    ASSERT_EQ(::stat(elsewhere.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "the link's target was changed";
  }
  // Asked again, the same folder.
  EXPECT_EQ(platform::PrivateTempFolder(), folder);
}

INSTANTIATE_TEST_SUITE_P(Paths, PrivateTempFolderTest, testing::ValuesIn(kTempCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After the folder is removed, asking again gives the same name and makes the folder once more.
TEST(Paths, PrivateTempFolderIsMadeAgainWhenRemoved) {
  TempFolder dir;
  TmpDirOverride tmp(dir.Path());
  const std::string folder = platform::PrivateTempFolder();
  std::filesystem::remove_all(folder);
  EXPECT_EQ(platform::PrivateTempFolder(), folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

struct CaseLookup {
  const char* name;
  const char* wanted;
  const char* found;  // nullptr: nothing
};

void PrintTo(const CaseLookup& c, std::ostream* os) { *os << c.name; }
// The entries made below are DICOMDIR, im1, README.TXT, Mixed, mixed, MIxed and żółw. For MIXED
// none matches exactly, and MIxed beats Mixed and mixed because 'I' sorts before 'i'. Polish
// letters fold case beyond ASCII. A name with a slash, or an empty name, is no single entry and
// finds nothing.
const CaseLookup kLookups[] = {
    {"Exact", "DICOMDIR", "DICOMDIR"},
    {"LowerCaseOnDisc", "IM1", "im1"},
    {"UpperCaseOnDisc", "readme.txt", "README.TXT"},
    {"ExactWinsOverVariants", "Mixed", "Mixed"},
    {"FirstVariantInByteOrder", "MIXED", "MIxed"},
    {"PolishLetters", "ŻÓŁW", "żółw"},
    {"Missing", "IM2", nullptr},
    {"SlashIsNoName", "sub/x", nullptr},
    {"Empty", "", nullptr},
};

class LookupIgnoringCaseTest : public testing::TestWithParam<CaseLookup> {};

TEST_P(LookupIgnoringCaseTest, FindsTheEntryWhateverItsCase) {
  TempFolder dir;
  for (const char* name : {"DICOMDIR", "im1", "README.TXT", "Mixed", "mixed", "MIxed", "żółw"}) {
    dir.Write(name, name);
  }
  // Only this one folder is searched; the wanted name is one entry, not a path.
  const auto found = platform::LookupFileIgnoringCase(dir.Path(), GetParam().wanted);
  if (GetParam().found == nullptr) {
    EXPECT_FALSE(found) << *found;
  } else {
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, dir / GetParam().found);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, LookupIgnoringCaseTest, testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

// Each component is matched in turn, ignoring case. Backslashes count as separators, a '.'
// component and a trailing slash are dropped, and a missing folder in the middle leaves the whole
// lookup empty.
TEST(Paths, WholePathsAreFoundComponentByComponent) {
  TempFolder dir;
  dir.Write("viewer/lang/polski.lang", "x");
  const std::string root = dir.Path().string();
  EXPECT_EQ(platform::LookupPathIgnoringCase(root + "\\Viewer\\LANG\\Polski.lang"),
            dir / "viewer/lang/polski.lang");
  EXPECT_EQ(platform::LookupPathIgnoringCase(root + "/VIEWER/./lang/"), dir / "viewer/lang");
  EXPECT_FALSE(platform::LookupPathIgnoringCase(root + "/viewer/none/polski.lang"));
}

}  // namespace
