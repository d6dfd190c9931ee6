/*
 * Handles press, move and release on the image panes and hands each to one tool. The tools are the
 * full-resolution view, blind-mode cropping, deleting or moving stored measurements, browsing, the
 * pane menu, zoom, pan, windowing, window reset and drawing new measurements. The press stores the
 * active pane and press point in ViewerState, and sets bWindowDragging when windowing starts. The
 * move passes drags to the IMouseWorkers handler chosen by the same tests. The release clears
 * bWindowDragging, reloads the info table and overlay, and finishes the tool's work. Panes without
 * an image of nonzero size are ignored.
 */
#include "PaneMouse.h"

#include "MeasurementPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Config.h"
#include "DCMclass.h"
#include "IGraphSurface.h"
#include "IMeasurementShapes.h"
#include "IMouseWorkers.h"
#include "IPaneMouseView.h"
#include "ImagePath.h"
#include "MeasurementPlacement.h"
#include "PaneMeasurements.h"
#include "PaneRenderer.h"
#include "ResumeNext.h"
#include "ViewerState.h"
#include "clsWin.h"
#include "clsWindowing.h"
#include "clstDICOMSeries.h"

namespace viewer {

namespace {

// Shift values are compared whole, so Shift with another modifier matches neither kShift nor kAlt.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kShift = 1;
constexpr int kAlt = 4;

int32_t Nearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// Two decimals, e.g. a zoom of 1.5 shows "1.50".
std::string ZoomText(float zoom) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(zoom));
  return text;
}

// A pane without a loaded image has nothing a tool could act on.
bool HasImage(ViewerState& state, int pane) {
  // The index is range-checked before HasPaneDCM is asked.
  if (pane < 0 || pane >= ViewerState::kMaxPanes || !state.HasPaneDCM(pane)) return false;
  const DCMclass& image = state.PaneDCM(pane);
  return image.GetCols() > 0 && image.GetRows() > 0;
}

}  // namespace

PaneMouse::PaneMouse(ViewerState& state, IPaneMouseView& view, IMeasurementShapes& shapes,
                     PaneMeasurements& measurements, IMouseWorkers& workers)
    : state_(state), view_(view), shapes_(shapes), measurements_(measurements), workers_(workers) {}

// The configured windowing button without a modifier, or the right button
// with Shift.
bool PaneMouse::IsWindowingPress(int button, int shift) const {
  // When the right button is configured for windowing, both clauses accept right presses, with or
  // without Shift.
  return (button == Config::WindowButton() && shift == 0) || (button == kRight && shift == kShift);
}

// Stored measurements are first placed for the picture's current view, when that view can be had.
// Then all of the image's measurements are drawn on the pane's surface in the active colour.
void PaneMouse::DrawMeasurements(int pane, int32_t image) {
  auto& tree = state_.CWindowing();
  if (state_.HasPaneDCM(pane)) {
    if (const auto view = MeasurementPlacement::ViewOf(state_.PaneDCM(pane), shapes_.PaneArea(pane)))
      MeasurementPlacement::Place(state_.GraphManage(), tree.CurrentStudy(), tree.CurrentSeries(), image, *view);
  }
  state_.GraphManage().Disp(view_.Surface(pane), tree.CurrentStudy(), tree.CurrentSeries(), image,
                            state_.lActiveGColor);
}

std::string PaneMouse::PaneFile(int pane, bool multiFrame) {
  auto series = state_.LookupCurrentSeries();
  // An empty path means no series or no images; ResetWindow then skips the redraw.
  if (!series || series->ImagesCount() == 0) return {};
  // Multi-frame panes all show the current image; otherwise the pane offsets the image number.
  const int32_t image = multiFrame ? state_.lCurrImage : state_.lCurrImage + pane;
  return ImageFilePath(*series->ImageRecord(image), state_.MainPath);
}

// --- press --------------------------------------------------------------------

