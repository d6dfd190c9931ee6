#pragma once

namespace viewer {

class IDisplayMenuView;
class IPaneRenderView;
class PaneRenderer;
class ViewerState;

// Grey-scale or colour display of the active pane: a flag of the pane's
// image object, which in colour maps every display value through the pane's
// added palette or, without one, through its sixteen colour bands. The
// active pane is loaded again from its file with the new mode and, with
// several panes, the others are refilled (each keeps its own mode).
class ColourDisplay {
 public:
  ColourDisplay(ViewerState& state, PaneRenderer& renderer, IPaneRenderView& view, IDisplayMenuView& menus);

  // "BW" and "Kolor". A click on the item already checked only sets the
  // separator after the display submenu.
  void mnuDBW_Click() { Switch(false); }
  void mnuDColor_Click() { Switch(true); }

 private:
  void Switch(bool colour);

  ViewerState& state_;
  PaneRenderer& renderer_;
  IPaneRenderView& view_;
  IDisplayMenuView& menus_;
};

}  // namespace viewer
