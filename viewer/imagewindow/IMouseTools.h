#pragma once

#include <cstdint>

namespace viewer {

// What the window asks of the mouse tools and measurements. The defaults do
// nothing, for a window without tools.
class IMouseTools {
 public:
  virtual ~IMouseTools() = default;
  // Leaves every measurement tool and switches zoom and pan off.
  virtual void UnsetGraphics() {}
  // Clears the tool flags of the measurement manager.
  virtual void ResetGraphicsTools() {}
  // Hides the measurement shapes of all panes; stored measurements stay.
  virtual void ClearAllGraphics() {}
  // Deletes every stored measurement and redraws.
  virtual void DeleteAllGraphics() {}
  // The masking button: switches masking on or off.
  virtual void ToggleBlind() {}
  // An item 0..9 of the graphic-tool menu.
  virtual void GraphicMenuChoice(int item) { (void)item; }
  // A plain left drag on a pane outside the full-resolution view.
  virtual void MouseDown(int pane, int button, int shift, float x, float y) {
    (void)pane, (void)button, (void)shift, (void)x, (void)y;
  }
  virtual void MouseMove(int pane, int button, int shift, float x, float y) {
    (void)pane, (void)button, (void)shift, (void)x, (void)y;
  }
  virtual void MouseUp(int pane, int button, int shift, float x, float y) {
    (void)pane, (void)button, (void)shift, (void)x, (void)y;
  }
  // Draws the stored measurements of `image` on a pane that now shows it.
  virtual void RedrawMeasurements(int pane, int32_t image) { (void)pane, (void)image; }
};

}  // namespace viewer
