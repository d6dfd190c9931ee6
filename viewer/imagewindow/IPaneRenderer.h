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
  // Renders frame `frame` of the current multi-frame image into a following
  // pane: the multi-frame object the pane holds stays loaded, and the record
  // keeps its own window instead of taking the object's.
  virtual platform::Picture DispFrame(int pane, const std::string& path, clsWin& win, int frame) {
    return DispImage(pane, path, win, frame, -1);
  }
  virtual void PlaceRefImage() {}
  // Looks the reference of the active pane's image up again and loads it.
  virtual void ShowRefImage() {}
  virtual void SetPresets(const std::string& modality) { (void)modality; }
  // The active pane's filter back to none, rendered again.
  virtual void ResetFilter() {}
  // The filter list and the lookup-table and palette files; the counts of
  // files loaded.
  virtual void LoadFilterList() {}
  virtual int LoadLUTList() { return 0; }
  virtual int LoadPALList() { return 0; }
  // Rotation-menu item 0 left 90, 1 right 90, 2 by 180, 3 vertical mirror,
  // 4 horizontal mirror, for the active pane.
  virtual void RotateOrMirror(int item) { (void)item; }
  // Whether the pane's image object is forced to colour display.
  virtual bool ForcedColour(int pane) { (void)pane; return false; }
};

}  // namespace viewer