void PaneMouse::Picture1_MouseDown(int Index, int Button, int Shift, float X, float Y) {
  if (!HasImage(state_, Index)) return;
  // The active pane, press point and pane frame are set before any tool sees the press.
  state_.iActivePane = static_cast<int16_t>(Index);
  state_.sngDownX = X;
  state_.sngDownY = Y;
  view_.DrawPaneFrame(Index);

  if (view_.FullResOn()) {
    // A plain left press only starts the drag that moves the view.
    if (Button != kLeft || Shift != 0) Skip([&] { view_.LeaveFullRes(); });
    return;
  }
  // Shift with Ctrl draws nothing of its own: the press goes on as any other.
  if (state_.GetPanesCount() > 1) Skip([&] { view_.ReferenceChanged(); });
  Skip([&] {
    // Pane 0's frame count decides this, whatever pane was pressed.
    if (state_.PaneDCM(0).GetFramesNo() != 1) return;
    auto record = state_.CWindowing().CurrentWin(Index + state_.lCurrImage, state_.lCurrFrame);
    if (record) view_.SetZoomText(ZoomText(record->sZoom));
  });
  Skip([&] { workers_.PrepareBrowse(Index); });

  // The rubber band of blind mode starts only from pane 0.
  if (Index == 0 && Button == kLeft && state_.bBlindMode) {
    Skip([&] { view_.StartRubberBand(X, Y); });
    return;
  }
  clsGraphManage& store = state_.GraphManage();
  // When delete mode finds nothing under the point, the press goes on to the other tools.
  if (store.bDelete && Button == kLeft && DeleteUnder(Index, X, Y)) return;
  if (store.bMove && Button == kLeft) {
    Skip([&] { store.inLabel(Index, X, Y); });
    return;
  }
  // With no tool chosen, a left press starts browsing from this point.
  if (Button == kLeft && store.isNothing) {
    state_.lBrowseLastX = Nearest(X);
    state_.lBrowseLastY = Nearest(Y);
    // With the left button windowing, the drag that follows windows: it
    // starts from this press, not from an earlier one.
    if (IsWindowingPress(Button, Shift)) PressWindowing(Index, X, Y);
    return;
  }
  const bool rightWindows = Config::WindowButton() == kRight;
  // The menu button is plain right, or right with Shift when the right button windows. It is
  // tested before windowing, so it wins over the Shift-right windowing press.
  if (Button == kRight && Shift == (rightWindows ? kShift : 0)) {
    Skip([&] {
      const PaneRect box = view_.PaneBox(Index);
      // The menu opens at the press point in window coordinates, offset by the pane's box.
      view_.PopupPaneMenu(box.Left + X, box.Top + Y);
    });
    return;
  }
  if (Button == kLeft && view_.ZoomToolOn()) {
    Skip([&] {
      auto record = state_.CWindowing().CurrentWin(Index + state_.lCurrImage, state_.lCurrFrame);
      if (!record) return;
      // A zoom outside 1 to 5 is clamped into that range in the record on press.
      record->sZoom = std::clamp(record->sZoom, 1.0f, 5.0f);
      view_.SetZoomText(ZoomText(record->sZoom));
      view_.DoEvents();
    });
  }
  if (IsWindowingPress(Button, Shift)) {
    PressWindowing(Index, X, Y);
    return;
  }
  // Alt with left resets the pane's window, zoom and pan.
  if (Button == kLeft && Shift == kAlt) {
    ResetWindow(Index);
    return;
  }
  // Measuring needs a tool chosen, the left button, and an image RefusesMeasurement accepts.
  if (store.isNothing || Button != kLeft || RefusesMeasurement(Index)) return;
  Skip([&] { StartMeasurement(Index, X, Y); });
}

// Its place gives the number of another image of the series, or of none:
// what is stored there would vanish at the pane's next picture and come
// back over that other image. The zoom and pan tools refuse such images too.
bool PaneMouse::RefusesMeasurement(int pane) {
  const clsGraphManage& store = state_.GraphManage();
  // Only line, ROI and cursor are refused; the angle tool is not.
  if (!(store.isLine || store.isROI || store.isCursor)) return false;
  return state_.GetPanesCount() > 1 && state_.PaneDCM(pane).GetFramesNo() > 1;
}

