#include "PreviewView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "BasicNumbers.h"
#include "RichText.h"

namespace pellora {

const std::vector<ZoomEntry>& ZoomEntries() {
  static const std::vector<ZoomEntry> entries = {
      {"100 %", 100}, {"75 %", 75}, {"50 %", 50}, {"Cała strona", zoom::kWholePage}, {"Pełna szerokość", zoom::kFullWidth},
  };
  return entries;
}

std::string ZoomText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.7g %%", value);
  return text;
}

std::optional<TypedZoom> ReadTypedZoom(const std::string& text) {
  const double value = LeadingNumber(text);
  if (!(value > 0 && value <= 200)) return std::nullopt;
  return TypedZoom{value, ZoomText(value)};
}

std::string PageStatus(int page, int pageCount) {
  return "Strona: " + std::to_string(page) + " / " + std::to_string(pageCount);
}

namespace {

// The fits make the page with its margins exactly as large as the view.
constexpr double kFitTolerance = 0.5;

// Scroll-bar values are 16-bit; a page larger than that range scrolls by its
// last unit.
int ScrollUnits(double twips) {
  const double units = std::nearbyint(twips);
  return static_cast<int>(std::clamp(units, 0.0, 32767.0));
}

ScrollRange Range(bool shown, double holder, double shownSize) {
  ScrollRange r;
  r.shown = shown;
  if (!shown) return r;
  r.max = ScrollUnits((holder - shownSize) / kScrollUnit + 1);
  r.largeChange = std::max(1, ScrollUnits(shownSize / kScrollUnit));
  return r;
}

}  // namespace

ViewLayout LayOutView(const ViewInput& in) {
  ViewLayout out;
  double w = in.areaWidth;
  double h = in.areaHeight;
  bool hBar = false;
  bool vBar = false;
  for (;;) {
    double f = in.zoom / 100.0;
    if (in.zoom == zoom::kWholePage && in.pageHeight > 0) f = (h - 2 * kPageMargin) / in.pageHeight;
    if (in.zoom == zoom::kFullWidth && in.pageWidth > 0) f = (w - 2 * kPageMargin) / in.pageWidth;
    f = std::max(f, 0.0);  // a view smaller than its margins shows no page
    out.factor = f;
    out.docWidth = in.pageWidth * f;
    out.docHeight = in.pageHeight * f;
    // A bar is needed when the page with its margins does not fit: counting
    // the page alone would leave its last strip out of reach.
    bool counted = false;
    if (!hBar && out.docWidth > 0 && out.docWidth + 2 * kPageMargin > w + kFitTolerance) {
      hBar = counted = true;
      h -= in.hBarHeight;
    }
    if (!vBar && out.docHeight > 0 && out.docHeight + 2 * kPageMargin > h + kFitTolerance) {
      vBar = counted = true;
      w -= in.vBarWidth;
    }
    if (!counted) break;
  }
  out.showWidth = w;
  out.showHeight = h;
  out.vertical = Range(vBar, out.docHeight + 2 * kPageMargin, h);
  out.horizontal = Range(hBar, out.docWidth + 2 * kPageMargin, w);
  return out;
}

}  // namespace pellora
