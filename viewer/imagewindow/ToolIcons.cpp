/*
 * Draws the tool strip's square icons in code rather than loading them. Each picture starts as a
 * blank Canvas of palette indices; one case of Draw paints it with lines, boxes, arcs, discs and
 * arrow heads, and ToPicture turns it into an 8-bit platform picture. Of does this for each fixed
 * icon, and Format paints a grid showing how many columns and rows of panes a display format uses.
 * Nothing is kept between calls, so each picture is painted afresh.
 */
#include "ToolIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <platform/Color.h>

#include "DisplayFormats.h"
#include "PaneLayout.h"

namespace viewer {

namespace {

constexpr int N = ToolIcons::kSize;

// Palette indices, shared with the main window's buttons plus a grey.
enum Ink : uint8_t { Face = 0, Black, Red, Yellow, Green, Blue, White, Grey };

// One icon's pixels as palette indices, row by row; px_ starts all zero, so the background is
// Face.
class Canvas {
 public:
  // Points off the canvas are dropped, so shapes may safely run past its edges.
  void Set(int x, int y, Ink ink) {
    if (x >= 0 && x < N && y >= 0 && y < N) px_[y * N + x] = ink;
  }
  // Bresenham's line with both end points set: err tracks the distance from the true line and
  // decides whether x, y or both step; from (0,0) to (3,1) it sets (0,0), (1,0), (2,1) and (3,1).
  void Line(int x0, int y0, int x1, int y1, Ink ink) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Set(x0, y0, ink);
      if (x0 == x1 && y0 == y1) return;
      const int e2 = 2 * err;
      if (e2 >= dy) { err += dy; x0 += sx; }
      if (e2 <= dx) { err += dx; y0 += sy; }
    }
  }
  // Both corners are included; nothing is drawn when x0 > x1 or y0 > y1.
  void Fill(int x0, int y0, int x1, int y1, Ink ink) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, ink);
  }
  void Box(int x0, int y0, int x1, int y1, Ink ink) {
    Line(x0, y0, x1, y0, ink);
    Line(x0, y1, x1, y1, ink);
    Line(x0, y0, x0, y1, ink);
    Line(x1, y0, x1, y1, ink);
  }
  // Points of a circle whose angle (degrees, 0 at the right, counted
  // clockwise on screen) lies in [from, to].
  void Arc(double cx, double cy, double r, double from, double to, Ink ink) {
    // Steps of 2 degrees, each point rounded to the nearest pixel; since screen y grows downwards,
    // 90 is the bottom and 450 is the bottom again after a full turn.
    for (double a = from; a <= to; a += 2) {
      const double rad = a * 3.14159265358979 / 180.0;
      Set(static_cast<int>(std::lround(cx + r * std::cos(rad))), static_cast<int>(std::lround(cy + r * std::sin(rad))),
          ink);
    }
  }
  // Scans the whole canvas and keeps each point within r of the centre, so a centre such as 7.5
  // gives a disc even about the middle.
  void Disc(double cx, double cy, double r, Ink ink) {
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, ink);
  }
  // A solid arrow head pointing in a direction: 0 right, 1 down, 2 left, 3 up.
  void Head(int x, int y, int dir, int size, Ink ink) {
    // The tip is at (x, y): row i lies i pixels back from it and is 2i+1 pixels wide, so size 3
    // gives rows of 1, 3 and 5.
    for (int i = 0; i < size; ++i)
      for (int j = -i; j <= i; ++j) {
        switch (dir) {
          case 0: Set(x - i, y + j, ink); break;
          case 1: Set(x + j, y - i, ink); break;
          case 2: Set(x + i, y + j, ink); break;
          default: Set(x + j, y + i, ink); break;
        }
      }
  }
  platform::Picture ToPicture() const {
    // Entries follow the order of Ink, so each stored index picks its colour.
    const std::vector<platform::Color> palette = {
        platform::Rgb(212, 208, 200), platform::Rgb(0, 0, 0),     platform::Rgb(200, 0, 0),
        platform::Rgb(240, 200, 40),  platform::Rgb(0, 150, 0),   platform::Rgb(0, 60, 170),
        platform::Rgb(255, 255, 255), platform::Rgb(128, 128, 128),
    };
    platform::Picture picture = platform::Picture::Create8Bit(N, N, palette);
    // Bitmap rows are WidthBytes long, which can exceed N; the extra bytes stay 0.
    const int stride = picture.GetObject().WidthBytes;
    std::vector<uint8_t> bits(static_cast<size_t>(stride) * N, 0);
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) bits[static_cast<size_t>(y) * stride + x] = px_[y * N + x];
    picture.SetBitmapBits(bits.data(), bits.size());
    return picture;
  }

 private:
  uint8_t px_[N * N] = {};
};

