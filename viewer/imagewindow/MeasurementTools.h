#pragma once

#include <cstdint>

namespace viewer {

class IMeasurementShapes;
class ViewerState;

// The buttons of the measurement tools and what else choosing a tool
// touches, as the tool selection sees them.
enum class ToolButton {
  plcMoveGraphics,
  plcCursor,
  plcLine,
  plcROI,
  plcAngle,
  plcHistogram,
  plcRemoveGraphics,
  plcUnsetGraphics,
  CommandGraph,
};

class IToolButtonsView {
 public:
  virtual ~IToolButtonsView() = default;
  virtual bool FullResOn() const = 0;
  virtual int32_t ButtonColour(ToolButton button) const = 0;
  virtual void SetButtonColour(ToolButton button, int32_t colour) = 0;
  virtual bool ZoomToolOn() const = 0;
  virtual bool PanToolOn() const = 0;
  // A left press on the zoom or the pan tool's button (switches it).
  virtual void PressZoomButton() = 0;
  virtual void PressPanButton() = 0;
  // The series bar takes the focus when it is shown.
  virtual void FocusSeriesBar() = 0;
  // The active pane again; with more than one pane the following ones too.
  virtual void ReloadImage() = 0;
  virtual void RefillFollowingPanes() = 0;
  // A press with the button on the histogram button.
  virtual void PressHistogram(int button) = 0;
};

// Choosing a measurement tool: the store's tool flags, the red button of
// the chosen tool, the zoom and pan tools switched off; deleting all
// measurements; the graphic tools menu.
class MeasurementTools {
 public:
  // Colour of the chosen tool's button.
  static constexpr int32_t kRed = 255;
  // Button face: what an unchosen button shows.
  static constexpr int32_t kButtonFace = static_cast<int32_t>(0x8000000Fu);
  // The delete-all press of the rotation and mirror handlers, which redraw
  // by themselves.
  static constexpr int kNoRedraw = 256;

  MeasurementTools(ViewerState& state, IToolButtonsView& view, IMeasurementShapes& shapes);

  void plcLine_MouseUp(int button, int shift);
  void plcROI_Click();
  void plcCursor_Click();
  void plcAngle_Click();
  void plcMoveGraphics_Click();
  void plcRemoveGraphics_MouseDown(int button, int shift);
  void plcUnsetGraphics_Click();

  void LeaveZoomAndPan();
  void ResetGraphicsTools();
  void DeleteAllGraphics();
  // The menu item of the chosen tool, from the button colours; -1 for none.
  int16_t SetGraphButtons() const;
  // Item 0..9 of the graphic tools menu.
  void SelGraphMenu_Click(int item);
  // "Powiększenie" and "Przesuwanie".
  void mnuZ1_Click();
  void mnuM1_Click();

 private:
  enum class Tool { Line, ROI, Cursor, Angle, Move, Delete };
  void Choose(Tool tool);
  void DeleteStored();

  ViewerState& state_;
  IToolButtonsView& view_;
  IMeasurementShapes& shapes_;
};

}  // namespace viewer
