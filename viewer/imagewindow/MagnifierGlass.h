#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <platform/Picture.h>

namespace viewer {

// A rectangle in pixels.
struct PixelBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The magnifier's work: which spot of the image window it shows, how much
// of the window that is, and the enlarged (and optionally filtered) view.
// Positions are pixels of the image window's inside.
class MagnifierGlass {
 public:
  // The factor as the image options store it; 1 or less becomes 2.
  void ScrollValue(float& factor);
  // The reciprocal of the factor (0.5 when none was set).
  float ScrollValue();

  // The source rectangle's size for a glass of the given size.
  PixelBox SourceSize(int glassWidth, int glassHeight);
  // Takes the cursor at (x, y) as the spot's centre on each axis where the
  // source rectangle stays over pane 0 and on the screen; the other axis
  // keeps its last value. True when the cursor moved since the last call
  // (or Start): a cursor resting off the pane asks for no new view.
  bool Track(int x, int y, int glassWidth, int glassHeight, const PixelBox& pane0, int screenWidth,
             int screenHeight);
  // The rectangle of the image window to enlarge.
  PixelBox Source(int glassWidth, int glassHeight);
  void Start(const PixelBox& pane0);
  int LastX() const { return lastX_; }
  int LastY() const { return lastY_; }

  // The filter for the stored "Filter" value: -1 for none.
  static int GlassFilter(const std::string& stored, int filterCount);
  // The source stretched to the glass's size (nearest pixel), as a 24-bit
  // picture; with a filter the view turns grey and is filtered.
  static platform::Picture Enlarge(const platform::Picture& source, int glassWidth, int glassHeight, int filter);

 private:
  float scrollValue_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
  std::optional<std::pair<int, int>> cursor_;  // as last tracked
};

}  // namespace viewer
