#pragma once

#include <platform/Control.h>

namespace platform {

enum class ShapeKind : int {
  Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4, RoundedSquare = 5
};

// A rectangle or ellipse drawn on its container; transparent inside unless
// FillStyle is solid. It takes no mouse input.
class Shape : public Control {
 public:
  explicit Shape(Container& parent);
  ~Shape() override;

  ShapeKind Kind() const;
  void SetKind(ShapeKind kind);
  Color BorderColor() const;
  void SetBorderColor(Color color);
  int BorderWidth() const;
  void SetBorderWidth(int pixels);
  bool FillSolid() const;
  void SetFillSolid(bool solid);
  Color FillColor() const;
  void SetFillColor(Color color);
};

}  // namespace platform
