#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pellora {

// Zoom values of the preview: a percentage, or one of the two fits.
namespace zoom {
inline constexpr double kWholePage = 0;
inline constexpr double kFullWidth = -1;
}  // namespace zoom

struct ZoomEntry {
  std::string text;
  double value;
};
// The entries of the zoom list, in their order.
const std::vector<ZoomEntry>& ZoomEntries();

// What a zoom typed into the box and confirmed with Enter asks for: a number
// above 0 and at most 200, with the text the box then shows; nothing for any
// other text.
struct TypedZoom {
  double value;
  std::string text;
};
std::optional<TypedZoom> ReadTypedZoom(const std::string& text);
std::string ZoomText(double value);  // "150 %"

// The page status, "Strona: 2 / 5".
std::string PageStatus(int page, int pageCount);

// The margin around the scaled page on every side, and the twips of one
// scroll-bar unit.
inline constexpr double kPageMargin = 240;
inline constexpr double kScrollUnit = 14.4;

// How the view area shows the full-size page at a zoom: the scaled page, the
// scroll bars it needs and their ranges. All sizes in twips.
struct ViewInput {
  double areaWidth = 0;   // inner size of the view area
  double areaHeight = 0;
  double pageWidth = 0;   // the full-size page
  double pageHeight = 0;
  double zoom = 100;      // percent, or a fit
  double hBarHeight = 255;
  double vBarWidth = 255;
};

struct ScrollRange {
  bool shown = false;
  int max = 0;
  int largeChange = 0;
};

struct ViewLayout {
  double factor = 1;
  double docWidth = 0;    // the scaled page
  double docHeight = 0;
  double showWidth = 0;   // the visible part of the view area, without bars
  double showHeight = 0;
  ScrollRange vertical;
  ScrollRange horizontal;
};

ViewLayout LayOutView(const ViewInput& in);

// Where the holder of the scaled page stands for a scroll-bar value.
inline double HolderOffset(int value) { return -value * kScrollUnit; }

}  // namespace pellora
