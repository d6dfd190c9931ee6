#pragma once

#include <platform/Control.h>

namespace platform {

enum class Orientation : int { Horizontal = 0, Vertical = 1 };

// A scroll bar with 16-bit Value, Min, Max, SmallChange and LargeChange. Min
// may be greater than Max (the bar then counts down from left or top).
// OnChange runs when the value changes by the arrows, the trough, the end of
// a thumb drag or SetValue (before SetValue returns); OnScroll runs while the
// thumb is dragged. A value outside the range, or a number outside 16 bits,
// is a GuiError the caller sees and changes nothing. Changing Min or Max so
// that Value falls outside moves Value into the range and runs OnChange.
class ScrollBar : public Control {
 public:
  ScrollBar(Container& parent, Orientation orientation);
  ~ScrollBar() override;

  int Value() const;
  void SetValue(int value);
  int Min() const;
  void SetMin(int value);
  int Max() const;
  void SetMax(int value);
  int SmallChange() const;
  void SetSmallChange(int value);
  int LargeChange() const;
  void SetLargeChange(int value);
  platform::Orientation Orientation() const;

  ClickHandler OnChange;
  ClickHandler OnScroll;
};

}  // namespace platform
