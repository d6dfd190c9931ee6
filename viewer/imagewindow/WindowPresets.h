#pragma once

#include <array>
#include <string>

#include "IPresetEditor.h"
#include "clsWin.h"

namespace platform {
class Form;
}

namespace viewer {

class PaneRenderer;
class ViewerState;

// What the presets need of the window's menu.
class IPresetMenuView {
 public:
  virtual ~IPresetMenuView() = default;
  // Caption of preset menu item k (0 to 6).
  virtual std::string PresetCaption(int k) const = 0;
  virtual void SetPresetCaption(int k, const std::string& caption) = 0;
  // The manual window dialog of the active pane.
  virtual void OpenManualWindow() {}
  // Keeps the window's geometry so that activating it again restores it.
  virtual void SaveGeometry() {}
  virtual void EnableWindow() {}
  // The window owning the editor; none leaves the editor without owner.
  virtual platform::Form* Owner() { return nullptr; }
};

// The seven window presets of the current modality in the window's menu,
// the automatic window, the manual window dialog and the preset editor. A
// preset, once chosen, changes the window of the active pane only.
class WindowPresets {
 public:
  // Entry k + 1 belongs to menu item k; the eighth is never used.
  using Table = std::array<clsWin, 8>;

  WindowPresets(ViewerState& state, PaneRenderer& renderer, IPresetMenuView& view, IPresetEditor* editor);

  // The modality the presets are read for: upper case, DX shown with the CR
  // presets. The manual window dialog reads its list for the same.
  static std::string ReaderModality(const std::string& modality);

  // Loads the presets of the modality's group into the menu captions and
  // the table; a modality "DX" (any case) becomes "CR" in the caller's text.
  // A failure is reported in a message box; what was set stays.
  void SetPresets(std::string& modality);
  void mnuWindow1_Click(int Index);
  void mnuWAuto_Click();
  void mnuWHand_Click() { view_.OpenManualWindow(); }
  void mnuSetWindowing_Click();

  const Table& Presets() const { return presets_; }

 private:
  ViewerState& state_;
  PaneRenderer& renderer_;
  IPresetMenuView& view_;
  IPresetEditor* editor_;
  Table presets_{};
};

}  // namespace viewer
