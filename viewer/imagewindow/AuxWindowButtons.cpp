/*
 * Handles the magnifier button and the manual window button. Each click checks its preconditions
 * and then drives a modal window through a fixed order of steps, each wrapped on its own in Skip.
 * The magnifier opens only for a single pane and stores back the zoom that the window settles on.
 * The windowing button seeds the pane's centre, width and gamma from its image, then opens the
 * dialog. Afterwards it copies what the dialog left on the pane's image into the renderer's window
 * record.
 */
#include "AuxWindowButtons.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Config.h"
#include "DCMclass.h"
#include "ImagePath.h"
#include "PaneRenderer.h"
#include "ResumeNext.h"
#include "ViewerState.h"
#include "clsImageRecord.h"
#include "clstDICOMSeries.h"

namespace viewer {

namespace {

constexpr int kMagnifierOnePane = 282;
constexpr int kMagnifierOpen = 131;

// Rounds to the nearest value (ties go to even under the default rounding mode) and clamps to the
// int16 range, so 40000.4 becomes 32767 and -3.6 becomes -4.
int16_t Twips16(double value) {
  const double r = std::nearbyint(value);
  return static_cast<int16_t>(std::clamp(r, double{std::numeric_limits<int16_t>::min()},
                                         double{std::numeric_limits<int16_t>::max()}));
}

}  // namespace

AuxWindowButtons::AuxWindowButtons(ViewerState& state, IAuxButtonsView& view, IMagnifierWindow* magnifier,
                                   IManualWindowDialog* dialog)
    : state_(state), view_(view), magnifier_(magnifier), dialog_(dialog) {}

void AuxWindowButtons::plcZoomGlass_Click() {
  if (view_.FullResOn()) return;
  // The magnifier serves one pane only; with two or more panes the click just shows text 282 in
  // the status bar.
  if (state_.GetPanesCount() >= 2) {
    Skip([&] { view_.SetStatusText(view_.LanguageText(kMagnifierOnePane)); });
    return;
  }
  // Geometry is saved before the magnifier check, so it is kept even when no magnifier was given.
  Skip([&] { view_.SaveGeometry(); });
  if (!magnifier_) return;
  const int active = state_.iActivePane;
  Skip([&] { magnifier_->LoadData(state_.PaneDCM(active)); });
  Skip([&] {
    double top = 0, left = 0, height = 0, width = 0;
    view_.WindowRect(top, left, height, width);
    magnifier_->Place(top, left);
  });
  Skip([&] {
    // The factor the glass takes is the one the options dialog shows next.
    float zoom = Config::MagnifierZoom();
    // ScrollValue may change zoom in place (a factor not above 1 becomes 2), and the changed value
    // is the one stored.
    magnifier_->ScrollValue(zoom);
    Config::SetMagnifierZoom(zoom);
  });
  Skip([&] { view_.SetStatusText(view_.LanguageText(kMagnifierOpen) + std::string(90, ' ')); });
  Skip([&] { magnifier_->ShowModal(); });
  Skip([&] { view_.SetStatusText(""); });
}

void AuxWindowButtons::plcSetWindowing_Click() {
  if (view_.FullResOn()) return;
  auto series = state_.LookupCurrentSeries();
  // A missing series, or one with no images, leaves the button doing nothing.
  if (!series || series->ImagesCount() == 0) return;
  const int active = state_.iActivePane;
  PaneRenderer& renderer = view_.Renderer();
  DCMclass& image = state_.PaneDCM(active);
  Skip([&] { renderer.ValueCenter(active, image.GetCenter()); });
  Skip([&] { renderer.ValueWidth(active, image.GetWidth()); });
  Skip([&] { renderer.ValueGamma(active, image.GammaValue()); });
  Skip([&] { view_.SaveGeometry(); });
  if (!dialog_) return;
  Skip([&] {
    double top = 0, left = 0, height = 0, width = 0;
    view_.WindowRect(top, left, height, width);
    dialog_->SetWindow(image, Twips16(top), Twips16(left), Twips16(height), Twips16(width));
  });
  // The file is that of the image at index lCurrImage plus the active pane's index.
  Skip([&] { dialog_->CurrImagePath(ImageFilePath(*series->ImageRecord(active + state_.lCurrImage), state_.MainPath)); });
  Skip([&] {
    // A gamma of 0 goes to the dialog as 1.0.
    if (renderer.ValueGamma(active) == 0) renderer.ValueGamma(active, 1.0);
  });
  Skip([&] {
    dialog_->SetValues(active, renderer.ValueCenter(active), renderer.ValueWidth(active), renderer.ValueGamma(active));
  });
  Skip([&] { dialog_->ClearLoaded(); });
  Skip([&] { dialog_->ShowModal(); });
  // What the dialog applied may have read the pane's file again: its object
  // is the one the pane holds now. A multi-frame image's panes share one
  // object, and its window is the pane's only if it drew this pane last.
  DCMclass& shown = state_.PaneDCM(active);
  Skip([&] { shown.GammaValue(dialog_->GetGamma()); });
  Skip([&] {
    clsWin& record = renderer.PaneWin(active);
    // For example, with lCurrFrame 4 and active pane 2, a multi-frame object drew this pane only
    // if its ShownFrame is 6. A single-frame object always counts as having drawn it.
    const bool drewThisPane =
        shown.GetFramesNo() <= 1 || shown.ShownFrame() == int64_t{state_.lCurrFrame} + active;
    // A record never windowed keeps its width 0 and takes only the gamma.
    if (record.Width != 0 && drewThisPane) {
      record.Center = shown.GetCenter();
      record.Width = shown.GetWidth();
    }
    // Gamma is copied in every case, whether or not the record was windowed.
    record.Gamma = shown.GammaValue();
  });
  Skip([&] { view_.FocusSeriesBar(); });
  Skip([&] { dialog_->Unload(); });
}

}  // namespace viewer
