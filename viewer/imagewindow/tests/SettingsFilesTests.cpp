// The machine and user registry files belong to the administrator and the
// user as much as to the viewer: a whole session (start on the sample disc,
// the image window opened, a setting changed, both windows closed) changes
// nothing in them but the line of the setting it changed.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Paths.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>

#include "AppInfo.h"
#include "DICOM.h"
#include "EnvironmentScope.h"
#include "ImageWindowHandOver.h"
#include "SampleCt.h"
#include "frmImageNew.h"
#include "frmKavrinLite.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// A rewrite gives the file a new inode even when bytes and clock tick stay.
struct FileState {
  ino_t inode = 0;
  std::string bytes;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::ifstream in(path, std::ios::binary);
  return {st.st_ino, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// True when every line of `before` is in `after`, in the same order.
bool KeepsEveryLine(const std::string& before, const std::string& after) {
  const auto kept = Lines(before);
  const auto now = Lines(after);
  auto at = now.begin();
  for (const std::string& line : kept) {
    at = std::find(at, now.end(), line);
    if (at == now.end()) return false;
    ++at;
  }
  return true;
}

class SettingsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Application::Ensure();
    fs::copy_file(std::string(KAVRIN_BIN_DIR) + "/orvane_polish.lang", env.Program() + "orvane_polish.lang");
    fs::copy_file(std::string(KAVRIN_BIN_DIR) + "/DICOMTags.txt", env.Program() + "DICOMTags.txt");
    fs::create_directories(userFile.parent_path());
    std::ofstream(machineFile, std::ios::binary) << machineText;
    std::ofstream(userFile, std::ios::binary) << userText;
  }

  // Start on the sample disc, open its first series, optionally switch the
  // reference picture off, close the image window and the main window.
  void Session(bool switchReference) {
    ImageWindowHandOver image(ImageWindowSettings(AppInfo::ExeName(), env.Program(), env.Temp()));
    frmKavrinLite main({&image, nullptr, nullptr}, [] {}, env.Program());
    main.SetCommandLine(testing::SampleCt::Disc() + "DICOMDIR");
    main.Load();
    ASSERT_FALSE(main.Ended());
    main.plcDispImages_Click();
    ASSERT_TRUE(image.Visible());
    if (switchReference) platform::Simulate::ChooseMenu(image.Window().mnuRefImage);
    image.Window().plcOK_Click();
    main.plcOK_Click();
    DICOM::SelectedPatients().Clear();
    for (const auto& question : responder.Asked()) ADD_FAILURE() << "asked: " << question.Prompt;
  }

  testing::EnvironmentScope env;
  // Nothing is asked: a question would fail the session instead of waiting.
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
  const fs::path machineFile = env.root / "machine" / "registry.txt";
  const fs::path userFile = env.root / "config" / "kavrin" / "registry.txt";
  const std::string machineText =
      "; Orvane suite values, set up by the installer\n"
      "[Software\\Norvale\\Orvane]\n"
      "\"Localisation\"=\"" + env.Program() + "\"\n"
      "\"MDPWD\"=md-secret-unquoted\n"
      "\n"
      "; the site's own key, unknown to the viewer\n"
      "[Site\\Notes]\n"
      "\"Owner\"=\"radiology, room 4\n"
      "stray words\n";
  const std::string userText =
      "; my settings\r\n"
      "\r\n"
      "[Software\\Norvale\\" + AppInfo::ExeName() + "\\View]\r\n"
      "\"ShowHelp\"=\"1\"\r\n"
      "[Software\\Norvale\\" + AppInfo::ExeName() + "\\RefImage]\r\n"
      "\"View\"=\"True\"\r\n"
      "[Software\\Norvale\\SomeOtherProgram]\r\n"
      "\"Colour\"=blue\r\n"
      "\"Name\"=\"no closing quote\r\n";
};

TEST_F(SettingsFilesTest, ASessionChangesOnlyTheLineOfTheSettingItChanged) {
  Session(false);
  // The first start creates the user settings it misses, and nothing else.
  EXPECT_EQ(StateOf(machineFile).bytes, machineText);
  const FileState userAfterFirst = StateOf(userFile);
  EXPECT_TRUE(KeepsEveryLine(userText, userAfterFirst.bytes)) << userAfterFirst.bytes;

  const FileState machine = StateOf(machineFile);
  Session(false);
  EXPECT_EQ(StateOf(machineFile), machine) << "a start with nothing changed wrote the machine file";
  EXPECT_EQ(StateOf(userFile), userAfterFirst) << "a start with nothing changed wrote the user file";

  Session(true);
  const std::string shown = "RefImage]\r\n\"View\"=\"True\"";
  std::string expected = userAfterFirst.bytes;
  ASSERT_NE(expected.find(shown), std::string::npos);
  expected.replace(expected.find(shown), shown.size(), "RefImage]\r\n\"View\"=\"False\"");
  EXPECT_EQ(StateOf(userFile).bytes, expected);
  EXPECT_EQ(StateOf(machineFile), machine);
}