// Tries line, ROI, cursor and then angle, stopping at the first that reports at least one
// deletion.
bool PaneMouse::DeleteUnder(int pane, float x, float y) {
  clsGraphManage& store = state_.GraphManage();
  const int32_t px = Nearest(x);
  const int32_t py = Nearest(y);
  int32_t deleted = 0;
  bool angle = false;
  Skip([&] { deleted = store.LineDelete(px, py); });
  if (deleted < 1) Skip([&] { deleted = store.ROIDelete(px, py); });
  if (deleted < 1) Skip([&] { deleted = store.CursorDelete(px, py); });
  if (deleted < 1) {
    Skip([&] {
      // The angle test uses the ends of the pane's first angle leg.
      const LineEnds leg = shapes_.Line(pane, ShapeLine::LineAng1);
      deleted = clsGraphManage::AngleDelete(leg.X1, leg.Y1, leg.X2, leg.Y2, px, py);
      angle = deleted >= 1;
    });
  }
  if (deleted < 1) return false;
  if (angle) {
    Skip([&] { shapes_.SetLineVisible(pane, ShapeLine::LineAng1, false); });
    Skip([&] { shapes_.SetLineVisible(pane, ShapeLine::LineAng2, false); });
    Skip([&] { shapes_.ShowLabel(pane, ShapeLabel::labAngle, false); });
  }
  // After a deletion the picture is reloaded and the remaining measurements drawn again.
  Skip([&] { view_.Renderer().ReloadImage(); });
  Skip([&] { DrawMeasurements(pane, pane + state_.lCurrImage); });
  return true;
}

bool PaneMouse::PressWindowing(int pane, float x, float y) {
  DCMclass& object = state_.PaneDCM(pane);
  // A fixed-window image refuses windowing: bWindowDragging stays as it was and no worker is
  // prepared.
  if (object.IsFixedWindow()) return false;
  state_.bWindowDragging = true;
  Skip([&] {
    // The drag starts from the window the pane's record holds.
    auto& tree = state_.CWindowing();
    const bool multi = object.GetFramesNo() > 1;
    // For multi-frame images across panes, a frame record not yet loaded copies frame 1's record
    // and is marked loaded. The pane is then redrawn from it.
    if (multi && state_.GetPanesCount() > 1) {
      const int32_t frame = pane + state_.lCurrFrame;
      auto record = tree.CurrentWin(state_.lCurrImage, frame);
      if (record && !record->bLoaded) {
        auto first = tree.CurrentWin(state_.lCurrImage, 1);
        if (first) record->Copy(*first);
        record->bLoaded = true;
      }
      // The record is looked up again after the copy.
      record = tree.CurrentWin(state_.lCurrImage, frame);
      if (!record) return;
      std::string file = PaneFile(pane, true);
      std::string pathout;
      platform::Picture picture = view_.Renderer().DispImage(pane, file, *record, frame, pane, -1, true,
                                                             state_.bSubstract, true, pathout, true, true);
      view_.ShowPicture(pane, picture);
      return;
    }
    auto record = multi ? tree.CurrentWin(state_.lCurrImage, pane + state_.lCurrFrame)
                        : tree.CurrentWin(pane + state_.lCurrImage, state_.lCurrFrame);
    // Only a record with a positive width is handed to the image object.
    if (record && record->Width > 0) {
      object.GetCenter(record->Center);
      object.GetWidth(record->Width);
    }
  });
  // The worker is prepared even when the block above stopped early.
  Skip([&] { workers_.PrepareWindowing(pane, x, y); });
  return true;
}

// The window, gamma, zoom and pan of the pressed pane's own image go back to
// the image's own, and the pane is read again.
void PaneMouse::ResetWindow(int pane) {
  PaneRenderer& renderer = view_.Renderer();
  bool multi = false;
  Skip([&] { multi = state_.PaneDCM(pane).GetFramesNo() > 1; });
  view_.SetBusy(true);
  Skip([&] {
    clsWin& record = renderer.PaneWin(pane);
    record.Center = 0;
    record.Width = 0;
    record.Gamma = 1;
    record.offsetX = 0;
    record.offsetY = 0;
    record.sZoom = 1;
    std::string file = PaneFile(pane, multi);
    if (file.empty()) return;
    std::string pathout;
    // Frame -1 for a single-frame image, otherwise the pane's frame.
    const int32_t frame = multi ? state_.lCurrFrame + pane : -1;
    platform::Picture picture =
        renderer.DispImage(pane, file, record, frame, pane, -1, multi, state_.bSubstract, true, pathout, true, true);
    view_.ShowPicture(pane, picture);
  });
  // PutInfo does nothing while isLoadedInfo is set, so the flag is cleared for the overlay to be
  // written again.
  state_.isLoadedInfo = false;
  Skip([&] { view_.PutInfo(pane); });
  // Measurements are redrawn only for single-frame images.
  if (!multi) Skip([&] { DrawMeasurements(pane, pane + state_.lCurrImage); });
  view_.SetBusy(false);
}

