/*
 * Checks the Config accessors against files and registry values in the fixture's folder. The
 * fixture fixes the screen fonts and resets defaults before each test, and Read writes the given
 * text as a configuration file and requires it to load. Parameterised and table cases cover the
 * path rules: which forms of a path are kept, which are placed under a default folder, and which
 * are refused.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Config.h"
#include "FoundationFixture.h"
#include "ScreenFonts.h"
#include "Utils.h"
#include <platform/RegistryStore.h>
#include "modRegistry.h"

namespace viewer {
namespace {

class ConfigAccessorTest : public testing::FoundationFixture {
 protected:
  void SetUp() override {
    FoundationFixture::SetUp();
    // A fixed font list keeps the fallbacks independent of the fonts installed on the machine.
    Config::SetScreenFonts([] { return std::vector<std::string>{"Arial", "Times New Roman"}; });
    Config::SetDefaults();
  }
  void Read(const std::string& text) {
    std::string path = WriteFile("KavrinLite.inf", text);
    // A fatal assertion inside a helper only ends the helper; the calling test goes on.
    ASSERT_EQ(Config::ReadConfigFile(path), 1);
  }
};

struct NodeFileCase {
  const char* name;
  const char* value;
  bool absolute;  // the configured path itself; else arcnema.txt in the user's settings folder
};

// Cases show by name in test listings.
void PrintTo(const NodeFileCase& c, std::ostream* os) { *os << c.name; }

// Only an absolute path is taken as given; a leading backslash, a bare name and a drive letter all
// fall back to the default file.
const NodeFileCase kNodeFiles[] = {
    {"AbsolutePath", "/srv/nodes/list.txt", true},
    {"LeadingBackslash", "\\nodes.txt", false},
    {"BareName", "nodes.txt", false},
    {"DriveLetter", "D:\\Nodes\\list.txt", false},
};

class NodeFileTest : public ConfigAccessorTest, public ::testing::WithParamInterface<NodeFileCase> {};

TEST_P(NodeFileTest, ArcNemaFile) {
  Read(std::string("arcnemafile = ") + GetParam().value + "\r\n");
  const std::string expected = GetParam().absolute ? GetParam().value : folder_ + "user/kavrin/arcnema.txt";
  EXPECT_EQ(Config::ArcNemaFile(), expected);
  // Never in the temporary folder, which a reboot may empty.
  EXPECT_FALSE(Config::ArcNemaFile().starts_with(Utils::GetTempPath()));
}

INSTANTIATE_TEST_SUITE_P(Config, NodeFileTest, ::testing::ValuesIn(kNodeFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigAccessorTest, LangFileIsEmptyUnlessTheFileExists) {
  // A suite folder in the machine store changes the main path where the default language file is
  // looked for.
  platform::RegistryStore::ForRoot(platform::RegistryRoot::LocalMachine)
      .WriteString("Software\\Norvale\\Orvane", "Localisation", folder_ + "suite", platform::KeyCreation::CreateKey);
  // The record still names the default file, but the accessor gives "" while no such file exists.
  EXPECT_EQ(Config::LangFile(), "");
  const std::string main = Config::GetMainPath();
  EXPECT_EQ(Config::Record().Get<std::string>("langfile"), main + "orvane_polish.lang");

  Read("langfile = " + folder_ + "Orvane_English.lang\r\n");
  const std::string onDisk = WriteFile("orvane_english.lang", "x");
  // The configured name differs in letter case from the file written, yet the accessor returns the
  // file as it is on disk.
  EXPECT_EQ(Config::LangFile(), onDisk);  // found regardless of letter case
}

TEST_F(ConfigAccessorTest, BmpImagesPathKeepsTheFirstTemporaryFolder) {
  Config::SetTempDir(folder_ + "first");
  // The path stays under the temporary folder set when it was first asked for, with a trailing
  // slash; later temp-dir changes do not move it.
  EXPECT_EQ(Config::BMPImagesPath(), folder_ + "first/");
  Config::SetTempDir(folder_ + "second");
  EXPECT_EQ(Config::BMPImagesPath(), folder_ + "first/");
}

TEST_F(ConfigAccessorTest, LutAndPaletteFoldersFallBackToTheMainPath) {
  Read("LUTpath = /opt/luts\r\nPALpath =\r\n");
  // A non-empty folder gains a trailing slash; the empty PALpath uses the main path instead.
  EXPECT_EQ(Config::LUTPath(), "/opt/luts/");
  EXPECT_EQ(Config::PALPath(), Config::GetMainPath());
}

TEST_F(ConfigAccessorTest, LogFilePath) {
  Config::SetTempDir(folder_ + "t");
  // The blanks around the name are trimmed, and a bare name goes into the temporary folder.
  Read("logfilename =  viewer.log \r\n");
  EXPECT_EQ(Config::GetLogFilePath(), folder_ + "t/viewer.log");
  Read("logfilename = /var/log/kavrin.log\r\n");
  EXPECT_EQ(Config::GetLogFilePath(), "/var/log/kavrin.log");
  // A drive-letter path keeps only its file name, which is placed in the temporary folder.
  Read("logfilename = C:\\logs\\orvane.log\r\n");
  EXPECT_EQ(Config::GetLogFilePath(), folder_ + "t/orvane.log");
}

TEST_F(ConfigAccessorTest, ImageFontSizeIsWholeHalvesToEven) {
  // Halves round to even: 12.5 gives 12 and 13.5 gives 14.
  Read("imagefontsize = 12.5\r\n");
  EXPECT_EQ(Config::ImageFontSize(), 12);
  Read("imagefontsize = 13.5\r\n");
  EXPECT_EQ(Config::ImageFontSize(), 14);
}

TEST_F(ConfigAccessorTest, MagnifierZoomNotAboveOneBecomesTwo) {
  // The zoom is zero until one is set.
  EXPECT_EQ(Config::MagnifierZoom(), 0.0f);
  for (auto [given, stored] : {std::pair{1.0f, 2.0f}, {0.5f, 2.0f}, {1.5f, 1.5f}}) {
    float value = given;
    // The setter takes its argument by reference and rewrites it, so the caller's variable also
    // shows the stored value.
    Config::SetMagnifierZoom(value);
    EXPECT_EQ(value, stored);
    EXPECT_EQ(Config::MagnifierZoom(), stored);
  }
}

TEST_F(ConfigAccessorTest, CurrentServerStartsEmptyAndHoldsTheChosenName) {
  Config::SetCurrentServer("");
  EXPECT_EQ(Config::CurrentServer(), "");
  Config::SetCurrentServer("PACS 1");
  EXPECT_EQ(Config::CurrentServer(), "PACS 1");
}

TEST_F(ConfigAccessorTest, MainPathPrefersTheSuiteFolder) {
  // Without a suite folder, the main path is the program folder.
  EXPECT_EQ(Config::GetMainPath(), Config::Record().programFolder);
  platform::RegistryStore::ForRoot(platform::RegistryRoot::LocalMachine)
      .WriteString("Software\\Norvale\\Orvane", "Localisation", "/opt/orvane", platform::KeyCreation::CreateKey);
  EXPECT_EQ(Config::GetMainPath(), "/opt/orvane/");
}

struct PathPartCase {
  const char* path;
  const char* folder;
  const char* fileName;
};

// Backslashes become slashes in the folder; a path with no separator has an empty folder, and one
// ending with a separator has an empty file name.
const PathPartCase kPathParts[] = {
    {"C:\\A\\b.dcm", "C:/A/", "b.dcm"},
    {"b.dcm", "", "b.dcm"},
    {"/media/cd/DICOMDIR", "/media/cd/", "DICOMDIR"},
    {"/media/cd/", "/media/cd/", ""},
    {"IMAGES\\IM1", "IMAGES/", "IM1"},
};

TEST(ConfigPathParts, FolderAndFileName) {
  for (const PathPartCase& c : kPathParts) {
    EXPECT_EQ(Config::GetFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(Config::GetFileName(c.path), c.fileName) << c.path;
  }
}

TEST_F(ConfigAccessorTest, MakeDirsCreatesEveryMissingFolderOnce) {
  const std::string path = folder_ + "A\\B";
  // The call gives 1 when something was made and 0 when the folder already exists.
  EXPECT_EQ(Config::MakeDirs(path), 1);
  EXPECT_TRUE(std::filesystem::is_directory(folder_ + "A/B"));
  EXPECT_EQ(Config::MakeDirs(path), 0);
  WriteFile("file", "x");
  // A file in the way counts as nothing made.
  EXPECT_EQ(Config::MakeDirs(folder_ + "file"), 0);
  // Relative, drive-letter and network paths are refused without touching the disc.
  for (const char* refused : {"relative/dir", "C:\\A\\B", "\\\\server\\share\\x"}) EXPECT_EQ(Config::MakeDirs(refused), 0);
  EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST_F(ConfigAccessorTest, MakeDirsStopsWhereAFolderCannotBeMade) {
  WriteFile("blocker", "x");
  // A file standing where a folder is needed stops the chain and gives 0.
  EXPECT_EQ(Config::MakeDirs(folder_ + "blocker/sub/deeper"), 0);
  // Under a new parent the same name is just another folder, so both folders are made.
  EXPECT_EQ(Config::MakeDirs(folder_ + "new/blocker"), 1);
}

TEST(ConfigFonts, CheckFontNameFallsBackInOrder) {
  struct FontCase {
    std::vector<std::string> screen;
    const char* asked;
    const char* result;
  };
  // The asked name matches ignoring case and comes back as asked; otherwise the first serif
  // fallback present wins, and "" results when none is.
  const FontCase cases[] = {
      {{"Arial", "Times New Roman"}, "arial", "arial"},
      {{"Arial", "Times New Roman"}, "Nope", "Times New Roman"},
      {{"Arial", "MS Serif"}, "Nope", "MS Serif"},
      {{"Arial"}, "Nope", ""},
  };
  for (const FontCase& c : cases) {
    Config::SetScreenFonts([&] { return c.screen; });
    EXPECT_EQ(Config::CheckFontName(c.asked), c.result) << c.asked;
  }
}

TEST(ConfigFonts, TheSystemOffersTheMetricCompatibleSerif) {
  // The query is cleared first and the real font query installed after, so the check sees the
  // system's own families.
  Config::SetScreenFonts(nullptr);
  Config::SetScreenFonts(&ScreenFonts::Families);
  // fonts-liberation2 is part of the set-up: Liberation Serif stands in.
  EXPECT_EQ(Config::CheckFontName("Times New Roman"), "Times New Roman");
}

}  // namespace
}  // namespace viewer
