/*
 * Draws a centimetre ruler near the bottom of each pane from the shown image's column spacing, the
 * pane's size and the zoom in the display record. Measure turns those into twip positions, and
 * DrawScaleLines sets a base line plus one tick per centimetre among the pane's block of
 * kLinesPerPane view lines. Refresh walks the panes, drawing or hiding each one's ruler, and
 * everything is hidden while the line-scale option is off.
 */
#include "ScaleRuler.h"

#include <cmath>
#include <exception>
#include <limits>

#include "DCMclass.h"
#include "IPaneChromeView.h"
#include "ViewerState.h"
#include "clsWin.h"

namespace viewer {

namespace {
constexpr int kBottomGap = 280;
constexpr int kTickPixels = 8;

// Whole twips, halves to even; nothing outside a 16-bit position.
bool ToTwips(double value, int& out) {
  // NaN, infinities and values outside int16 are refused, so the caller can give up instead of
  // placing a line at a wrapped position.
  if (!std::isfinite(value)) return false;
  const double rounded = std::nearbyint(value);
  if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max()) return false;
  out = static_cast<int>(rounded);
  return true;
}
}  // namespace

ScaleRuler::ScaleRuler(ViewerState& state, IPaneChromeView& view, std::function<bool()> lineScaleOn)
    : state_(state), view_(view), lineScaleOn_(std::move(lineScaleOn)) {}

bool ScaleRuler::Measure(double paneWidth, double paneHeight, double spacing, int columns, double zoom,
                         Geometry& ruler) {
  // The negated test also rejects a NaN spacing.
  if (!(spacing > 0) || columns <= 0 || paneWidth <= 0) return false;
  int y = 0;
  int cx = 0;
  int length = 0;
  if (!ToTwips(paneHeight - kBottomGap, y) || !ToTwips(paneWidth / 2, cx)) return false;
  // Twips per millimetre of the image as shown: the pane width spread over the columns, times
  // zoom, divided by mm per column. Example: a 6000-twip pane, 512 columns of 0.5 mm, zoom 1 give
  // 23.4375. Five centimetres is then 1172 twips, which is under 0.3*6000 = 1800, so 10 cm = 2344
  // twips is used. With cx = 3000 this gives x1 = 1828 and x2 = 4172.
  const double twipsPerMm = zoom * (paneWidth / columns) / spacing;
  ruler.centimetres = 5;
  if (!ToTwips(50 * twipsPerMm, length)) return false;
  if (length < 0.3 * paneWidth) {
    ruler.centimetres = 10;
    if (!ToTwips(100 * twipsPerMm, length)) return false;
  }
  int half = 0;
  ToTwips(length / 2.0, half);
  ruler.x1 = cx - half;
  ruler.x2 = ruler.x1 + length;
  ruler.y = y;
  return true;
}

void ScaleRuler::DrawScale(int pane) {
  if (!lineScaleOn_ || !lineScaleOn_()) return;
  DCMclass& image = state_.PaneDCM(pane);
  const double spacing = image.GetPixelSizeX();
  if (!(spacing > 0)) {
    HideScale(pane);
    return;
  }
  double zoom = 1;
  try {
    auto record = state_.CWindowing().CurrentWin(state_.lCurrImage + pane, state_.lCurrFrame);
    if (record) {
      if (record->sZoom <= 0) record->sZoom = 1;
      zoom = record->sZoom;
    }
  } catch (const std::exception&) {
    // No studies shown: the image as it fills the pane.
  }
  const PaneRect box = view_.PaneBox(pane);
  Geometry ruler;
  if (!Measure(box.Width, box.Height, spacing, image.GetCols(), zoom, ruler)) {
    HideScale(pane);
    return;
  }
  DrawScaleLines(pane, ruler.x1, ruler.y, ruler.x2, ruler.centimetres, kTickPixels);
}

void ScaleRuler::DrawScaleLines(int pane, int x1, int y, int x2, int count, int tickHeight) {
  const int first = kLinesPerPane * pane;
  view_.SetScaleLine(first, x1, y, x2, y);
  view_.SetScaleLineVisible(first, true);
  const float step = static_cast<float>(x2 - x1) / static_cast<float>(count);
  // The ticks rise from the base, so their top is tickHeight pixels converted to twips above y.
  const double top = y - static_cast<double>(tickHeight) * view_.TwipsPerPixelY();
  float a = 0;
  for (int i = 1; i <= count + 1; ++i) {
    // The last tick sits exactly at x2, so float steps cannot leave it short of the base line's
    // end.
    const double x = i == count + 1 ? x2 : x1 + a;
    view_.SetScaleLine(first + i, x, y, x, top);
    view_.SetScaleLineVisible(first + i, true);
    a += step;
  }
  // A shorter ruler leaves no ticks of a longer one behind.
  for (int i = count + 2; i < kLinesPerPane; ++i) view_.SetScaleLineVisible(first + i, false);
}

void ScaleRuler::HideScale(int pane) {
  // Pane 0 is special: it hides the lines of all kMaxPanes panes, not only its own.
  const int first = pane == 0 ? 0 : kLinesPerPane * pane;
  const int end = pane == 0 ? kLinesPerPane * ViewerState::kMaxPanes : first + kLinesPerPane;
  for (int line = first; line < end; ++line) view_.SetScaleLineVisible(line, false);
}

void ScaleRuler::Refresh() {
  if (!lineScaleOn_ || !lineScaleOn_()) {
    HideScale(0);
    return;
  }
  for (int pane = 0; pane < state_.GetPanesCount(); ++pane) {
    try {
      if (state_.HasPaneDCM(pane) && state_.PaneDCM(pane).GetPixelSizeX() > 0)
        DrawScale(pane);
      else
        HideScale(pane);  // pane 0 first hides every ruler; the later panes draw theirs again
    } catch (const std::exception&) {
      // That pane's lines stay as they were.
    }
  }
}

}  // namespace viewer
