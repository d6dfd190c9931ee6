/*
 * Toggles the image window's left tool panel and top tool strip through the view interface, then
 * lays the panes out again. The panel toggle stores its choice through the settings object, bumps
 * the layout height so that FormResize redoes the panes, and then places the reference picture.
 * The strip toggle keeps the strip's hidden height as text in stripHeight_ and reapplies the
 * current display format.
 */
#include "ToolPanel.h"

#include <cstdlib>
#include <string>

#include "DisplayFormats.h"
#include "IImageWindowView.h"
#include "IPaneRenderer.h"
#include "ImageWindowSettings.h"
#include "PaneLayout.h"
#include "ViewerState.h"

namespace viewer {

ToolPanel::ToolPanel(ViewerState& state, IImageWindowView& view, PaneLayout& layout, DisplayFormats& formats,
                     IPaneRenderer& renderer, const ImageWindowSettings& settings)
    : state_(state), view_(view), layout_(layout), formats_(formats), renderer_(renderer), settings_(settings) {}

// The new state is the opposite of the menu's check mark, so that check mark alone decides whether
// the panel is now hidden.
void ToolPanel::mnuHideGraphics_Click() {
  const bool hide = !view_.PanelHiddenChecked();
  view_.SetPanelHiddenChecked(hide);
  view_.SetPanelMenuCaption(hide ? kHidePanelText : kShowPanelText);
  view_.SetPanelVisible(!hide);
  view_.SetNavigationFrameVisible(!hide);
  if (hide) {
    view_.SetPanelWidth(0);
    // A pane count of zero is raised to one before the layout runs on the wider area.
    if (state_.GetPanesCount() == 0) state_.SetPanesCount(1);
  } else {
    // The navigation frame goes back into the panel before the panel regains its width.
    view_.MoveNavigationFrameToPanel();
    view_.SetPanelWidth(kPanelWidth);
  }
  try {
    settings_.SavePanelHidden(hide);
  } catch (const std::exception&) {
    // The panel changes all the same; only the stored choice stays as it was.
  }
  // A changed layout height makes the resize handler lay the panes out again.
  state_.lLayoutHeight += 1;
  layout_.FormResize();
  renderer_.PlaceRefImage();
}

void ToolPanel::HideGraphics() {
  if (!view_.PanelHiddenChecked()) mnuHideGraphics_Click();
}

// A non-empty strip tag ("H") marks the strip hidden. The hidden height is kept as whole twips, so
// 540.7 is stored as "540" and restored through atof as 540.
void ToolPanel::mnuHide_Click() {
  if (!view_.StripTag().empty()) {
    view_.SetStripTag("");
    view_.SetStripMenuCaption(kHideStripText);
    view_.SetStripHiddenChecked(false);
    view_.SetStripHeight(std::atof(stripHeight_.c_str()));
    view_.SetStripVisible(true);
  } else {
    view_.SetStripTag("H");
    view_.SetStripMenuCaption(kShowStripText);
    view_.SetStripHiddenChecked(true);
    stripHeight_ = std::to_string(static_cast<long>(view_.StripHeight()));
    view_.SetStripVisible(false);
    view_.SetStripHeight(0);
  }
  // Pane 0 starts two pixels below the strip; with the strip hidden (height 0) and 15 twips per
  // pixel, that top is 30.
  view_.SetPaneTop(0, view_.StripHeight() + 2.0 * view_.TwipsPerPixelY());
  formats_.ReapplyCurrentFormat();
  view_.DrawPaneFrame(state_.iActivePane, false);
}

}  // namespace viewer
