/*
 * Runs a smaller window dialog for an image of a frmMemoryDC owner, leaving the value handling to
 * a ThumbnailWindowDialog. LoadData must run first: it builds that object for the image, sets the
 * localized captions and fills both fields. SetWindow then centres the form and names the preset
 * entries. Until LoadData has run, the list and Zastosuj do nothing and OK only closes; closing
 * always unloads the form and gives focus back to the owner.
 */
#include "frmWindowingO.h"

#include "modStrInfos.h"
#include "frmMemoryDC.h"

namespace viewer {

namespace {
std::string Text(int number) {
  return modStrInfos::GetStrInfo(static_cast<int16_t>(number), ThumbnailWindowDialog::kTextModule);
}
void SelectAll(platform::TextBox& box) {
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(box.Text().size()));
}
}  // namespace

frmWindowingO::frmWindowingO(frmMemoryDC& owner) : owner_(owner) {
  SetCaption("Okno obrazowania");
  Move(0, 0, 3300, 2200);
  lblWidth.Move(120, 120, 1200, 285);
  lblWidth.SetCaption("Szerokość:");
  txtWidth.Move(1440, 120, 1500, 285);
  lblCenter.Move(120, 480, 1200, 285);
  lblCenter.SetCaption("Centrum:");
  txtCenter.Move(1440, 480, 1500, 285);
  cmbWPresets.Move(120, 900, 2820, 315);
  // kCount blank entries for the names SetWindow writes, then Auto after them.
  for (int i = 0; i < PresetList::kCount; ++i) cmbWPresets.AddItem("");
  cmbWPresets.AddItem("Auto");
  plcOK.Move(120, 1380, 900, 375);
  plcOK.SetCaption("OK");
  plcSet.Move(1080, 1380, 900, 375);
  plcSet.SetCaption("Zastosuj");
  plcSet.SetDefault(true);
  plcCancel.Move(2040, 1380, 900, 375);
  plcCancel.SetCaption("Zamknij");

  cmbWPresets.OnClick = [this] {
    if (!dialog_ || cmbWPresets.ListIndex() < 0) return;
    // The choice is passed 1-based: the first preset is 1 and Auto is kCount + 1.
    const auto [centre, width] = dialog_->Choose(cmbWPresets.ListIndex() + 1, presets_);
    txtCenter.SetText(centre);
    txtWidth.SetText(width);
  };
  plcSet.OnClick = [this] {
    if (dialog_) dialog_->Apply(txtCenter.Text(), txtWidth.Text());
  };
  plcOK.OnClick = [this] {
    // OK applies the fields before closing, with no check for changes.
    if (dialog_) dialog_->Apply(txtCenter.Text(), txtWidth.Text());
    Close();
  };
  plcCancel.OnClick = [this] { Close(); };
  txtWidth.OnGotFocus = [this] { SelectAll(txtWidth); };
  txtWidth.OnClick = [this] { SelectAll(txtWidth); };
  txtCenter.OnGotFocus = [this] { SelectAll(txtCenter); };
}

frmWindowingO::~frmWindowingO() = default;

void frmWindowingO::LoadData(DCMclass& image) {
  dialog_ = std::make_unique<ThumbnailWindowDialog>(owner_.Viewer(), image);
  const std::pair<int, std::function<void(const std::string&)>> texts[] = {
      {1, [this](const std::string& t) { SetCaption(t); }},
      {2, [this](const std::string& t) { lblWidth.SetCaption(t); }},
      {3, [this](const std::string& t) { lblCenter.SetCaption(t); }},
      {4, [this](const std::string& t) { plcOK.SetCaption(t); }},
      {5, [this](const std::string& t) { plcSet.SetCaption(t); }},
      {6, [this](const std::string& t) { plcCancel.SetCaption(t); }},
  };
  for (const auto& [number, set] : texts)
    if (const std::string text = Text(number); !text.empty()) set(text);
  txtCenter.SetText(dialog_->CentreField());
  txtWidth.SetText(dialog_->WidthField());
}

void frmWindowingO::SetWindow(int16_t top, int16_t left, int16_t height, int16_t width) {
  // Centred over the given rectangle: top 0, height 600 and a form 200 high give 0 + 300 - 100 =
  // 200.
  Move(left + width / 2.0 - OnScreenWidth() / 2, top + height / 2.0 - OnScreenHeight() / 2);
  if (!dialog_) return;
  presets_ = dialog_->Presets();
  for (int i = 0; i < PresetList::kCount; ++i) cmbWPresets.SetList(i, presets_.names[static_cast<size_t>(i)]);
}

void frmWindowingO::Close() {
  Unload();
  owner_.SetFocus();
}

}  // namespace viewer
