#pragma once

#include <cstdint>
#include <string>

#include "ViewerState.h"

namespace viewer {

// The overlay labels of one pane.
enum class OverlayLabel { TopLeft, TopRight, BottomLeft, BottomRight, WindowLabel, LetterLeft, LetterBottom };

// What showing the overlay needs of the window's controls.
class IOverlayPaneView {
 public:
  virtual ~IOverlayPaneView() = default;
  // The "switch the data display off" menu item carries its check mark.
  virtual bool DataDisplayOff() const = 0;
  virtual void SetDataDisplayOff(bool off) = 0;
  // The "print the texts inverted" menu item carries its check mark.
  virtual bool InvertedTextsChecked() const = 0;
  virtual std::string LabelText(int pane, OverlayLabel label) const = 0;
  virtual bool LabelVisible(int pane, OverlayLabel label) const = 0;
  virtual void SetLabelText(int pane, OverlayLabel label, const std::string& text) = 0;
  virtual void SetLabelVisible(int pane, OverlayLabel label, bool visible) = 0;
  virtual void SetLabelColour(int pane, OverlayLabel label, int32_t colour) = 0;
  // Fits the label fonts to the pane and places every label and the
  // orientation letters (after the texts are set).
  virtual void PlaceLabels(int pane) = 0;
  virtual void DrawScale(int pane) = 0;
  virtual void HideScale(int pane) = 0;
  virtual void SetBusy(bool busy) = 0;
};

// Puts the overlay text tables of the pane last filled into the pane's
// labels, or hides them while the data display is off, the caller asks for
// no overlay or cine playback runs.
class OverlayDisplay {
 public:
  static constexpr int32_t kBlack = 0;

  OverlayDisplay(ViewerState& state, IOverlayPaneView& view) : state_(state), view_(view) {}

  // Does nothing while isLoadedInfo is set or the window is being dragged;
  // sets isLoadedInfo otherwise.
  void PutInfo(int pane);
  // Whether PutInfo would do nothing now.
  bool Latched() const { return state_.isLoadedInfo || state_.bWindowDragging; }
  // The corner texts built from the tables.
  std::string TopLeftText() const;
  std::string TopRightText() const;
  std::string BottomLeftText() const;
  std::string BottomRightText() const;
  // "W: 400 C:-600", or "LUT (W: 400 C:-600)" while the pane's image object
  // holds a lookup table and tables are in use.
  std::string WindowLabelText(int pane);
  // The text colour of the pane: black when exactly one of the image's
  // inversion and the inverted-texts menu item is set.
  int32_t TextColour(int pane);

 private:
  void HidePass(int pane);

  ViewerState& state_;
  IOverlayPaneView& view_;
};

}  // namespace viewer
