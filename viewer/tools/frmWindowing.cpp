/*
 * Drives the manual window dialog: bars, text fields and a preset list set centre, width and gamma
 * for one pane and pass them to the target, which reloads and redraws the image. SetWindow records
 * the image facts, centres the dialog over a given rectangle and renames the presets from the
 * store. SetValues then fills the fields and bars and keeps the values OK compares against.
 * Changes from bars, presets and Zastosuj reach the target only after ClearLoaded, because
 * filling_ starts true, is set again on each load and makes plcSet_Click return at once. Every
 * call into the target goes through Step, so a failing call skips only itself.
 */
#include "frmWindowing.h"

#include <exception>

#include <platform/KeyCode.h>

#include "DCMclass.h"
#include "ImageWindowSettings.h"
#include "WindowPresetStore.h"
#include "WindowPresets.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

constexpr int16_t kModule = 23;

// A failed step of filling or applying does not stop the next one.
template <typename F>
void Step(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

void SelectAll(platform::TextBox& box) {
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(box.Text().size()));
}

}  // namespace

frmWindowing::frmWindowing(IWindowDialogTarget& target, std::string application)
    : target_(target),
      application_(application.empty() ? ImageWindowSettings::ProgramFileName() : std::move(application)) {
  SetCaption("Okno obrazowania");
  // Designed by its inside: the bars stand at its left and right edges.
  SetClientSize(4095, 2895);
  scrCenter.Move(0, 0, 255, 2850);
  scrWidth.Move(3840, 0, 255, 2850);
  for (auto* bar : {&scrCenter, &scrWidth}) {
    bar->SetLargeChange(10);
    bar->SetSmallChange(1);
  }
  scrGamma.Move(360, 1860, 3360, 255);
  scrGamma.SetMin(0);
  scrGamma.SetMax(100);
  scrGamma.SetLargeChange(10);
  // The label reads 1.00 while the bar stands at the middle of 0..100; GammaFromBar and
  // GammaBarPosition map between the two.
  scrGamma.SetValue(50);
  Label1.SetCaption("Szerokość:");
  Label1.Move(360, 120, 1200, 255);
  txtWidth.Move(1680, 90, 1200, 315);
  Label2.SetCaption("Centrum:");
  Label2.Move(360, 540, 1200, 255);
  txtCenter.Move(1680, 510, 1200, 315);
  cmbWPresets.Move(360, 1020, 2520, 315);
  const char* const designed[] = {"P.F.", "Brain", "Spine", "Bone", "Abdomen", "Lungs", "Ears", "Auto"};
  for (const char* name : designed) cmbWPresets.AddItem(name);
  lblGamma.SetCaption("Gamma: 1.00");
  lblGamma.Move(360, 1560, 2000, 255);
  plcOK.SetCaption("OK");
  plcOK.Move(360, 2340, 1200, 375);
  plcSet.SetCaption("Zastosuj");
  plcSet.Move(1920, 2340, 1200, 375);
  plcSet.SetDefault(true);
  plcCancel.SetCaption("Zamknij");
  // Placed over plcSet but hidden, so Esc is the way to close without applying.
  plcCancel.Move(1920, 2340, 1200, 375);
  plcCancel.SetVisible(false);
  SetKeyPreview(true);

  // Every load blocks applying until ClearLoaded is called, so the fields and bars set while
  // filling do not reach the target.
  OnLoad = [this] { filling_ = true; };
  OnKeyDown = [this](int& key, int shift) {
    // The close button is hidden, so Esc is taken here from every control.
    if (key == platform::KeyEscape && shift == 0) {
      key = 0;
      plcCancel_Click();
    }
  };
  scrCenter.OnChange = [this] { scrCenter_Change(); };
  scrCenter.OnScroll = [this] { scrCenter_Change(); };
  scrWidth.OnChange = [this] { scrWidth_Change(); };
  scrWidth.OnScroll = [this] { scrWidth_Change(); };
  // A settled change only records gamma and updates its label; dragging the thumb also applies it
  // at once.
  scrGamma.OnChange = [this] { scrGamma_Change(false); };
  scrGamma.OnScroll = [this] { scrGamma_Change(true); };
  cmbWPresets.OnClick = [this] { cmbWPresets_Click(); };
  for (auto* box : {&txtWidth, &txtCenter}) box->OnGotFocus = [box] { SelectAll(*box); };
  txtWidth.OnClick = [this] { SelectAll(txtWidth); };
  plcOK.OnClick = [this] { plcOK_Click(); };
  plcSet.OnClick = [this] { plcSet_Click(); };
  plcCancel.OnClick = [this] { plcCancel_Click(); };
}

