#pragma once

#include <platform/Form.h>
#include <platform/PictureBox.h>

namespace viewer {

// The large reference view: the reference image at a larger size with the
// same line. A click on it or its picture, or Esc, empties the picture and
// hides the window.
class frmPicReference : public platform::Form {
 public:
  frmPicReference();

  platform::PictureBox picReference{*this};

 private:
  void Close();
};

}  // namespace viewer
