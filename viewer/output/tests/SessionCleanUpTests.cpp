// A whole session as its user has it: the main window on a copy of the
// sample disc, the image window with the output part, a comment written
// into a JPEG-coded image, a new DICOM series and a JPEG picture made, then
// "Wyjście". The private temporary folder holds the viewer's internal files
// only while it runs: nothing is left in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>

#include "AppInfo.h"
#include "Config.h"
#include "DICOM.h"
#include "EnvironmentScope.h"
#include "FormOutput.h"
#include "ImageCommentEditor.h"
#include "ImagePath.h"
#include "ImageWindowHandOver.h"
#include "SampleCt.h"
#include "Utils.h"
#include "clstDICOMSeries.h"
#include "frmKavrinLite.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// Files below the folder but the JPEG log, which is kept there on purpose.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_directory() && !it->path().filename().string().starts_with("dcmjpeg.log"))
      files.push_back(it->path().string());
  return files;
}

bool JpegCoded(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.find("1.2.840.10008.1.2.4.") != std::string::npos;
}

// Moves the window to a series whose first image is JPEG-coded.
bool ShowJpegSeries(frmImageNew& window) {
  for (int s = window.scrSeries.Min(); s <= window.scrSeries.Max(); ++s) {
    if (window.scrSeries.Value() != s) window.scrSeries.SetValue(s);
    testing::SampleCt::Settle(window);
    auto series = window.State().LookupCurrentSeries();
    if (series && JpegCoded(ImageFilePath(*series->ImageRecord(1), window.State().MainPath))) return true;
  }
  return false;
}

TEST(Session, NothingIsLeftInThePrivateFolderAfterExit) {
  testing::EnvironmentScope env;
  platform::Application::Ensure();
  const fs::path tmp = env.root / "tmp";
  fs::create_directories(tmp);
  const char* before = std::getenv("TMPDIR");
  const std::optional<std::string> oldTmp = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("TMPDIR", tmp.c_str(), 1);
  fs::copy_file(std::string(KAVRIN_BIN_DIR) + "/orvane_polish.lang", env.Program() + "orvane_polish.lang");
  fs::copy_file(std::string(KAVRIN_BIN_DIR) + "/DICOMTags.txt", env.Program() + "DICOMTags.txt");
  // The comment goes into the disc's file: the disc is the test's own copy.
  const fs::path disc = env.root / "disc";
  fs::copy(testing::SampleCt::Disc(), disc, fs::copy_options::recursive);
  // The user has seen the hint on opening images.
  fs::create_directories(env.root / "config" / "kavrin");
  std::ofstream(env.root / "config" / "kavrin" / "registry.txt", std::ios::binary)
      << "[Software\\Norvale\\" << AppInfo::ExeName() << "\\View]\r\n\"ShowHelp\"=\"1\"\r\n";
  const fs::path saved = env.root / "saved";
  fs::create_directories(saved);
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
  std::string privateFolder;
  {
    ImageWindowHandOver image(ImageWindowSettings(AppInfo::ExeName(), env.Program()));
    FormOutput output(image.Assembly(), [](const std::string&) {}, env.Program());
    frmKavrinLite main({&image, nullptr, nullptr}, [] {}, env.Program());
    main.SetCommandLine((disc / "DICOMDIR").string());
    main.Load();
    ASSERT_FALSE(main.Ended());
    privateFolder = Utils::GetTempPath();
    ASSERT_TRUE(privateFolder.starts_with(tmp.string()));
    main.plcDispImages_Click();
    ASSERT_TRUE(image.Visible());
    frmImageNew& window = image.Window();
    testing::SampleCt::Settle(window);

    ASSERT_TRUE(ShowJpegSeries(window)) << "the sample disc holds JPEG-coded images";
    output.OnImageComment = [&window] { ImageCommentEditor(window.State()).Edit(); };
    responder.AnswerInputBox(std::string("Kontrola"));
    platform::Simulate::MouseDown(*output.plcShowOpis, platform::RightButton);
    responder.AnswerMessageBox(platform::Yes);
    responder.AnswerMessageBox(platform::Ok);
    output.plcCD->OnClick();
    testing::SampleCt::Settle(window);
    Config::SetAddJPEGorBMP(true);
    responder.AnswerFileDialog((saved / "obraz").string());
    output.plcSaveBMPImage->OnClick();
    ASSERT_TRUE(fs::exists(saved / "obraz.jpg"));
    EXPECT_FALSE(FilesBelow(privateFolder).empty()) << "the session works in the private folder";

    // "Wyjście" of the main window while the image window is still open.
    platform::Simulate::ChooseMenu(main.mnuExit);
    EXPECT_TRUE(main.Ended());
  }
  DICOM::SelectedPatients().Clear();
  if (oldTmp) ::setenv("TMPDIR", oldTmp->c_str(), 1);
  else ::unsetenv("TMPDIR");
  EXPECT_TRUE(responder.Errors().empty()) << responder.Errors().front();
  EXPECT_EQ(FilesBelow(privateFolder), std::vector<std::string>{});
}

}  // namespace
}  // namespace viewer
