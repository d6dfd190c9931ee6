/*
 * Checks how a MediumPathResolver maps file IDs, written with backslashes or slashes and in any
 * letter case, to real files under a medium's root folder, and which IDs it refuses or reports
 * missing. One table of cases drives two parameterised tests over a fixture that lays out plain
 * files, ISO-style versioned names and links both inside and outside the root. The first test asks
 * a fresh resolver. The second first asks the same resolver every ID in the table, so folders it
 * has already read must give the same answers. Further tests cover a missing root, a resolver's
 * fixed view of folders against a new resolver's, and an inotify watch showing that a folder link
 * out of the root is never opened.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <platform/MediumPathResolver.h>
#include <platform/RuntimeFailure.h>

#include "TempFolder.h"

namespace {

// Refused IDs are those Get rejects with kBadFileName; Missing IDs are well formed but name no
// file, and Get reports kFileNotFound for them, as ExpectOutcome checks.
enum class Outcome { Found, Refused, Missing };

// One row of the table: the name that suffixes the test, the ID asked for, the expected outcome
// and, for Found only, the file the answer must canonicalise to. The file is nullptr for the other
// outcomes.
struct FileIdCase {
  const char* name;
  const char* fileId;
  Outcome outcome;
  const char* file;  // the file found, relative to the medium's root
};

// Makes gtest print a case by its name, rather than by the struct's bytes, when a parameterised
// test fails.
void PrintTo(const FileIdCase& c, std::ostream* os) { *os << c.name; }
// Each row relies on SetUp's layout. For IMAGES\iM4 neither images/IM4 nor images/im4 matches
// exactly, and IM4 is taken because 'I' (0x49) sorts before 'i' (0x69). IMAGES\im4 matches im4
// exactly and wins. IM000003 finds IM000003;1 once the ';1' version is dropped, and IM000005 finds
// IM000005.;1 once the empty extension goes too. IM8 prefers the plain IM8 over IM8;1, and IM9
// does not reach IM9;X because X is no digit version.
const FileIdCase kFileIds[] = {
    {"LowerCaseOnDisc", "IMAGES\\IM1", Outcome::Found, "images/im1"},
    {"ForwardSlashes", "images/IM1", Outcome::Found, "images/im1"},
    {"PaddedWithBlank", "IMAGES\\IM1 ", Outcome::Found, "images/im1"},
    {"LinkInsideTheRoot", "ALIAS", Outcome::Found, "images/im1"},
    {"LinkedFolderInsideTheRoot", "LINKED\\IM1", Outcome::Found, "images/im1"},
    {"ExactCaseWinsOverVariants", "IMAGES\\im4", Outcome::Found, "images/im4"},
    {"FirstCaseVariantInByteOrder", "IMAGES\\iM4", Outcome::Found, "images/IM4"},
    {"IsoVersionSuffix", "IMAGES\\IM000003", Outcome::Found, "images/IM000003;1"},
    {"IsoEmptyExtensionAndVersion", "IMAGES\\IM000005", Outcome::Found, "images/IM000005.;1"},
    {"IsoNamesInLowerCase", "IMAGES\\IM000007", Outcome::Found, "images/im000007.;1"},
    {"PlainNameWinsOverIsoName", "IMAGES\\IM8", Outcome::Found, "images/IM8"},
    {"IsoVersionWithoutDigitsIsNoVersion", "IMAGES\\IM9", Outcome::Missing, nullptr},
    {"IsoNamedLinkOutOfTheRoot", "PASSWD", Outcome::Refused, nullptr},
    {"ParentEscape", "..\\X", Outcome::Refused, nullptr},
    {"ParentInTheMiddle", "IMAGES\\..\\IMAGES\\IM1", Outcome::Refused, nullptr},
    {"CurrentFolder", ".\\IMAGES\\IM1", Outcome::Refused, nullptr},
    {"UncShare", "\\\\HOST\\SHARE\\X", Outcome::Refused, nullptr},
    {"DriveLetter", "C:\\X", Outcome::Refused, nullptr},
    {"DriveRelative", "C:X", Outcome::Refused, nullptr},
    {"AbsolutePosix", "/etc/passwd", Outcome::Refused, nullptr},
    {"AbsoluteBackslash", "\\IMAGES\\IM1", Outcome::Refused, nullptr},
    {"EmptyComponent", "IMAGES\\\\IM1", Outcome::Refused, nullptr},
    {"TrailingSeparator", "IMAGES\\", Outcome::Refused, nullptr},
    {"ControlCharacter", "IMAGES\\IM\n1", Outcome::Refused, nullptr},
    {"Empty", "", Outcome::Refused, nullptr},
    {"SymlinkedFileOutOfTheRoot", "SECRET", Outcome::Refused, nullptr},
    {"SymlinkedFolderOutOfTheRoot", "OUTSIDE\\SECRET", Outcome::Refused, nullptr},
    {"MissingFile", "IMAGES\\IM2", Outcome::Missing, nullptr},
    {"FolderIsNoFile", "IMAGES", Outcome::Missing, nullptr},
    {"FileIsNoFolder", "IMAGES\\IM1\\IM1", Outcome::Missing, nullptr},
    {"DanglingLink", "DANGLING", Outcome::Missing, nullptr},
};

// A medium holding images/im1 and a few links, beside a secret outside it.
class MediumPathResolverTest : public testing::TestWithParam<FileIdCase> {
 protected:
  // Lays out, in one temporary folder, a medium root with images and links, and beside it an
  // outside folder holding a secret. Links leading out have absolute targets; links staying inside
  // have targets relative to the link's own folder, so both kinds of target get resolved.
  void SetUp() override {
    dir_.Write("medium/images/im1", "DICM");
    dir_.Write("medium/images/IM4", "DICM");
    dir_.Write("medium/images/im4", "DICM");
    dir_.Write("outside/secret", "secret");
    // ISO 9660 style names: a ';1' version, an empty '.' extension with a version, a lower-case
    // variant, a plain name beside its versioned twin, and a version that is not a number.
    for (const char* name : {"IM000003;1", "IM000005.;1", "im000007.;1", "IM8", "IM8;1", "IM9;X"})
      dir_.Write(std::string("medium/images/") + name, "DICM");
    // PASSWD.;1 only answers the ID PASSWD once its suffix is dropped, and it leads out of the
    // root. The ID must therefore be refused even though its name first had to be matched.
    std::filesystem::create_symlink(dir_ / "outside/secret", dir_ / "medium/PASSWD.;1");
    // The relative target is resolved against medium/, so alias stays inside the root and ends at
    // images/im1.
    std::filesystem::create_symlink("images/im1", dir_ / "medium/alias");
    std::filesystem::create_symlink(dir_ / "outside/secret", dir_ / "medium/secret");
    std::filesystem::create_directory_symlink(dir_ / "outside", dir_ / "medium/outside");
    // Its target does not exist, so the ID DANGLING is missing rather than refused.
    std::filesystem::create_symlink("images/none", dir_ / "medium/dangling");
    // A folder link inside the root: LINKED\IM1 must reach images/im1 through it.
    std::filesystem::create_directory_symlink("images", dir_ / "medium/linked");
  }
  TempFolder dir_;
};

// Checks one case against a resolver. For Found, Lookup must yield exactly the canonical path of
// the expected file and Get must return the same path. For any other outcome, Lookup must yield
// nothing and Get must throw a RuntimeFailure whose number tells a refused ID from a missing file.
void ExpectOutcome(const platform::MediumPathResolver& resolver, const FileIdCase& c, const TempFolder& dir) {
  const auto found = resolver.Lookup(c.fileId);
  if (c.outcome == Outcome::Found) {
    ASSERT_TRUE(found);
    // canonical also resolves links in the expected path, so LinkInsideTheRoot is compared with
    // images/im1 itself, not with alias.
    EXPECT_EQ(*found, std::filesystem::canonical(dir / "medium" / c.file));
    EXPECT_EQ(resolver.Get(c.fileId), *found);
    return;
  }
  EXPECT_FALSE(found) << *found;
  try {
    resolver.Get(c.fileId);
    // Reached only when Get returned without throwing, which no Refused or Missing case may do.
    FAIL() << "no failure";
  } catch (const platform::RuntimeFailure& e) {
    EXPECT_EQ(e.Number(), c.outcome == Outcome::Refused ? platform::failure::kBadFileName
                                                        : platform::failure::kFileNotFound);
  }
}

// A fresh resolver per case, so no folder has been read before the ID is asked.
TEST_P(MediumPathResolverTest, ResolvesOnlyFilesInsideTheMedium) {
  const platform::MediumPathResolver resolver(dir_ / "medium");
  ExpectOutcome(resolver, GetParam(), dir_);
}

// The folders a resolver has read already give the same answers.
TEST_P(MediumPathResolverTest, AnswersAlikeAfterEveryOtherId) {
  const platform::MediumPathResolver resolver(dir_ / "medium");
  // Reads every folder the table touches, refused and missing IDs included, before the case under
  // test. The results are discarded; only the later answer is checked.
  for (const FileIdCase& other : kFileIds) (void)resolver.Lookup(other.fileId);
  ExpectOutcome(resolver, GetParam(), dir_);
}

// The lambda names each instance after its case, so a failure reads as, for example,
// .../ResolvesOnlyFilesInsideTheMedium/ParentEscape.
INSTANTIATE_TEST_SUITE_P(MediumPathResolver, MediumPathResolverTest, testing::ValuesIn(kFileIds),
                         [](const auto& info) { return std::string(info.param.name); });

// The root is checked when the resolver is built: a root folder that does not exist makes the
// constructor throw kPathNotFound before any ID is asked.
TEST(MediumPathResolver, AMissingRootIsAPathNotFoundFailure) {
  TempFolder dir;
  try {
    platform::MediumPathResolver resolver(dir / "no-disc");
    FAIL() << "no failure";
  } catch (const platform::RuntimeFailure& e) {
    EXPECT_EQ(e.Number(), platform::failure::kPathNotFound);
  }
}

// A resolver sees each folder as it first read it; a new resolver sees the
// medium as it is now.
TEST(MediumPathResolver, ANewResolverSeesFilesAddedAndRemoved) {
  TempFolder dir;
  dir.Write("medium/images/im1", "DICM");
  const platform::MediumPathResolver before(dir / "medium");
  ASSERT_TRUE(before.Lookup("IMAGES\\IM1"));
  EXPECT_FALSE(before.Lookup("IMAGES\\IM2"));

  // The folder changes after before has read images/. Only after, built once the change is made,
  // is expected to see IM2 and to miss im1.
  dir.Write("medium/images/IM2", "DICM");
  std::filesystem::remove(dir / "medium/images/im1");
  const platform::MediumPathResolver after(dir / "medium");
  EXPECT_EQ(after.Lookup("IMAGES\\IM2"), std::filesystem::canonical(dir / "medium/images/IM2"));
  EXPECT_FALSE(after.Lookup("IMAGES\\IM1"));
}

// A folder link that leads out of the medium is refused where it is met:
// the folder it leads to is neither opened nor listed (the kernel's events
// on that folder tell), whatever the ID names behind it.
TEST(MediumPathResolver, AFolderLinkLeadingOutIsNeverLookedInto) {
  TempFolder dir;
  dir.Write("medium/pat1/stu1/im1", "DICM");
  dir.Write("outside/serdir/secret", "secret");
  // A relative link three levels up from medium/pat1/stu1 to outside/serdir, so it leaves the
  // root.
  std::filesystem::create_directory_symlink("../../../outside/serdir", dir / "medium/pat1/stu1/ser1");
  // Non-blocking, so the read at the end returns at once when no event was queued instead of
  // waiting for one.
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // IN_OPEN and IN_ACCESS on the outside folder record any opening or reading of it. Listing its
  // entries needs it opened, so any look behind the link leaves an event.
  ASSERT_GE(inotify_add_watch(watch, (dir / "outside/serdir").c_str(), IN_OPEN | IN_ACCESS), 0);

  const platform::MediumPathResolver resolver(dir / "medium");
  // Three IDs through the link: an existing file, a missing one, and a lower-case spelling with
  // slashes. Each must be refused rather than reported missing, which shows the resolver never
  // checked what lies behind the link.
  for (const char* id : {"PAT1\\STU1\\SER1\\SECRET", "PAT1\\STU1\\SER1\\NONE", "pat1/stu1/ser1/secret"}) {
    try {
      resolver.Get(id);
      ADD_FAILURE() << id << ": no failure";
    } catch (const platform::RuntimeFailure& e) {
      EXPECT_EQ(e.Number(), platform::failure::kBadFileName) << id;
    }
  }
  // The folder holding the link still resolves its own files, so the refusal stays with the link
  // alone.
  EXPECT_TRUE(resolver.Lookup("PAT1\\STU1\\IM1"));
  alignas(inotify_event) char events[4096];
  // With no event queued, the non-blocking read fails at once and returns -1; any positive byte
  // count means events were recorded.
  EXPECT_LE(read(watch, events, sizeof events), 0) << "the outside folder was opened or read";
  close(watch);
}

}  // namespace
