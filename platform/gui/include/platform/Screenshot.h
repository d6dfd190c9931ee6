#pragma once

#include <memory>
#include <string>

#include <platform/Color.h>
#include <platform/Screen.h>

namespace platform {

class Control;
class Picture;
class Form;

// A grab of what a form or a control shows, for tests and for a person to
// look at (SavePng).
class Screenshot {
 public:
  struct Impl;

  // The inside of the form (below its menu bar), so that pixel positions are
  // those of its controls.
  static Screenshot Of(const Form& form);
  static Screenshot Of(const Control& control);
  // Where the inside of the form (below its menu bar) begins on the screen,
  // in pixels: the grab's origin.
  static PixelPoint Origin(const Form& form);
  // The window system's id of the form's window (an X window on X11), for a
  // test that reads where the window stands from the display server.
  static unsigned long WindowId(const Form& form);

  Screenshot(Screenshot&&) noexcept;
  Screenshot& operator=(Screenshot&&) noexcept;
  ~Screenshot();

  int Width() const;
  int Height() const;
  // Outside the grab gives 0xFFFFFFFF.
  Color PixelAt(int x, int y) const;
  bool SavePng(const std::string& path) const;
  // A 24-bit picture of the rectangle (pixels of the grab); what lies
  // outside the grab is black. Empty for a size below 1.
  Picture Crop(int x, int y, int width, int height) const;

 private:
  explicit Screenshot(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
