#pragma once

#include <string>

#include <platform/Control.h>

namespace platform {

class Picture;

// A push button, with an optional picture. PerformClick runs OnClick as a
// press by the user does.
class CommandButton : public Control {
 public:
  explicit CommandButton(Container& parent);
  ~CommandButton() override;

  const std::string& Caption() const;
  void SetCaption(const std::string& caption);
  void SetPicture(const Picture& picture);
  bool HasPicture() const;
  // The width (container's scale) that shows the whole caption and picture
  // in the button's font and style.
  double FittingWidth() const;
  // Enter presses the default button of the form, Esc its cancel button.
  bool Default() const;
  void SetDefault(bool value);
  bool Cancel() const;
  void SetCancel(bool value);

  void PerformClick();

  void SetBackColor(Color color) override;
  void SetForeColor(Color color) override;
};

}  // namespace platform
