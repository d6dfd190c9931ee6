#pragma once

#include <cstdint>
#include <string>

#include "IImageWindow.h"
#include "ImageWindowAssembly.h"
#include "ImageWindowSettings.h"

namespace viewer {

class frmImageNew;

// The image window as the main window hands selections to it: the program's
// own assembly, with the preset editor when one is given.
class ImageWindowHandOver : public IImageWindow {
 public:
  explicit ImageWindowHandOver(ImageWindowSettings settings = {}, IPresetEditor* presetEditor = nullptr,
                               ImageWindowDialogSeams dialogs = {});

  clsWindowing& CWindowing() override;
  void LoadWindow() override;
  void SetMaximised() override;
  void HideGraphics() override;
  void Load1(int32_t mode) override;
  void SetUp() override;
  void RefreshID(const std::string& newPath, const std::string& seriesInst, int16_t noOfStudies, int16_t studyNo,
                 int16_t step2) override;
  void SetNoLUT() override;
  void ShowModeless() override;
  bool Visible() const override;

  frmImageNew& Window() { return window_; }
  // The assembled window, for the parts plugged in after it.
  ImageWindowAssembly& Assembly() { return assembly_; }

 private:
  ImageWindowAssembly assembly_;
  frmImageNew& window_;
};

}  // namespace viewer
