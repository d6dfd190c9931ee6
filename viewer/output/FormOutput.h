#pragma once

#include <functional>
#include <memory>
#include <string>

#include <platform/Menu.h>
#include <platform/PictureButton.h>

#include "DescriptionAndHelp.h"
#include "IOutputCommands.h"
#include "ImageSaving.h"
#include "NewDicomSeries.h"

namespace viewer {

class ImageWindowAssembly;
class frmImageNew;

// Saving, the study description and the help plugged into an assembled
// image window: adds the tool buttons and menu items, takes F1, Ctrl+S,
// Ctrl+Shift+S and Ctrl+O, and hands each to its theme class. Build it after
// the assembly; it detaches itself when dropped.
class FormOutput : public IOutputCommands {
 public:
  using Opener = DescriptionAndHelp::Opener;

  // `opener` opens a page with the desktop's opener; `programFolder` holds
  // the help page ("" for the program's own folder).
  explicit FormOutput(ImageWindowAssembly& assembly, Opener opener = {}, std::string programFolder = {});
  ~FormOutput() override;
  FormOutput(const FormOutput&) = delete;
  FormOutput& operator=(const FormOutput&) = delete;

  // IOutputCommands
  void ShowHelp() override { help_.mnuHelp_Click(); }
  void SaveImage() override;

  void plcSaveSeries_MouseUp(int button);
  // Saves the displayed series as a new DICOM series, after asking.
  void plcCD_Click();
  void plcSaveAsNewSeries_MouseDown();

  ImageSaving& Saving() { return saving_; }
  DescriptionAndHelp& Help() { return help_; }

  std::unique_ptr<platform::PictureButton> plcSaveBMPImage;
  std::unique_ptr<platform::PictureButton> plcSaveSeries;
  std::unique_ptr<platform::PictureButton> plcCD;
  std::unique_ptr<platform::PictureButton> plcSaveAsNewSeries;
  std::unique_ptr<platform::PictureButton> plcShowOpis;
  // The right button of plcShowOpis: the image comment editor, when given.
  std::function<void()> OnImageComment;
  std::unique_ptr<platform::Menu> mnusr1;
  std::unique_ptr<platform::Menu> mnuDispDescr;
  std::unique_ptr<platform::Menu> mnuOpis;

 private:
  std::string T(int number, const char* own) const;
  // The window takes its new series on and moves to it.
  void ShowNewSeries(int32_t seriesIndex);

  ImageWindowAssembly& assembly_;
  frmImageNew& window_;
  std::function<std::string(int)> text_;
  ImageSaving saving_;
  DescriptionAndHelp help_;
};

}  // namespace viewer