void PaneMouse::StartMeasurement(int pane, float x, float y) {
  const clsGraphManage& store = state_.GraphManage();
  const int32_t colour = state_.lGraphicColor;
  // The first tool flag set decides, in the order line, ROI, cursor, angle.
  if (store.isLine) {
    shapes_.ShowLabel(pane, ShapeLabel::labLine, false);
    shapes_.SetLine(pane, ShapeLine::Line1, {x, y, x, y});
    shapes_.SetLineColour(pane, ShapeLine::Line1, colour);
    shapes_.SetLineVisible(pane, ShapeLine::Line1, true);
  } else if (store.isROI) {
    shapes_.ShowLabel(pane, ShapeLabel::labROI, false);
    // The ROI starts as a 15 by 15 oval at the press point.
    shapes_.SetOval(pane, {x, y, 15, 15});
    shapes_.SetOvalVisible(pane, true);
  } else if (store.isCursor) {
    shapes_.ShowLabel(pane, ShapeLabel::labCross, true);
    measurements_.ShowCrossCursor(pane, x, y, colour);
  } else if (store.isAngle) {
    shapes_.ShowLabel(pane, ShapeLabel::labAngle, false);
    const bool secondShown = shapes_.LineVisible(pane, ShapeLine::LineAng2);
    const bool firstShown = shapes_.LineVisible(pane, ShapeLine::LineAng1);
    // A press starts a new vertex when both legs are shown or none is. With only the first leg
    // shown, it ends the second leg.
    if (secondShown || !firstShown) {
      // A new angle with its vertex here.
      shapes_.SetLine(pane, ShapeLine::LineAng1, {x, y, x, y});
      shapes_.SetLineColour(pane, ShapeLine::LineAng1, colour);
      shapes_.SetLineVisible(pane, ShapeLine::LineAng1, true);
      shapes_.SetLineColour(pane, ShapeLine::LineAng2, colour);
      shapes_.SetLineVisible(pane, ShapeLine::LineAng2, false);
      shapes_.SetLine(pane, ShapeLine::LineAng2, {x, y, x, y});
    } else {
      // The second leg, from the vertex to this point.
      LineEnds leg = shapes_.Line(pane, ShapeLine::LineAng2);
      const LineEnds first = shapes_.Line(pane, ShapeLine::LineAng1);
      leg.X1 = first.X1;
      leg.Y1 = first.Y1;
      leg.X2 = x;
      leg.Y2 = y;
      shapes_.SetLine(pane, ShapeLine::LineAng2, leg);
      shapes_.SetLineVisible(pane, ShapeLine::LineAng2, true);
    }
  }
}

// --- move -----------------------------------------------------------------------

