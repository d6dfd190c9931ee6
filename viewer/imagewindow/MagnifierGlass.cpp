/*
 * Tracks which part of the image window the magnifier shows. ScrollValue stores the reciprocal of
 * the zoom factor. SourceSize scales the glass size by it. Track moves the stored centre per axis
 * with the cursor while the source rectangle stays within bounds, and Source gives the rectangle
 * around that centre. Start puts the centre at pane 0's middle and forgets the cursor, so the next
 * Track counts as a move. Enlarge stretches a picture by nearest pixel and, for a filter number
 * from GlassFilter, filters it as grey.
 */
#include "MagnifierGlass.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "DecimalText.h"
#include "PixelRoutines.h"

namespace viewer {

namespace {
// nearbyint under the default rounding mode rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }
}  // namespace

void MagnifierGlass::ScrollValue(float& factor) {
  // The negated test also catches NaN. The 2 is written back through the reference. Example:
  // factor 4 stores 0.25.
  if (!(factor > 1.0f)) factor = 2.0f;
  scrollValue_ = 1.0f / factor;
}

float MagnifierGlass::ScrollValue() {
  // Zero, negative or NaN becomes 0.5 and is stored, so later calls see it too.
  if (!(scrollValue_ > 0.0f)) scrollValue_ = 0.5f;
  return scrollValue_;
}

void MagnifierGlass::Start(const PixelBox& pane0) {
  lastX_ = pane0.left + pane0.width / 2;
  lastY_ = pane0.top + pane0.height / 2;
  cursor_.reset();
}

PixelBox MagnifierGlass::SourceSize(int glassWidth, int glassHeight) {
  const float value = ScrollValue();
  // Example: value 0.5 and a 200 by 150 glass give a 100 by 75 source.
  return {0, 0, Round(value * static_cast<float>(glassWidth)), Round(value * static_cast<float>(glassHeight))};
}

bool MagnifierGlass::Track(int x, int y, int glassWidth, int glassHeight, const PixelBox& pane0, int screenWidth,
                           int screenHeight) {
  // An unchanged position returns false and leaves the centre alone.
  if (cursor_ == std::pair(x, y)) return false;
  cursor_ = std::pair(x, y);
  const PixelBox size = SourceSize(glassWidth, glassHeight);
  const int hw = size.width / 2;
  const int hh = size.height / 2;
  // Example: pane left 100, width 500 and half-width 50 need x - 50 >= 98 and x + 50 < 608, so x
  // from 148 to 557 (if also under the screen width). Outside that range the last x stays.
  if (x - hw >= 0.98 * pane0.left && x + hw < 0.98 * pane0.left + 1.02 * pane0.width && x + hw < screenWidth)
    lastX_ = x;
  if (y - hh >= 0.98 * pane0.top && y + hh < 0.98 * pane0.top + 1.02 * pane0.height && y + hh < screenHeight)
    lastY_ = y;
  return true;
}

PixelBox MagnifierGlass::Source(int glassWidth, int glassHeight) {
  const PixelBox size = SourceSize(glassWidth, glassHeight);
  // Integer halving puts the extra pixel of an odd size right of or below the centre: width 75
  // starts 37 left of it.
  return {lastX_ - size.width / 2, lastY_ - size.height / 2, size.width, size.height};
}

int MagnifierGlass::GlassFilter(const std::string& stored, int filterCount) {
  // A stored setting: "." is its decimal point whatever the user's locale.
  const auto read = DecimalText::Leading(stored, ".");
  const double value = read.value_or(0);
  // A value that is no whole number chooses no filter.
  if (!read || value != std::floor(value) || value <= 0 || value > 1e6) return -1;
  const int type = static_cast<int>(value) - 1;
  // A type equal to filterCount is still accepted.
  return type <= filterCount ? type : -1;
}

platform::Picture MagnifierGlass::Enlarge(const platform::Picture& source, int glassWidth, int glassHeight,
                                          int filter) {
  // An empty source or a glass under 1 pixel gives an empty picture.
  if (source.IsEmpty() || glassWidth < 1 || glassHeight < 1) return {};
  const platform::BitmapInfo from = source.GetObject();
  platform::Picture glass = platform::Picture::Create24Bit(glassWidth, glassHeight);
  const platform::BitmapInfo to = glass.GetObject();
  // Rows use the bitmap's WidthBytes, which can exceed 3 * width, so offsets use the stride and
  // not the width.
  const auto stride = static_cast<size_t>(to.WidthBytes);
  std::vector<uint8_t> bits(stride * static_cast<size_t>(glassHeight));
  for (int y = 0; y < glassHeight; ++y) {
    // 64-bit products keep y * Height from overflowing. Example: a 100-row source in a 200-row
    // glass maps rows 0 and 1 to source row 0, doubling each row.
    const int sy = static_cast<int>(static_cast<int64_t>(y) * from.Height / glassHeight);
    for (int x = 0; x < glassWidth; ++x) {
      const int sx = static_cast<int>(static_cast<int64_t>(x) * from.Width / glassWidth);
      const platform::Color c = source.PixelAt(sx, sy);
      uint8_t* p = bits.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
      p[0] = static_cast<uint8_t>((c >> 16) & 0xFF);  // blue first
      p[1] = static_cast<uint8_t>((c >> 8) & 0xFF);
      p[2] = static_cast<uint8_t>(c & 0xFF);
    }
  }
  if (filter >= 0) {
    // The filter works on one grey plane: the first byte of each pixel.
    std::vector<uint8_t> grey(static_cast<size_t>(glassWidth) * static_cast<size_t>(glassHeight));
    for (int y = 0; y < glassHeight; ++y)
      for (int x = 0; x < glassWidth; ++x)
        grey[static_cast<size_t>(y) * glassWidth + x] = bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
    try {
      // The filter works in place on the grey buffer.
      PixelRoutines::MakeFiltrationBMP(grey.data(), glassWidth, glassHeight, filter);
    } catch (const std::exception&) {
      // Without the filter library the view stays unfiltered (but grey).
    }
    for (int y = 0; y < glassHeight; ++y)
      for (int x = 0; x < glassWidth; ++x) {
        uint8_t* p = bits.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
        // All three bytes get the grey value, so the view is grey even when the filter threw.
        p[0] = p[1] = p[2] = grey[static_cast<size_t>(y) * glassWidth + x];
      }
  }
  glass.SetBitmapBits(bits.data(), bits.size());
  return glass;
}

}  // namespace viewer
