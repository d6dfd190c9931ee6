#pragma once

#include <platform/Picture.h>

namespace viewer {

// The 16 x 16 pictures of the main window's buttons, drawn in code.
class MainWindowIcons {
 public:
  enum class Icon { Exit, Open, SelectAll, Send, Thumbnails, Display, Help, Save, Stop };
  static platform::Picture Of(Icon icon);
};

}  // namespace viewer
