#pragma once

#include "IImageWindowView.h"
#include "INavigationView.h"
#include "SeriesNavigation.h"
#include "ViewerState.h"

namespace viewer {

// Takes the shown image out of the lists in memory (never a file): the
// image leaves its series, a series left without images leaves its entry,
// and the display-state tree loses the same node so that the settings of the
// later images move down with them. The queued "SCROLL" shows the result.
class ImageRemoval {
 public:
  ImageRemoval(ViewerState& state, IImageWindowView& view, INavigationView& nav, SeriesNavigation& navigation,
               SeriesNavigation::TextSource text);

  // The Delete key: the active pane's image; a multi-frame image is refused
  // with a message.
  void RemoveCurrentImage();
  // The pane menu's item: the image of the pane the menu was opened on.
  void mnuRemoveImage_Click(int pane);

 private:
  void RemoveAt(int pane);
  void QueueRedisplay();

  ViewerState& state_;
  IImageWindowView& view_;
  INavigationView& nav_;
  SeriesNavigation& navigation_;
  SeriesNavigation::TextSource text_;
};

}  // namespace viewer
