#pragma once

namespace viewer {

// The menu items of the image window that the filter, expansion and colour
// handlers read and set, and the frame bar they start refills from. The
// defaults stand for a window without these items.
class IDisplayMenuView {
 public:
  virtual ~IDisplayMenuView() = default;

  // "Włącz ekspansję dla obrazów poniżej 1024x1024"; throws when the item
  // cannot be read.
  virtual bool ExpansionChecked() const = 0;
  virtual void SetExpansionChecked(bool checked) = 0;

  // "BW" and "Kolor": exactly one of them carries the check mark.
  virtual bool ColourChecked() const = 0;
  virtual bool GreyChecked() const = 0;
  virtual void CheckDisplayMode(bool colour) = 0;
  // The separator that follows the display submenu.
  virtual void SetColourSeparatorVisible(bool visible) { (void)visible; }

  // The value of the frame scroll bar.
  virtual int FrameBarValue() const { return 1; }
};

}  // namespace viewer
