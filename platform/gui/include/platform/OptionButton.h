#pragma once

#include <string>

#include <platform/Control.h>

namespace platform {

// An option button; the option buttons of one container form a group in
// which one at most is set. Setting Value true clears the others of the group
// and runs OnClick (also when it was already set, as a click does).
class OptionButton : public Control {
 public:
  explicit OptionButton(Container& parent);
  ~OptionButton() override;

  const std::string& Caption() const;
  void SetCaption(const std::string& caption);
  bool Value() const;
  void SetValue(bool value);
};

}  // namespace platform
