/*
 * Reads configuration files through ConfigFileReader into a record holding defaults, then compares
 * chosen fields. The cases cover line parsing, comments, encodings, bad numbers and share
 * validation. Each parameter case first writes its bytes to a file; the other tests check missing
 * files, the empty-path lookup in the program folder, and Config::Init.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "Config.h"
#include "ConfigFileReader.h"
#include "ConfigKeys.h"
#include "FoundationFixture.h"

namespace viewer {

// Declared so that gtest prints mismatched ConfigValues through the definition beside the key
// tests.
void PrintTo(const ConfigValue& value, std::ostream* os);

namespace {

struct FileCase {
  const char* name;
  std::string content;  // the file's bytes
  std::vector<std::pair<const char*, ConfigValue>> fields;
};

// Cases show by name in test listings.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// Makes each expected text a std::string, so the variant holds the text alternative.
std::string S(const char* text) { return text; }

const FileCase kFiles[] = {
    {"SettingBetweenBlanks", "   TempDir = /data/Work   \r\n", {{"tempdir", S("/data/Work/")}}},
    {"CommentAfterValue", "jpgquality = 90 # better\r\n", {{"jpgquality", int16_t(90)}}},
    {"HashLineSkipped", "  # jpgquality = 90\r\n", {{"jpgquality", int16_t(75)}}},
    {"SlashStarOpensNoBlock", "/* jpgquality = 90\r\nAVI_FPS = 9\r\n */\r\n",
     {{"jpgquality", int16_t(75)}, {"avi_fps", int16_t(9)}}},
    {"HashCutsValue", "localaetitle = AE#1\r\n", {{"localaetitle", S("AE")}}},
    {"FirstEqualDivides", "localaetitle = A=B\r\n", {{"localaetitle", S("A=B")}}},
    {"ValueKeepsCase", "LOCALAETITLE = MixedCase\r\n", {{"localaetitle", S("MixedCase")}}},
    {"SectionHeadingSkipped", "[Display]\r\njpgquality=80\r\n", {{"jpgquality", int16_t(80)}}},
    {"TabBeforeKeyMatchesNothing", "\tjpgquality=90\r\n", {{"jpgquality", int16_t(75)}}},
    {"TabInsideValueKept", "localaetitle = A\tB\r\n", {{"localaetitle", S("A\tB")}}},
    {"LastLineWins", "printcopies = 2\r\nfoo\r\nPrintCopies = 3\r\n", {{"printcopies", int16_t(3)}}},
    {"LineEndsOfEveryKind", "jpgquality=80\r\nAVI_FPS=9\nDCMPrintMatrix=600\rBMPAVIMatrix=1000",
     {{"jpgquality", int16_t(80)}, {"avi_fps", int16_t(9)}, {"dcmprintmatrix", int32_t(600)},
      {"bmpavimatrix", int32_t(1000)}}},
    {"OversizeNumberKeepsEarlierLine", "jpgquality=80\r\njpgquality=123456789012\r\n", {{"jpgquality", int16_t(80)}}},
    {"HugeExponentKeeps", "PrintCopies=4\r\nPrintCopies=1e999\r\n", {{"printcopies", int16_t(4)}}},
    {"Value255Characters", "localaetitle=" + std::string(255, 'A') + "\r\n", {{"localaetitle", std::string(255, 'A')}}},
    {"EqualsOnlyLine", "=\r\n = 5\r\n", {{"jpgquality", int16_t(75)}}},
    {"Cp1250Text", "servername = \xb3\xf3" "d\x9f\r\n", {{"servername", S("ŁÓDŹ")}}},
    {"Utf8WithMark", "\xEF\xBB\xBFjpgquality=80\r\nservername=żółw\r\n",
     {{"jpgquality", int16_t(80)}, {"servername", S("ŻÓŁW")}}},
    {"EmptyFile", "", {{"jpgquality", int16_t(75)}, {"localaetitle", S("ORVANE1")}}},
    {"BinaryNoise", std::string("\0\xff=\x01\n=\0=\r", 9), {{"jpgquality", int16_t(75)}}},
};

class ConfigFileTest : public testing::FoundationFixture, public ::testing::WithParamInterface<FileCase> {
 protected:
  void SetUp() override {
    FoundationFixture::SetUp();
    Config::SetScreenFonts([] { return std::vector<std::string>{"Times New Roman"}; });
    record_.programFolder = folder_ + "prog/";
    ConfigKeys::SetDefaults(record_, folder_ + "tmp/");
  }
  ConfigRecord record_;
};

