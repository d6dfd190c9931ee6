#pragma once

#include <string>

#include <platform/Control.h>

namespace platform {

enum CheckValue : int { Unchecked = 0, Checked = 1, Grayed = 2 };

// A check box. OnClick runs when the user toggles it and when code sets a
// different Value.
class CheckBox : public Control {
 public:
  explicit CheckBox(Container& parent);
  ~CheckBox() override;

  const std::string& Caption() const;
  void SetCaption(const std::string& caption);
  int Value() const;
  void SetValue(int value);  // 0, 1 or 2; anything else is an invalid property value
};

}  // namespace platform
