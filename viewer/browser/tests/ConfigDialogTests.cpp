/*
 * Checks the lite configuration dialog and its settings object under C and Polish number
 * conventions. ConfigLiteSettings turns Config into dialog fields and applies them back, and Save
 * writes the whole file with CRLF line ends, which a fresh Config::Init must read back. The
 * fixture's responder_ scripts message boxes and modal forms: each answer is queued before the
 * call that asks, and Asked() records the prompts. The dialog tests reach frmConfigLite the way a
 * user does, through Ctrl+K on the main window, and they also check where the saved file lives and
 * what else it keeps.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>

#include <platform/Services.h>

#include "Config.h"
#include "ConfigLiteSettings.h"
#include "MainWindowFixture.h"
#include "frmConfigLite.h"
#include "frmKavrinLite.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// The decimal separator comes first, then the date separator, as the two date lines in kLocales
// show.
const LocaleConventions kC{'.', '/'};
const LocaleConventions kPolish{',', '.'};

// A fixed save day keeps the date line known; std::tm counts months from 0 and years from 1900.
std::tm SaveDay() {
  std::tm day{};
  day.tm_year = 2026 - 1900;
  day.tm_mon = 2;
  day.tm_mday = 7;
  return day;
}

struct LocaleCase {
  const char* name;
  LocaleConventions locale;
  const char* dateLine;
  const char* headerSpaceLine;
};

// Both locales write the 0.3 inch header space as 3 with no separator, because the file holds
// tenths of an inch (see kHeaderSpaces).
const LocaleCase kLocales[] = {
    {"C", kC, "# +++++ Create date: 07/03/2026 ++++++++++", "HeaderSpace = 3"},
    {"Polish", kPolish, "# +++++ Create date: 07.03.2026 ++++++++++", "HeaderSpace = 3"},
};

// Names each parameter in gtest's output.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class ConfigFileTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<LocaleCase> {
 protected:
  // Known values the saved file must show. WindowButton 1 is expected to appear as combo item 0
  // and to come back from the file as 4.
  void SetUp() override {
    MainWindowFixture::SetUp();
    Config::SetTempDir(folder_ + "user-tmp");
    fs::create_directories(folder_ + "user-tmp");
    Config::SetCDROMPath("/media/cdrom/");
    Config::SetDefaultDICOMExtension(".dcm");
    Config::SetLocalAETitle("KAVRIN_AE");
    Config::SetWindowButton(1);
    Config::SetHeaderSpace(0.3f);
  }
};

TEST_P(ConfigFileTest, WritesEveryLineAndTheNextStartReadsItBack) {
  const LocaleCase& c = GetParam();
  const std::string path = Config::TempDir() + "KavrinLite.inf";
  ConfigLiteSettings settings(c.locale);
  ConfigLiteFields fields = settings.ShowSettings();
  EXPECT_EQ(fields.WindowButtonItem, 0) << "a left button shows as the middle one";
  EXPECT_EQ(fields.HeaderSpace, std::string("0") + c.locale.DecimalSeparator + "3");
  // The file does not exist yet, so Save asks once before creating it; the Ok answer is queued
  // first.
  responder_.AnswerMessageBox(platform::Ok);
  ASSERT_EQ(settings.Save(fields, path, SaveDay()), ConfigLiteSettings::SaveOutcome::Written);
  ASSERT_EQ(responder_.Asked().size(), 1u);
  EXPECT_EQ(responder_.Asked()[0].Prompt, "Plik konfiguracji:\n" + path + "\nzostanie utowrzony");
  EXPECT_EQ(responder_.Asked()[0].Title, "Zapisywanie zmienionej konfiguracji");

  const std::vector<std::string> lines = {
      "# ++++++++++ Configuration file of KavrinLite - for reading DICOMDIR files",
      "# sign '#' on the beginning - means comments",
      "# All values have to be correct (exept CDROMPath)",
      "# if selected directories are not exists - they are built",
      c.dateLine,
      "#",
      "",
      "# ++++++++++ path to CDR - please Verify it!",
      "CDROMPath     = /media/cdrom/",
      "",
      "# +++++++++ temporary path",
      "TempDir = " + folder_ + "user-tmp/",
      "",
      "# ++++++++++ file with DICOM Servers configuration",
      "ARCNemaFile = arcnema.txt",
      "",
      "# ++++++++++ Log filename",
      "LogFileName      = " + folder_ + "user-tmp/orvane.log",
      "",
      "# ++++++++++ Size format of archive. Please use DECIMAL DOT!",
      "SizeFormat = 0.0MB",
      "",
      "# ++++++++++ date format for displaening",
      "DateFormat = yyyymmdd",
      "",
      "# defout extension of DICOM files. PLEASE DO NOT CHANGE!!!",
      "DefaultDICOMExtension = .dcm",
      "",
      "# own DICOM AE Title. Important upper and lower case!",
      "LocalAETitle = KAVRIN_AE",
      "",
      "# Whitch button will change windowing. Accepted: MiddleButton or RightButton",
      "WindowButton = MiddleButton",
      "",
      "#Image quality during storing to JPEG file (100 image without compression)",
      "JPGQuality = 75",
      "",
      "# Auto zoom for images in matrix: 128x128 and 256x256",
      "AutoZoom = yes",
      "",
      "# file with register's information. Do not change!!!",
      "RegListFile = List.txt",
      "",
      "# Space in inches for header in printing, by default = 0",
      c.headerSpaceLine,
      "",
      "# is put on the print copy description on the image?, default - yes",
      "PrintImgInfo = yes",
      "",
  };
  std::string expected;
  // Each line ends in CRLF, and the trailing empty entry makes the file end in a blank line.
  for (const std::string& line : lines) expected += line + "\r\n";
  EXPECT_EQ(ReadFile(path), expected);

  // Defaults are restored first, so every value checked below comes from the file and not from
  // SetUp.
  Config::SetDefaults();
  Config::Init("", 0, path);
  EXPECT_EQ(Config::CDROMPath(), "/media/cdrom/");
  EXPECT_EQ(Config::DefaultDICOMExtension(), ".dcm");
  EXPECT_EQ(Config::LocalAETitle(), "KAVRIN_AE");
  // The file says MiddleButton, which Config holds as 4 rather than the 1 set up.
  EXPECT_EQ(Config::WindowButton(), 4);
  EXPECT_EQ(Config::JPGQuality(), 75);
  EXPECT_FLOAT_EQ(Config::HeaderSpace(), 0.3f);
}

// Overwriting an existing file asks nothing, so Asked() stays at the first save's single prompt.
// After the file is made read-only, Save reports ReadOnly through a message box, leaves the bytes
// alone and applies none of the fields, so LocalAETitle keeps the second save's value.
TEST_P(ConfigFileTest, SecondSaveOverwritesWithoutAWordAndReadOnlyIsLeftAlone) {
  ConfigLiteSettings settings(GetParam().locale);
  const std::string path = Config::TempDir() + "KavrinLite.inf";
  ConfigLiteFields fields = settings.ShowSettings();
  responder_.AnswerMessageBox(platform::Ok);
  settings.Save(fields, path, SaveDay());
  fields.LocalAETitle = "SECOND";
  EXPECT_EQ(settings.Save(fields, path, SaveDay()), ConfigLiteSettings::SaveOutcome::Written);
  EXPECT_EQ(responder_.Asked().size(), 1u);
  EXPECT_NE(ReadFile(path).find("LocalAETitle = SECOND\r\n"), std::string::npos);

  // Owner and group read only; the replace option drops every write bit.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
  const std::string before = ReadFile(path);
  fields.LocalAETitle = "THIRD";
  responder_.AnswerMessageBox(platform::Ok);
  EXPECT_EQ(settings.Save(fields, path, SaveDay()), ConfigLiteSettings::SaveOutcome::ReadOnly);
  EXPECT_EQ(responder_.Asked().back().Prompt,
            "Plik konfiguracji\n" + path + "\njest tylko do odczytu\nNie zostanie on zapisany");
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(Config::LocalAETitle(), "SECOND") << "the fields are not applied either";
}

INSTANTIATE_TEST_SUITE_P(Locales, ConfigFileTest, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

// One typed header space, with whether ApplySettings accepts it, the field it leaves, the value
// Config then holds, and the file's HeaderSpace value (null where the file line is not checked).
struct HeaderSpaceCase {
  const char* name;
  LocaleConventions locale;
  const char* typed;
  bool accepted;
  const char* shown;  // the field after applying
  float stored;
  const char* written;  // the value of the file's line
};

// The accepted range is 0 to 4 inches. A number outside it is still accepted but replaced by 0.3,
// shown with the locale's separator. The file value is ten times the inches and uses a point in
// either locale, so 2.5 gives 25 and 0.125 gives 1.25. Polish takes a comma or a point, while C
// refuses a comma. Blanks around a number stay in the field. Rejected text leaves Config at the
// fixture's value, which these rows expect to be 0.
const HeaderSpaceCase kHeaderSpaces[] = {
    {"TooLarge", kC, "25", true, "0.3", 0.3f, "3"},
    {"Negative", kC, "-1", true, "0.3", 0.3f, "3"},
    {"MoreThanTheReaderTakes", kC, "5", true, "0.3", 0.3f, "3"},
    {"LargestTheReaderTakes", kC, "4", true, "4", 4.0f, "40"},
    {"Zero", kC, "0", true, "0", 0.0f, "0"},
    {"Fraction", kC, "2.5", true, "2.5", 2.5f, "25"},
    {"Hundredths", kC, "0.35", true, "0.35", 0.35f, "3.5"},
    {"Thousandths", kC, "0.125", true, "0.125", 0.125f, "1.25"},
    {"PolishComma", kPolish, "2,5", true, "2,5", 2.5f, "25"},
    {"PolishPoint", kPolish, "2.5", true, "2.5", 2.5f, "25"},
    {"PolishHundredths", kPolish, "0,35", true, "0,35", 0.35f, "3.5"},
    {"PolishReplacement", kPolish, "7", true, "0,3", 0.3f, "3"},
    {"Blanks", kC, " 1 ", true, " 1 ", 1.0f, "10"},
    {"NotANumber", kC, "abc", false, "abc", 0.0f, nullptr},
    {"Empty", kC, "", false, "", 0.0f, nullptr},
    {"CommaInC", kC, "2,5", false, "2,5", 0.0f, nullptr},
    {"TwoSeparators", kPolish, "1,2,3", false, "1,2,3", 0.0f, nullptr},
};

void PrintTo(const HeaderSpaceCase& c, std::ostream* os) { *os << c.name; }

class HeaderSpaceTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<HeaderSpaceCase> {};

TEST_P(HeaderSpaceTest, RangeIsTheOneTheReaderAccepts) {
  const HeaderSpaceCase& c = GetParam();
  ConfigLiteSettings settings(c.locale);
  ConfigLiteFields fields = settings.ShowSettings();
  fields.HeaderSpace = c.typed;
  EXPECT_EQ(settings.ApplySettings(fields), c.accepted);
  EXPECT_EQ(fields.HeaderSpace, c.shown);
  EXPECT_FLOAT_EQ(Config::HeaderSpace(), c.stored);
  if (c.written == nullptr) return;
  std::tm day = SaveDay();
  // Index 44 is the HeaderSpace line in the full file listing of the first test.
  EXPECT_EQ(settings.FileLines(day)[44], std::string("HeaderSpace = ") + c.written);
}

INSTANTIATE_TEST_SUITE_P(HeaderSpaces, HeaderSpaceTest, ::testing::ValuesIn(kHeaderSpaces),
                         [](const auto& info) { return std::string(info.param.name); });

using ConfigDialogTest = testing::MainWindowFixture;

// Combo item 1 is expected for WindowButton 2, and the AE field is expected to hold at most 16
// characters. An OK with "abc" in the header space field leaves the dialog up, and the second OK,
// after "1", applies all the fields. Item 0 comes back as WindowButton 4, and the temporary folder
// gains its trailing slash.
TEST_F(ConfigDialogTest, DialogShowsTheRecordAndRefusesANonNumber) {
  Config::SetWindowButton(2);
  Config::SetLocalAETitle("AE1");
  frmKavrinLite main({}, [] {}, prog_);
  responder_.DriveModalForm([](platform::Form& shown) {
    auto& dialog = dynamic_cast<frmConfigLite&>(shown);
    EXPECT_EQ(dialog.Caption(), "Konfiguracja Kavrin Lite");
    EXPECT_EQ(dialog.Combo1.ListIndex(), 1);
    EXPECT_EQ(dialog.Text1(3).Text(), "AE1");
    EXPECT_EQ(dialog.Text1(3).MaxLength(), 16);
    dialog.Text1(1).SetText("/srv/tmp");
    dialog.Text1(3).SetText("AE2");
    dialog.Combo1.SetListIndex(0);
    dialog.Text1(4).SetText("abc");
    dialog.plcOK.PerformClick();
    EXPECT_TRUE(dialog.Visible()) << "a non-number keeps the dialog open";
    dialog.Text1(4).SetText("1");
    dialog.plcOK.PerformClick();
  });
  responder_.AnswerMessageBox(platform::Ok);
  // Both scripts are in place before Ctrl+K (key 'K', shift 2) opens the dialog through
  // Form_KeyDown.
  int key = 'K';
  main.Form_KeyDown(key, 2);
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
  EXPECT_EQ(Config::LocalAETitle(), "AE2");
  EXPECT_EQ(Config::WindowButton(), 4);
  EXPECT_EQ(Config::TempDir(), "/srv/tmp/");
  EXPECT_FLOAT_EQ(Config::HeaderSpace(), 1.0f);
}

// The separator of the desktop's number format, which the dialog shows.
char UserSeparator() { return *std::localeconv()->decimal_point; }

class HeaderSpaceRoundTrip : public testing::MainWindowFixture, public ::testing::WithParamInterface<const char*> {};

// Saved through the dialog, read by the next start and shown again: the
// fraction the user typed comes back, whatever the desktop's locale.
TEST_P(HeaderSpaceRoundTrip, AFractionSurvivesSaveAndTheNextStart) {
  // "user" stands for 0.35 typed with the desktop's own separator, so the test holds under
  // whatever locale the machine uses.
  std::string typed = GetParam();
  if (typed == "user") typed = std::string("0") + UserSeparator() + "35";
  // The save button is expected to write ConfigLiteSettings::UserFile().
  const std::string path = ConfigLiteSettings::UserFile();
  frmKavrinLite main({}, [] {}, prog_);
  responder_.DriveModalForm([&](platform::Form& shown) {
    auto& dialog = dynamic_cast<frmConfigLite&>(shown);
    dialog.Text1(4).SetText(typed);
    dialog.plcSaveConfig.PerformClick();
    dialog.plcOK.PerformClick();
  });
  responder_.AnswerMessageBox(platform::Ok);
  int key = 'K';
  main.Form_KeyDown(key, 2);
  ASSERT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
  // Whatever separator was typed, the file holds tenths with a point, so 0.35 becomes 3.5.
  EXPECT_NE(ReadFile(path).find("\r\nHeaderSpace = 3.5\r\n"), std::string::npos) << ReadFile(path);

  // A fresh read of the file must give 0.35, and the reopened dialog must show it in the desktop's
  // form. Pressing OK on the unchanged field keeps 0.35.
  Config::SetDefaults();
  Config::Init("", 0, path);
  EXPECT_FLOAT_EQ(Config::HeaderSpace(), 0.35f);
  std::string shownAgain;
  responder_.DriveModalForm([&](platform::Form& shown) {
    auto& dialog = dynamic_cast<frmConfigLite&>(shown);
    shownAgain = dialog.Text1(4).Text();
    dialog.plcOK.PerformClick();
  });
  key = 'K';
  main.Form_KeyDown(key, 2);
  EXPECT_EQ(shownAgain, std::string("0") + UserSeparator() + "35");
  EXPECT_FLOAT_EQ(Config::HeaderSpace(), 0.35f) << "OK on the unchanged field keeps it";
}

// gtest test names allow no point, so the two parameters are named Point and UserSeparator.
INSTANTIATE_TEST_SUITE_P(Typed, HeaderSpaceRoundTrip, ::testing::Values("0.35", "user"),
                         [](const auto& info) { return std::string(info.param) == "user" ? "UserSeparator" : "Point"; });

// What the user saved lives in his settings folder: a reboot that empties
// the temporary folder keeps it, and the image window's sections in the same
// file stay.
TEST_F(ConfigDialogTest, SavedSettingsOutliveTheTemporaryFolder) {
  // Another window's section is already in the settings file; the save must put the configuration
  // ahead of it and keep the section at the end.
  const std::string sections = "[Display]\r\nShowPixels=1\r\n";
  const std::string path = WriteFile("user/kavrin/KavrinLite.inf", sections);
  WriteStandardDisc("disc");
  {
    frmKavrinLite main({}, [] {}, prog_);
    main.SetCommandLine(folder_ + "disc/DICOMDIR");
    main.Load();
    responder_.DriveModalForm([](platform::Form& shown) {
      auto& dialog = dynamic_cast<frmConfigLite&>(shown);
      dialog.Text1(3).SetText("KEPT_AE");
      dialog.plcSaveConfig.PerformClick();
      dialog.plcOK.PerformClick();
    });
    int key = 'K';
    main.Form_KeyDown(key, 2);
    ASSERT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
    // The settings file already exists, so no message box may be asked.
    for (const auto& asked : responder_.Asked())
      EXPECT_NE(asked.What, platform::ScriptedResponder::Kind::MessageBox) << "an existing file is overwritten silently";
  }
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("\r\nLocalAETitle = KEPT_AE\r\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\r\n" + sections)) << text;
  // Nothing is written to the temporary folder.
  EXPECT_FALSE(fs::exists(Config::TempDir() + "KavrinLite.inf"));

  // Emptying tmp plays the reboot; the next start on the same disc must still find KEPT_AE and
  // leave the file unchanged byte for byte.
  fs::remove_all(folder_ + "tmp");
  fs::create_directories(folder_ + "tmp");
  Config::SetDefaults();
  frmKavrinLite next({}, [] {}, prog_);
  next.SetCommandLine(folder_ + "disc/DICOMDIR");
  next.Load();
  EXPECT_EQ(Config::LocalAETitle(), "KEPT_AE");
  EXPECT_EQ(ReadFile(path), text);
}

// The picture buttons carry words; they are as wide as the words need.
TEST_F(ConfigDialogTest, ButtonsHoldTheirCaptions) {
  frmConfigLite dialog;
  dialog.Load();
  for (platform::PictureButton* button : {&dialog.plcOK, &dialog.plcSaveConfig}) {
    // A button may be up to 15 units narrower than its caption needs, and it must lie inside the
    // dialog's scale width.
    EXPECT_GE(button->Width() + 15, button->FittingWidth()) << button->Caption();
    EXPECT_GE(button->Left(), 0);
    EXPECT_LE(button->Left() + button->Width(), dialog.ScaleWidth()) << button->Caption();
  }
}

// Two Ok answers are queued: one for the question before creating the file and one for the failure
// report, whose prompt must name the path.
TEST_F(ConfigDialogTest, UnwritableFolderIsReported) {
  ConfigLiteSettings settings(kC);
  ConfigLiteFields fields = settings.ShowSettings();
  responder_.AnswerMessageBox(platform::Ok);
  responder_.AnswerMessageBox(platform::Ok);
  // A file where the folder should be: no folder can be made there.
  const std::string path = WriteFile("not-a-folder", "") + "/KavrinLite.inf";
  EXPECT_EQ(settings.Save(fields, path, SaveDay()), ConfigLiteSettings::SaveOutcome::WriteFailed);
  ASSERT_EQ(responder_.Asked().size(), 2u);
  EXPECT_NE(responder_.Asked()[1].Prompt.find(path), std::string::npos);
}

}  // namespace
}  // namespace viewer