TEST_P(ConfigFileTest, RecordAfterReading) {
  const FileCase& c = GetParam();
  std::string path = WriteFile("KavrinLite.inf", c.content);
  EXPECT_EQ(ConfigFileReader::ReadFile(record_, path), 1);
  // at() throws for a field the record lacks, which fails the case instead of inserting a default.
  for (const auto& [field, expected] : c.fields) EXPECT_EQ(record_.fields.at(field), expected) << field;
}

// Case names become test names, so each must be a unique identifier.
INSTANTIATE_TEST_SUITE_P(Files, ConfigFileTest, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

class ConfigFileReadTest : public ConfigFileTest {};

TEST_F(ConfigFileReadTest, IncompleteSharesAreEmptied) {
  std::string path = WriteFile("a.inf",
                               "netcdaname=CDA\r\nnetcdauser=u\r\n"
                               "netdrivename1=N1\r\nnetdrivepath1=/mnt/n1\r\n"
                               "netdrivename2=N2\r\nnetdriveuser2=u2\r\n");
  ASSERT_EQ(ConfigFileReader::ReadFile(record_, path), 1);
  // A share needs a name and a path: the CDA share and drive 2 lack a path and are emptied, while
  // drive 1, lacking only a user, is kept.
  EXPECT_EQ(record_.cdaShare, ConfigShare{});
  EXPECT_EQ(record_.netDrives[0], (ConfigShare{"N1", "/mnt/n1", ""}));
  EXPECT_EQ(record_.netDrives[1], ConfigShare{});
}

TEST_F(ConfigFileReadTest, MissingOrUnreadableFileKeepsDefaultsAndWritesNothing) {
  const ConfigRecord defaults = record_;
  std::filesystem::create_directories(folder_ + "afolder");
  // A missing file, a folder and a drive-letter path all fail with -1 and leave every field as it
  // was.
  for (std::string path : {folder_ + "missing.inf", folder_ + "afolder", std::string("C:\\KavrinLite.inf")}) {
    EXPECT_EQ(ConfigFileReader::ReadFile(record_, path), -1) << path;
    EXPECT_EQ(record_.fields, defaults.fields);
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ + "missing.inf"));
  // The last path asked for is remembered even when it could not be read.
  EXPECT_EQ(record_.lastPath, "C:\\KavrinLite.inf");
}

TEST_F(ConfigFileReadTest, EmptyPathReadsTheNamedFileInTheProgramFolderRegardlessOfCase) {
  WriteFile("prog/orvane.inf", "jpgquality=60\r\n");
  std::string path;
  ASSERT_EQ(ConfigFileReader::ReadFile(record_, path), 1);
  // The path is filled in with the capitalised configuration name, although the file on disk is
  // spelt in lower case.
  EXPECT_EQ(path, folder_ + "prog/Orvane.inf");
  EXPECT_EQ(record_.configFileName, "Orvane.inf");
  EXPECT_EQ(record_.Get<int16_t>("jpgquality"), 60);
}

TEST_F(ConfigFileReadTest, EmptyPathWithoutFileIsMissing) {
  std::string path;
  EXPECT_EQ(ConfigFileReader::ReadFile(record_, path), -1);
  EXPECT_EQ(path, "");
}

TEST_F(ConfigFileReadTest, InitReadsFileAndAppliesOverrideAndFlag) {
  const std::string path = WriteFile("KavrinLite.inf", "tempdir=/elsewhere\r\njpgquality=55\r\n");
  // A plain read gives 1; an override folder with flag 1 gives 100 and replaces the file's
  // temporary folder.
  EXPECT_EQ(Config::Init("", 0, path), 1);
  EXPECT_EQ(Config::TempDir(), "/elsewhere/");
  EXPECT_EQ(Config::JPGQuality(), 55);
  EXPECT_EQ(Config::Init(folder_ + "override", 1, path), 100);
  EXPECT_EQ(Config::TempDir(), folder_ + "override/");
  EXPECT_EQ(Config::Init("", 0, folder_ + "none.inf"), -1);
  // After a failed read the default shows, not the earlier file's 55.
  EXPECT_EQ(Config::JPGQuality(), 75);
}

}  // namespace
}  // namespace viewer
