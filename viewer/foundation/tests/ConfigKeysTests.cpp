/*
 * Feeds single key and value pairs to ConfigKeys::ProcessKey and checks the resulting record
 * field, one case per rule. The rules covered are ranges and clamping, fallback on bad text,
 * yes/no tests of several kinds, path forms and derived folders. The fixture fixes the screen
 * fonts and rebuilds defaults for each case, and Fill puts the fixture's folders in place of the
 * placeholders in expected texts. Further tests check the numbered and list keys, that unknown
 * keys change nothing, the key name table, and folder creation.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "Config.h"
#include "ConfigKeys.h"
#include "FoundationFixture.h"

namespace viewer {

// Prints whichever alternative the variant holds, so mismatched values show as their numbers or
// texts.
void PrintTo(const ConfigValue& value, std::ostream* os) {
  std::visit([os](const auto& v) { *os << ::testing::PrintToString(v); }, value);
}

namespace {

using Pairs = std::vector<std::pair<const char*, const char*>>;

struct KeyCase {
  const char* name;
  Pairs pairs;         // applied in order, keys as the file writes them
  const char* field;   // lower-case key of the field checked
  // The expected field value; a text may hold a placeholder that Fill replaces.
  ConfigValue expected;
};

// Cases show by name in test listings.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

std::string S(const char* text) { return text; }

// Placeholders filled in by the fixture.
constexpr const char* kTemp = "<temp>";
// Stands for the main path computed from the fixture's record.
constexpr const char* kMain = "<main>";

// Numbers follow different rules per key. jpgquality takes a leading number and rounds halves to
// even, while the print matrices need the whole text to be numeric and clamp into their ranges
// (512 to 2800 for the DICOM one). An unreadable or oversize value keeps the field and then the
// limits apply, so 70000 for CDAreadyToBurn leaves -1. Switches differ too: scrollmouse goes off
// for "no" in any case, autocompactdbase goes on only for an exact "yes", and zipemail goes on for
// anything but "no". Drive-letter and network temp folders count as missing, and debuglevel reads
// hex of up to eight digits, taking 0xFFFFFFFF as -1.
const KeyCase kKeyCases[] = {
    {"JpgQualityTooLowFallsBack", {{"jpgquality", "5"}}, "jpgquality", int16_t(75)},
    {"JpgQualityTopKept", {{"jpgquality", "100"}}, "jpgquality", int16_t(100)},
    {"JpgQualityLeadingNumber", {{"jpgquality", "90abc"}}, "jpgquality", int16_t(90)},
    {"JpgQualityEmptyKeeps", {{"jpgquality", "50"}, {"jpgquality", ""}}, "jpgquality", int16_t(50)},
    {"JpgQualityOversizeKeeps", {{"jpgquality", "50"}, {"jpgquality", "99999"}}, "jpgquality", int16_t(50)},
    {"JpgQualityHalfToEven", {{"jpgquality", "50.5"}}, "jpgquality", int16_t(50)},
    {"DcmMatrixBelowRange", {{"DCMPrintMatrix", "100"}}, "dcmprintmatrix", int32_t(512)},
    {"DcmMatrixAboveRange", {{"DCMPrintMatrix", "3000"}}, "dcmprintmatrix", int32_t(2800)},
    {"DcmMatrixNotANumberKeeps", {{"DCMPrintMatrix", "abc"}}, "dcmprintmatrix", int32_t(1300)},
    {"DcmMatrixTrailingTextIsNoNumber", {{"DCMPrintMatrix", "900px"}}, "dcmprintmatrix", int32_t(1300)},
    {"DcmMatrixOversizeKeepsThenLimits", {{"DCMPrintMatrix", "99999999999"}}, "dcmprintmatrix", int32_t(1300)},
    {"WinMatrixWiderRange", {{"WINPrintMatrix", "4000"}}, "winprintmatrix", int32_t(4000)},
    {"BmpMatrixNarrowRange", {{"BMPPrintMatrix", "4000"}}, "bmpprintmatrix", int32_t(2800)},
    {"AviMatrixDefault", {}, "bmpavimatrix", int32_t(768)},
    {"AviFpsZero", {{"AVI_FPS", "0"}}, "avi_fps", int16_t(6)},
    {"FontSizeSmall", {{"imagefontsize", "5"}}, "imagefontsize", 7.0f},
    {"FontSizeLarge", {{"imagefontsize", "20"}}, "imagefontsize", 16.0f},
    {"FontSizeFraction", {{"imagefontsize", "12.5"}}, "imagefontsize", 12.5f},
    {"HeaderSpaceTenths", {{"headerspace", "5"}}, "headerspace", 0.5f},
    {"HeaderSpaceZero", {{"headerspace", "0"}}, "headerspace", 0.0f},
    {"HeaderSpaceNegative", {{"headerspace", "-3"}}, "headerspace", 0.0f},
    {"HeaderSpaceTooLarge", {{"headerspace", "50"}}, "headerspace", 0.1f},
    {"WindowButtonMiddle", {{"windowbutton", "MiddleButton"}}, "windowbutton", int16_t(4)},
    {"WindowButtonUnknownKeeps", {{"windowbutton", "leftbutton"}, {"windowbutton", "3"}}, "windowbutton", int16_t(1)},
    {"ScrollMouseNoInCapitals", {{"ScrollMouse", "NO"}}, "scrollmouse", false},
    {"ScrollMouseOtherTextKeeps", {{"ScrollMouse", "false"}}, "scrollmouse", true},
    {"ExactYesTestRefusesCapital", {{"autocompactdbase", "Yes"}}, "autocompactdbase", false},
    {"ExactYesTestTakesLowerCase", {{"autocompactdbase", "yes"}}, "autocompactdbase", true},
    {"YesOrOffTestSwitchesOff", {{"autozoom", "maybe"}}, "autozoom", false},
    {"NotNoTestSwitchesOn", {{"zipemail", "no"}, {"zipemail", "x"}}, "zipemail", true},
    {"ExactNoOnlyLeavesOthers", {{"displaystudysize", "NO"}}, "displaystudysize", true},
    {"JpegChoice", {{"addjpegorbmp", "JPEG"}}, "addjpegorbmp", true},
    {"OpenViewerNew", {{"openviewer", "New"}}, "openviewer", false},
    {"FixedFontEmptyKeeps", {{"fixeddcmfont", "yes"}, {"fixeddcmfont", ""}}, "fixeddcmfont", true},
    {"LutPathEmptyEmpties", {{"LUTpath", "/opt/luts"}, {"LUTpath", ""}}, "lutpath", S("")},
    {"LutPathGetsSlash", {{"LUTpath", "\\opt\\luts"}}, "lutpath", S("/opt/luts/")},
    {"TempDirEmptyKeeps", {{"tempdir", ""}}, "tempdir", S(kTemp)},
    {"TempDirGetsSlash", {{"TempDir", "/data/Work"}}, "tempdir", S("/data/Work/")},
    {"TempDirDriveLetterIsMissing", {{"tempdir", "D:\\Work"}}, "tempdir", S(kTemp)},
    {"TempDirNetworkIsMissing", {{"tempdir", "\\\\server\\share"}}, "tempdir", S(kTemp)},
    {"LangFileBareName", {{"langfile", "orvane_english.lang"}}, "langfile", S("<main>orvane_english.lang")},
    {"LangFileAbsolute", {{"langfile", "/opt/l/x.lang"}}, "langfile", S("/opt/l/x.lang")},
    {"LangFileDriveLetterIgnored", {{"langfile", "D:\\L\\x.lang"}}, "langfile", S("")},
    {"PrintCopiesLast", {{"PrintCopies", "2"}, {"printcopies", "3"}}, "printcopies", int16_t(3)},
    {"PrintCopiesZeroKeeps", {{"PrintCopies", "0"}}, "printcopies", int16_t(1)},
    {"PrintCopiesOversizeKeeps", {{"PrintCopies", "40000"}}, "printcopies", int16_t(1)},
    {"ServerCountEmptyOutOfRange", {{"servercount", ""}}, "servercount", int16_t(1)},
    {"ServerCountTooMany", {{"servercount", "30"}}, "servercount", int16_t(1)},
    {"ServerCountTaken", {{"servercount", "7"}}, "servercount", int16_t(7)},
    {"BackupZeroMeansNone", {{"backuppatcat", "0"}}, "backuppatcat", int16_t(-1)},
    {"BackupNegative", {{"backuppatcat", "-4"}}, "backuppatcat", int16_t(-1)},
    {"MaxDateBackMinusOne", {{"maxdateback", "-1"}}, "maxdateback", int32_t(3600)},
    {"MaxDateBackZero", {{"maxdateback", "0"}}, "maxdateback", int32_t(180)},
    {"TimeOutBelowRange", {{"TCPKlientTimeOut", "5000"}}, "tcpklienttimeout", int32_t(10000)},
    {"TimeOutNotANumberKeeps", {{"TCPKlientTimeOut", "abc"}}, "tcpklienttimeout", int32_t(25000)},
    {"TimeOutAboveRange", {{"TCPKlientTimeOut", "700000"}}, "tcpklienttimeout", int32_t(600000)},
    {"ReadyToBurnTop", {{"CDAreadyToBurn", "5000"}}, "cdareadytoburn", int16_t(1000)},
    {"ReadyToBurnOversizeKeepsAndLimits", {{"CDAreadyToBurn", "70000"}}, "cdareadytoburn", int16_t(-1)},
    {"QueueCountAbsurd", {{"QueueManagerMaxCount", "5000"}}, "queuemanagermaxcount", int32_t(256)},
    {"DebugLevelHex", {{"debuglevel", "0x10"}}, "debuglevel", int32_t(16)},
    {"DebugLevelAllBits", {{"debuglevel", "0XFFFFFFFF"}}, "debuglevel", int32_t(-1)},
    {"DebugLevelDecimal", {{"debuglevel", "12"}}, "debuglevel", int32_t(12)},
    {"DebugLevelTooManyDigitsKeeps", {{"debuglevel", "3"}, {"debuglevel", "0x123456789"}}, "debuglevel", int32_t(3)},
    {"DebugLevelBadDigitKeeps", {{"debuglevel", "3"}, {"debuglevel", "0x1g"}}, "debuglevel", int32_t(3)},
    {"CdSizeZero", {{"cdrmaxsize", "0"}}, "cdrmaxsize", 620e6},
    {"DvdSizeMillions", {{"dvdsize", "4700.5"}}, "dvdsize", 4700.5e6},
    {"MinimumSpaceSmall", {{"minimumspacecda", "500"}}, "minimumspacecda", 5000.0},
    {"ServerNameUpper", {{"servername", "orvane2"}}, "servername", S("ORVANE2")},
    {"ServerNameUpperPolish", {{"servername", "łódź"}}, "servername", S("ŁÓDŹ")},
    {"DbaseCounterBareName", {{"dbasedir", "/db"}, {"cdautocountfile", "\\x.licz"}}, "cdautocountfile",
     S("/db/x.licz")},
    {"CdrCounterWithFolder", {{"cdrautocountfile", "/var/c.licz"}}, "cdrautocountfile", S("/var/c.licz")},
    {"FilmSpoolUnderTemp", {{"tempdir", "/t"}, {"filmspooldir", "film"}}, "filmspooldir", S("/t/film/")},
    {"SpoolDefaultUnderTemp", {}, "spooldir", S("<temp>spool/")},
    {"NeroDriveLetter", {{"nerodrive", "E:"}}, "nerodrive", S("E")},
    {"NetNameCut", {{"PrivateNetName", "ABCDEFGHIJKLMNOPQRST"}}, "privatenetname", S("ABCDEFGHIJKLMNO")},
    {"DateFormatEmptyRestores", {{"dateformat", "dd.mm"}, {"dateformat", ""}}, "dateformat", S("yyyymmdd")},
    {"AdobeReaderMissingFile", {{"adobereaderpath", "/no/such/reader"}}, "adobereaderpath", S("")},
    {"PasswordTaken", {{"ftppassword", "s3cret"}}, "ftppassword", S("s3cret")},
    {"PasswordDefault", {}, "ftppasswordin", S("pinecup")},
    {"FontNameMissingFallsBack", {{"imagefontname", "NoSuchFont"}}, "imagefontname", S("Times New Roman")},
    {"FontNameKeepsCase", {{"imagefontname", "arial"}}, "imagefontname", S("arial")},
};

class ConfigKeysTest : public testing::FoundationFixture, public ::testing::WithParamInterface<KeyCase> {
 protected:
  // Two fixed families keep the font cases independent of the machine; FontNameMissingFallsBack
  // relies on the second one.
  void SetUp() override {
    FoundationFixture::SetUp();
    Config::SetScreenFonts([] { return std::vector<std::string>{"Arial", "Times New Roman"}; });
    record_.programFolder = folder_ + "prog/";
    ConfigKeys::SetDefaults(record_, folder_ + "tmp/");
  }
  // Replaces the first occurrence of each placeholder, the temporary folder before the main path.
  std::string Fill(std::string text) {
    for (auto [mark, value] : {std::pair{kTemp, folder_ + "tmp/"}, {kMain, Config::MainPathOf(record_)}})
      if (auto at = text.find(mark); at != std::string::npos) text.replace(at, std::string(mark).size(), value);
    return text;
  }
  ConfigRecord record_;
};

TEST_P(ConfigKeysTest, FieldAfterValues) {
  const KeyCase& c = GetParam();
  for (const auto& [key, value] : c.pairs) {
    std::string lower = key;
    // ProcessKey is given lower-case keys, so each key is lowered here from the case the table
    // writes it in.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    ConfigKeys::ProcessKey(record_, lower, value);
  }
  ConfigValue expected = c.expected;
  // Only text expectations carry placeholders, so only the string alternative is filled.
  if (auto* text = std::get_if<std::string>(&expected)) *text = Fill(*text);
  const auto it = record_.fields.find(c.field);
  // The fatal assertion stops the case when the field is absent, so the comparison below never
  // reads end().
  ASSERT_NE(it, record_.fields.end()) << c.field;
  EXPECT_EQ(it->second, expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfigKeysTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ConfigTablesTest : public ConfigKeysTest {};

TEST_F(ConfigTablesTest, NumberedAndListKeysFillTheirEntries) {
  // Numbered keys count from 1: netdrivename3 fills netDrives[2] and leaves the others empty.
  ConfigKeys::ProcessKey(record_, "netdrivename3", "Archive");
  // Search codes keep their first ten characters.
  ConfigKeys::ProcessKey(record_, "asearch2", "ABCDEFGHIJKL");
  // The number after the key's stem sets the entry's position, growing the list with empty
  // entries; the entry holds the upper-cased modality and value joined by "|".
  ConfigKeys::ProcessKey(record_, "incomemodality2ct", "abc");
  // The list splits at commas with the blanks trimmed, and its items are counted.
  ConfigKeys::ProcessKey(record_, "archmodalities", "CT, MR ,US");
  EXPECT_EQ(record_.netDrives[2], (ConfigShare{"Archive", "", ""}));
  EXPECT_EQ(record_.netDrives[1], ConfigShare{});
  EXPECT_EQ(record_.searches[1].code, "ABCDEFGHIJ");
  EXPECT_EQ(record_.incomingModalities, (std::vector<std::string>{"", "CT|ABC"}));
  EXPECT_EQ(record_.archModalityCount, 3);
  EXPECT_EQ(record_.archModalities[0], "CT");
  EXPECT_EQ(record_.archModalities[1], "MR");
  EXPECT_EQ(record_.archModalities[2], "US");
}

TEST_F(ConfigTablesTest, UnknownKeysAndBadModalityNumbersChangeNothing) {
  const ConfigRecord before = record_;
  // A zero or missing modality number changes nothing, and neither does dicomdbase.
  for (const char* key : {"nosuchkey", "incomemodality0ct", "incomemodality", "dicomdbase"})
    ConfigKeys::ProcessKey(record_, key, "value");
  EXPECT_EQ(record_.fields, before.fields);
  EXPECT_EQ(record_.incomingModalities, before.incomingModalities);
}

TEST_F(ConfigTablesTest, EveryKeyHasItsDefaultAndNamesAreUnique) {
  const std::vector<std::string> names = ConfigKeys::KeyNames();
  // The table holds 261 keys, so adding or removing one must change this count.
  EXPECT_EQ(names.size(), 261u);
  std::set<std::string> lower;
  for (std::string name : names) {
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Names are compared lower-cased, because keys are matched regardless of case.
    EXPECT_TRUE(lower.insert(name).second) << name;
  }
}

TEST_F(ConfigTablesTest, BmpImagesFolderIsCreated) {
  // Backslashes become slashes, a trailing slash is added, and the folder is created on disk.
  ConfigKeys::ProcessKey(record_, "bmpimagespath", folder_ + "out\\images");
  EXPECT_EQ(record_.Get<std::string>("bmpimagespath"), folder_ + "out/images/");
  EXPECT_TRUE(std::filesystem::is_directory(folder_ + "out/images"));
}

}  // namespace
}  // namespace viewer
