#pragma once

#include <string>

namespace viewer {

class ViewerState;
class IImageWindowView;
class PaneLayout;
class DisplayFormats;
class IPaneRenderer;
class ImageWindowSettings;

// The tool panel at the left (hidden and shown by the user, remembered per
// user) and the tool strip at the top (hidden and shown, not remembered).
// Either change lays the panes out again for the room that is free.
class ToolPanel {
 public:
  static constexpr double kPanelWidth = 3360;
  // The panel's tools end this far below its top; the panel itself reaches
  // the window's bottom, and the reference picture lies below the tools.
  static constexpr double kToolsHeight = 8000;
  // Language texts (module 9) of the two menu items.
  static constexpr int kHidePanelText = 181;
  static constexpr int kShowPanelText = 182;
  static constexpr int kShowStripText = 186;
  static constexpr int kHideStripText = 187;

  ToolPanel(ViewerState& state, IImageWindowView& view, PaneLayout& layout, DisplayFormats& formats,
            IPaneRenderer& renderer, const ImageWindowSettings& settings);

  // Hides the panel when shown, shows it when hidden; stores the choice.
  void mnuHideGraphics_Click();
  // Hides the panel only when it is shown.
  void HideGraphics();
  // Hides the strip when shown, shows it when hidden.
  void mnuHide_Click();

 private:
  ViewerState& state_;
  IImageWindowView& view_;
  PaneLayout& layout_;
  DisplayFormats& formats_;
  IPaneRenderer& renderer_;
  const ImageWindowSettings& settings_;
  // The strip's height while it is hidden, as decimal text.
  std::string stripHeight_;
};

}  // namespace viewer
