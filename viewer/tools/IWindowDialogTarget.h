#pragma once

#include <cstdint>
#include <string>

namespace viewer {

// What the manual window dialog asks of the image window that opened it.
class IWindowDialogTarget {
 public:
  virtual ~IWindowDialogTarget() = default;
  // The display record of the image shown in the pane.
  virtual void ValueCenter(int pane, int32_t centre) = 0;
  virtual void ValueWidth(int pane, int32_t width) = 0;
  virtual void ValueGamma(int pane, double gamma) = 0;
  // Renders the active pane again from its image object.
  virtual void ReloadImage() = 0;
  virtual void PutInfo(int pane) = 0;
  // Renders the panes after the first again.
  virtual void PutNextImages1() = 0;
  // Loads the image file again and puts the result into the pane.
  virtual void DispImageCall(int pane, const std::string& path, float gamma) = 0;
  virtual void SetBusy(bool busy) = 0;
  virtual void Focus() = 0;
};

}  // namespace viewer
