#pragma once

#include <string>

#include <platform/Picture.h>

namespace viewer {

class clsWin;

// What the window asks of image rendering: loading a file into a pane's
// image object and rendering it, and placing the reference picture. The
// defaults render nothing, for a window without a renderer.
class IPaneRenderer {
 public:
  virtual ~IPaneRenderer() = default;
  // Loads the file into the pane's image object and renders it with the
  // display record; frame -1 takes the first frame; pictureSize -1 fits the
  // picture to the pane, a positive value renders that many pixels wide.
  // Returns the picture for the pane (empty when nothing was rendered).
  virtual platform::Picture DispImage(int pane, const std::string& path, clsWin& win, int frame,
                                      int pictureSize) {
    (void)pane, (void)path, (void)win, (void)frame, (void)pictureSize;
    return {};
  }
  virtual void PlaceRefImage() {}
  virtual void SetPresets(const std::string& modality) { (void)modality; }
};

}  // namespace viewer
