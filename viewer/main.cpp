// KavrinLite: viewer for DICOM media.
#include <memory>
#include <string>

#include <platform/Application.h>
#include <platform/Services.h>

#include "AppInfo.h"
#include "DICOM.h"
#include "IImageWindow.h"
#include "SystemMessage.h"
#include "SystemMessages.h"
#include "clsWindowing.h"
#include "clstDICOMStudy.h"
#include "frmImageNew.h"
#include "frmKavrinLite.h"

namespace {

// The image window as the main window hands selections to it.
class ImageWindowHandOver : public viewer::IImageWindow {
 public:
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
    (void)seriesInst, (void)step2;
    auto& state = window_.State();
    auto& selected = viewer::DICOM::SelectedPatients();
    const int32_t count = noOfStudies > 0 ? std::min<int32_t>(noOfStudies, selected.count()) : selected.count();
    state.Studies.clear();
    for (int32_t i = 1; i <= count; ++i) state.Studies.push_back(selected.PatientData(static_cast<int16_t>(i)));
    state.MainPath = newPath;
    if (studyNo >= 1 && studyNo <= count && state.Studies[studyNo - 1]) {
      auto study = state.Studies[studyNo - 1]->DStudy();
      window_.SetCaption(viewer::AppInfo::Title() + " - " + study->PatientNam + " (" + study->PatientID + ")");
    }
  }
  void SetNoLUT() override {}
  void ShowModeless() override { window_.Show(); }
  bool Visible() const override { return window_.Visible(); }

 private:
  viewer::frmImageNew window_;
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
  viewer::frmKavrinLite main({imageWindow.get(), nullptr, nullptr}, [&ended] {
    ended = true;
    platform::Application::Quit(0);
  });
  main.SetCommandLine(CommandLine(argc, argv));
  main.Load();
  if (ended || main.Ended()) return 0;
  main.Show();
  return platform::Application::Run();
}
