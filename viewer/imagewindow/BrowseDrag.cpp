/*
 * Turns a drag over a pane into moves of the navigation bars. At the press, PrepareBrowse derives
 * series per twip across and images or frames per twip down. MM_Browse then turns the distance
 * since the last step into whole bar steps. The factors and the last position live in ViewerState
 * between the calls.
 */
#include "BrowseDrag.h"

#include <cmath>

#include "DCMclass.h"
#include "IImageWindowView.h"
#include "ResumeNext.h"
#include "ViewerState.h"

namespace viewer {

namespace {
int32_t Nearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }
// At most this many images or frames for a drag over the whole pane height.
constexpr double kMostImagesPerPane = 50;
}  // namespace

BrowseDrag::BrowseDrag(ViewerState& state, IImageWindowView& view) : state_(state), view_(view) {}

bool BrowseDrag::MultiFrame(int pane) {
  bool multi = false;
  Skip([&] { multi = state_.PaneDCM(pane).GetFramesNo() > 1; });
  return multi;
}

void BrowseDrag::PrepareBrowse(int pane) {
  const PaneRect box = view_.Pane(pane);
  if (box.Width <= 0 || box.Height <= 0) return;
  // For example, a series bar reaching 20 over a pane 5000 twips wide gives 20 / 18000 ≈ 0.0011,
  // so dragging across the full width moves about 5.6 series.
  state_.sngBrowseFactorX = static_cast<float>(view_.Bar(NavBar::Series).Max / (box.Width * 3.6));
  const int bars = view_.Bar(MultiFrame(pane) ? NavBar::Frames : NavBar::Images).Max;
  double images = bars / box.Height * 1.3;
  // Caps the rate so that a full-height drag covers at most 50 images or frames, whatever the
  // bar's range.
  if (kMostImagesPerPane / box.Height < images) images = kMostImagesPerPane / box.Height;
  state_.sngBrowseFactorY = static_cast<float>(images);
}

void BrowseDrag::MM_Browse(int pane, float x, float y) {
  // The last position moves only when a step is taken, so a slow drag builds up until it rounds to
  // a whole step.
  const int32_t s = Nearest((static_cast<double>(x) - state_.lBrowseLastX) * state_.sngBrowseFactorX);
  const int32_t i = Nearest((static_cast<double>(y) - state_.lBrowseLastY) * state_.sngBrowseFactorY);
  // The image step goes first: a diagonal drag may change both.
  if (i != 0) {
    state_.lBrowseLastY = Nearest(y);
    const bool multi = MultiFrame(pane);
    const NavBar which = multi ? NavBar::Frames : NavBar::Images;
    const ScrollPosition bar = view_.Bar(which);
    int v = i + bar.Value;
    // Values at or below 0 go to the bar's minimum, and values above its maximum go to the
    // maximum.
    if (v <= 0) v = bar.Min;
    if (v > bar.Max) v = bar.Max;
    view_.SetBarValue(which, v);
    if (!multi) state_.lCurrImage = view_.Bar(NavBar::Images).Value;
  }
  if (s != 0) {
    state_.lBrowseLastX = Nearest(x);
    const ScrollPosition bar = view_.Bar(NavBar::Series);
    int v = s + bar.Value;
    // For the series bar the floor is at 1 instead of 0.
    if (v <= 1) v = bar.Min;
    if (v >= bar.Max) v = bar.Max;
    view_.SetBarValue(NavBar::Series, v);
  }
}

}  // namespace viewer
