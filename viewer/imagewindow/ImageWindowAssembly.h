#pragma once

#include <memory>
#include <string>

#include "AuxWindowButtons.h"
#include "CroppingTool.h"
#include "FormCroppingView.h"
#include "FormMouseTools.h"
#include "FormOverlays.h"
#include "FormReferenceImage.h"
#include "IPaneRenderer.h"
#include "ImageFileAdding.h"
#include "frmPowiekszacz.h"
#include "ImageWindowNavigation.h"
#include "frmImageNew.h"

namespace viewer {

class clsDICOMPatients;

// Hands rendering to a renderer that only exists once the window is built.
class RendererSeam : public IPaneRenderer {
 public:
  void Attach(IPaneRenderer* target) { target_ = target; }
  platform::Picture DispImage(int pane, const std::string& path, clsWin& win, int frame,
                              int pictureSize) override {
    return target_ ? target_->DispImage(pane, path, win, frame, pictureSize) : platform::Picture();
  }
  platform::Picture DispFrame(int pane, const std::string& path, clsWin& win, int frame) override {
    return target_ ? target_->DispFrame(pane, path, win, frame) : platform::Picture();
  }
  void PlaceRefImage() override {
    if (target_) target_->PlaceRefImage();
  }
  void ShowRefImage() override {
    if (target_) target_->ShowRefImage();
  }
  void SetPresets(const std::string& modality) override {
    if (target_) target_->SetPresets(modality);
  }
  void ResetFilter() override {
    if (target_) target_->ResetFilter();
  }
  void LoadFilterList() override {
    if (target_) target_->LoadFilterList();
  }
  int LoadLUTList() override { return target_ ? target_->LoadLUTList() : 0; }
  int LoadPALList() override { return target_ ? target_->LoadPALList() : 0; }
  void RotateOrMirror(int item) override {
    if (target_) target_->RotateOrMirror(item);
  }
  bool ForcedColour(int pane) override { return target_ && target_->ForcedColour(pane); }

 private:
  IPaneRenderer* target_ = nullptr;
};

// Hands help and saving to the output part, which is built after the window.
class OutputSeam : public IOutputCommands {
 public:
  void Attach(IOutputCommands* target) { target_ = target; }
  void ShowHelp() override {
    if (target_) target_->ShowHelp();
  }
  void SaveImage() override {
    if (target_) target_->SaveImage();
  }
  void HideDescriptionMenu() override {
    if (target_) target_->HideDescriptionMenu();
  }

 private:
  IOutputCommands* target_ = nullptr;
};

// The dialogs of the image window; each, when given, opens from its menu
// item and button.
struct ImageWindowDialogSeams {
  IImageOptions* imageOptions = nullptr;
  IManualWindowDialog* manualWindow = nullptr;
};

// The image window as the program runs it: the window with its own pane
// renderer, series navigation and the overlay texts, joined together.
class ImageWindowAssembly {
 public:
  // The preset editor, when given, keeps the window presets of the menu.
  explicit ImageWindowAssembly(ImageWindowSettings settings = {}, IPresetEditor* presetEditor = nullptr,
                               ImageWindowDialogSeams dialogs = {});
  ~ImageWindowAssembly();

  frmImageNew& Window() { return *window_; }
  ImageWindowNavigation& Navigation() { return *navigation_; }
  FormOverlays& Overlays() { return *overlays_; }
  FormReferenceImage& Reference() { return *reference_; }
  FormMouseTools& MouseTools() { return *mouseTools_; }
  // Opening one more file: the tool button and its work.
  ImageFileAdding& FileAdding() { return *fileAdding_; }
  platform::PictureButton& plcReadImg() { return *plcReadImg_; }
  // One reload of the active pane, reset, 30 ms after a file was opened.
  static constexpr int kRefreshDelayMs = 30;
  std::unique_ptr<platform::Timer> tmrRefresh;
  void tmrRefresh_Timer();
  frmPowiekszacz& Magnifier() { return *magnifier_; }
  CroppingTool& Cropping() { return *cropping_; }

  // Shows the selected entries; see EntryChoice::RefreshID.
  int RefreshID(const clsDICOMPatients& selected, const std::string& newPath, const std::string& seriesInst,
                int noOfStudies, int studyNo);

  // The image window's language text (module 9).
  static std::string Text(int number);

  // Help and saving, built on the window later; null detaches.
  void AttachOutput(IOutputCommands* output) { output_.Attach(output); }

 private:
  // The tool strip holds controls of the window, the navigation and the
  // reference picture.
  void ArrangeToolStrip();

  RendererSeam renderer_;
  OverlaySeam overlay_;
  MouseToolsSeam tools_;
  OutputSeam output_;
  ImageWindowSeams seams_;
  std::unique_ptr<ImageWindowNavigation> navigation_;
  std::unique_ptr<frmImageNew> window_;
  std::unique_ptr<FormOverlays> overlays_;
  std::unique_ptr<FormReferenceImage> reference_;
  std::unique_ptr<FormCroppingView> croppingView_;
  std::unique_ptr<CroppingTool> cropping_;
  std::unique_ptr<frmPowiekszacz> magnifier_;
  std::unique_ptr<FormMouseTools> mouseTools_;
  std::unique_ptr<ImageFileAdding> fileAdding_;
  std::unique_ptr<platform::PictureButton> plcReadImg_;
};

}  // namespace viewer