// The display choices (sort order, reference picture, ...) are the user's
// own: they go into his settings folder, never beside the program, so the
// next user of the machine starts from the administrator's defaults.
class DisplayChoicesTest : public SettingsFilesTest {
 protected:
  struct Seen {
    bool sortReverse = false;
    bool reference = false;
  };

  // One session of the user whose settings live under `config`: what the
  // image window shows when it opens, then optionally the sort order
  // reversed and the reference picture switched off through the menus.
  Seen SessionOf(const fs::path& config, bool change) {
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (!fs::exists(config / "kavrin")) {
      // The user has seen the hint on opening images.
      fs::create_directories(config / "kavrin");
      std::ofstream(config / "kavrin" / "registry.txt", std::ios::binary)
          << "[Software\\Norvale\\" << AppInfo::ExeName() << "\\View]\r\n\"ShowHelp\"=\"1\"\r\n";
    }
    ImageWindowHandOver image(ImageWindowSettings(AppInfo::ExeName(), env.Program()));
    frmKavrinLite main({&image, nullptr, nullptr}, [] {}, env.Program());
    main.SetCommandLine(testing::SampleCt::Disc() + "DICOMDIR");
    main.Load();
    main.plcDispImages_Click();
    Seen seen{image.Window().State().bSortReverse, image.Window().mnuRefImage.Checked()};
    EXPECT_EQ(image.Window().ckSetSort.Checked(), seen.sortReverse);
    if (change) {
      platform::Simulate::ChooseMenu(image.Window().mnuSortInBackOrder);
      platform::Simulate::ChooseMenu(image.Window().mnuRefImage);
    }
    image.Window().plcOK_Click();
    main.plcOK_Click();
    DICOM::SelectedPatients().Clear();
    return seen;
  }

  const fs::path first = env.root / "first-user";
  const fs::path second = env.root / "second-user";
};

TEST_F(DisplayChoicesTest, AFreshUserAfterAnotherUsersRunSeesTheDefaults) {
  const Seen before = SessionOf(first, true);
  EXPECT_FALSE(before.sortReverse);
  EXPECT_TRUE(before.reference);

  const Seen fresh = SessionOf(second, false);
  EXPECT_FALSE(fresh.sortReverse) << "the first user's sort order reached the second";
  EXPECT_TRUE(fresh.reference) << "the first user's reference choice reached the second";

  const Seen again = SessionOf(first, false);
  EXPECT_TRUE(again.sortReverse) << "the user's own choice is kept";
  EXPECT_FALSE(again.reference);
  EXPECT_FALSE(platform::LookupFileIgnoringCase(env.Program(), "Orvane.inf")) << "written beside the program";
  EXPECT_TRUE(platform::LookupFileIgnoringCase(first / "kavrin", "Orvane.inf"));
  EXPECT_FALSE(platform::LookupFileIgnoringCase(second / "kavrin", "Orvane.inf")) << "nothing changed, nothing kept";
  EXPECT_TRUE(responder.Errors().empty()) << responder.Errors().front();
}

TEST_F(DisplayChoicesTest, TheProgramFoldersFileGivesTheDefaultsAndIsNeverWritten) {
  const std::string installed = "[Display]\nSortReverse=yes\nShowReference=no\n";
  std::ofstream(env.Program() + "orvane.inf") << installed;
  fs::permissions(env.Program(), fs::perms::owner_write, fs::perm_options::remove);
  const Seen fresh = SessionOf(first, true);
  EXPECT_TRUE(fresh.sortReverse);
  EXPECT_FALSE(fresh.reference);
  const Seen changed = SessionOf(first, false);
  EXPECT_FALSE(changed.sortReverse) << "a read-only program folder lost the user's choice";
  EXPECT_TRUE(changed.reference);
  EXPECT_TRUE(SessionOf(second, false).sortReverse) << "another user keeps the administrator's default";
  fs::permissions(env.Program(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(StateOf(env.Program() + "orvane.inf").bytes, installed);
}

}  // namespace
}  // namespace viewer
