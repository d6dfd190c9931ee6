#pragma once

#include <string>

namespace viewer {

class ViewerState;
class IImageWindowView;
class PaneLayout;
class IPaneRenderer;
class ISeriesNavigation;
class IInfoOverlay;
class IMouseTools;

// The eleven display formats of 1 to 24 panes: the format buttons, the icon
// menu of formats, and switching the window to a format.
class DisplayFormats {
 public:
  static constexpr int kFormats = 11;

  // Pane count of a format index 0..10; 0 for any other index.
  static int FormatToPanes(int formatIndex);
  // The format showing that many panes; 0 for a count no format has.
  static int PanesToFormat(int panes);
  // Icon-menu position 0..10 to format index, -1 outside.
  static int MenuPositionToFormat(int position);
  static int FormatToMenuPosition(int formatIndex);
  // Icon-menu text of a format ("1x1" ... "2x6(D)").
  static std::string MenuText(int formatIndex);
  // The button whose picture the icon menu shows for a format.
  static int MenuIconButton(int formatIndex);

  DisplayFormats(ViewerState& state, IImageWindowView& view, PaneLayout& layout, IPaneRenderer& renderer,
                 ISeriesNavigation& navigation, IInfoOverlay& overlay, IMouseTools& tools);

  // A format button (or the icon menu): clears every pane and measurement,
  // marks the button green and switches to the format. In the
  // full-resolution view it only hides the pane frame.
  void Command8_Click(int index);
  // The icon-menu entry at a position.
  void SelectionMenu_Click(int position);
  // The icon-menu position of the current (green) format; 0 when none.
  int SetFormatButtons() const;
  // Switches to the format without touching the button colours.
  void ApplyDisplayFormat(int formatIndex);
  // The current format applied again (after the tool strip changed).
  void ReapplyCurrentFormat();

 private:
  bool IsMultiFrameRecord();
  void RenderSinglePane();
  void ShowNavigationArrows();

  ViewerState& state_;
  IImageWindowView& view_;
  PaneLayout& layout_;
  IPaneRenderer& renderer_;
  ISeriesNavigation& navigation_;
  IInfoOverlay& overlay_;
  IMouseTools& tools_;
};

}  // namespace viewer
