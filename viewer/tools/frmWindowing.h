#pragma once

#include <string>

#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/ScrollBar.h>
#include <platform/TextBox.h>

#include "IPresetEditor.h"
#include "IWindowDialogTarget.h"
#include "WindowDialogRules.h"

namespace viewer {

class DCMclass;

// The manual window dialog of the image window: centre, width and gamma of
// the active pane by bars, fields and the presets of the image's group.
// Bars, presets and "Zastosuj" apply at once; OK applies what changed since
// the dialog opened; Esc closes without applying.
class frmWindowing : public platform::Form {
 public:
  // application: the registry application of the presets ("" the program's).
  explicit frmWindowing(IWindowDialogTarget& target, std::string application = {});

  void CurrImagePath(const std::string& path) { imagePath_ = path; }
  void ClearLoaded() { filling_ = false; }
  void SetWindow(DCMclass& image, int top, int left, int height, int width);
  void SetWindow(const WindowImageFacts& image, int top, int left, int height, int width);
  // The presets of the modality's group as the window's preset menu has
  // them, read by the same reader with the same defaults. Always true.
  bool GetValuesFromReg(PresetList& presets, const std::string& modality);
  // The dialog's gamma; 1 when it is 0.
  double GetGamma() const;
  void SetValues(int pane, int32_t centre, int32_t width, double gamma);

  platform::ScrollBar scrCenter{*this, platform::Orientation::Vertical};
  platform::ScrollBar scrWidth{*this, platform::Orientation::Vertical};
  platform::ScrollBar scrGamma{*this, platform::Orientation::Horizontal};
  platform::Label Label1{*this};
  platform::Label Label2{*this};
  platform::TextBox txtWidth{*this};
  platform::TextBox txtCenter{*this};
  platform::ComboBox cmbWPresets{*this, platform::ComboStyle::DropdownList};
  platform::Label lblGamma{*this};
  platform::CommandButton plcOK{*this};
  platform::CommandButton plcSet{*this};
  platform::CommandButton plcCancel{*this};

  void plcSet_Click();
  void plcOK_Click();
  void plcCancel_Click();

 private:
  void scrCenter_Change();
  void scrWidth_Change();
  void scrGamma_Change(bool dragging);
  void cmbWPresets_Click();
  void SetTexts();
  void SetRange(platform::ScrollBar& bar, int top, int bottom);
  void SetPosition(platform::ScrollBar& bar, int value);
  void ApplyValues();
  void CloseDialog();

  IWindowDialogTarget& target_;
  std::string application_;
  WindowImageFacts image_;
  std::string imagePath_;
  int pane_ = 0;
  int32_t initialCentre_ = 0;
  int32_t initialWidth_ = 0;
  double gamma_ = 1.0;
  double lastGamma_ = 1.0;
  bool filling_ = true;
  PresetList presets_;
};

}  // namespace viewer
