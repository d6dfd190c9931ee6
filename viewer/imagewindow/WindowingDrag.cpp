/*
 * Turns a drag over a pane into window changes. On the press, Prepare stores the factor and the
 * start point in ViewerState. On each move, MM_Windowing works out width and centre from the
 * distance since the start point, shows them in the label and has the renderer apply the step. On
 * release, MU_Windowing copies the image's window into the pane record, re-renders with the final
 * values, stores the resulting window back and redraws the measurements. All three share
 * sngWinFactor and sngWinDownX/Y, so Prepare has to run first in each drag. For an image with a
 * fixed window, the press and moves return at once, and the release stops after that first copy.
 */
#include "WindowingDrag.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "DCMclass.h"
#include "IPaneMouseView.h"
#include "PaneMouse.h"
#include "PaneRenderer.h"
#include "ResumeNext.h"
#include "ViewerState.h"
#include "clsWin.h"
#include "clsWindowing.h"

namespace viewer {

namespace {

// NaN fails both comparisons and throws like an out-of-range value. The release catches this and
// reports the step it reached.
int32_t Nearest(double value) {
  const double r = std::nearbyint(value);
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
    throw std::overflow_error("window value out of range");
  return static_cast<int32_t>(r);
}

}  // namespace

WindowingDrag::WindowingDrag(ViewerState& state, IPaneMouseView& view, PaneMouse& mouse)
    : state_(state), view_(view), mouse_(mouse) {}

// A LUT counts only when the image has one and bUseLUT is set.
bool WindowingDrag::LutInUse(const DCMclass& image) const { return image.isLUTTable() && state_.bUseLUT; }

// multi is true for images of more than one frame.
clsWin& WindowingDrag::PaneRecord(int pane, bool& multi) {
  multi = state_.PaneDCM(pane).GetFramesNo() > 1;
  return view_.Renderer().PaneWin(pane);
}

// Example: a 12-bit CR image without LUT, in one pane, at 15 twips per pixel and 7500 twips high,
// gives k = 400 and a factor of 15 * 400 / 7500 = 0.8. With more panes k halves, giving 0.4. A
// pane height of zero or less gives 0, so moves then only refresh the label.
float WindowingDrag::Factor(int pane) {
  DCMclass& image = state_.PaneDCM(pane);
  const double twips = view_.TwipsPerPixelY();
  const double height = view_.PaneBox(pane).Height;
  if (height <= 0) return 0;
  const bool onePane = state_.GetPanesCount() == 1;
  const int16_t bits = image.GetBitsStored();
  const bool lut = image.isLUTTable();
  const bool use = state_.bUseLUT;
  double k = 0;
  if (bits <= 8) {
    k = 30;
  } else {
    // The range is taken in 64 bits so the difference cannot overflow.
    const bool wide = static_cast<int64_t>(image.FindMax()) - image.FindMin() > 4000;
    const std::string modality = image.GetModality();
    if (bits <= 12 && (modality == "CR" || modality == "XA") && !lut && !use)
      k = 400;
    else
      k = wide ? 100 : 50;
  }
  if (!onePane) k /= 2;
  double factor = twips * k / height;
  if (lut && use) factor /= 2;
  if (state_.bSubstract) {
    int32_t shift = 0;
    // With subtraction and a mask frame found, the factor is replaced outright, ignoring bits, LUT
    // and pane count.
    if (image.FindMaskSubFrame(shift, pane + state_.lCurrFrame) >= 1) factor = twips * 10 / height;
  }
  return static_cast<float>(factor);
}

void WindowingDrag::Prepare(int pane, float x, float y) {
  if (state_.PaneDCM(pane).IsFixedWindow()) return;
  Skip([&] { state_.sngWinFactor = Factor(pane); });
  // The down and last points both start at the press.
  state_.sngWinDownX = state_.sngWinLastX = x;
  state_.sngWinDownY = state_.sngWinLastY = y;
}

void WindowingDrag::MM_Windowing(int pane, float x, float y) {
  DCMclass& image = state_.PaneDCM(pane);
  if (image.IsFixedWindow()) return;
  bool multi = false;
  clsWin copy;
  copy.Copy(PaneRecord(pane, multi));
  const bool lut = LutInUse(image);
  const double dx = (static_cast<double>(x) - state_.sngWinDownX) * state_.sngWinFactor;
  // With factor 0.8, a drag 50 twips to the right adds 40 to the record's width. Without a LUT,
  // widths below 1 become 1.
  int32_t width = Nearest(dx) + copy.Width;
  if (!image.isLUTTable() && !state_.bUseLUT && width < 1) width = 1;
  const int32_t dy = Nearest((static_cast<double>(y) - state_.sngWinDownY) * state_.sngWinFactor);
  // The label shows the centre the step renders: down lowers a MONOCHROME2
  // image's, whatever table is in use.
  const int32_t centre = image.GetPhotometric() == "MONOCHROME2" ? copy.Center - dy : copy.Center + dy;
  view_.SetWindowLabel(pane, PaneRenderer::WindowCaption(width, centre, lut));
  // With no movement the label is refreshed but nothing is rendered.
  if (dx == 0 && dy == 0) return;

  state_.sngWinLastX = x;
  state_.sngWinLastY = y;
  const bool loaded = state_.isLoadedInfo;
  // isLoadedInfo is forced true for the render and then restored.
  state_.isLoadedInfo = true;
  // Each step adds the movement since the last one: the start point moves on.
  MousePoint start{state_.sngWinDownX, state_.sngWinDownY};
  // DragWindowing takes the start point by reference and may move it; the moved point is kept so
  // the next step measures from there.
  view_.Renderer().DragWindowing(pane, MousePoint{x, y}, start, state_.sngWinFactor, true);
  state_.sngWinDownX = start.X;
  state_.sngWinDownY = start.Y;
  state_.isLoadedInfo = loaded;
}

void WindowingDrag::MU_Windowing(int pane, float x, float y) {
  int step = 1;
  try {
    view_.SetBusy(false);
    step = 2;
    bool multi = false;
    clsWin& record = PaneRecord(pane, multi);
    step = 7;
    DCMclass& image = state_.PaneDCM(pane);
    // The record first takes the image's current window, before the fixed-window check, so even a
    // fixed image leaves its window in the record.
    image.GetCenter(record.Center);
    image.GetWidth(record.Width);
    step = 9;
    if (image.IsFixedWindow()) return;
    step = 10;
    view_.PutInfo(pane);
    step = 11;
    const float dx = (x - state_.sngWinDownX) * state_.sngWinFactor;
    const float dy = (y - state_.sngWinDownY) * state_.sngWinFactor;
    state_.sngWinDownX = dx;
    state_.sngWinDownY = dy;
    step = 12;
    int32_t width = Nearest(static_cast<double>(dx) + record.Width);
    step = 13;
    int32_t centre = image.GetPhotometric() == "MONOCHROME2" ? Nearest(image.GetCenter() - static_cast<double>(dy))
                                                             : Nearest(static_cast<double>(dy) + image.GetCenter());
    step = 16;
    if (!image.isLUTTable() && !state_.bUseLUT && width < 1) width = 1;
    step = 17;
    view_.SetBusy(true);
    step = 18;
    PaneRenderer& renderer = view_.Renderer();
    platform::Picture picture;
    // An unchanged window is rendered without the frames flag. A changed one is written to the
    // record first, and the flag is set when the view reports a frames range of 1 or more.
    if (record.Center == centre && record.Width == width) {
      picture = renderer.RenderWindowed(pane, centre, width, record, 0, false, false, false, state_.bSubstract);
    } else {
      record.Center = centre;
      record.Width = width;
      picture = renderer.RenderWindowed(pane, centre, width, record, 0, false, false, view_.FramesRange() >= 1,
                                        state_.bSubstract);
    }
    view_.ShowPicture(pane, picture);
    step = 28;
    // The label and the record take the image's window after rendering, so both show what the
    // renderer left in the image.
    view_.SetWindowLabel(pane, PaneRenderer::WindowCaption(image.GetWidth(), image.GetCenter(), LutInUse(image)));
    step = 32;
    record.Center = image.GetCenter();
    record.Width = image.GetWidth();
    step = 39;
    // Measurements are redrawn only for single-frame images, for image number pane + lCurrImage.
    if (!multi) mouse_.DrawMeasurements(pane, pane + state_.lCurrImage);
    step = 40;
    view_.SetBusy(false);
  } catch (const std::exception& failure) {
    // Busy is cleared on failure too.
    view_.SetBusy(false);
    view_.ErrorBox(std::string(failure.what()) + " przy iErr = " + std::to_string(step), "MU_Windowing");
  }
}

}  // namespace viewer
