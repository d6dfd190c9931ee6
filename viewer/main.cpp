// KavrinLite: viewer for DICOM media.
#include <memory>
#include <string>

#include <platform/Application.h>
#include <platform/Services.h>

#include "AppInfo.h"
#include "DICOM.h"
#include "IImageWindow.h"
#include "ImageWindowAssembly.h"
#include "SystemMessage.h"
#include "SystemMessages.h"
#include "clsWindowing.h"
#include "frmImageNew.h"
#include "frmKavrinLite.h"
#include "ImageWindowDialogs.h"
#include "frmSetWindowing.h"

namespace {

// The image window as the main window hands selections to it.
class ImageWindowHandOver : public viewer::IImageWindow {
 public:
  ImageWindowHandOver() { dialogs_.Attach(assembly_); }
  // The header dump of an image of the main window's tree.
  viewer::IHeaderDumpWindow* HeaderDump() { return &dialogs_; }
  viewer::clsWindowing& CWindowing() override { return window_.CWindowing(); }
  void LoadWindow() override {
    if (!window_.IsLoaded()) window_.Load();
  }
  void SetMaximised() override { window_.SetWindowState(platform::WindowState::Maximized); }
  void HideGraphics() override { window_.HideGraphics(); }
  void Load1(int32_t mode) override { window_.Load1(mode); }
  void SetUp() override { window_.SetUp(); }
  void RefreshID(const std::string& newPath, const std::string& seriesInst, int16_t noOfStudies, int16_t studyNo,
                 int16_t step2) override {
    (void)step2;
    assembly_.RefreshID(viewer::DICOM::SelectedPatients(), newPath, seriesInst, noOfStudies, studyNo);
  }
  void SetNoLUT() override { window_.SetNoLUT(); }
  void ShowModeless() override { window_.Show(); }
  bool Visible() const override { return window_.Visible(); }

 private:
  viewer::frmSetWindowing presetEditor_;
  viewer::ImageWindowDialogs dialogs_;
  viewer::ImageWindowAssembly assembly_{{}, &presetEditor_, {dialogs_.Options(), dialogs_.ManualWindow()}};
  viewer::frmImageNew& window_ = assembly_.Window();
};

std::string CommandLine(int argc, char** argv) {
  // The viewer takes the whole argument text as one path, as it was typed.
  std::string text;
  for (int i = 1; i < argc; ++i) text += (i > 1 ? " " : "") + std::string(argv[i]);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Application::Ensure();
  viewer::SystemMessages::Wire();
  viewer::SetSystemMessageHandler(
      [](const std::string& text) { platform::MsgBox(text, platform::OkOnly, viewer::AppInfo::Title()); });
  auto imageWindow = std::make_unique<ImageWindowHandOver>();
  bool ended = false;
  viewer::frmKavrinLite main({imageWindow.get(), nullptr, imageWindow->HeaderDump()}, [&ended] {
    ended = true;
    platform::Application::Quit(0);
  });
  main.SetCommandLine(CommandLine(argc, argv));
  main.Load();
  if (ended || main.Ended()) return 0;
  main.Show();
  return platform::Application::Run();
}
