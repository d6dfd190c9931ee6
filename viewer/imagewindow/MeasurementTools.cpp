/*
 * Runs the measurement tool buttons and the graphics menu. Choose clears every tool flag in the
 * shared measurement store and sets exactly one, after zoom and pan are switched off and every
 * button is reset to the face colour. It then lights the chosen button. Delete with the right
 * button removes every stored line, region and cursor, and hides the angle on the active pane.
 * Every entry point except the menu dispatcher and the zoom and pan shortcuts does nothing while
 * full resolution is on.
 */
#include "MeasurementTools.h"

#include "IMeasurementShapes.h"
#include "ResumeNext.h"
#include "ViewerState.h"

namespace viewer {

namespace {
// Mouse button codes as the handlers receive them: 1 for the left button, 2 for the right.
constexpr int kLeft = 1;
constexpr int kRight = 2;
}  // namespace

MeasurementTools::MeasurementTools(ViewerState& state, IToolButtonsView& view, IMeasurementShapes& shapes)
    : state_(state), view_(view), shapes_(shapes) {}

void MeasurementTools::ResetGraphicsTools() {
  clsGraphManage& store = state_.GraphManage();
  store.isLine = store.isROI = store.isCursor = store.isAngle = store.bDelete = store.bMove = false;
  // After this, isNothing is the only tool flag still set.
  store.isNothing = true;
}

// Each of zoom and pan that is on is switched off by pressing its button. Then the graphics
// buttons are reset.
void MeasurementTools::LeaveZoomAndPan() {
  if (view_.ZoomToolOn()) view_.PressZoomButton();
  if (view_.PanToolOn()) view_.PressPanButton();
  plcUnsetGraphics_Click();
}

void MeasurementTools::plcUnsetGraphics_Click() {
  if (view_.FullResOn()) return;
  // Every graphics button returns to the face colour, so the button Choose lights afterwards is
  // the only one marked.
  for (ToolButton b : {ToolButton::CommandGraph, ToolButton::plcROI, ToolButton::plcLine,
                       ToolButton::plcRemoveGraphics, ToolButton::plcMoveGraphics, ToolButton::plcCursor,
                       ToolButton::plcUnsetGraphics, ToolButton::plcAngle})
    view_.SetButtonColour(b, kButtonFace);
  ResetGraphicsTools();
  if (view_.ZoomToolOn()) view_.PressZoomButton();
  if (view_.PanToolOn()) view_.PressPanButton();
}

// Each case colours its button, clears the flags and then sets its own. The angle button takes the
// graphic colour instead of red. Shape colours and focus changes are wrapped in Skip, so a failure
// there does not stop the tool from being chosen.
void MeasurementTools::Choose(Tool tool) {
  LeaveZoomAndPan();
  clsGraphManage& store = state_.GraphManage();
  const int active = state_.iActivePane;
  auto focus = [this] { Skip([&] { view_.FocusSeriesBar(); }); };
  switch (tool) {
    case Tool::Line:
      view_.SetButtonColour(ToolButton::plcLine, kRed);
      ResetGraphicsTools();
      store.isLine = true;
      store.isNothing = false;
      Skip([&] { shapes_.SetLineColour(active, ShapeLine::Line1, state_.lGraphicColor); });
      focus();
      break;
    case Tool::ROI:
      view_.SetButtonColour(ToolButton::plcROI, kRed);
      ResetGraphicsTools();
      store.isROI = true;
      store.isNothing = false;
      Skip([&] { shapes_.SetOvalColour(active, state_.lGraphicColor); });
      focus();
      break;
    case Tool::Cursor:
      view_.SetButtonColour(ToolButton::plcCursor, kRed);
      ResetGraphicsTools();
      store.isCursor = true;
      store.isNothing = false;
      focus();
      break;
    case Tool::Angle:
      view_.SetButtonColour(ToolButton::plcAngle, state_.lGraphicColor);
      ResetGraphicsTools();
      store.isAngle = true;
      store.isNothing = false;
      break;
    case Tool::Move:
      view_.SetButtonColour(ToolButton::plcMoveGraphics, kRed);
      ResetGraphicsTools();
      store.bMove = true;
      store.isNothing = false;
      break;
    case Tool::Delete:
      view_.SetButtonColour(ToolButton::plcRemoveGraphics, kRed);
      ResetGraphicsTools();
      store.bDelete = true;
      store.isNothing = false;
      break;
  }
}

void MeasurementTools::plcLine_MouseUp(int button, int shift) {
  (void)shift;
  if (view_.FullResOn()) return;
  // Any button other than the left one clears all stored measurements and redraws, as a
  // right-click on the delete button does.
  if (button == kLeft) {
    Choose(Tool::Line);
    return;
  }
  LeaveZoomAndPan();
  plcRemoveGraphics_MouseDown(kRight, 0);
}

void MeasurementTools::plcROI_Click() {
  if (!view_.FullResOn()) Choose(Tool::ROI);
}
void MeasurementTools::plcCursor_Click() {
  if (!view_.FullResOn()) Choose(Tool::Cursor);
}
void MeasurementTools::plcAngle_Click() {
  if (!view_.FullResOn()) Choose(Tool::Angle);
}
void MeasurementTools::plcMoveGraphics_Click() {
  if (!view_.FullResOn()) Choose(Tool::Move);
}

void MeasurementTools::DeleteStored() {
  clsGraphManage& store = state_.GraphManage();
  // The -1, -1 arguments are passed the same way to each of the three stored kinds. Angles are
  // never stored, so they are hidden separately.
  store.LineDelete(-1, -1);
  store.ROIDelete(-1, -1);
  store.CursorDelete(-1, -1);
}

void MeasurementTools::plcRemoveGraphics_MouseDown(int button, int shift) {
  if (view_.FullResOn()) return;
  // Any button selects the delete tool. Only the right button also deletes.
  Choose(Tool::Delete);
  if (button != kRight) return;
  DeleteStored();
  // A shift value of kNoRedraw removes the records without reloading the image or refilling the
  // other panes.
  if (shift != kNoRedraw) {
    Skip([&] { view_.ReloadImage(); });
    if (state_.GetPanesCount() > 1) Skip([&] { view_.RefillFollowingPanes(); });
  }
  const int active = state_.iActivePane;
  Skip([&] { shapes_.SetLineVisible(active, ShapeLine::LineAng1, false); });
  Skip([&] { shapes_.SetLineVisible(active, ShapeLine::LineAng2, false); });
  Skip([&] { shapes_.ShowLabel(active, ShapeLabel::labAngle, false); });
  // The tools are unset at the end, so after a right-click deletion no graphics button stays lit.
  plcUnsetGraphics_Click();
}

// Clears the store and hides the angle on every possible pane. It leaves the tool flags and
// buttons alone and does not redraw.
void MeasurementTools::DeleteAllGraphics() {
  DeleteStored();
  for (int i = 0; i < ViewerState::kMaxPanes; ++i) {
    Skip([&] { shapes_.SetLineVisible(i, ShapeLine::LineAng1, false); });
    Skip([&] { shapes_.SetLineVisible(i, ShapeLine::LineAng2, false); });
    Skip([&] { shapes_.ShowLabel(i, ShapeLabel::labAngle, false); });
  }
}

int16_t MeasurementTools::SetGraphButtons() const {
  // Maps each button to its menu item. The first red button in this order gives the item, and -1
  // means none is red. Item 6 (the right-button histogram) has no button of its own.
  const std::pair<ToolButton, int16_t> order[] = {
      {ToolButton::plcMoveGraphics, 0}, {ToolButton::plcCursor, 1},    {ToolButton::plcLine, 2},
      {ToolButton::plcROI, 3},          {ToolButton::plcAngle, 4},     {ToolButton::plcHistogram, 5},
      {ToolButton::plcRemoveGraphics, 7}};
  for (auto [button, item] : order)
    if (view_.ButtonColour(button) == kRed) return item;
  return -1;
}

// The items follow SetGraphButtons' numbering. Item 8 deletes everything and item 9 unsets the
// tools.
void MeasurementTools::SelGraphMenu_Click(int item) {
  switch (item) {
    case 0: plcMoveGraphics_Click(); break;
    case 1: plcCursor_Click(); break;
    case 2: plcLine_MouseUp(kLeft, 0); break;
    case 3: plcROI_Click(); break;
    case 4: plcAngle_Click(); break;
    case 5: view_.PressHistogram(kLeft); break;
    case 6: view_.PressHistogram(kRight); break;
    case 7: plcRemoveGraphics_MouseDown(kLeft, 0); break;
    case 8: plcRemoveGraphics_MouseDown(kRight, 0); break;
    case 9: plcUnsetGraphics_Click(); break;
    default: break;
  }
  // After any item, even an unknown one, CommandGraph is marked red.
  view_.SetButtonColour(ToolButton::CommandGraph, kRed);
}

void MeasurementTools::mnuZ1_Click() { view_.PressZoomButton(); }
void MeasurementTools::mnuM1_Click() { view_.PressPanButton(); }

}  // namespace viewer
