#pragma once

#include <platform/Picture.h>

namespace viewer {

// The 16 x 16 pictures of the saving, printing and description buttons.
class OutputIcons {
 public:
  enum class Icon { SaveImage, SaveSeries, NewSeries, Description, Print, Confirm, Cancel };
  static platform::Picture Of(Icon icon);
};

}  // namespace viewer
