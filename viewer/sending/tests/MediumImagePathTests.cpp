// The file of an image record as every window takes it: only what the
// confined medium lookup finds under the disc folder, or the path found or
// made for the record; never a name of the disc as it stands.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <testing/ScratchDir.h>

#include "MediumImagePath.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

struct PathCase {
  const char* name;
  std::string objectFile;  // "{outside}" stands for the outside file's folder
  std::string expected;    // relative to the disc, "" for no file
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

const PathCase kPaths[] = {
    {"OnTheDiscInOtherCase", "IMAGES\\IM1", "images/im1"},
    {"ForwardSlashes", "images/im1", "images/im1"},
    {"NotOnTheDisc", "images/im9", ""},
    {"AbsoluteOutside", "{outside}/out1", ""},
    {"ShareOutside", "/{outside}/out1", ""},
    {"WindowsShare", "\\\\srv\\share\\out1", ""},
    {"DriveLetter", "C:\\OUT\\IM1", ""},
    {"ParentEscape", "..\\outside\\out1", ""},
    {"LinkToAFileOutside", "images\\link", ""},
    {"LinkOutsideNamedInOtherCase", "IMAGES\\LINK", ""},
    {"LinkToAFolderOutside", "outdir\\out1", ""},
    {"LinkToAFolderOutsideNamedInOtherCase", "OUTDIR\\OUT1", ""},
    {"LinkToPasswd", "images\\passwd", ""},
    {"Empty", "", ""},
};

class MediumImagePathTest : public ::testing::TestWithParam<PathCase> {
 protected:
  void SetUp() override {
    fs::create_directories(disc_ / "images");
    fs::create_directories(disc_ / "C:" / "OUT");
    fs::create_directories(outside_);
    for (const fs::path& file : {disc_ / "images" / "im1", disc_ / "C:" / "OUT" / "IM1", outside_ / "out1"})
      std::ofstream(file) << "DICM";
    fs::create_symlink(outside_ / "out1", disc_ / "images" / "link");
    fs::create_directory_symlink(outside_, disc_ / "outdir");
    fs::create_symlink("/etc/passwd", disc_ / "images" / "passwd");
    // Started from the disc's root, a drive-letter name would be a folder there.
    working_ = fs::current_path();
    fs::current_path(disc_);
  }
  void TearDown() override { fs::current_path(working_); }

  testing_fixtures::ScratchDir scratch_{"medium-path"};
  fs::path disc_ = scratch_ / "disc";
  fs::path outside_ = scratch_ / "outside";
  fs::path working_;
};

TEST_P(MediumImagePathTest, OnlyTheConfinedLookupGivesAFile) {
  std::string id = GetParam().objectFile;
  if (const auto at = id.find("{outside}"); at != std::string::npos) id.replace(at, 9, outside_.string());
  const std::string expected =
      GetParam().expected.empty() ? "" : fs::canonical(disc_ / GetParam().expected).string();
  EXPECT_EQ(MediumImagePath("", id, disc_.string() + "/"), expected);
}

INSTANTIATE_TEST_SUITE_P(Sending, MediumImagePathTest, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MediumImagePath, APathFoundOrMadeForTheRecordIsTakenAsItStands) {
  EXPECT_EQ(MediumImagePath("/home/u/nowa/IM1.dcm", "/home/u/nowa/IM1.dcm", "/media/cdrom/"), "/home/u/nowa/IM1.dcm");
  EXPECT_EQ(MediumImagePath("", "/home/u/nowa/IM1.dcm", "/media/cdrom/", false), "/home/u/nowa/IM1.dcm");
  EXPECT_EQ(MediumImagePath("", "/home/u/nowa/IM1.dcm", "/media/cdrom/", true), "") << "a medium's name is never taken";
  EXPECT_EQ(MediumImagePath("", "C:\\nowa\\IM1.dcm", "/media/cdrom/", false), "");
}

}  // namespace
}  // namespace viewer