// A picture of an image: a dark frame with a light shape (a head) inside.
void Image(Canvas& c, int x0, int y0, int x1, int y1) {
  c.Fill(x0, y0, x1, y1, Black);
  // The disc stays 1.5 pixels inside the frame: for (1,1)-(14,14) the radius is 13 / 2 - 1.5 = 5.
  c.Disc((x0 + x1) / 2.0, (y0 + y1) / 2.0, std::min(x1 - x0, y1 - y0) / 2.0 - 1.5, Grey);
}

// An "F" drawn so that its turns and mirrors show: stem at the left, bars to the right.
void Letter(Canvas& c, bool mirrored, bool flipped) {
  // Mirroring reflects x about the middle column and flipping reflects y; both together turn the
  // letter by 180 degrees.
  auto put = [&](int x, int y) {
    c.Set(mirrored ? N - 1 - x : x, flipped ? N - 1 - y : y, Blue);
  };
  for (int y = 3; y <= 12; ++y) put(5, y), put(6, y);
  for (int x = 5; x <= 11; ++x) put(x, 3), put(x, 4);
  for (int x = 5; x <= 9; ++x) put(x, 7), put(x, 8);
}

// A black panel with white lines at both edges and between cells; positions use integer division,
// so 2 columns put lines at x = 1, 7 and 14.
void Grid(Canvas& c, int columns, int rows) {
  const int x0 = 1, y0 = 2, x1 = 14, y1 = 13;
  c.Fill(x0, y0, x1, y1, Black);
  for (int k = 0; k <= columns; ++k) {
    const int x = x0 + (x1 - x0) * k / columns;
    c.Line(x, y0, x, y1, White);
  }
  for (int k = 0; k <= rows; ++k) {
    const int y = y0 + (y1 - y0) * k / rows;
    c.Line(x0, y, x1, y, White);
  }
}

void Magnifier(Canvas& c) {
  c.Disc(6, 6, 4.2, White);
  c.Arc(6, 6, 4.6, 0, 360, Black);
  // The handle: five two-pixel steps down to the right from the lens towards the corner.
  for (int i = 0; i < 5; ++i) {
    c.Line(9 + i, 10 + i, 10 + i, 10 + i, Black);
    c.Line(10 + i, 9 + i, 10 + i, 10 + i, Black);
  }
}

void CurvedArrow(Canvas& c, bool clockwise) {
  // Three quarters of a circle with a head at its end.
  if (clockwise) {
    // From the left over the top and round to the bottom (180 to 450); the head at the bottom
    // points left, the way a clockwise turn moves there.
    c.Arc(8, 8.5, 5, 180, 450, Blue);
    c.Arc(8, 8.5, 4, 180, 450, Blue);
    c.Head(8, 13, 2, 4, Blue);
  } else {
    // Read backwards it runs from the right over the top to the bottom (90 to 360 drawn), where
    // the head points right.
    c.Arc(8, 8.5, 5, 90, 360, Blue);
    c.Arc(8, 8.5, 4, 90, 360, Blue);
    c.Head(8, 13, 0, 4, Blue);
  }
}

