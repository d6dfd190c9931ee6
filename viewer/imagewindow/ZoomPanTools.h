#pragma once

#include <string>

#include "IImageWindowView.h"

namespace viewer {

class MeasurementTools;
class PaneRenderer;
class ViewerState;
class clsWin;

// The pointer shown over a pane while a view tool is on.
enum class PanePointer { Default, Zoom, Hand };

// What the zoom and pan tools need of the window.
class IZoomPanView {
 public:
  virtual ~IZoomPanView() = default;
  virtual bool FullResOn() const = 0;
  // A tool is on while its button is red and tagged "R".
  virtual bool ZoomToolOn() const = 0;
  virtual bool PanToolOn() const = 0;
  virtual void SetZoomTool(bool on) = 0;
  virtual void SetPanTool(bool on) = 0;
  // The zoom factor box.
  virtual std::string ZoomText() const = 0;
  virtual void SetZoomText(const std::string& text) = 0;
  virtual void SetZoomBoxVisible(bool visible) = 0;
  // Focus on the box with its whole text selected.
  virtual void SelectZoomText(bool focus) = 0;
  virtual void SetPanePointer(int pane, PanePointer pointer) = 0;
  virtual PaneRect PaneBox(int pane) const = 0;
  virtual int TwipsPerPixelX() const = 0;
  virtual int TwipsPerPixelY() const = 0;
  virtual void DoEvents() = 0;
  virtual PaneRenderer& Renderer() = 0;
  virtual void ShowPicture(int pane, const platform::Picture& picture) = 0;
  // Draws the image's measurements over the pane's new picture.
  virtual void RedrawMeasurements(int pane, int32_t image) { (void)pane, (void)image; }
};

// The zoom tool (a vertical drag changes the factor of the pane's image
// from 1 to 5 in tenths; the zoom box takes a typed factor) and the pan tool
// (a drag shifts the image in the pane). Both keep what they change in the
// image's display record, which every later rendering reads; a right press
// on a tool's button resets it and switches the tool off. Multi-frame
// images refuse both.
class ZoomPanTools {
 public:
  ZoomPanTools(ViewerState& state, IZoomPanView& view, MeasurementTools& tools);

  void plcZoom_MouseDown(int button);
  void plcMoveEdit_MouseDown(int button);
  void MM_Zoom(int pane, float x, float y);
  void MU_Zoom(int pane);
  void MM_Move(int pane, float x, float y);
  // Enter (13) applies the typed factor to the active pane.
  void txtZoom_KeyDown(int keyCode);

  // The typed factor: "," or "." as separator, 1 for what is no number,
  // limited to 1 .. 5.
  static float ParseZoom(const std::string& text);
  static std::string ZoomText(float zoom);

 private:
  clsWin* PaneRecord(int pane);
  void Render(int pane, clsWin& record, bool frameSource, bool zoomAndPan);
  bool MultiFrame(int pane);

  ViewerState& state_;
  IZoomPanView& view_;
  MeasurementTools& tools_;
};

}  // namespace viewer
