#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {
class Form;
}

namespace viewer {

// Seven named windows of one modality group, numbered 1 to 7 as stored
// (element 0 is preset 1).
struct PresetList {
  static constexpr int kCount = 7;
  std::array<std::string, kCount> names;
  std::array<int16_t, kCount> centres{};
  std::array<int16_t, kCount> widths{};
};

// The preset editor and its per-user store, as the image window uses them.
class IPresetEditor {
 public:
  virtual ~IPresetEditor() = default;
  // The stored presets of the modality's group, or the built-in ones when
  // none are stored. Throws when the store cannot be read.
  virtual bool GetValuesFromReg(PresetList& presets, const std::string& modality) = 0;
  // Fills the editor's rows and selects the modality's group; "CR" and "DX"
  // leave "CR" in the caller's text.
  virtual void SetNames(const PresetList& presets, std::string& modality) = 0;
  // Shows the editor modally, owned by the given window (none: no owner).
  virtual void ShowModal(platform::Form* owner) = 0;
  // False when the editor was left with cancel (the list stays as it was),
  // else the edited rows.
  virtual bool GetValues(PresetList& presets) = 0;
};

}  // namespace viewer
