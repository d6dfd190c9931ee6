#pragma once

#include <cstdint>
#include <string>

namespace viewer {

class IMeasurementShapes;
class IMouseWorkers;
class IPaneMouseView;
class PaneMeasurements;
class ViewerState;
class clsWin;

// The press, move and release on an image pane: the one entry of every
// mouse tool of the image window. A press makes the pane active, records
// the mouse state and walks a fixed order of tests over the tool state;
// each test either acts at once (delete a measurement, grab a label, open
// the pane menu, reset the window) or prepares a drag that a worker does.
// The order decides which tool wins when several are on.
class PaneMouse {
 public:
  PaneMouse(ViewerState& state, IPaneMouseView& view, IMeasurementShapes& shapes, PaneMeasurements& measurements,
            IMouseWorkers& workers);

  void Picture1_MouseDown(int Index, int Button, int Shift, float X, float Y);
  void Picture1_MouseMove(int Index, int Button, int Shift, float X, float Y);
  void Picture1_MouseUp(int Index, int Button, int Shift, float X, float Y);

  // Draws the stored measurements of `image` (current study and series) on
  // the pane in the active graphic colour.
  void DrawMeasurements(int pane, int32_t image);

 private:
  // Each returns true when the press ends there.
  bool DeleteUnder(int pane, float x, float y);
  bool PressWindowing(int pane, float x, float y);
  void ResetWindow(int pane);
  void StartMeasurement(int pane, float x, float y);
  // The file of the image the pane shows; "" when the series has none.
  std::string PaneFile(int pane, bool multiFrame);
  bool IsWindowingPress(int button, int shift) const;
  // The line, region and cursor tools keep what they measure under the
  // image the pane shows; a pane showing one frame of a multi-frame image
  // laid over several panes has no such image number of its own.
  bool RefusesMeasurement(int pane);

  ViewerState& state_;
  IPaneMouseView& view_;
  IMeasurementShapes& shapes_;
  PaneMeasurements& measurements_;
  IMouseWorkers& workers_;
};

}  // namespace viewer
