#pragma once

namespace viewer {

// The drag and release workers that a press on a pane prepares for, one
// per tool. The pane mouse handlers choose which one a move or a release
// reaches; the defaults do nothing, for a tool not built into the window.
// Points are twips of the pane.
class IMouseWorkers {
 public:
  virtual ~IMouseWorkers() = default;

  // Browsing through images, frames and series by dragging.
  virtual void PrepareBrowse(int pane) { (void)pane; }
  virtual void MM_Browse(int pane, int button, int shift, float x, float y) {
    (void)pane, (void)button, (void)shift, (void)x, (void)y;
  }
  // Windowing: the press fixes the factor and the start point.
  virtual void PrepareWindowing(int pane, float x, float y) { (void)pane, (void)x, (void)y; }
  virtual void MM_Windowing(int pane, int button, int shift, float x, float y) {
    (void)pane, (void)button, (void)shift, (void)x, (void)y;
  }
  virtual void MU_Windowing(int pane, int button, int shift, float x, float y) {
    (void)pane, (void)button, (void)shift, (void)x, (void)y;
  }
  // Zoom and pan tools.
  virtual void MM_Zoom(int pane, float x, float y) { (void)pane, (void)x, (void)y; }
  virtual void MM_Move(int pane, float x, float y) { (void)pane, (void)x, (void)y; }
  virtual void MU_Zoom(int pane, int button, int shift, float x, float y) {
    (void)pane, (void)button, (void)shift, (void)x, (void)y;
  }
  // Cropping rectangle.
  virtual void MM_Blind(int pane, int button, int shift, float x, float y) {
    (void)pane, (void)button, (void)shift, (void)x, (void)y;
  }
  virtual void MU_Blind(int pane, int button, int shift, float x, float y) {
    (void)pane, (void)button, (void)shift, (void)x, (void)y;
  }
  // Drawing and completing a measurement.
  virtual void MM_Graphics(int pane, int button, int shift, float x, float y) {
    (void)pane, (void)button, (void)shift, (void)x, (void)y;
  }
  virtual void MU_Graphics(int pane, int button, int shift, float x, float y) {
    (void)pane, (void)button, (void)shift, (void)x, (void)y;
  }
};

}  // namespace viewer
