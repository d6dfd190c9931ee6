#pragma once

#include <platform/CommandButton.h>

namespace platform {

// A flat button that shows a picture and takes its back colour as given (the
// tool buttons show their state in it: red while a tool is on).
class PictureButton : public CommandButton {
 public:
  explicit PictureButton(Container& parent);
  ~PictureButton() override;
};

}  // namespace platform
