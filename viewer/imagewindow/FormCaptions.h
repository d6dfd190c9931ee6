#pragma once

namespace viewer {

class frmImageNew;
class WindowCaptions;

// Names the image window's own controls to its captions, with the numbers
// of their language texts; the parts built after the window name theirs.
class FormCaptions {
 public:
  static void Name(frmImageNew& window, WindowCaptions& captions);
};

}  // namespace viewer
