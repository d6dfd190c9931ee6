/*
 * Checks what the main window opens at start-up from its command line, its program folder and its
 * settings files. Each test writes discs, single images and damaged files under the fixture's
 * folder and queues dialogue answers on the scripted responder. It then constructs frmKavrinLite
 * with a program folder and calls SetCommandLine before Load, which makes every decision. The
 * outcome is read from Ended, the count of exit callbacks, the tree, the fake image window's calls
 * and the boxes asked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <platform/Services.h>

#include "Config.h"
#include "ConfigLiteSettings.h"
#include "DICOM.h"
#include "MainWindowFixture.h"
#include "MainWindowStartUp.h"
#include "clstDICOMStudy.h"
#include "frmKavrinLite.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using platform::ScriptedResponder;

// End means the program stops with no window, with or without a box naming a path.
enum class Expect {
  MainWindow,       // the tree of the disc is shown
  ImageWindowOnly,  // one file: the image window alone, then the end
  End,
};

struct CommandLineCase {
  const char* name;
  const char* commandLine;    // "{root}" stands for the test folder (ending in "/")
  const char* programFolder;  // below the test folder
  const char* dialogueAnswer;  // nullptr: no dialogue expected; "" cancels
  Expect expect;
  const char* messageNames;  // the path the closing message must name, nullptr for none
  bool backslashes = false;  // the command line written with "\"
};

// A folder path opens its DICOMDIR. ".\\" or "./" mean the folder above the program folder, so
// disc/PROG/ opens disc, while a lone "." is treated as a path and fails. Quotes are stripped and
// .dcm matches in any case. Files are judged by content, so DIR.dcm.bak, a copy of the DICOMDIR,
// opens the tree, and IM0001 with no extension opens as an image.
const CommandLineCase kCommandLines[] = {
    {"NoneCancelled", "", "prog/", "", Expect::End, nullptr},
    {"NoneDicomdirChosen", "", "prog/", "{root}disc/DICOMDIR", Expect::MainWindow, nullptr},
    {"NoneDcmChosen", "", "prog/", "{root}single/IMG.dcm", Expect::ImageWindowOnly, nullptr},
    {"DotBackslashDiscRoot", ".\\", "disc/PROG/", nullptr, Expect::MainWindow, nullptr},
    {"DotSlashDiscRoot", "./", "disc/PROG/", nullptr, Expect::MainWindow, nullptr},
    {"DotBackslashNoDicomdir", ".\\", "single/PROG/", nullptr, Expect::End, "{root}single/DICOMDIR"},
    {"SingleDotIsAPath", ".", "disc/PROG/", nullptr, Expect::End, "."},
    {"DicomdirPath", "{root}disc/DICOMDIR", "prog/", nullptr, Expect::MainWindow, nullptr},
    {"DicomdirPathBackslashes", "{root}disc/DICOMDIR", "prog/", nullptr, Expect::MainWindow, nullptr, true},
    {"QuotedDicomdirPath", "\"{root}disc/DICOMDIR\"", "prog/", nullptr, Expect::MainWindow, nullptr},
    {"DcmPath", "{root}single/IMG.dcm", "prog/", nullptr, Expect::ImageWindowOnly, nullptr},
    {"UpperCaseDcmPath", "{root}single/UPPER.DCM", "prog/", nullptr, Expect::ImageWindowOnly, nullptr},
    {"QuotedDcmPath", "\"{root}single/IMG.dcm\"", "prog/", nullptr, Expect::ImageWindowOnly, nullptr},
    {"DcmBakIsADicomdir", "{root}disc/DIR.dcm.bak", "prog/", nullptr, Expect::MainWindow, nullptr},
    {"MissingPath", "{root}nowhere/DICOMDIR", "prog/", nullptr, Expect::End, "{root}nowhere/DICOMDIR"},
    {"MissingDcm", "{root}nowhere/x.dcm", "prog/", nullptr, Expect::End, "{root}nowhere/x.dcm"},
    {"DamagedDicomdir", "{root}broken/DICOMDIR", "prog/", nullptr, Expect::End, "{root}broken/DICOMDIR"},
    {"UnreadableDcm", "{root}broken/bad.dcm", "prog/", nullptr, Expect::End, "{root}broken/bad.dcm"},
    {"FolderOfADisc", "{root}disc", "prog/", nullptr, Expect::MainWindow, nullptr},
    {"FolderOfADiscWithSeparator", "{root}disc/", "prog/", nullptr, Expect::MainWindow, nullptr},
    {"FolderOfADiscBackslashes", "{root}disc", "prog/", nullptr, Expect::MainWindow, nullptr, true},
    {"FolderWithoutDicomdir", "{root}single", "prog/", nullptr, Expect::End, "{root}single/DICOMDIR"},
    {"Part10FileWithoutExtension", "{root}single/IM0001", "prog/", nullptr, Expect::ImageWindowOnly, nullptr},
    {"NeitherDicomdirNorImage", "{root}broken/notes.txt", "prog/", nullptr, Expect::End, "{root}broken/notes.txt"},
    // Not DICOM, or cut inside the header: the same message whatever the name.
    {"TextNamedDcm", "{root}broken/notes.dcm", "prog/", nullptr, Expect::End, "{root}broken/notes.dcm"},
    {"HeaderCutNamedDcm", "{root}broken/cut.dcm", "prog/", nullptr, Expect::End, "{root}broken/cut.dcm"},
    {"HeaderCutWithoutExtension", "{root}broken/CUT0001", "prog/", nullptr, Expect::End, "{root}broken/CUT0001"},
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<CommandLineCase> {
 protected:
  // Replaces each six-character {root} with folder_, searching again from the start after every
  // replacement. For example, "{root}disc/DICOMDIR" becomes folder_ + "disc/DICOMDIR".
  std::string Expand(const char* text) const {
    std::string out = text;
    for (size_t at = out.find("{root}"); at != std::string::npos; at = out.find("{root}"))
      out.replace(at, 6, folder_);
    return out;
  }
};

TEST_P(CommandLineTest, DecidesWhatOpens) {
  const CommandLineCase& c = GetParam();
  WriteStandardDisc("disc");
  // This is a byte copy of the disc's DICOMDIR under a name ending .dcm.bak.
  fs::copy_file(folder_ + "disc/DICOMDIR", folder_ + "disc/DIR.dcm.bak");
  WriteDcmFile("single/IMG.dcm", "SINGLE1");
  WriteDcmFile("single/UPPER.DCM", "SINGLE1");
  WriteFile("broken/DICOMDIR", "not a directory file at all");
  WriteFile("broken/bad.dcm", "");
  WriteDcmFile("single/IM0001", "SINGLE1");
  WriteFile("broken/notes.txt", "DICOMDIR was here");
  WriteFile("broken/notes.dcm", "Opis badania: żółć, nie obraz DICOM.");
  for (const char* cut : {"broken/cut.dcm", "broken/CUT0001"}) {
    WriteDcmFile(cut, "SINGLE1");
    fs::resize_file(folder_ + cut, 400);  // past the meta group, before the pixel data
  }
  // An empty answer is given as nullopt, which cancels the dialogue. A non-empty one is expanded
  // to a full path.
  if (c.dialogueAnswer != nullptr)
    responder_.AnswerFileDialog(*c.dialogueAnswer ? std::optional<std::string>(Expand(c.dialogueAnswer)) : std::nullopt);
  // Rows that name a path expect exactly one box, and one OK is queued for it.
  if (c.messageNames != nullptr) responder_.AnswerMessageBox(platform::Ok);

  testing::FakeImageWindow image;
  int exits = 0;
  frmKavrinLite form({&image, nullptr, nullptr}, [&exits] { ++exits; }, folder_ + c.programFolder);
  std::string commandLine = Expand(c.commandLine);
  // Every separator of the expanded line, including those in folder_, is turned into a backslash.
  if (c.backslashes) std::replace(commandLine.begin(), commandLine.end(), '/', '\\');
  form.SetCommandLine(commandLine);
  form.Load();

  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
  EXPECT_EQ(responder_.Pending(), 0u);
  // Every message box must name the expanded path. For the broken/ files its text must also begin
  // with the read-failure wording.
  for (const auto& asked : responder_.Asked()) {
    if (asked.What != ScriptedResponder::Kind::MessageBox) continue;
    ASSERT_NE(c.messageNames, nullptr) << asked.Prompt;
    EXPECT_NE(asked.Prompt.find(Expand(c.messageNames)), std::string::npos) << asked.Prompt;
    if (std::string(c.messageNames).find("broken/") != std::string::npos)
      EXPECT_EQ(asked.Prompt.rfind("Nie można odczytać pliku:", 0), 0u) << asked.Prompt;
  }
  switch (c.expect) {
    case Expect::MainWindow:
      EXPECT_FALSE(form.Ended());
      EXPECT_EQ(exits, 0);
      EXPECT_EQ(form.PatView.Roots().size(), 2u);
      EXPECT_EQ(form.State().sCurrKey, "p0001");
      EXPECT_EQ(form.State().ImagesPath, folder_ + "disc/");
      EXPECT_TRUE(image.calls.empty());
      break;
    // A single image goes to the image window as one study of patient SINGLE1 with modality CR and
    // no series chosen, so NoOfStudies is 0 and StudyNo is 1.
    case Expect::ImageWindowOnly: {
      EXPECT_TRUE(form.Ended());
      EXPECT_EQ(exits, 1);
      EXPECT_EQ(form.PatView.Count(), 0);
      EXPECT_EQ(image.calls, (std::vector<std::string>{"LoadWindow", "Load1(1)", "SetUp", "RefreshID", "Show"}));
      ASSERT_EQ(image.refreshes.size(), 1u);
      const auto& refresh = image.refreshes[0];
      EXPECT_EQ(refresh.NewPath, folder_ + "single/");
      EXPECT_EQ(refresh.SeriesInst, "");
      EXPECT_EQ(refresh.NoOfStudies, 0);
      EXPECT_EQ(refresh.StudyNo, 1);
      ASSERT_EQ(refresh.Selected.size(), 1u);
      EXPECT_EQ(refresh.Selected[0]->DPAT()->PatientID, "SINGLE1");
      EXPECT_EQ(refresh.Selected[0]->DStudy()->PatientID, "SINGLE1") << "the title names the patient's ID";
      EXPECT_EQ(refresh.Selected[0]->DStudy()->StudyModality, "CR");
      // With an empty command line the dialogue's answer names the file. StripQuotes removes the
      // quotes of the quoted rows so that only the bare file name, such as IMG.dcm, is compared.
      const std::string named = MainWindowStartUp::StripQuotes(Expand(*c.commandLine ? c.commandLine : c.dialogueAnswer));
      EXPECT_EQ(refresh.Selected[0]->SeriesRecord(1)->ImageRecord(1)->ObjectFile, fs::path(named).filename().string());
      EXPECT_EQ(image.closeAfterChecks, -1) << "the program ends only once the window is closed";
      break;
    }
    case Expect::End:
      EXPECT_TRUE(form.Ended());
      EXPECT_EQ(exits, 1);
      EXPECT_TRUE(image.calls.empty());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, CommandLineTest, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

// The program folder's file gives the administrator's defaults; the user's
// own, in his settings folder, is read over it key by key. A copy that an
// earlier version left in the temporary folder is moved there once.
struct UserConfigCase {
  const char* name;
  const char* userFile;  // in the settings folder before the start; nullptr: none
  const char* oldCopy;   // in the temporary folder before the start; nullptr: none
  const char* aeTitle;
  const char* userFileAfter;  // nullptr: still none
};

// The program folder sets FROMPROGRAM. A user file with LocalAETitle overrides it, and one holding
// only other sections leaves it unchanged. An old copy in the temporary folder is moved into the
// user file with its keys placed before the user's sections, as the last row shows.
const UserConfigCase kUserConfigs[] = {
    {"ProgramFolderOnly", nullptr, nullptr, "FROMPROGRAM", nullptr},
    {"UsersOwnOverTheProgramFolders", "LocalAETitle = FROMUSER\r\n", nullptr, "FROMUSER",
     "LocalAETitle = FROMUSER\r\n"},
    {"UsersSectionsAloneChangeNoSetting", "[Display]\r\nShowPixels=1\r\n", nullptr, "FROMPROGRAM",
     "[Display]\r\nShowPixels=1\r\n"},
    {"OldCopyMoved", nullptr, "LocalAETitle = FROMOLD\r\n", "FROMOLD", "LocalAETitle = FROMOLD\r\n"},
    {"OldCopyJoinsTheUsersSections", "[Display]\r\nShowPixels=1\r\n", "LocalAETitle = FROMOLD\r\n", "FROMOLD",
     "LocalAETitle = FROMOLD\r\n[Display]\r\nShowPixels=1\r\n"},
};

void PrintTo(const UserConfigCase& c, std::ostream* os) { *os << c.name; }

class UserConfigTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<UserConfigCase> {};

// The program file names another TempDir, yet TempDir must come out as the user folder.
// ImageFontSize 12 shows that keys missing from the user file fall back to the program file.
TEST_P(UserConfigTest, UsersOwnOverTheProgramsAndTheTemporaryFolderIsAlwaysTheUsers) {
  const UserConfigCase& c = GetParam();
  WriteStandardDisc("disc");
  WriteFile("prog/KavrinLite.inf", "LocalAETitle = FROMPROGRAM\nTempDir = /somewhere/else\nImageFontSize = 12\n");
  const std::string own = ConfigLiteSettings::UserFile();
  const std::string old = MainWindowStartUp::UserFolder() + "KavrinLite.inf";
  ASSERT_EQ(own, folder_ + "user/kavrin/KavrinLite.inf");
  if (c.userFile != nullptr) WriteFile("user/kavrin/KavrinLite.inf", c.userFile);
  if (c.oldCopy != nullptr) {
    fs::create_directories(MainWindowStartUp::UserFolder());
    std::ofstream(old, std::ios::binary) << c.oldCopy;
  }
  testing::FakeImageWindow image;
  frmKavrinLite form({&image, nullptr, nullptr}, [] {}, prog_);
  form.SetCommandLine(folder_ + "disc/DICOMDIR");
  form.Load();
  EXPECT_EQ(Config::LocalAETitle(), c.aeTitle);
  EXPECT_EQ(Config::ImageFontSize(), 12) << "a key the user's file lacks comes from the program folder's";
  EXPECT_EQ(Config::TempDir(), MainWindowStartUp::UserFolder());
  EXPECT_TRUE(fs::is_directory(Config::TempDir()));
  // ConfigFileName is the user file when one exists after start-up, and the program folder's file
  // otherwise.
  EXPECT_EQ(Config::ConfigFileName(), c.userFileAfter != nullptr ? own : prog_ + "KavrinLite.inf");
  EXPECT_FALSE(fs::exists(old)) << "the temporary folder keeps no settings";
  if (c.userFileAfter == nullptr)
    EXPECT_FALSE(fs::exists(own));
  else
    EXPECT_EQ(ReadFile(own), c.userFileAfter);
}

INSTANTIATE_TEST_SUITE_P(Files, UserConfigTest, ::testing::ValuesIn(kUserConfigs),
                         [](const auto& info) { return std::string(info.param.name); });

using StartUpTest = testing::MainWindowFixture;

// With the language file removed from the program folder, start-up ends before the tree is filled,
// and the first box names the missing file.
TEST_F(StartUpTest, MissingLanguageFileEndsAfterSayingWhich) {
  WriteStandardDisc("disc");
  fs::remove(prog_ + "orvane_polish.lang");
  responder_.AnswerMessageBox(platform::Ok);
  testing::FakeImageWindow image;
  int exits = 0;
  frmKavrinLite form({&image, nullptr, nullptr}, [&exits] { ++exits; }, prog_);
  form.SetCommandLine(folder_ + "disc/DICOMDIR");
  form.Load();
  EXPECT_TRUE(form.Ended());
  EXPECT_EQ(exits, 1);
  ASSERT_FALSE(responder_.Asked().empty());
  EXPECT_NE(responder_.Asked()[0].Prompt.find("orvane_polish.lang"), std::string::npos);
  EXPECT_EQ(form.PatView.Count(), 0);
}

// A DICOMDIR written with no images holds no studies, so start-up ends after one box naming its
// path.
TEST_F(StartUpTest, ADicomdirWithoutStudiesEndsAfterSayingWhich) {
  WriteDisc("empty", {});
  responder_.AnswerMessageBox(platform::Ok);
  testing::FakeImageWindow image;
  frmKavrinLite form({&image, nullptr, nullptr}, [] {}, prog_);
  form.SetCommandLine(folder_ + "empty/DICOMDIR");
  form.Load();
  EXPECT_TRUE(form.Ended());
  ASSERT_EQ(responder_.Asked().size(), 1u);
  EXPECT_NE(responder_.Asked()[0].Prompt.find(folder_ + "empty/DICOMDIR"), std::string::npos);
}

// After the file is renamed to lower case, a folder path still finds it, and ImagesPath is the
// folder with a trailing slash.
TEST_F(StartUpTest, AFolderOpensItsDicomdirInAnyLetterCase) {
  WriteStandardDisc("lower");
  fs::rename(folder_ + "lower/DICOMDIR", folder_ + "lower/dicomdir");
  testing::FakeImageWindow image;
  frmKavrinLite form({&image, nullptr, nullptr}, [] {}, prog_);
  form.SetCommandLine(folder_ + "lower");
  form.Load();
  EXPECT_FALSE(form.Ended());
  EXPECT_EQ(form.PatView.Roots().size(), 2u);
  EXPECT_EQ(form.State().ImagesPath, folder_ + "lower/");
}

}  // namespace
}  // namespace viewer
