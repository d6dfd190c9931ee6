/*
 * Implements the cropping tool's view on top of frmImageNew. It reads and resizes the ShapeBlind
 * rubber band in coordinates relative to pane 0, shows a cut bitmap in a pane and sizes the pane
 * to it, and drives the three navigation bars with their arrow buttons and labels. Pixel sizes
 * become twips through the screen's twips per pixel. Bar values go through the window's navigation
 * view, except that setting a bar to its present value calls its change handler directly. Labels
 * come from the ImageWindowNavigation part and are touched only when present.
 */
#include "FormCroppingView.h"

#include <algorithm>
#include <exception>

#include <platform/Application.h>
#include <platform/Color.h>
#include <platform/MousePointer.h>
#include <platform/Screen.h>
#include <platform/Services.h>

#include "ImageWindowNavigation.h"
#include "ViewerState.h"
#include "frmImageNew.h"

namespace viewer {

namespace {

// Images and Series map to their own bars; any other value, Frames included, gives scrFrames.
platform::ScrollBar& BarOf(frmImageNew& window, NavBar bar) {
  return bar == NavBar::Images ? window.scrImages : bar == NavBar::Series ? window.scrSeries : window.scrFrames;
}

}  // namespace

// The band is the window's own shape, laid over pane 0.
PaneRect FormCroppingView::RubberBand() const {
  const auto& band = window_.ShapeBlind;
  const auto& pane = window_.Picture1(0);
  // For example, band Left 1500 and pane Left 1200 give x 300; width and height pass unchanged.
  return {band.Left() - pane.Left(), band.Top() - pane.Top(), band.Width(), band.Height()};
}

void FormCroppingView::SetRubberBandSize(double width, double height) {
  auto& band = window_.ShapeBlind;
  // Only the size changes; the band keeps its top-left corner.
  band.Move(band.Left(), band.Top(), width, height);
}

void FormCroppingView::ShowRubberBand(bool visible) {
  window_.ShapeBlind.SetVisible(visible);
  // ZOrder(0) brings the band in front of the panes so it is seen over the image.
  if (visible) window_.ShapeBlind.ZOrder(0);
}

PaneRect FormCroppingView::PaneBox(int pane) const {
  const auto& p = window_.Picture1(pane);
  return {p.Left(), p.Top(), p.Width(), p.Height()};
}

double FormCroppingView::InsideWidth() const { return window_.ScaleWidth(); }
double FormCroppingView::InsideHeight() const { return window_.ScaleHeight(); }
int FormCroppingView::TwipsPerPixelX() const { return platform::Screen::TwipsPerPixelX(); }
int FormCroppingView::TwipsPerPixelY() const { return platform::Screen::TwipsPerPixelY(); }

void FormCroppingView::SetBusy(bool busy) {
  platform::Screen::SetMousePointer(busy ? platform::MousePointer::Hourglass : platform::MousePointer::Default);
}

void FormCroppingView::DoEvents() { platform::DoEvents(); }
void FormCroppingView::Beep() { platform::Beep(); }
void FormCroppingView::SetStatusText(const std::string& text) { window_.lblInfo.SetCaption(text); }

bool FormCroppingView::AskYesNo(const std::string& prompt, const std::string& title, bool question) {
  const int style = platform::YesNo | (question ? platform::Question : platform::Information);
  // Returns true only for Yes; question picks the question icon, otherwise the information icon.
  return platform::MsgBox(prompt, style, title) == platform::Yes;
}

std::string FormCroppingView::Text(int number) const { return window_.LanguageText(number); }

void FormCroppingView::ShowPaneBitmap(int pane, const std::string& bitmapFile) {
  platform::Picture picture;
  try {
    picture = platform::Picture::Load(bitmapFile);
  } catch (const std::exception&) {
    // An unreadable bitmap leaves the pane empty rather than showing the uncut image.
  }
  // The state's pane picture is replaced even when the load failed, so the state and the control
  // hold the same picture.
  window_.State().PanePicture(pane) = picture;
  auto& box = window_.Picture1(pane);
  box.SetPicture(picture);
  // The pane takes the cut's own shape, so that all of it is seen.
  const platform::BitmapInfo size = picture.IsEmpty() ? platform::BitmapInfo{} : picture.GetObject();
  // A 400 by 300 pixel cut at 15 twips per pixel becomes a 6000 by 4500 twip pane. An empty
  // picture leaves the pane's size, labels and frame as they were.
  if (size.Width > 0 && size.Height > 0) {
    box.Move(box.Left(), box.Top(), size.Width * static_cast<double>(platform::Screen::TwipsPerPixelX()),
             size.Height * static_cast<double>(platform::Screen::TwipsPerPixelY()));
    window_.View().PlaceInfoLabels(pane, true);
    window_.View().DrawPaneFrame(pane, false);
  }
  // The pane is repainted whether or not it was resized.
  box.Refresh();
}

void FormCroppingView::ShowWindowLabel(int pane) { window_.labCW(pane).SetVisible(true); }
void FormCroppingView::LoadInfo2Tbl(int pane) { window_.TextOverlay().LoadInfo2Tbl(pane); }
void FormCroppingView::PutInfo(int pane) { window_.TextOverlay().PutInfo(pane); }
void FormCroppingView::Resize() { window_.Form_Resize(); }
void FormCroppingView::SetDataOffChecked(bool checked) { window_.mnuOFFData.SetChecked(checked); }
void FormCroppingView::SetPatientDataOffChecked(bool checked) { window_.mnuOffPatData.SetChecked(checked); }
void FormCroppingView::SetBlindButtonFace() { window_.plcBlind.SetBackColor(platform::colors::ButtonFace); }

void FormCroppingView::ResetActiveWindow() {
  // As a plain left press on the automatic-window button.
  int16_t code = 10;
  int16_t shift = 0;
  window_.ResetWindowAndReload(code, shift);
}

ScrollPosition FormCroppingView::Bar(NavBar bar) const { return window_.View().Bar(bar); }
// A maximum below 1 is raised to 1, so an empty series still gives a bar of 1.
void FormCroppingView::SetBarMax(NavBar bar, int max) { BarOf(window_, bar).SetMax(std::max(1, max)); }
void FormCroppingView::SetBarValue(NavBar bar, int value) {
  auto& scroll = BarOf(window_, bar);
  // The same value again still moves the window there: the records under
  // it have changed.
  if (scroll.Value() == value && scroll.OnChange) {
    scroll.OnChange();
    return;
  }
  window_.View().SetBarValue(bar, value);
}
bool FormCroppingView::BarVisible(NavBar bar) const { return BarOf(window_, bar).Visible(); }

void FormCroppingView::ShowBarControls(NavBar bar, bool visible) {
  BarOf(window_, bar).SetVisible(visible);
  auto& arrows = bar == NavBar::Images ? window_.plcIMG : bar == NavBar::Series ? window_.plcSer : window_.plcFrm;
  // Only the arrow buttons that exist are touched: 0 for previous and 1 for next, as in SetArrows.
  for (int i : {0, 1})
    if (arrows.Exists(i)) arrows(i).SetVisible(visible);
  // The images and series bars carry text labels from the navigation part; the frames bar has none
  // here.
  if (bar == NavBar::Images) {
    if (navigation_.txtImageInfo) navigation_.txtImageInfo->SetVisible(visible);
    if (navigation_.Label3) navigation_.Label3->SetVisible(visible);
  } else if (bar == NavBar::Series) {
    if (navigation_.lblSeria) navigation_.lblSeria->SetVisible(visible);
    if (navigation_.Label2) navigation_.Label2->SetVisible(visible);
  }
}

void FormCroppingView::SetArrows(NavBar bar, bool previous, bool next) {
  auto& arrows = bar == NavBar::Images ? window_.plcIMG : bar == NavBar::Series ? window_.plcSer : window_.plcFrm;
  if (arrows.Exists(0)) arrows(0).SetVisible(previous);
  if (arrows.Exists(1)) arrows(1).SetVisible(next);
}

void FormCroppingView::SetSeriesText(const std::string& text) {
  // Without the series label, the text is dropped.
  if (navigation_.lblSeria) navigation_.lblSeria->SetText(text);
}

}  // namespace viewer
