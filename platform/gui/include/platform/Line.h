#pragma once

#include <platform/Control.h>

namespace platform {

// A line drawn on its container from (X1, Y1) to (X2, Y2) in the container's
// scale, BorderWidth pixels wide. It takes no mouse input.
class Line : public Control {
 public:
  explicit Line(Container& parent);
  ~Line() override;

  double X1() const;
  double Y1() const;
  double X2() const;
  double Y2() const;
  void SetX1(double value);
  void SetY1(double value);
  void SetX2(double value);
  void SetY2(double value);
  void SetPoints(double x1, double y1, double x2, double y2);
  Color BorderColor() const;
  void SetBorderColor(Color color);
  int BorderWidth() const;
  void SetBorderWidth(int pixels);
};

}  // namespace platform
