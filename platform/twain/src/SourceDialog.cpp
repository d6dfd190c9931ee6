/*
 * Shows a device's scan modes and resolutions before one scan. The mode list preselects the first
 * mode whose image type matches the requested pixel type, else the first mode. The resolution list
 * preselects the offered value nearest the requested one. On confirm it records the selection,
 * leaving an empty mode or a zero resolution when nothing valid is selected.
 */
#include "SourceDialog.h"

#include <cstdlib>

namespace platform::twain {
namespace {

DialogTemplate MakeTemplate(const std::string& device) {
  using K = DialogItemKind;
  DialogTemplate t;
  t.Caption = "Skaner " + device;
  t.Width = 200;
  t.Height = 92;
  t.Items = {
      {-1, K::Label, "Urządzenie: " + device, 8, 8, 184, 10, 0},
      {-1, K::Label, "Tryb:", 8, 26, 70, 10, 0},
      {SourceDialog::kModeList, K::ComboBox, "", 80, 24, 112, 60, 0},
      {-1, K::Label, "Rozdzielczość (dpi):", 8, 46, 70, 10, 0},
      {SourceDialog::kResolutionList, K::ComboBox, "", 80, 44, 112, 60, 0},
      {DialogBase::IDOK, K::DefPushButton, "Skanuj", 86, 70, 50, 14, 0},
      {DialogBase::IDCANCEL, K::PushButton, "Anuluj", 142, 70, 50, 14, 0},
  };
  return t;
}

}  // namespace

SourceDialog::SourceDialog(const std::string& device, std::vector<std::pair<std::string, int>> modes,
                           std::vector<int> resolutions, int pixelType, int resolution)
    : DialogBase(MakeTemplate(device)),
      modes_(std::move(modes)),
      resolutions_(std::move(resolutions)),
      pixelType_(pixelType),
      resolution_(resolution) {}

bool SourceDialog::OnInitDialog() {
  int selected = -1;
  for (const auto& [name, type] : modes_) {
    const int index = ComboAddString(kModeList, name);
    if (type == pixelType_ && selected < 0) selected = index;
  }
  ComboSetCurSel(kModeList, selected < 0 ? 0 : selected);
  selected = -1;
  for (size_t i = 0; i < resolutions_.size(); ++i) {
    ComboAddString(kResolutionList, std::to_string(resolutions_[i]));
    // The offered value nearest to what the client asked for.
    if (selected < 0 || std::abs(resolutions_[i] - resolution_) < std::abs(resolutions_[selected] - resolution_)) {
      selected = static_cast<int>(i);
    }
  }
  // With no resolutions offered this stays -1 and nothing is selected.
  ComboSetCurSel(kResolutionList, selected);
  return true;
}

void SourceDialog::OnOK() {
  const int mode = ComboGetCurSel(kModeList);
  if (mode >= 0 && mode < static_cast<int>(modes_.size())) chosenMode_ = modes_[mode];
  const int resolution = ComboGetCurSel(kResolutionList);
  chosenResolution_ = resolution >= 0 && resolution < static_cast<int>(resolutions_.size()) ? resolutions_[resolution] : 0;
  EndDialog(IDOK);
}

}  // namespace platform::twain
