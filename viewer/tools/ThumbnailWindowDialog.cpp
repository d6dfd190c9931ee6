/*
 * Backs the thumbnail window's manual windowing dialog: it offers presets for the image's modality
 * group, fills the fields with a chosen preset or the automatic window, and applies typed values
 * to the ThumbnailViewer. Presets come from WindowPresetStore and fall back to a built-in set when
 * the stored set is missing or unparsable or the read throws. Apply compares with the last applied
 * window, starting from the viewer's kept values, so unchanged fields cause no re-render.
 */
#include "ThumbnailWindowDialog.h"

#include <cmath>
#include <cstdlib>

#include <platform/Text.h>

#include "DCMclass.h"
#include "DecimalText.h"
#include "ThumbnailViewer.h"
#include "WindowPresetStore.h"

namespace viewer {

ThumbnailWindowDialog::ThumbnailWindowDialog(ThumbnailViewer& thumbnails, DCMclass& image)
    : thumbnails_(thumbnails), image_(image), lastCenter_(thumbnails.ValueCenter()),
      lastWidth_(thumbnails.ValueWidth()) {}

// Zero shows as an empty field, so an unset kept window leaves the field blank.
std::string ThumbnailWindowDialog::FieldText(int32_t value) { return value == 0 ? std::string() : std::to_string(value); }

std::string ThumbnailWindowDialog::Group(const std::string& modality) {
  // Only MR, CT and CR, in any case, have a group of their own: "ct" gives "CT", "US" gives
  // "Other".
  for (const char* group : {"MR", "CT", "CR"})
    if (platform::EqualsIgnoringCase(modality, group)) return group;
  return "Other";
}

PresetList ThumbnailWindowDialog::BuiltIn() {
  PresetList list;
  list.names = {"P.F.", "Head", "Spine", "Bone", "Abdomen", "Lungs", "ears"};
  list.centres = {35, 35, 150, 800, 10, -600, 1600};
  list.widths = {150, 75, 200, 2000, 300, 350, 1000};
  return list;
}

PresetList ThumbnailWindowDialog::Presets() const {
  try {
    WindowPresetStore store(kApplication);
    const auto rows = WindowPresetStore::Parse(store.Read(Group(image_.GetModality())));
    // No stored set gives the built-in set.
    if (!rows) return BuiltIn();
    PresetList list;
    for (int i = 0; i < PresetList::kCount; ++i) {
      const auto& row = (*rows)[static_cast<size_t>(i)];
      const auto centre = WindowPresetStore::LeadingNumber(row.centre);
      const auto width = WindowPresetStore::LeadingNumber(row.width);
      // A value that is no number makes the whole stored set unusable.
      if (!centre || !width) return BuiltIn();
      list.names[static_cast<size_t>(i)] = row.name;
      list.centres[static_cast<size_t>(i)] = *centre;
      list.widths[static_cast<size_t>(i)] = *width;
    }
    return list;
  } catch (const std::exception&) {
    return BuiltIn();
  }
}

std::pair<std::string, std::string> ThumbnailWindowDialog::Choose(int entry, const PresetList& presets) const {
  // Entries 1 to kCount pick a preset; any other entry gives the image's automatic window.
  if (entry >= 1 && entry <= PresetList::kCount)
    return {std::to_string(presets.centres[static_cast<size_t>(entry - 1)]),
            std::to_string(presets.widths[static_cast<size_t>(entry - 1)])};
  return {std::to_string(image_.GetAutoCenter()), std::to_string(image_.GetAutoWidth())};
}

std::optional<int32_t> ThumbnailWindowDialog::Leading(const std::string& text) {
  // A typed "12,7" is the same number as "12.7", whatever the user's locale.
  const auto value = DecimalText::Leading(text, ".,");
  // Values beyond the int32 range count as no number; others round to the nearest: "12,7" gives
  // 13.
  if (!value || std::fabs(*value) > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(std::nearbyint(*value));
}

bool ThumbnailWindowDialog::Apply(const std::string& centreField, const std::string& widthField) {
  // A field without a leading number counts as 0.
  const int32_t centre = Leading(centreField).value_or(0);
  const int32_t width = Leading(widthField).value_or(0);
  // Unchanged values return false without re-rendering.
  if (centre == lastCenter_ && width == lastWidth_) return false;
  thumbnails_.ValueCenter(centre);
  thumbnails_.ValueWidth(width);
  lastCenter_ = thumbnails_.ValueCenter();
  lastWidth_ = thumbnails_.ValueWidth();
  // True is returned once new values are stored, whether or not the re-render succeeds.
  thumbnails_.ReloadImage(lastCenter_, lastWidth_);
  return true;
}

}  // namespace viewer
