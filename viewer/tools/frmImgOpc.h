#pragma once

#include <memory>
#include <string>

#include <platform/CheckBox.h>
#include <platform/ComboBox.h>
#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/Frame.h>
#include <platform/Label.h>
#include <platform/OptionButton.h>
#include <platform/PictureButton.h>
#include <platform/TextBox.h>

#include "IImageOptions.h"

namespace viewer {

class DCMclass;

// The image options dialog: matrix sizes, frame rate, JPEG quality, file
// format and magnifier for this run (configuration record), magnifier filter
// and print options for good (per-user settings).
class frmImgOpc : public platform::Form, public IImageOptions {
 public:
  // application: the per-user settings' application ("" the program's).
  explicit frmImgOpc(std::string application = {});
  ~frmImgOpc() override;

  // IImageOptions
  void Load() override { platform::Form::Load(); }
  void LoadData(DCMclass& dcm) override;
  void Reload() override;
  void ShowModal() override { Show(platform::ShowMode::Modal); }
  bool LineScaleOn() override;

  // The stored print options, as the printing code reads them.
  bool PrintGrayScale() const;
  bool PrintLineScale() const;

  platform::Label Label1{*this};
  platform::TextBox txtPrintDCMMatrix{*this};
  platform::Label Label3{*this};
  platform::TextBox txtPrintWINMatrix{*this};
  platform::Label Label2{*this};
  platform::TextBox txtPrintBMPMatrix{*this};
  platform::Label Label4{*this};
  platform::TextBox txtJPEGq{*this};
  platform::Label Label6{*this};
  platform::TextBox txtFPS{*this};
  platform::Label Label7{*this};
  platform::TextBox txtPrintAVIMatrix{*this};
  platform::Label Label8{*this};
  platform::TextBox txtGlass{*this};
  platform::Label Label9{*this};
  platform::ComboBox cmbFilters{*this, platform::ComboStyle::DropdownList};
  platform::Label Label10{*this};
  platform::ComboBox cmbWindowing{*this, platform::ComboStyle::DropdownList};
  platform::CommandButton plcFrameCheck{*this};
  platform::CheckBox mnuPrintGrayScale{*this};
  platform::CheckBox mnuPrintLineScale{*this};
  platform::CheckBox mnuPrintImgInfo{*this};
  platform::Frame Frame1{*this};
  platform::ControlArray<platform::OptionButton> opcBMPJPEG;
  platform::PictureButton plcOK{*this};
  platform::PictureButton plcSaveInConfig{*this};
  platform::PictureButton plcClose{*this};

 private:
  void Form_Load();
  void FillFields();
  void FillChecks();
  void FillFilters();
  void SaveOptions();
  void plcOK_Click();
  void plcClose_Click();
  void plcFrameCheck_Click();
  void plcSaveInConfig_Click();
  void PrintBox_Click(platform::CheckBox& box, const char* subkey);
  std::string Setting(const std::string& name, const std::string& subkey, const std::string& fallback) const;
  DCMclass& Image();

  std::string application_;
  // The active pane's object from LoadData until the dialog is unloaded.
  DCMclass* image_ = nullptr;
  std::unique_ptr<DCMclass> own_;
  // Set while the dialog fills its boxes: a box set by code stores nothing.
  bool filling_ = false;
};

}  // namespace viewer
