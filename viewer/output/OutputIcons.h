#pragma once

#include <platform/Picture.h>

namespace viewer {

// The 16 x 16 pictures of the saving and description buttons.
class OutputIcons {
 public:
  enum class Icon { SaveImage, SaveSeries, NewSeries, Description };
  static platform::Picture Of(Icon icon);
};

}  // namespace viewer
