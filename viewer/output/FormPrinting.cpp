#include "FormPrinting.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <utility>

#include <platform/Events.h>
#include <platform/WindowOrder.h>

#include "ImageWindowAssembly.h"
#include "OutputIcons.h"
#include "frmImageNew.h"
#include "frmSelectPrinter.h"

namespace viewer {

FormPrinting::FormPrinting(ImageWindowAssembly& assembly, ImagePrinting::Hooks hooks)
    : window_(assembly.Window()),
      printing_(window_, assembly.Overlays(), &ImageWindowAssembly::Text, std::move(hooks)) {
  frmImageNew& w = window_;
  // The window's print menu ends with its DICOM printing; these go ahead of it.
  mnuPrint = &w.mnuPrint;
  auto item = [&w](platform::Menu& parent, const char* caption, const std::function<void()>& click) {
    auto m = std::make_unique<platform::Menu>(parent, caption, &w.mnuspg);
    if (click) m->OnClick = click;
    return m;
  };
  mnuSelectPrinter = item(*mnuPrint, "Wybierz drukarkę", [this] { mnuSelectPrinter_Click(); });
  mnus3 = item(*mnuPrint, "-", nullptr);
  mnPrintOne = item(*mnuPrint, "Drukuj obrazek", [this] { mnPrintOne_Click(); });
  mnuprint4 = item(*mnuPrint, "Drukuj w formacie 2x2", nullptr);
  mnuPrint6 = item(*mnuPrint, "Drukuj w formacie 2x3", nullptr);
  mnuPrint12 = item(*mnuPrint, "Drukuj w formacie 3x4", nullptr);
  mnuPrint20 = item(*mnuPrint, "Drukuj w formacie 4x5", [this] { mnuPrint20_Click(); });
  mnus4 = item(*mnuPrint, "-", nullptr);
  mnuPrintImgInfo = item(*mnuPrint, "Drukuj opis na obrazie", [this] { mnuPrintImgInfo_Click(); });
  mnuspinv = item(*mnuPrint, "-", nullptr);
  mnuDispDinv = item(*mnuPrint, "Drukuj napisy w inwersji", [this] { mnuDispDinv_Click(); });
  // Only pages of 20 are printed; the other formats stay shown, disabled.
  for (auto* m : {mnuprint4.get(), mnuPrint6.get(), mnuPrint12.get()}) m->SetEnabled(false);
  const std::pair<platform::Menu*, int> captions[] = {
      {mnuSelectPrinter.get(), 49}, {mnPrintOne.get(), 46},       {mnuprint4.get(), 47},
      {mnuPrint6.get(), 48},        {mnuPrint12.get(), 174},      {mnuPrint20.get(), 172},
      {mnuPrintImgInfo.get(), 63},  {mnuDispDinv.get(), 175}};
  for (const auto& [menu, number] : captions) w.Captions().Caption(*menu, number, {}, this);
  // The window's own item of inverted texts moves into this menu; its tick
  // stays the state the texts on screen are drawn by.
  w.mnuDispDinv.SetVisible(false);
  mnuDispDinv->SetChecked(w.mnuDispDinv.Checked());
  mnuPrintImgInfo->SetChecked(false);
  // Both check marks live in the menu only: clear whenever the window loads.
  windowLoad_ = w.OnLoad;
  w.OnLoad = [this] {
    if (windowLoad_) windowLoad_();
    mnuPrintImgInfo->SetChecked(false);
    window_.mnuDispDinv.SetChecked(false);
    mnuDispDinv->SetChecked(false);
  };

  plcDrukujObrazek = std::make_unique<platform::PictureButton>(w.picMenu);
  plcDrukujObrazek->Move(w.plcInvert.Left(), w.plcInvert.Top(), w.plcInvert.Width(), w.plcInvert.Height());
  plcDrukujObrazek->SetToolTipText("Drukowanie");
  w.Captions().ToolTip(*plcDrukujObrazek, 37, {}, this);
  plcDrukujObrazek->SetPicture(OutputIcons::Of(OutputIcons::Icon::Print));
  plcDrukujObrazek->OnMouseDown = [this](int b, int s, float, float) { plcDrukujObrazek_MouseDown(b, s); };

  // The button stands before the close button, which stays last.
  std::vector<frmImageNew::StripControl> strip = w.ToolStrip();
  auto close = std::find_if(strip.begin(), strip.end(),
                            [&](const frmImageNew::StripControl& c) { return c.control == &w.plcOK; });
  const int group = close == strip.end() ? 1 : close->group;
  strip.insert(close, {plcDrukujObrazek.get(), group});
  w.SetToolStrip(std::move(strip));
}

FormPrinting::~FormPrinting() {
  window_.Captions().Forget(this);
  std::vector<frmImageNew::StripControl> strip = window_.ToolStrip();
  std::erase_if(strip, [this](const frmImageNew::StripControl& c) { return c.control == plcDrukujObrazek.get(); });
  window_.SetToolStrip(std::move(strip));
  window_.mnuDispDinv.SetVisible(true);
  window_.OnLoad = windowLoad_;
}

void FormPrinting::plcDrukujObrazek_MouseDown(int button, int shift) {
  if (shift != 0) return;
  try {
    const double x = plcDrukujObrazek->Left() + plcDrukujObrazek->Width();
    const double y = plcDrukujObrazek->Top() + plcDrukujObrazek->Height();
    if (button == platform::RightButton) window_.PopupMenu(*mnuPrint, x, y);
    if (button == platform::LeftButton) window_.PopupMenu(*mnuPrint, x, y, mnPrintOne.get());
  } catch (const std::exception&) {
    // A menu that cannot open leaves the window as it is.
  }
}

void FormPrinting::mnuSelectPrinter_Click() {
  if (printing_.Busy()) return;  // the running print keeps its printer
  auto& state = window_.State();
  state.lSavedTop = static_cast<int32_t>(std::nearbyint(window_.Top()));
  state.lSavedLeft = static_cast<int32_t>(std::nearbyint(window_.Left()));
  state.lSavedWidth = static_cast<int32_t>(std::nearbyint(window_.Width()));
  state.lSavedHeight = static_cast<int32_t>(std::nearbyint(window_.Height()));
  frmSelectPrinter dialog;
  dialog.Load();
  // Owned, so that it stays above the window (a maximised one too).
  platform::SetOwner(dialog, &window_);
  dialog.SetWindow(static_cast<int>(window_.Top()), static_cast<int>(window_.Left()),
                   static_cast<int>(window_.OnScreenHeight()), static_cast<int>(window_.OnScreenWidth()));
  dialog.Show(platform::ShowMode::Modal);
}

void FormPrinting::mnuDispDinv_Click() {
  window_.mnuDispDinv_Click();
  mnuDispDinv->SetChecked(window_.mnuDispDinv.Checked());
}

}  // namespace viewer