void Draw(Canvas& c, ToolIcons::Icon icon) {
  using I = ToolIcons::Icon;
  switch (icon) {
    case I::FormatMenu:
      // A 2 by 2 grid whose lower right corner is cleared for a small arrow pointing down.
      Grid(c, 2, 2);
      c.Fill(10, 10, 15, 15, Face);
      c.Head(12, 14, 1, 3, Black);
      break;
    case I::TurnMenu:
      CurvedArrow(c, true);
      c.Fill(6, 6, 10, 10, Green);
      break;
    case I::MeasureMenu:
      c.Fill(1, 9, 14, 13, Yellow);
      c.Box(1, 9, 14, 13, Black);
      // Ticks every 2 pixels; those at x = 5, 9 and 13 (x % 4 == 1) reach one row further.
      for (int x = 3; x <= 13; x += 2) c.Line(x, 9, x, x % 4 == 1 ? 11 : 10, Black);
      c.Line(2, 6, 13, 2, Red);
      c.Line(2, 7, 13, 3, Red);
      break;
    case I::FullRes:
      Image(c, 1, 1, 14, 14);
      // "1:1" in white over the image.
      c.Line(4, 5, 4, 10, White);
      c.Set(3, 6, White);
      c.Set(7, 6, White);
      c.Set(7, 9, White);
      c.Line(11, 5, 11, 10, White);
      c.Set(10, 6, White);
      break;
    case I::Blind:
      Image(c, 1, 1, 14, 14);
      c.Fill(4, 4, 10, 9, Face);
      c.Box(4, 4, 10, 9, Red);
      break;
    case I::Cine:
      c.Fill(1, 2, 14, 13, Black);
      // Holes along the top and bottom edges of the film, every third column.
      for (int x = 2; x <= 13; x += 3) {
        c.Set(x, 3, White);
        c.Set(x, 12, White);
      }
      c.Fill(1, 5, 14, 10, Grey);
      // Two heads one row apart give a play sign with an even height.
      c.Head(10, 7, 0, 3, Green);
      c.Head(10, 8, 0, 3, Green);
      break;
    case I::Zoom:
      Magnifier(c);
      c.Line(4, 6, 8, 6, Black);
      c.Line(6, 4, 6, 8, Black);
      break;
    case I::Options:
      // Three sliders: knobs at x = 4, 10 and 7 on rows 3, 8 and 13.
      for (int k = 0; k < 3; ++k) {
        const int y = 3 + k * 5;
        c.Line(1, y, 14, y, Black);
        const int x = k == 1 ? 10 : (k == 0 ? 4 : 7);
        c.Fill(x - 1, y - 2, x + 1, y + 2, Blue);
      }
      break;
    case I::PrintDicom:
      c.Fill(4, 1, 11, 5, White);
      c.Box(4, 1, 11, 5, Black);
      c.Fill(1, 6, 14, 11, Grey);
      c.Box(1, 6, 14, 11, Black);
      c.Fill(4, 10, 11, 14, White);
      c.Box(4, 10, 11, 14, Black);
      c.Set(12, 8, Green);
      break;
    case I::Exit:
      // Each step lays a two-pixel piece of both diagonals, giving a thick red cross.
      for (int i = 0; i < 12; ++i) {
        c.Line(2 + i, 2 + i, 3 + i, 2 + i, Red);
        c.Line(13 - i, 2 + i, 12 - i, 2 + i, Red);
      }
      break;
    case I::Previous:
      c.Head(4, 8, 2, 6, Blue);
      c.Fill(9, 6, 12, 10, Blue);
      break;
    case I::Next:
      c.Head(11, 8, 0, 6, Blue);
      c.Fill(3, 6, 6, 10, Blue);
      break;
    case I::Invert:
      c.Disc(7.5, 7.5, 6.5, White);
      // The part of the disc from column 8 rightwards is painted black again, leaving one half
      // white and one half black.
      for (int y = 0; y < N; ++y)
        for (int x = 8; x < N; ++x)
          if ((x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) <= 6.5 * 6.5) c.Set(x, y, Black);
      c.Arc(7.5, 7.5, 7, 0, 360, Black);
      break;
    case I::Lut:
      c.Box(1, 1, 14, 14, Black);
      c.Line(2, 13, 5, 13, Blue);
      c.Line(5, 13, 10, 3, Blue);
      c.Line(6, 13, 11, 3, Blue);
      c.Line(10, 2, 13, 2, Blue);
      break;
    case I::Reference:
      Image(c, 1, 1, 14, 14);
      c.Fill(5, 2, 10, 13, Grey);
      c.Line(1, 9, 14, 6, Yellow);
      break;
    case I::Mpr:
      c.Fill(4, 1, 14, 11, Grey);
      c.Box(4, 1, 14, 11, Black);
      c.Fill(1, 4, 11, 14, White);
      c.Box(1, 4, 11, 14, Black);
      c.Line(1, 9, 11, 9, Red);
      c.Line(6, 4, 6, 14, Green);
      break;
    case I::KeepWindow:
      Image(c, 1, 1, 9, 9);
      Image(c, 6, 6, 14, 14);
      c.Box(6, 6, 14, 14, Yellow);
      break;
    case I::RotateLeft:
      CurvedArrow(c, false);
      break;
    case I::RotateRight:
      CurvedArrow(c, true);
      break;
    case I::Rotate180:
      c.Arc(8, 8, 5, 180, 360, Blue);
      c.Arc(8, 8, 4, 180, 360, Blue);
      c.Head(12, 9, 1, 4, Blue);
      // The letter turned by 180 degrees under the half-circle arrow; then the top two rows go
      // back to Face.
      Letter(c, true, true);
      c.Fill(0, 0, 15, 1, Face);
      break;
    case I::MirrorHorizontal:
      c.Line(8, 0, 8, 15, Red);
      Letter(c, false, false);
      // Everything right of the axis is cleared and a grey mirrored stem and top bar are drawn
      // there.
      for (int y = 0; y < N; ++y)
        for (int x = 9; x < N; ++x) c.Set(x, y, Face);
      for (int y = 3; y <= 12; ++y) c.Set(10, y, Grey), c.Set(9, y, Grey);
      for (int x = 10; x <= 14; ++x) c.Set(x, 3, Grey), c.Set(x, 4, Grey);
      // The axis again, over the letter's bars, which cross x = 8 and covered the first red line.
      c.Line(8, 0, 8, 15, Red);
      break;
    case I::MirrorVertical:
      Letter(c, false, false);
      // The lower half is cleared and a grey reflection of the stem and top bar fills rows 10 to
      // 13 below the red axis at row 9.
      for (int y = 9; y < N; ++y)
        for (int x = 0; x < N; ++x) c.Set(x, y, Face);
      for (int x = 5; x <= 11; ++x) c.Set(x, 13, Grey), c.Set(x, 12, Grey);
      for (int y = 10; y <= 12; ++y) c.Set(5, y, Grey), c.Set(6, y, Grey);
      c.Line(0, 9, 15, 9, Red);
      break;
    case I::MoveGraphics:
      c.Line(8, 1, 8, 14, Black);
      c.Line(1, 8, 14, 8, Black);
      c.Head(8, 1, 3, 3, Black);
      c.Head(8, 14, 1, 3, Black);
      c.Head(1, 8, 2, 3, Black);
      c.Head(14, 8, 0, 3, Black);
      break;
    case I::Cursor:
      c.Line(8, 1, 8, 14, Red);
      c.Line(1, 8, 14, 8, Red);
      c.Box(6, 6, 10, 10, Black);
      break;
    case I::Line:
      c.Line(2, 13, 13, 2, Red);
      c.Fill(1, 12, 3, 14, Black);
      c.Fill(12, 1, 14, 3, Black);
      break;
    case I::Roi:
      c.Arc(8, 8, 6, 0, 360, Red);
      c.Arc(8, 8, 5.5, 0, 360, Red);
      c.Set(8, 8, Black);
      break;
    case I::Angle:
      c.Line(2, 13, 14, 13, Red);
      c.Line(2, 13, 11, 2, Red);
      c.Arc(2, 13, 6, 300, 360, Black);
      break;
    case I::RemoveGraphic:
      c.Line(2, 12, 10, 4, Black);
      c.Line(6, 6, 13, 13, Red);
      c.Line(13, 6, 6, 13, Red);
      break;
    case I::UnsetGraphics:
      c.Line(2, 13, 13, 2, Grey);
      c.Arc(8, 8, 6.5, 0, 360, Red);
      c.Line(4, 4, 12, 12, Red);
      break;
    case I::Histogram: {
      // Bar heights above the bottom row, left to right; bars are two pixels wide with no gap.
      const int heights[] = {2, 5, 9, 12, 10, 6, 4};
      for (int k = 0; k < 7; ++k) c.Fill(1 + 2 * k, 14 - heights[k], 2 + 2 * k, 14, Blue);
      c.Line(0, 15, 15, 15, Black);
      break;
    }
    case I::Pan:
      Image(c, 1, 1, 14, 14);
      c.Line(8, 3, 8, 12, White);
      c.Line(3, 8, 12, 8, White);
      c.Head(8, 3, 3, 2, White);
      c.Head(8, 12, 1, 2, White);
      c.Head(3, 8, 2, 2, White);
      c.Head(12, 8, 0, 2, White);
      break;
    case I::AutoWindow:
      // A grey wedge with an "A".
      for (int x = 0; x < N; ++x) c.Line(x, 10, x, 15, x < 5 ? Black : (x < 10 ? Grey : White));
      c.Box(0, 10, 15, 15, Black);
      // Two legs and a crossbar form the "A".
      c.Line(3, 8, 7, 0, Blue);
      c.Line(7, 0, 11, 8, Blue);
      c.Line(5, 5, 9, 5, Blue);
      break;
  }
}

}  // namespace

// A new Canvas each call, so no pixels of an earlier icon remain.
platform::Picture ToolIcons::Of(Icon icon) {
  Canvas canvas;
  Draw(canvas, icon);
  return canvas.ToPicture();
}

platform::Picture ToolIcons::Format(int formatIndex) {
  const int panes = DisplayFormats::FormatToPanes(formatIndex);
  // A format with no panes gets an empty picture.
  if (panes == 0) return platform::Picture();
  int columns = 1, rows = 1;
  // A pane count without a known arrangement falls back to a single cell.
  if (auto arrangement = PaneLayout::ArrangementOf(panes)) {
    columns = arrangement->Columns;
    rows = arrangement->Rows;
  }
  Canvas canvas;
  Grid(canvas, columns, rows);
  return canvas.ToPicture();
}

}  // namespace viewer
