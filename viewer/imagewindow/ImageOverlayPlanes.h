#pragma once

#include <cstdint>
#include <string>

#include <platform/Picture.h>

namespace viewer {

class ViewerState;

// The window's controls as the overlay item sees them.
class IOverlayPlanesView {
 public:
  virtual ~IOverlayPlanesView() = default;
  // The tool panel's information line.
  virtual void SetStatusCaption(const std::string& caption) = 0;
  virtual platform::Picture PanePicture(int pane) const = 0;
  virtual void RefreshPane(int pane) = 0;
  virtual std::string Text(int number) const = 0;
};

// The "Overlay" item: counts the overlay planes of the active pane's image
// and burns the first one into the pane's 8-bit picture (set bits become
// white) until the pane is rendered again.
class ImageOverlayPlanes {
 public:
  ImageOverlayPlanes(ViewerState& state, IOverlayPlanesView& view) : state_(state), view_(view) {}

  void mnuOverlay_Click();
  // Counts the planes of groups 6000 + first to 600F of the active image
  // (those with Overlay Rows at the top level); none drops any decoded plane.
  void DecodeOverlays(int16_t first, int16_t& count);

 private:
  ViewerState& state_;
  IOverlayPlanesView& view_;
};

}  // namespace viewer
