#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "IPresetEditor.h"

namespace viewer {

class DCMclass;
class ThumbnailViewer;

// The manual window dialog of the thumbnail window: two fields, seven
// presets of the suite's store and "Auto". It applies to the thumbnail
// window only on "Zastosuj" and "OK", and only values that changed.
class ThumbnailWindowDialog {
 public:
  static constexpr int kTextModule = 24;
  // The suite's own presets, not the viewer's.
  static constexpr const char* kApplication = "Orvane";

  ThumbnailWindowDialog(ThumbnailViewer& thumbnails, DCMclass& image);

  // The fields as the dialog fills them: an integer, "" for 0.
  static std::string FieldText(int32_t value);
  // The group of the suite's store: MR, CT, CR (any case), else Other.
  static std::string Group(const std::string& modality);
  // The presets stored for the image's modality, else the built-in list.
  PresetList Presets() const;
  static PresetList BuiltIn();

  // The fields when the dialog opens.
  std::string CentreField() const { return FieldText(lastCenter_); }
  std::string WidthField() const { return FieldText(lastWidth_); }
  // The fields for list entry 1..7, or 8 ("Auto").
  std::pair<std::string, std::string> Choose(int entry, const PresetList& presets) const;
  // "Zastosuj": applies when a field differs from the values last applied;
  // true when it rendered.
  bool Apply(const std::string& centreField, const std::string& widthField);

 private:
  static std::optional<int32_t> Leading(const std::string& text);

  ThumbnailViewer& thumbnails_;
  DCMclass& image_;
  int32_t lastCenter_ = 0;
  int32_t lastWidth_ = 0;
};

}  // namespace viewer