void PaneMouse::Picture1_MouseMove(int Index, int Button, int Shift, float X, float Y) {
  if (!HasImage(state_, Index)) return;
  if (view_.FullResOn()) return;  // the full-resolution view moves itself
  clsGraphManage& store = state_.GraphManage();
  // A zoom drag hides the ruler of the pressed pane and the angle shapes of the active pane. It
  // also clears the stored measurements of the current image.
  if (view_.ZoomToolOn() && Button == kLeft) {
    Skip([&] { view_.HideScale(Index); });
    const int active = state_.iActivePane;
    Skip([&] { shapes_.SetLineVisible(active, ShapeLine::LineAng1, false); });
    Skip([&] { shapes_.SetLineVisible(active, ShapeLine::LineAng2, false); });
    Skip([&] { shapes_.ShowLabel(active, ShapeLabel::labAngle, false); });
    Skip([&] {
      // The zoomed image's measurements no longer lie where they were drawn.
      auto& tree = state_.CWindowing();
      store.ClearOnImage(tree.CurrentStudy(), tree.CurrentSeries(), tree.CurrentImage());
    });
    Skip([&] { workers_.MM_Zoom(Index, X, Y); });
    return;
  }
  if (view_.PanToolOn() && Button == kLeft) {
    Skip([&] { workers_.MM_Move(Index, X, Y); });
    return;
  }
  // A windowing drag wins over blind mode, browsing and measuring.
  if (IsWindowingPress(Button, Shift)) {
    Skip([&] { workers_.MM_Windowing(Index, Button, Shift, X, Y); });
    return;
  }
  if (Button == kLeft && state_.bBlindMode) {
    Skip([&] { workers_.MM_Blind(Index, Button, Shift, X, Y); });
    return;
  }
  if (Button == kLeft && Shift == 0 && store.isNothing) {
    Skip([&] { workers_.MM_Browse(Index, Button, Shift, X, Y); });
    Skip([&] {
      const ScrollPosition bar = view_.ImageBar();
      // Next shows while Value plus the pane count stays within Max. For example, Value 10 with 4
      // panes shows it for Max 14 and hides it for Max 13.
      const bool next = !(bar.Value + state_.GetPanesCount() > bar.Max);
      const bool previous = bar.Value != bar.Min;
      view_.SetImageArrowsVisible(previous, next);
    });
    return;
  }
  // A measurement drag is ignored in delete or move mode.
  if (Button == kLeft && !store.isNothing && !store.bDelete && !store.bMove) {
    if (!RefusesMeasurement(Index)) Skip([&] { workers_.MM_Graphics(Index, Button, Shift, X, Y); });
    return;
  }
  // LineInLabel, when at least 1, names the label to move. Every move reloads the picture and
  // draws the measurements again.
  if (Button == kLeft && !store.bDelete && store.bMove && store.LineInLabel >= 1) {
    Skip([&] { store.MoveLabel(store.LineInLabel, X, Y); });
    Skip([&] { view_.Renderer().ReloadImage(); });
    Skip([&] { DrawMeasurements(Index, state_.lCurrImage + Index); });
  }
}

// --- release --------------------------------------------------------------------

void PaneMouse::Picture1_MouseUp(int Index, int Button, int Shift, float X, float Y) {
  // Any release ends a windowing drag, wherever it was started.
  if (!HasImage(state_, Index)) {
    state_.bWindowDragging = false;
    return;
  }
  // The drag flag is cleared before PutInfo, since PutInfo does nothing while the window is being
  // dragged.
  state_.isLoadedInfo = false;
  Skip([&] { view_.LoadInfo2Tbl(Index); });
  state_.bWindowDragging = false;
  Skip([&] { view_.PutInfo(Index); });
  // In full resolution, the release stops after the overlay.
  if (view_.FullResOn()) return;

  if (IsWindowingPress(Button, Shift)) {
    Skip([&] { workers_.MU_Windowing(Index, Button, Shift, X, Y); });
    return;
  }
  clsGraphManage& store = state_.GraphManage();
  const bool zoom = view_.ZoomToolOn();
  // A left release with the zoom tool goes straight to the ruler.
  if (!(zoom && Button == kLeft)) {
    if (Button == kLeft && state_.bBlindMode) {
      Skip([&] { workers_.MU_Blind(Index, Button, Shift, X, Y); });
      Skip([&] { view_.CroppingEnded(); });
      return;
    }
    if (Button == kLeft && !store.isNothing) {
      if (!RefusesMeasurement(Index)) Skip([&] { workers_.MU_Graphics(Index, Button, Shift, X, Y); });
      return;
    }
    // With the zoom tool, a release of any other button ends the zoom.
    if (zoom) {
      Skip([&] { workers_.MU_Zoom(Index, Button, Shift, X, Y); });
      return;
    }
    // A left release with the pan tool ends without touching the ruler.
    if (view_.PanToolOn() && Button == kLeft) return;
  }
  Skip([&] {
    // The ruler is drawn only when the image has a pixel size.
    if (state_.PaneDCM(Index).GetPixelSizeX() > 0)
      view_.DrawScale(Index);
    else
      view_.HideScale(Index);
  });
}

}  // namespace viewer
