/*
 * Burns the overlay into an off-screen picture for printing or saving. PutInfoForPrint sizes the
 * surface to the image and, unless data display is off, calls PrintInfo with the state's seven
 * text tables, white ink and the image's row pixel spacing. PrintInfo scales the fonts, writes
 * each table at its corner or edge, adds a grey-scale bar and a centimetre scale in the gap
 * between the top-right and bottom-right texts, then commits. Any failure ends in one message box.
 */
#include "OverlayBurnIn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "OverlayNumbers.h"

namespace viewer {

namespace {

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An empty result from the half-even rounding means the value fits no int32, so the drawing stops
// with an exception.
int32_t Round(double value) {
  auto rounded = OverlayNumbers::RoundHalfEven(value);
  if (!rounded) throw std::overflow_error("value out of range");
  return *rounded;
}

// Puts the surface's font size back however the drawing ends.
class FontSizeRestore {
 public:
  explicit FontSizeRestore(IOverlaySurface& surface) : surface_(surface), size_(surface.FontSize()) {}
  ~FontSizeRestore() { surface_.SetFontSize(size_); }
  FontSizeRestore(const FontSizeRestore&) = delete;
  FontSizeRestore& operator=(const FontSizeRestore&) = delete;

 private:
  IOverlaySurface& surface_;
  double size_;
};

}  // namespace

// The font scale grows with image width: 512 columns give 1.2 and 256 give 0.6.
float OverlayBurnIn::GetFontMul(int16_t width) { return static_cast<float>(width * 1.2 / 512.0); }

void OverlayBurnIn::PrintInfo(IOverlaySurface& pic, const std::array<std::vector<std::string>, 7>& tables,
                              float mul, int32_t colour, float pixelSizeMm, const BurnInOptions& options) {
  const auto& lt = tables[0];
  const auto& mt = tables[1];
  const auto& rt = tables[2];
  const auto& lb = tables[3];
  const auto& mb = tables[4];
  const auto& rb = tables[5];
  const auto& lm = tables[6];
  for (const auto& table : tables) {
    // Element 0 of each table is never drawn, and the bottom-up loops index size() - 1, so an
    // empty table is refused before anything is drawn.
    if (table.empty()) throw std::out_of_range("an overlay table has no elements");
  }
  FontSizeRestore restore(pic);
  pic.ClearDrawing();
  pic.SetFontSize(pic.FontSize() * mul);
  pic.SetDrawColour(colour);
  pic.SetMeasureFont(options.fontName, options.fontSize * mul);
  const double W = pic.ScaleWidth();
  const double H = pic.ScaleHeight();
  // A non-positive twips-per-pixel value falls back to 15.
  const int t = options.twipsPerPixel > 0 ? options.twipsPerPixel : 15;

  double y = 2;
  for (size_t k = 1; k < lt.size(); ++k) y += pic.DrawText(5, y, lt[k]);

  y = 2;
  for (size_t k = 1; k < rt.size(); ++k) {
    const std::string line = TrimBlanks(rt[k]) + " ";
    const double w = pic.Measure(line).width;
    // Right-aligns with a 5-pixel margin by rounding in twips and then dividing as whole numbers:
    // W 512, w 100 and t 15 give 6105 / 15 = 407, and minus 2 gives 405.
    const int32_t x = Round(W * t - (w + 5) * t) / t - 2;
    y += pic.DrawText(x, y, line);
  }
  // This is where the top-right text ends; both scales start 8 pixels below it.
  const int32_t topRightEnd = Round(y);

  y = 2;
  for (size_t k = 1; k < mt.size(); ++k) {
    const double w = pic.Measure(mt[k]).width;
    y += pic.DrawText(static_cast<int32_t>(W - w) / 2, y, mt[k]);
  }

  // Draws the last line at the bottom, then each earlier line above it, raised by its own height
  // times stepMul; returns the top of the bottom line.
  auto bottomUp = [&](const std::vector<std::string>& table, bool right, double stepMul) {
    const size_t last = table.size() - 1;
    auto extent = pic.Measure(table[last]);
    double yy = H - extent.height - 2;
    const double first = yy;
    pic.DrawText(right ? W - extent.width - 2 : 5, yy, table[last]);
    for (size_t k = last; k-- > 1;) {
      extent = pic.Measure(table[k]);
      yy -= extent.height * stepMul;
      pic.DrawText(right ? W - extent.width - 2 : 5, yy, table[k]);
    }
    return first;
  };
  bottomUp(lb, false, 1);
  const int32_t bottomRightTop = Round(bottomUp(rb, true, 1));
  {
    const size_t last = mb.size() - 1;
    auto extent = pic.Measure(mb[last]);
    double yy = H - extent.height - 2;
    pic.DrawText(static_cast<int32_t>(W - extent.width) / 2, yy, mb[last]);
    for (size_t k = last; k-- > 1;) {
      extent = pic.Measure(mb[k]);
      // The middle-bottom lines step up by the font multiplier times their height, not by one
      // height.
      yy -= extent.height * mul;
      pic.DrawText(static_cast<int32_t>(W - extent.width) / 2, yy, mb[k]);
    }
  }
  for (size_t k = 1; k < lm.size(); ++k) {
    const double h = pic.Measure(lm[k]).height;
    pic.DrawText(5, (H - h) / 2 + 2, lm[k]);
  }

  // The room for the scales runs from the end of the top-right text to the top of the bottom-right
  // text's last line, less 20.
  const int32_t D = bottomRightTop - topRightEnd - 20;
  if (options.greyScale) {
    // Draws sixteen boxes of side D / 18, from white (16 * 16 clamped to 255) down to 16; D 360
    // gives 20-pixel boxes, 320 pixels in all.
    const int32_t s = Round(D / 18.0);
    double yy = topRightEnd + 8;
    const double x = W - s - 10;
    for (int k = 16; k >= 1; --k) {
      const int g = std::min(k * 16, 255);
      pic.FillBox(x, yy, x + s, yy + s, g | g << 8 | g << 16);
      yy += s;
    }
  }
  if (options.lineScale && pixelSizeMm > 0) {
    const double x = options.greyScale ? Round(W - D / 18.0 - 18) : W - 10;
    const double c = pixelSizeMm / 10.0;
    // c is centimetres per pixel, so n is the whole centimetres that fit in D, capped at 10. With
    // 0.5 mm pixels and D 360, n is 18 and then 10, giving a 200-pixel line with 11 ticks 20
    // pixels apart. A negative D draws no scale.
    int32_t n = Round(D * c);
    if (n / c > D) --n;
    if (n > 10) n = 10;
    if (n >= 0) {
      const double y0 = topRightEnd + 8;
      pic.DrawLine(x, y0, x, y0 + Round(n / c), kWhite);
      const int32_t step = Round(1 / c);
      double yy = y0;
      for (int32_t k = 0; k <= n; ++k) {
        pic.DrawLine(x, yy, x - 8, yy, kWhite);
        yy += step;
      }
    }
  }
  pic.Commit();
}

void OverlayBurnIn::PutInfoForPrint(DCMclass& image, const std::string& fileName, IOverlaySurface& surface,
                                    const BurnInOptions& options) {
  try {
    surface.Prepare(image.GetCols(), image.GetRows(), fileName);
    if (options.dataDisplayOff) return;
    const int32_t cols = image.GetCols();
    // Columns are clamped to the int16 range that GetFontMul takes.
    const int16_t width = static_cast<int16_t>(std::clamp<int32_t>(cols, INT16_MIN, INT16_MAX));
    PrintInfo(surface, state_.InfoTables, GetFontMul(width), kWhite, image.GetPixelSizeY(), options);
  } catch (const std::exception& failure) {
    if (message_) message_(failure.what(), "PutInfoForPrint");
  }
}

}  // namespace viewer
