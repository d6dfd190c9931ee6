#pragma once

namespace viewer {

class DCMclass;

// The window that lists the elements of one loaded file.
class IHeaderDumpWindow {
 public:
  virtual ~IHeaderDumpWindow() = default;
  // Fills the window from the object and shows it modally; the object is
  // not kept past the call.
  virtual void LoadData(DCMclass& image) = 0;
};

}  // namespace viewer
