#pragma once

namespace platform {

class Form;

// Something controls are placed in: a form, a picture box or a frame. Child
// positions and sizes are in the container's scale (twips unless a picture
// box says otherwise).
class Container {
 public:
  // The area children are placed in; defined by the layer's sources only.
  struct ClientArea;

  virtual ~Container() = default;

  virtual double ScaleToPixelsX(double value) const = 0;
  virtual double ScaleToPixelsY(double value) const = 0;
  virtual double PixelsToScaleX(double pixels) const = 0;
  virtual double PixelsToScaleY(double pixels) const = 0;

  virtual Form& ParentForm() = 0;
  virtual ClientArea& Client() = 0;
};

}  // namespace platform
