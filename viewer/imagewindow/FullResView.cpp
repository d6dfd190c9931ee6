/*
 * Toggles a one-pane full-resolution view of the current image. SwitchOn renders the image once
 * into a clsFullRes kept in the shared state, stretches pane 0 over the free area and shows a
 * window-sized part of it. Left-button drags in MouseMove then copy other parts of that kept copy
 * into windowPicture_, which is reused for every step. SwitchOff renders the pane normally again
 * and lays the panes out anew. The on/off state is held only in the view's tag; while the view is
 * off, every mouse handler returns false.
 */
#include "FullResView.h"

#include <algorithm>
#include <cmath>

#include <platform/Events.h>

#include "IImageWindowView.h"
#include "IInfoOverlay.h"
#include "IPaneRenderer.h"
#include "ImagePath.h"
#include "PaneLayout.h"
#include "ViewerState.h"

namespace viewer {

namespace {
constexpr const char* kOnTag = "F";
}

FullResView::FullResView(ViewerState& state, IImageWindowView& view, PaneLayout& layout, IPaneRenderer& renderer,
                         IInfoOverlay& overlay)
    : state_(state), view_(view), layout_(layout), renderer_(renderer), overlay_(overlay) {}

// SwitchOn sets the tag before it looks up the image, so the view reads as on even when that
// lookup then returns early.
bool FullResView::IsOn() const { return view_.FullResTag() == kOnTag; }

void FullResView::plcFullRes_Click() {
  // MouseDown also routes any press other than a plain left press here, so such a press switches
  // the view off.
  if (IsOn())
    SwitchOff();
  else
    SwitchOn();
}

// Both entry and exit reset gamma to 1, the offsets to zero and the zoom to 1 before rendering.
void FullResView::ResetDisplayRecord(clsWin& win) {
  win.Gamma = 1.0;
  win.offsetX = 0;
  win.offsetY = 0;
  win.sZoom = 1.0f;
}

bool FullResView::CurrentImage(std::string& path, clsWin*& win) {
  auto series = state_.LookupCurrentSeries();
  if (!series || series->ImagesCount() == 0) return false;
  // The image number is the active pane plus the first image shown; for example, pane 0 with
  // lCurrImage 12 gives image 12.
  const int32_t image = state_.iActivePane + state_.lCurrImage;
  path = ImageFilePath(*series->ImageRecord(image), state_.MainPath);
  // Frames count from 1, so a frame of 0 or less is raised to 1 in the shared state before the
  // display record is looked up.
  if (state_.lCurrFrame < 1) state_.lCurrFrame = 1;
  auto record = state_.CWindowing().CurrentWin(image, state_.lCurrFrame);
  win = record.get();
  return win != nullptr;
}

void FullResView::SwitchOn() {
  // With more than one pane nothing changes, not even the tag or the status text.
  if (state_.GetPanesCount() > 1) return;  // one-pane format only
  view_.SetFullResTag(kOnTag);
  view_.SetStatusText(kStatusText);
  state_.bBlindMode = false;

  std::string path;
  clsWin* win = nullptr;
  if (!CurrentImage(path, win)) return;
  view_.SetZoomText("1,00");
  ResetDisplayRecord(*win);

  const double freeWidth = RoundTwips(view_.OuterWidth() - view_.PanelWidth() - PaneLayout::kWidthAllowance);
  const double freeHeight = RoundTwips(view_.OuterHeight() - PaneLayout::kHeightAllowance - view_.StripHeight());
  view_.SetBusy(true);

  // Any earlier kept copy is replaced before rendering starts.
  state_.FullRes = std::make_unique<clsFullRes>();
  // The original column count is passed here, while SwitchOff passes -1 instead.
  const int32_t columns = state_.PaneDCM(state_.iActivePane).GetOrgCols();
  platform::Picture full = renderer_.DispImage(state_.iActivePane, path, *win, state_.lCurrFrame, columns);
  // Read anew, the file is in a new object of the pane's: the one it had
  // before is gone.
  DCMclass& image = state_.PaneDCM(state_.iActivePane);
  std::string photometric = image.GetPhotometric();
  while (!photometric.empty() && photometric.back() == ' ') photometric.pop_back();
  // Colour pictures have a fixed window; they are kept at three bytes a pixel.
  if (photometric == "RGB" || photometric == "PALETTE COLOR") image.IsFixedWindow(true);
  state_.FullRes->GetImage(full);

  // The free area is taken from the outer size, larger than the inside by
  // the frame: the stretched pane is centred right of the panel and cut to
  // the inside, so that its right and bottom edges show and the image's
  // last columns and rows can be dragged into view.
  const double room = view_.InsideWidth() - view_.PanelWidth();
  // Each size is the smaller of the free area and the inside room, and never negative. For
  // example, with room 9000 and freeWidth 8000, the width is 8000 and the pane starts 500 twips
  // right of the panel.
  const double width = std::max(0.0, std::min(freeWidth, room));
  const double height = std::max(0.0, std::min(freeHeight, view_.InsideHeight() - view_.Pane(0).Top));
  view_.SetPaneLeft(0, view_.PanelWidth() + RoundTwips((room - width) / 2));
  view_.SetPaneWidth(0, width);
  view_.SetPaneHeight(0, height);
  state_.PanePicture(0) = full;
  // The pane shows a window-sized picture of its own, reused by every step.
  windowPicture_ = platform::Picture();
  // Twips are converted to screen pixels; for example, 9000 twips at 15 twips a pixel gives 600
  // columns.
  const auto w = static_cast<int32_t>(std::nearbyint(width / view_.TwipsPerPixelX()));
  const auto h = static_cast<int32_t>(std::nearbyint(height / view_.TwipsPerPixelY()));
  // The pane picture is replaced only when GetPart returns 0, but the pane is refreshed either
  // way.
  if (state_.FullRes->GetPart(windowPicture_, 0, 0, w, h) == 0) view_.SetPanePicture(0, windowPicture_);
  view_.RefreshPane(0);

  // The flag is cleared before PutInfo redraws the overlay; SwitchOff and MouseUp follow the same
  // order.
  state_.isLoadedInfo = false;
  overlay_.PutInfo(state_.iActivePane);
  view_.SetBusy(false);
  if (view_.SeriesBarVisible()) view_.FocusSeriesBar();
}

void FullResView::SwitchOff() {
  view_.SetStatusText(0);
  view_.SetFullResTag("");
  std::string path;
  clsWin* win = nullptr;
  if (CurrentImage(path, win)) {
    ResetDisplayRecord(*win);
    view_.SetBusy(true);
    platform::Picture picture = renderer_.DispImage(state_.iActivePane, path, *win, state_.lCurrFrame, -1);
    state_.PanePicture(state_.iActivePane) = picture;
    view_.SetPanePicture(state_.iActivePane, picture);
  }
  state_.isLoadedInfo = false;
  overlay_.PutInfo(state_.iActivePane);
  view_.SetBusy(false);
  if (view_.SeriesBarVisible()) view_.FocusSeriesBar();
  // The panes are laid out again last, after the active pane has its normally rendered picture.
  layout_.LayoutPanes(0, true, true);
}

bool FullResView::MouseDown(int pane, int button, int shift, float x, float y) {
  if (!IsOn()) return false;
  // An out-of-range pane number leaves the active pane unchanged, but the press point is still
  // recorded.
  if (pane >= 0 && pane < ViewerState::kMaxPanes) state_.iActivePane = static_cast<int16_t>(pane);
  state_.sngDownX = x;
  state_.sngDownY = y;
  view_.DrawPaneFrame(state_.iActivePane, false);
  if (button != platform::LeftButton || shift != 0) plcFullRes_Click();
  return true;
}

bool FullResView::MouseMove(int pane, int button, int shift, float x, float y) {
  (void)shift;
  if (!IsOn()) return false;
  // While the view is on, moves over other panes or with other buttons are consumed and have no
  // effect.
  if (pane != 0 || button != platform::LeftButton) return true;
  clsFullRes* kept = state_.FullRes.get();
  if (kept == nullptr || !kept->HasImage()) return true;  // nothing to scroll over

  const double tppX = view_.TwipsPerPixelX();
  const double tppY = view_.TwipsPerPixelY();
  const double dx = x - state_.sngDownX;
  const double dy = y - state_.sngDownY;
  // Moves of under three pixels on both axes leave the anchor in place, so small moves add up
  // until one passes the threshold. At 15 twips a pixel, that threshold is 45 twips.
  if (std::fabs(dx) < kDragThresholdPixels * tppX && std::fabs(dy) < kDragThresholdPixels * tppY) return true;

  int32_t left = kept->NewLeft + static_cast<int32_t>(std::nearbyint(dx / tppX));
  int32_t top = kept->NewTop + static_cast<int32_t>(std::nearbyint(dy / tppY));
  left = std::max(left, 0);
  top = std::max(top, 0);
  int32_t width = view_.PaneScaleWidthPixels(0);
  int32_t height = view_.PaneScaleHeightPixels(0);
  // Each axis is clamped to the kept image. For example, with an image 1000 wide and a window 600
  // wide, a left of 450 becomes 400. If the image is narrower than the window, left is 0 and the
  // width shrinks to the image's width.
  if (kept->Width() < width) {
    left = 0;
    width = kept->Width();
  } else if (left + width > kept->Width()) {
    left = kept->Width() - width;
  }
  if (kept->Height() < height) {
    top = 0;
    height = kept->Height();
  } else if (top + height > kept->Height()) {
    top = kept->Height() - height;
  }
  // The anchor moves only once a step has been applied, so the next drag is measured from here.
  state_.sngDownX = x;
  state_.sngDownY = y;
  if (kept->GetPart(windowPicture_, left, top, width, height) == 0) {
    view_.SetPanePicture(0, windowPicture_);
    view_.RefreshPane(0);
  }
  return true;
}

bool FullResView::MouseUp(int pane, int button, int shift, float x, float y) {
  (void)button, (void)shift, (void)x, (void)y;
  if (!IsOn()) return false;
  // The table is loaded for the pane the event names, which may differ from the active pane.
  overlay_.LoadInfo2Tbl(pane);
  state_.isLoadedInfo = false;
  overlay_.PutInfo(pane);
  return true;
}

}  // namespace viewer
