/*
 * Implements the rotation, mirror, pan-rescaling and copying operations of a display record.
 * Counter arithmetic goes through Checked16, so a field pushed past the int16 range throws
 * std::overflow_error instead of wrapping. Rotation is kept within -4..4, and each mirror counter
 * cycles through 0, 1 and 2.
 */
#include "clsWin.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace viewer {

namespace {

// Counter arithmetic stays in 16 bits; leaving them is an overflow error.
int16_t Checked16(int32_t value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    throw std::overflow_error("Overflow");
  }
  return static_cast<int16_t>(value);
}

// Values above 1 become 1; 0 and negative values pass unchanged.
int16_t CapAtOne(int16_t value) { return value > 1 ? int16_t{1} : value; }

}  // namespace

void clsWin::Rotate(int16_t value) {
  // Out-of-range values reset to no rotation instead of being clamped: 5 gives 0, not 4.
  if (value > 4) value = 0;
  if (value < -4) value = 0;
  lRotate = value;
}

int16_t clsWin::MakeRotate(int16_t ldir) {
  int16_t sum = Checked16(int32_t{lRotate} + ldir);
  if (sum > 4 || sum < -4) sum = 0;
  lRotate = sum;
  return lRotate;
}

void clsWin::RotateCW() {
  int16_t next = Checked16(int32_t{lRotate} + 1);
  lRotate = next > 4 ? int16_t{0} : next;
}

void clsWin::Rotate180() {
  int16_t next = Checked16(int32_t{lRotate} + 2);
  // From 3 the sum is 5, folded to 1; from 4 it is 6, folded to 2.
  lRotate = next > 4 ? static_cast<int16_t>(next % 4) : next;
}

void clsWin::RotateCCW() {
  // 0 wraps to 4 before the decrement, so it ends at 3.
  if (lRotate == 0) lRotate = 4;
  lRotate = Checked16(int32_t{lRotate} - 1);
}

void clsWin::HorizontalFlip(int16_t value) { hFlip = CapAtOne(value); }
void clsWin::VerticalFlip(int16_t value) { vFlip = CapAtOne(value); }

void clsWin::FlipHorizontal() {
  int16_t next = Checked16(int32_t{hFlip} + 1);
  // Cycles 0 -> 1 -> 2 -> 0.
  hFlip = next > 2 ? int16_t{0} : next;
}

void clsWin::FlipVertical() {
  int16_t next = Checked16(int32_t{vFlip} + 1);
  vFlip = next > 2 ? int16_t{0} : next;
}

void clsWin::PanAtFit(float fit) {
  // The negated tests also reject NaN factors.
  if (!(fit > 0.0f) || !(PixelZoom > 0.0f) || fit == PixelZoom) return;
  // Halves go to the even neighbour, as everywhere the pan is rounded. The
  // count goes through whole image pixels, as the pictures are shifted: a
  // smaller factor then gives back exactly the shift drawn before.
  auto nearest = [](double v) {
    v = std::nearbyint(v);
    if (!(std::fabs(v) < 2.0e9)) throw std::overflow_error("Overflow");
    return v;
  };
  auto count = [&](int32_t offset) {
    return static_cast<int32_t>(nearest(nearest(static_cast<double>(offset) * PixelZoom) / fit));
  };
  // Both offsets are counted before any field is written, so an overflow throw leaves the record
  // unchanged. Example: offsetX 5 at PixelZoom 0.5 moved to fit 1 gives 2.5, which rounds to 2,
  // and 2 / 1 = 2.
  const int32_t x = count(offsetX);
  const int32_t y = count(offsetY);
  offsetX = x;
  offsetY = y;
  PixelZoom = fit;
}

// Resets every field, RotPos and bObrot included; Copy leaves those two alone.
void clsWin::Clear() { *this = clsWin{}; }

void clsWin::GetWin(clsWin& target) const { target.Copy(*this); }

void clsWin::Copy(const clsWin& source) {
  Center = source.Center;
  Width = source.Width;
  Gamma = source.Gamma;
  offsetX = source.offsetX;
  offsetY = source.offsetY;
  sZoom = source.sZoom;
  PixelZoom = source.PixelZoom;
  lMin = source.lMin;
  lMax = source.lMax;
  Inverse = source.Inverse;
  bLoaded = source.bLoaded;
  lRotate = source.lRotate;
  hFlip = source.hFlip;
  vFlip = source.vFlip;
  Filter = source.Filter;
  GaussLevel = source.GaussLevel;
}

}  // namespace viewer
