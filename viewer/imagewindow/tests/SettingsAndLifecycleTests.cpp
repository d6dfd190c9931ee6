/*
 * Tests how ImageWindowSettings layers display settings from an administrator file in the program
 * folder under a user file, parses colours, and reads and writes the stored window size, then how
 * WindowLifecycle sets starting values on Load and clears its own temporary files and state on
 * Close. Each fixture takes its folders from an EnvironmentScope, so every file a test writes
 * stays inside that scope.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "EnvironmentScope.h"
#include "ImageWindowSettings.h"
#include "Utils.h"
#include "ViewerState.h"
#include "WindowLifecycle.h"
#include "clsINI.h"
#include "modRegistry.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::EnvironmentScope;

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Reads one Display key from the named file alone, outside the settings' layering, so a test can
// see what that single file holds.
std::string IniValue(const std::string& file, const std::string& key) {
  return clsINI().GetFromIni("Display", key, file, "", "<missing>", false);
}

class SettingsTest : public ::testing::Test {
 protected:
  EnvironmentScope env;
  // With the third folder given, the user's file lives in env.Temp() instead of the settings
  // folder, which the tests below rely on when they count or write files there.
  ImageWindowSettings settings{"KavrinLite", env.Program(), env.Temp()};
  ViewerState state;
};

// With no files, the built-in values apply (font colour 65535, graphic colour 255), and reading
// must create nothing in either folder.
TEST_F(SettingsTest, WithoutFilesTheBuiltInDefaultsApplyAndNothingIsWritten) {
  settings.ReadDisplaySettings(state);
  EXPECT_EQ(state.lFontColor, 65535);
  EXPECT_EQ(state.lGraphicColor, 255);
  EXPECT_EQ(state.lActiveGColor, 65535);
  EXPECT_TRUE(state.bRefInCorner);
  EXPECT_TRUE(state.bShowReference);
  EXPECT_FALSE(state.bSortReverse);
  EXPECT_TRUE(fs::is_empty(env.Program()));
  EXPECT_TRUE(fs::is_empty(env.Temp()));
}

// The administrator file is named in lower case and the user file in upper case; each key is taken
// from the user file when it has it, and from the administrator file otherwise.
TEST_F(SettingsTest, TheUsersValueStandsOverTheAdministratorsKeyByKey) {
  WriteFile(fs::path(env.Program()) / "orvane.INF",
            "[display]\nFontColor=0xFF00\nGraphicColor=red\nSortReverse=YES\nRefInCorner=no\n");
  WriteFile(fs::path(env.Temp()) / "ORVANE.inf", "[Display]\nSortReverse=no\nShowReference=no\n");
  settings.ReadDisplaySettings(state);
  EXPECT_EQ(state.lFontColor, 0xFF00) << "the administrator's value, the file found whatever its letter case";
  EXPECT_EQ(state.lGraphicColor, 255) << "a value without 0x leaves the built-in colour";
  EXPECT_FALSE(state.bSortReverse) << "the user's own value";
  EXPECT_FALSE(state.bRefInCorner);
  EXPECT_FALSE(state.bShowReference);

  const UserIniFile ini = settings.DisplayIni();
  EXPECT_TRUE(ini.Save("Display", "RefInCorner", "yes"));
  EXPECT_EQ(ini.Get("Display", "RefInCorner", ""), "yes");
  EXPECT_EQ(IniValue(env.Program() + "orvane.INF", "RefInCorner"), "no") << "the installed file changed";
  EXPECT_FALSE(fs::exists(fs::path(env.Program()) / "Orvane.inf")) << "a second file was made";
  // One entry in Temp: the user file written above, with Save adding its key there.
  EXPECT_EQ(std::distance(fs::directory_iterator(env.Temp()), {}), 1) << "a second user file was made";
}

TEST_F(SettingsTest, TheUsersFileGoesIntoHisSettingsFolder) {
  ImageWindowSettings own{"KavrinLite", env.Program()};
  EXPECT_EQ(own.DisplayIni().UserFile(), (env.root / "config" / "kavrin" / "Orvane.inf").string());
  EXPECT_EQ(own.ViewerIni().UserFile(), (env.root / "config" / "kavrin" / "KavrinLite.inf").string());
  EXPECT_EQ(own.DisplayIni().DefaultsFile(), env.Program() + "Orvane.inf");
  // A fresh user has no settings folder yet: the first change makes it.
  EXPECT_TRUE(own.DisplayIni().Save("Display", "SortReverse", "yes"));
  own.ReadDisplaySettings(state);
  EXPECT_TRUE(state.bSortReverse);
}

struct ColourCase {
  const char* text;
  bool read;
  int32_t colour;
};
// A colour is read only as 0x or 0X followed by hex digits and nothing else: "0x12 " fails on its
// trailing space, "0x" on having no digits. On failure the output keeps its value, which the -7
// below checks.
const ColourCase kColours[] = {{"0xffff", true, 65535}, {"0XFF", true, 255},  {"0x00ff00", true, 0xFF00},
                               {"ff", false, 0},        {"0x", false, 0},     {"0xzz", false, 0},
                               {"0x12 ", false, 0},     {"", false, 0}};

TEST(ColourTest, OnlyHexadecimalValuesAreRead) {
  for (const auto& c : kColours) {
    int32_t colour = -7;
    EXPECT_EQ(ImageWindowSettings::ParseColour(c.text, colour), c.read) << c.text;
    EXPECT_EQ(colour, c.read ? c.colour : -7) << c.text;
  }
}

struct SizeCase {
  const char* name;
  const char* stored;
  int32_t top, left, height, width;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
// Stored text is "top;left;height;width;". Height and width are raised to floors of 7050 and 9520
// (5000 and 6000 rise to them). Reading stops at the first part that does not parse, so "abc"
// leaves left, height and width at their presets, and an empty or short list changes only the
// parts it has.
const SizeCase kSizes[] = {
    {"RaisedToMinimum", "100;200;5000;6000;", 100, 200, 7050, 9520},
    {"LargeEnough", "10;20;8000;12000;", 10, 20, 8000, 12000},
    {"Empty", "", 1, 2, 3, 4},
    {"StopsAtBadPart", "100;abc;5000;6000;", 100, 2, 3, 4},
    {"ShortList", "100;200", 100, 200, 3, 4},
};

class WindowSizeTest : public SettingsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WindowSizeTest, StoredSizeIsReadPartByPart) {
  const SizeCase& c = GetParam();
  modRegistry::CreateRegKey("HKEY_CURRENT_USER\\Software\\Norvale\\KavrinLite\\Size", false);
  Utils::SaveUserSetting("View", "Size", c.stored, "KavrinLite");
  // Presets 1 to 4 show which parts LoadWindowSize left untouched.
  state.lSavedTop = 1;
  state.lSavedLeft = 2;
  state.lSavedHeight = 3;
  state.lSavedWidth = 4;
  settings.LoadWindowSize(state);
  EXPECT_EQ(state.lSavedTop, c.top);
  EXPECT_EQ(state.lSavedLeft, c.left);
  EXPECT_EQ(state.lSavedHeight, c.height);
  EXPECT_EQ(state.lSavedWidth, c.width);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizeTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// Each part is followed by ";", the last one included, in the order top, left, height, width.
TEST_F(SettingsTest, WindowSizeIsStoredTopLeftHeightWidth) {
  settings.SaveWindowSize(300, 400, 7200, 9600);
  EXPECT_EQ(Utils::GetUserSetting("View", "Size", "KavrinLite", ""), "300;400;7200;9600;");
}

// --- start-up and close --------------------------------------------------------------

class LifecycleTest : public SettingsTest {
 protected:
  fs::path Temp(const std::string& name) const { return fs::path(env.Temp()) / name; }
  // Named as the running program, so that its temporary files carry this
  // process's number.
  ImageWindowSettings running{ImageWindowSettings::ProgramFileName(), env.Program(), env.Temp()};
  // Declared after state and running, so both exist before the lifecycle that holds them is built.
  WindowLifecycle lifecycle{state, running};
};

// Load sets the temp prefix to the temp folder plus "frmImageNew", resets the current image to 1
// and the last series to -1, and gives each info table two entries.
TEST_F(LifecycleTest, LoadGivesTheStartingValues) {
  state.lCurrImage = 7;
  state.lLastSeries = 3;
  lifecycle.Load(env.Temp());
  EXPECT_EQ(state.sTempPrefix, env.Temp() + "frmImageNew");
  EXPECT_EQ(state.lCurrImage, 1);
  EXPECT_EQ(state.lLastSeries, -1);
  for (const auto& table : state.InfoTables) EXPECT_EQ(table.size(), 2u);
  EXPECT_TRUE(state.bDecimalPoint);
}

// Close deletes the ".bmp" and ".dcm" files under the prefix, the ".bmp" files under both
// reference names, the masked files, the last file, the created folders with their contents, and
// "scratch." plus this process's number. Names outside these rules must survive. masked2.dcm is
// listed but never written, so a missing file must not stop the rest.
TEST_F(LifecycleTest, CloseDeletesOnlyTheWindowsOwnFiles) {
  lifecycle.Load(env.Temp());
  const std::string pid = std::to_string(::getpid());
  const std::string own[] = {"frmImageNew.bmp", "frmImageNew.dcm", "ref1.bmp", "reflarge1.bmp", "masked1.dcm",
                             "opis.htm", "scratch." + pid};
  const std::string others[] = {"other.bmp", "ref1.dcm", "scratch." + std::to_string(::getpid() + 1),
                                "frmImageNew.txt"};
  for (const auto& name : own) WriteFile(Temp(name), "x");
  for (const auto& name : others) WriteFile(Temp(name), "x");
  fs::create_directories(Temp("export/series1"));
  WriteFile(Temp("export/series1/im1.dcm"), "x");
  state.sRefTempName = Temp("ref1").string();
  state.sRefLargeTempName = Temp("reflarge1").string();
  state.MaskedFiles = {Temp("masked1.dcm").string(), Temp("masked2.dcm").string()};
  state.sLastFile = Temp("opis.htm").string();
  state.CreatedFolders = {Temp("export").string()};
  // Armed deferred commands must be dropped and disarmed by Close.
  state.Deferred.SetText("PICREFRESH|PUTINFO");
  state.Deferred.Arm(50);
  auto loaded = state.SharedPaneDCM(0);

  lifecycle.Close();
  for (const auto& name : own) EXPECT_FALSE(fs::exists(Temp(name))) << name;
  for (const auto& name : others) EXPECT_TRUE(fs::exists(Temp(name))) << name;
  EXPECT_FALSE(fs::exists(Temp("export")));
  EXPECT_TRUE(state.Deferred.Empty());
  EXPECT_FALSE(state.Deferred.Enabled());
  EXPECT_NE(state.SharedPaneDCM(0), loaded) << "the pane's image object was not released";
  EXPECT_EQ(state.CinePictures.size(), 1u);

  lifecycle.Close();  // nothing left to delete: nothing fails
}

}  // namespace
}  // namespace viewer
