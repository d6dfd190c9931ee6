/*
 * Runs the zoom and pan buttons, their drags and the typed zoom factor, all on the window record
 * of the pane's current image and frame. Each change writes the zoom or the offsets into that
 * record, then Render re-renders the pane from it and redraws its measurements. Pressing either
 * button first switches the other tool off through its handler, and both buttons do nothing while
 * full resolution is on. Drags measure from sngDownX/Y, which each applied step moves to the
 * current point, so smaller moves add up until they count.
 */
#include "ZoomPanTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "DCMclass.h"
#include "MeasurementTools.h"
#include "PaneRenderer.h"
#include "ResumeNext.h"
#include "ViewerState.h"
#include "clsWin.h"
#include "clsWindowing.h"

namespace viewer {

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kEnter = 13;
constexpr float kMinZoom = 1.0f;
constexpr float kMaxZoom = 5.0f;

int32_t Nearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

}  // namespace

ZoomPanTools::ZoomPanTools(ViewerState& state, IZoomPanView& view, MeasurementTools& tools)
    : state_(state), view_(view), tools_(tools) {}

// For example, 1.5 becomes "1.50".
std::string ZoomPanTools::ZoomText(float zoom) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(zoom));
  return text;
}

// Examples: " 2,5 " gives 2.5, "+3" gives 3 and "7" is clamped to 5. Blank text, "abc", "+" or
// "2x" give 1. A single leading '+' is stripped because from_chars does not accept it.
float ZoomPanTools::ParseZoom(const std::string& typed) {
  std::string text = typed;
  // The box takes either separator, whatever the system's is.
  std::replace(text.begin(), text.end(), ',', '.');
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return kMinZoom;
  const size_t stop = text.find_last_not_of(' ');
  double value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + stop + 1;
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || !std::isfinite(value)) return kMinZoom;
  return static_cast<float>(std::clamp(value, double{kMinZoom}, double{kMaxZoom}));
}

// The record is looked up for image pane + lCurrImage at the current frame; null when there is
// none.
clsWin* ZoomPanTools::PaneRecord(int pane) {
  auto record = state_.CWindowing().CurrentWin(pane + state_.lCurrImage, state_.lCurrFrame);
  return record ? record.get() : nullptr;
}

// Two or more frames count as multi-frame.
bool ZoomPanTools::MultiFrame(int pane) {
  bool multi = false;
  Skip([&] { multi = state_.PaneDCM(pane).GetFramesNo() >= 2; });
  return multi;
}

// Renders the pane with the record's own window; a record that was never
// windowed takes the image's.
void ZoomPanTools::Render(int pane, clsWin& record, bool frameSource, bool zoomAndPan) {
  DCMclass& object = state_.PaneDCM(pane);
  // A width of 0 marks a record that was never windowed.
  if (record.Width == 0) {
    record.Center = object.GetCenter();
    record.Width = object.GetWidth();
  }
  int32_t centre = record.Center;
  int32_t width = record.Width;
  PaneRenderer& renderer = view_.Renderer();
  view_.ShowPicture(pane, renderer.RenderWindowed(pane, centre, width, record, 0, false, frameSource, zoomAndPan,
                                                  state_.bSubstract));
  // The measurements follow the image to where the new picture shows it.
  view_.RedrawMeasurements(pane, state_.lCurrImage + pane);
}

// --- buttons ------------------------------------------------------------------------

void ZoomPanTools::plcZoom_MouseDown(int button) {
  // The left button toggles the zoom tool. Switching it on is refused for multi-frame images,
  // after the graphics are unset. The right button resets a zoomed record to 1, re-renders it and
  // switches the tool off.
  if (view_.FullResOn()) return;
  if (view_.PanToolOn()) plcMoveEdit_MouseDown(kLeft);
  state_.bBlindMode = false;
  const int active = state_.iActivePane;
  clsWin* record = PaneRecord(active);
  Skip([&] {
    if (!record) return;
    // A zoom below 1 is raised to 1 before the record is used.
    if (record->sZoom < kMinZoom) record->sZoom = kMinZoom;
    if (record->Width == 0) {
      record->Center = state_.PaneDCM(active).GetCenter();
      record->Width = state_.PaneDCM(active).GetWidth();
    }
  });
  if (button == kLeft) {
    if (!view_.ZoomToolOn()) {
      tools_.plcUnsetGraphics_Click();
      if (MultiFrame(active)) return;
      tools_.ResetGraphicsTools();
      view_.SetZoomTool(true);
      view_.SetPanePointer(active, PanePointer::Zoom);
      view_.SetZoomBoxVisible(true);
      // The box shows the record's zoom, or "1.00" when there is no record.
      view_.SetZoomText(ZoomText(record ? record->sZoom : kMinZoom));
      view_.SelectZoomText(true);
      view_.DoEvents();
    } else {
      view_.SetZoomTool(false);
      tools_.plcUnsetGraphics_Click();
      tools_.ResetGraphicsTools();
      view_.SetZoomBoxVisible(false);
      // Stored measurements no longer lie where the zoomed images showed them.
      tools_.DeleteAllGraphics();
      view_.SetPanePointer(active, PanePointer::Default);
    }
    return;
  }
  if (button == kRight) {
    tools_.plcUnsetGraphics_Click();
    // Only a zoom above 1 is reset and rendered, so an unzoomed pane is not rendered again.
    if (record && record->sZoom > kMinZoom) {
      record->sZoom = kMinZoom;
      Skip([&] { Render(active, *record, false, true); });
    }
    view_.SetZoomTool(false);
    view_.SetZoomBoxVisible(false);
  }
}

