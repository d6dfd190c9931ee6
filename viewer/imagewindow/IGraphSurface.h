#pragma once

#include <cstdint>
#include <string>

namespace viewer {

// What the measurement store draws on: a pane's picture, in twips of the
// pane. Colours are RGB values with red in the low byte.
class IGraphSurface {
 public:
  virtual ~IGraphSurface() = default;
  virtual void DrawLine(double x1, double y1, double x2, double y2, int32_t colour) = 0;
  // An ellipse around (x, y); radius is the wider semi-axis and aspect the
  // height-to-width ratio.
  virtual void DrawEllipse(double x, double y, double radius, int32_t colour, double aspect) = 0;
  // Text is printed at the current position; afterwards the position is at
  // the surface's left edge, one line lower.
  virtual void SetTextPosition(double x, double y) = 0;
  virtual double TextY() const = 0;
  virtual void Print(const std::string& text) = 0;
  virtual float FontSize() const = 0;
  virtual void SetFontSize(float points) = 0;
  virtual int32_t TextColour() const = 0;
  virtual void SetTextColour(int32_t colour) = 0;
  // Width of the widest line and height of all lines, in twips.
  virtual double TextWidth(const std::string& text) const = 0;
  virtual double TextHeight(const std::string& text) const = 0;
};

}  // namespace viewer
