#pragma once

#include <cstdint>
#include <memory>

#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/TextBox.h>

#include "ThumbnailWindowDialog.h"

namespace viewer {

class DCMclass;
class frmMemoryDC;

// The thumbnail window's manual window dialog; the work is done by
// ThumbnailWindowDialog.
class frmWindowingO : public platform::Form {
 public:
  explicit frmWindowingO(frmMemoryDC& owner);
  ~frmWindowingO() override;

  void LoadData(DCMclass& image);
  // The thumbnail window's top, left, height and width in twips.
  void SetWindow(int16_t top, int16_t left, int16_t height, int16_t width);

  platform::Label lblWidth{*this};
  platform::TextBox txtWidth{*this};
  platform::Label lblCenter{*this};
  platform::TextBox txtCenter{*this};
  platform::ComboBox cmbWPresets{*this, platform::ComboStyle::DropdownList};
  platform::CommandButton plcOK{*this};
  platform::CommandButton plcSet{*this};
  platform::CommandButton plcCancel{*this};

 private:
  void Close();

  frmMemoryDC& owner_;
  std::unique_ptr<ThumbnailWindowDialog> dialog_;
  PresetList presets_;
};

}  // namespace viewer