// The left button toggles the pan tool, and switching it on is refused for multi-frame images. The
// right button switches it off and resets the offsets, rendering only when they were not already
// zero.
void ZoomPanTools::plcMoveEdit_MouseDown(int button) {
  if (view_.FullResOn()) return;
  state_.bBlindMode = false;
  if (view_.ZoomToolOn()) plcZoom_MouseDown(kLeft);
  tools_.ResetGraphicsTools();
  const int active = state_.iActivePane;
  if (button == kLeft) {
    if (view_.PanToolOn()) {
      view_.SetPanTool(false);
      tools_.plcUnsetGraphics_Click();
      view_.SetPanePointer(active, PanePointer::Default);
    } else if (!MultiFrame(active)) {
      tools_.plcUnsetGraphics_Click();
      view_.SetPanTool(true);
      view_.SetPanePointer(active, PanePointer::Hand);
    }
    return;
  }
  if (button == kRight) {
    view_.SetPanTool(false);
    clsWin* record = PaneRecord(active);
    if (record && (record->offsetX != 0 || record->offsetY != 0)) {
      record->offsetX = 0;
      record->offsetY = 0;
      Skip([&] { Render(active, *record, false, true); });
    }
  }
}

// --- drags -----------------------------------------------------------------------------

void ZoomPanTools::MM_Zoom(int pane, float x, float y) {
  state_.PaneDCM(pane).isThruMemory(false);
  const double height = view_.PaneBox(pane).Height;
  if (height <= 0) return;
  // Example: a pane 6000 twips high, dragged 300 twips up, gives c = 300 * 3 / 6000 = 0.15 and n =
  // 2. Ties round to even under the default rounding mode, so the zoom rises by 0.2. A 200-twip
  // drag gives c = 0.1 and a rise of 0.1.
  const double d = static_cast<double>(state_.sngDownY) - y;  // upwards is positive
  if (height / 300 > std::fabs(d)) return;
  const double c = d * 3 / height;
  // A step needs a thirtieth of the pane height; slower drags add up.
  if (std::fabs(c) < 0.1) return;
  const int32_t n = Nearest(c * 10);
  state_.sngDownX = x;
  state_.sngDownY = y;
  clsWin* record = PaneRecord(pane);
  if (!record) return;
  // The zoom is kept between 1 and 5.
  record->sZoom = std::clamp(record->sZoom + static_cast<float>(n) / 10.0f, kMinZoom, kMaxZoom);
  view_.SetZoomText(ZoomText(record->sZoom));
  // A gamma of 0 or less is set to 1 before rendering.
  if (record->Gamma <= 0) record->Gamma = 1;
  view_.DoEvents();
  // Drag steps render with frameSource set; the release renders once more with both flags clear.
  Render(pane, *record, true, true);
}

void ZoomPanTools::MU_Zoom(int pane) {
  clsWin* record = PaneRecord(pane);
  // Nothing is rendered when the pane has no record.
  if (record) Render(pane, *record, false, false);
}

void ZoomPanTools::MM_Move(int pane, float x, float y) {
  // Example: a 150-twip move over an image of 1000 original columns, with a box 7500 wide and a
  // fit of 0.5, gives px = 150 * 1000 / (7500 * 0.5) = 40. At zoom 2, offsetX grows by 20.
  const int32_t dx = Nearest(static_cast<double>(x) - state_.sngDownX);
  const int32_t dy = Nearest(static_cast<double>(y) - state_.sngDownY);
  DCMclass& object = state_.PaneDCM(pane);
  object.isThruMemory(false);
  // Steps within one screen pixel are left to add up, except on DX images.
  if (object.GetModality() != "DX" && std::abs(dx) <= view_.TwipsPerPixelX() &&
      std::abs(dy) <= view_.TwipsPerPixelY())
    return;
  const PaneRect box = view_.PaneBox(pane);
  const double fit = object.PixelZoom();
  if (box.Width <= 0 || box.Height <= 0 || fit <= 0) return;
  const int32_t px = Nearest(dx * static_cast<double>(object.GetOrgCols()) / (box.Width * fit));
  const int32_t py = Nearest(dy * static_cast<double>(object.GetOrgRows()) / (box.Height * fit));
  clsWin* record = PaneRecord(pane);
  if (!record) return;
  // The pan so far, counted for the picture's fitting factor as the step.
  record->PanAtFit(object.PixelZoom());
  state_.sngDownX = x;
  state_.sngDownY = y;
  if (record->Gamma <= 0) record->Gamma = 1;
  if (record->sZoom <= kMinZoom) record->sZoom = kMinZoom;
  // The record's own factor: the zoom box may hold anything the user typed.
  const double zoom = record->sZoom;
  // Dividing by the zoom makes the same drag move the image by fewer pixels as the zoom rises.
  record->offsetX = Nearest(px / zoom + record->offsetX);
  record->offsetY = Nearest(py / zoom + record->offsetY);
  Render(pane, *record, true, true);
}

// Any key clears isThruMemory, but only Enter applies the box. An empty box reads as 1. The box is
// then rewritten with the clamped value, so a typed "9" shows "5.00".
void ZoomPanTools::txtZoom_KeyDown(int keyCode) {
  const int active = state_.iActivePane;
  Skip([&] { state_.PaneDCM(active).isThruMemory(false); });
  if (keyCode != kEnter) return;
  std::string text = view_.ZoomText();
  if (text.empty()) text = "1,00";
  clsWin* record = PaneRecord(active);
  if (!record) return;
  record->sZoom = ParseZoom(text);
  Skip([&] { Render(active, *record, true, true); });
  view_.SetZoomText(ZoomText(record->sZoom));
}

}  // namespace viewer
