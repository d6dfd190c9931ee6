#pragma once

#include <array>
#include <optional>
#include <string>

#include "IPresetEditor.h"

namespace viewer {

// One row of the preset editor as typed: name, centre and width texts.
struct PresetRow {
  std::string name;
  std::string centre;
  std::string width;
};
using PresetRows = std::array<PresetRow, PresetList::kCount>;

// The per-user store of window presets: one value "View" per modality group
// under the program's own key, seven times name, TAB, centre, TAB, width,
// TAB. Reading a group that is not there creates it empty.
class WindowPresetStore {
 public:
  explicit WindowPresetStore(std::string application = {});

  // Group read by the image window's presets: MR, CT, CR, XA, NM, DX (any
  // case), anything else "Other".
  static std::string ReaderGroup(const std::string& modality);
  // Group written from the editor's list entry: CR and DX give CR.
  static std::string WriterGroup(const std::string& entry);

  // The stored value of a group ("" when none).
  std::string Read(const std::string& group) const;
  // Stores the rows under the group of the editor's list entry; a failed
  // write is ignored.
  void Write(const std::string& entry, const PresetRows& rows) const;
  // The seven rows of a stored value, or none when the value is empty or
  // does not hold seven TAB-ended presets (read as empty).
  static std::optional<PresetRows> Parse(const std::string& value);
  // The text to store for the rows: empty names become "Name_" + entry +
  // row number, empty centres "1000", widths not above 0 "2000".
  static std::string Compose(const PresetRows& rows, const std::string& entry);

  // The seven presets for the image window: stored ones, or the built-in
  // CT list for CT, or "W_" + modality + n with 2000 / 4000.
  PresetList GetValuesFromReg(const std::string& modality) const;

  static PresetList BuiltInCt();
  // The number at the start of a text (0 when it starts with none), either
  // "." or "," as decimal separator, rounded half to even; nothing when it
  // lies outside 16 bits.
  static std::optional<int16_t> LeadingNumber(const std::string& text);

 private:
  std::string application_;
};

}  // namespace viewer