void frmWindowing::SetTexts() {
  auto text = [](int number) { return modStrInfos::GetStrInfo(static_cast<int16_t>(number), kModule); };
  if (const auto t = text(1); !t.empty()) SetCaption(t);
  if (const auto t = text(2); !t.empty()) Label1.SetCaption(t);
  if (const auto t = text(3); !t.empty()) Label2.SetCaption(t);
  if (const auto t = text(4); !t.empty()) plcOK.SetCaption(t);
  if (const auto t = text(5); !t.empty()) plcSet.SetCaption(t);
  if (const auto t = text(6); !t.empty()) plcCancel.SetCaption(t);
}

void frmWindowing::SetWindow(DCMclass& image, int top, int left, int height, int width) {
  SetWindow(WindowImageFacts::Of(image), top, left, height, width);
}

void frmWindowing::SetWindow(const WindowImageFacts& image, int top, int left, int height, int width) {
  image_ = image;
  Step([&] { SetTexts(); });
  // Centres the dialog over the given rectangle: left 100, width 800 and a dialog 400 wide give
  // 100 + 400 - 200 = 300.
  Move(left + width / 2.0 - OnScreenWidth() / 2, top + height / 2.0 - OnScreenHeight() / 2);
  // The modality as the preset menu passes it, so that both offer the same list.
  bool read = false;
  Step([&] { read = GetValuesFromReg(presets_, WindowPresets::ReaderModality(image_.modality)); });
  // A store that cannot be read leaves the list as it was designed.
  if (!read) return;
  // Only entries 0..kCount-1 are renamed; later designed entries keep their names, and
  // cmbWPresets_Click treats any index from kCount on as the image's auto window.
  for (int n = 0; n < PresetList::kCount; ++n) cmbWPresets.SetList(n, presets_.names[n]);
}

bool frmWindowing::GetValuesFromReg(PresetList& presets, const std::string& modality) {
  // A new store is built on each call for the application chosen at construction, which is the
  // program file's own when none was given.
  presets = WindowPresetStore(application_).GetValuesFromReg(modality);
  return true;
}

double frmWindowing::GetGamma() const { return gamma_ == 0 ? 1.0 : gamma_; }

void frmWindowing::SetRange(platform::ScrollBar& bar, int top, int bottom) {
  // The vertical bars count down: their top end is the larger value.
  Step([&] { bar.SetMin(top); });
  Step([&] { bar.SetMax(bottom); });
}

void frmWindowing::SetPosition(platform::ScrollBar& bar, int value) {
  Step([&] { bar.SetValue(value); });
}

void frmWindowing::SetValues(int pane, int32_t centre, int32_t width, double gamma) {
  pane_ = pane;
  txtCenter.SetText(WindowDialogRules::FieldText(centre));
  txtWidth.SetText(WindowDialogRules::FieldText(width));
  // The bar stands at the gamma shown, so that a step goes on from it. Its
  // change writes the bar's own gamma, which the given one then replaces:
  // a gamma between two steps stays as it was until the bar is moved.
  SetPosition(scrGamma, WindowDialogRules::GammaBarPosition(gamma));
  gamma_ = WindowDialogRules::TwoDecimals(gamma);
  // lastGamma_ starts equal to the shown gamma, so OK treats gamma as unchanged until the bar
  // moves.
  lastGamma_ = gamma_;
  lblGamma.SetCaption(WindowDialogRules::GammaLabel(gamma_));
  // The baseline that OK compares the fields against to decide whether to apply anything.
  initialCentre_ = centre;
  initialWidth_ = width;
  const auto centreRange = WindowDialogRules::CentreRange(image_);
  SetRange(scrCenter, centreRange.top, centreRange.bottom);
  const auto widthRange = WindowDialogRules::WidthRange(image_);
  SetRange(scrWidth, widthRange.top, widthRange.bottom);
  // Moving a bar fires its change handler, which rewrites the field from the bar and applies the
  // values unless filling_ is set.
  SetPosition(scrWidth, WindowDialogRules::WidthBarPosition(width, widthRange));
  SetPosition(scrCenter, WindowDialogRules::CentreBarPosition(centre));
}

void frmWindowing::scrCenter_Change() {
  // The field shows the centre mapped back from the bar, so a bar move replaces whatever was typed
  // there.
  txtCenter.SetText(std::to_string(WindowDialogRules::CentreFromBar(scrCenter.Value())));
  plcSet_Click();
}

void frmWindowing::scrWidth_Change() {
  txtWidth.SetText(std::to_string(scrWidth.Value()));
  plcSet_Click();
}

void frmWindowing::scrGamma_Change(bool dragging) {
  gamma_ = WindowDialogRules::GammaFromBar(scrGamma.Value());
  lblGamma.SetCaption(WindowDialogRules::GammaLabel(gamma_));
  if (dragging) plcSet_Click();
}

void frmWindowing::cmbWPresets_Click() {
  const int index = cmbWPresets.ListIndex();
  if (index < 0) return;
  // Indexes below kCount take the stored preset; any later index takes the image's auto centre and
  // width.
  if (index < PresetList::kCount) {
    txtCenter.SetText(std::to_string(presets_.centres[index]));
    txtWidth.SetText(std::to_string(presets_.widths[index]));
  } else {
    txtCenter.SetText(std::to_string(image_.autoCenter));
    txtWidth.SetText(std::to_string(image_.autoWidth));
  }
  plcSet_Click();
}

void frmWindowing::ApplyValues() {
  // A number too large for the display record is left as it was.
  if (const auto centre = WindowDialogRules::FieldNumber(txtCenter.Text()))
    Step([&] { target_.ValueCenter(pane_, *centre); });
  if (const auto width = WindowDialogRules::FieldNumber(txtWidth.Text()))
    Step([&] { target_.ValueWidth(pane_, *width); });
  // Gamma is sent on every apply, even when both fields were skipped.
  Step([&] { target_.ValueGamma(pane_, gamma_); });
}

void frmWindowing::plcSet_Click() {
  // Nothing reaches the target while the dialog is being filled.
  if (filling_) return;
  Step([&] { target_.SetBusy(true); });
  ApplyValues();
  Step([&] { target_.ReloadImage(); });
  // Large images also get their info and the following images refreshed after the reload.
  if (image_.Large()) {
    Step([&] { target_.PutInfo(pane_); });
    Step([&] { target_.PutNextImages1(); });
  }
  lastGamma_ = gamma_;
  Step([&] { target_.SetBusy(false); });
}

void frmWindowing::plcOK_Click() {
  // The fields are compared as numbers with the values SetValues set: opened at centre 40,
  // retyping 40 counts as unchanged, while unreadable text never compares equal and so counts as
  // changed.
  const bool unchanged = WindowDialogRules::FieldNumber(txtWidth.Text()) == initialWidth_ &&
                         WindowDialogRules::FieldNumber(txtCenter.Text()) == initialCentre_ && gamma_ == lastGamma_;
  if (!unchanged) {
    Step([&] { target_.SetBusy(true); });
    ApplyValues();
    if (!image_.Large()) {
      Step([&] { target_.ReloadImage(); });
    } else {
      // Large images are redrawn through DispImageCall with the stored image path and gamma
      // instead of through a reload.
      Step([&] { target_.DispImageCall(pane_, imagePath_, static_cast<float>(gamma_)); });
      Step([&] { target_.PutInfo(pane_); });
    }
    Step([&] { target_.SetBusy(false); });
  }
  CloseDialog();
}

void frmWindowing::plcCancel_Click() { CloseDialog(); }

void frmWindowing::CloseDialog() {
  Unload();
  Step([&] { target_.Focus(); });
}

}  // namespace viewer
