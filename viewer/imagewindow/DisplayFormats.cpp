/*
 * Maps the eleven format indices to pane counts, icon-menu positions and texts, and switches the
 * window between formats. Command8_Click clears every pane and its graphics, marks the button and
 * calls ApplyDisplayFormat. ApplyDisplayFormat releases and hides the panes past the new count and
 * lays out the rest. With one pane it renders that image itself; with more it lets navigation fill
 * the panes, and every pane shares pane 0's data set when that file is multi-frame.
 * IsMultiFrameRecord chooses between showing frames or images, and it writes the file's frame
 * count back into the study record.
 */
#include "DisplayFormats.h"

#include <cmath>
#include <cstdlib>

#include "IImageWindowView.h"
#include "IInfoOverlay.h"
#include "IMouseTools.h"
#include "IPaneRenderer.h"
#include "ISeriesNavigation.h"
#include "ImagePath.h"
#include "PaneLayout.h"
#include "SettingText.h"
#include "ViewerState.h"

namespace viewer {

namespace {
// Indexed by format; format 4 has 12 panes and format 6 has 8.
constexpr int kPanes[DisplayFormats::kFormats] = {1, 2, 4, 6, 12, 9, 8, 16, 20, 24, 18};
// Indexed by menu position: position 4 opens format 5 (9 panes), position 5 opens format 6 (8
// panes) and position 6 opens format 4 (12 panes).
constexpr int kMenuToFormat[DisplayFormats::kFormats] = {0, 1, 2, 3, 5, 6, 4, 7, 8, 9, 10};
const char* const kMenuTexts[DisplayFormats::kFormats] = {"1x1", "2x1", "2x2", "3x2", "3x4", "3x3",
                                                          "2x4", "4x4", "4x5", "4x6", "2x6(D)"};
}  // namespace

int DisplayFormats::FormatToPanes(int formatIndex) {
  return formatIndex >= 0 && formatIndex < kFormats ? kPanes[formatIndex] : 0;
}

// A count no format has falls back to format 0, the single pane.
int DisplayFormats::PanesToFormat(int panes) {
  for (int i = 0; i < kFormats; ++i)
    if (kPanes[i] == panes) return i;
  return 0;
}

int DisplayFormats::MenuPositionToFormat(int position) {
  return position >= 0 && position < kFormats ? kMenuToFormat[position] : -1;
}

// A format not found gives position 0.
int DisplayFormats::FormatToMenuPosition(int formatIndex) {
  for (int p = 0; p < kFormats; ++p)
    if (kMenuToFormat[p] == formatIndex) return p;
  return 0;
}

std::string DisplayFormats::MenuText(int formatIndex) {
  return formatIndex >= 0 && formatIndex < kFormats ? kMenuTexts[formatIndex] : "";
}

// Format 10 uses button 9's picture; every other format uses its own button.
int DisplayFormats::MenuIconButton(int formatIndex) { return formatIndex == 10 ? 9 : formatIndex; }

DisplayFormats::DisplayFormats(ViewerState& state, IImageWindowView& view, PaneLayout& layout,
                               IPaneRenderer& renderer, ISeriesNavigation& navigation, IInfoOverlay& overlay,
                               IMouseTools& tools)
    : state_(state),
      view_(view),
      layout_(layout),
      renderer_(renderer),
      navigation_(navigation),
      overlay_(overlay),
      tools_(tools) {}

void DisplayFormats::Command8_Click(int index) {
  navigation_.StopCine();
  view_.DrawPaneFrame(state_.iActivePane, true);
  if (view_.FullResTag() == "F") return;
  for (int i = 0; i < kFormats; ++i) view_.SetFormatButtonGreen(i, false);
  tools_.UnsetGraphics();
  for (int i = 0; i < ViewerState::kMaxPanes; ++i) {
    view_.SetPanePicture(i, platform::Picture());
    view_.ClearPaneLabels(i);
    view_.RefreshPane(i);
  }
  if (index >= 0 && index < kFormats) view_.SetFormatButtonGreen(index, true);
  tools_.DeleteAllGraphics();
  // Pane 0 sits below the tool strip with a two-pixel gap, converted to twips.
  view_.SetPaneTop(0, view_.StripHeight() + 2.0 * view_.TwipsPerPixelY());
  ApplyDisplayFormat(index);
  // ApplyDisplayFormat also resets this, but the frame and reference image below need pane 0
  // active.
  state_.iActivePane = 0;
  view_.DrawPaneFrame(0, false);
  renderer_.PlaceRefImage();
  ShowNavigationArrows();
  // Another pane count moves where the last image comes into some pane.
  navigation_.ShowArrows();
}

void DisplayFormats::SelectionMenu_Click(int position) {
  int format = MenuPositionToFormat(position);
  if (format >= 0) Command8_Click(format);
}

int DisplayFormats::SetFormatButtons() const {
  int green = view_.GreenFormatButton();
  return green < 0 ? 0 : FormatToMenuPosition(green);
}

void DisplayFormats::ReapplyCurrentFormat() { ApplyDisplayFormat(PanesToFormat(state_.GetPanesCount())); }

void DisplayFormats::ShowNavigationArrows() {
  ScrollPosition frames = view_.Bar(NavBar::Frames);
  ScrollPosition images = view_.Bar(NavBar::Images);
  ScrollPosition series = view_.Bar(NavBar::Series);
  // The frame arrows show only for a multi-frame pane-0 image; each previous arrow needs a value
  // above 1.
  const bool multiFrame = state_.PaneDCM(0).GetFramesNo() > 1;
  view_.SetNavigationArrows(multiFrame && frames.Value < frames.Max, multiFrame && frames.Value > 1,
                            images.Value < images.Max, images.Value > 1, series.Value < series.Max,
                            series.Value >= 2);
}

void DisplayFormats::ApplyDisplayFormat(int formatIndex) {
  navigation_.StopCine();
  state_.iActivePane = 0;
  const int n = FormatToPanes(formatIndex);
  // An unknown index leaves the panes as they are, with cine stopped and pane 0 active.
  if (n == 0) return;
  state_.SetPanesCount(n);
  for (int i = n; i < ViewerState::kMaxPanes; ++i) {
    state_.ReleasePaneDCM(i);
    view_.SetPanePicture(i, platform::Picture());
    view_.SetPaneVisible(i, false);
    view_.RefreshPane(i);
    view_.SetPaneLabelsVisible(i, false);
  }
  // Lets the hidden panes repaint before the layout changes.
  view_.DoEvents();

  // The bar's page step is the pane count, or 8 for a single pane; 3x2 pages by 6. The frames bar
  // is used when pane 0 is multi-frame.
  const int page = n == 1 ? 8 : n;
  view_.SetBarLargeChange(state_.PaneDCM(0).GetFramesNo() < 2 ? NavBar::Images : NavBar::Frames, page);
  view_.SetPaneTop(0, view_.StripHeight() + 2.0 * view_.TwipsPerPixelY());
  for (int i = 0; i < ViewerState::kMaxPanes; ++i) {
    view_.SetPaneVisible(i, i < n);
    view_.SetPaneLabelsVisible(i, i < n);
  }
  // The blind button works only in the one-pane format.
  view_.SetBlindButtonEnabled(n == 1);
  if (n == 1) state_.lCurrFrame = 1;

  layout_.LayoutPanes(state_.iActivePane, true, true);
  // Cleared so that PutInfo loads the pane information again.
  state_.isLoadedInfo = false;
  overlay_.PutInfo(state_.iActivePane);

  bool isNextFrames = false;
  try {
    isNextFrames = IsMultiFrameRecord();
  } catch (const std::exception&) {
    // A study list without that image: show the images, not frames.
  }

  if (n == 1) {
    try {
      RenderSinglePane();
    } catch (const std::exception&) {
      // Nothing to render: the pane stays empty.
    }
    view_.SetPaneVisible(state_.iActivePane, true);
    view_.RefreshPane(state_.iActivePane);
    return;
  }
  // All panes show frames of the one multi-frame file loaded in pane 0.
  if (state_.PaneDCM(0).GetFramesNo() >= 2) {
    auto shared = state_.SharedPaneDCM(0);
    // Every visible pane holds the same data set as pane 0.
    for (int i = 1; i < n; ++i) state_.SetPaneDCM(i, shared);
  }
  // Frames or images according to the record check, starting from the current frame.
  navigation_.PutNextImages(isNextFrames, state_.lCurrFrame, true);
}

bool DisplayFormats::IsMultiFrameRecord() {
  clsWindowing& tree = state_.CWindowing();
  const int32_t study = tree.CurrentStudy();
  // Without a current study the record is not checked and the image counts as single-frame.
  if (study < 1) return false;
  // Studies are numbered from 1; the list grows to the study's number and an empty slot gets a new
  // study, so the index below stays in range.
  if (static_cast<int32_t>(state_.Studies.size()) < study) state_.Studies.resize(static_cast<size_t>(study));
  auto& slot = state_.Studies[static_cast<size_t>(study - 1)];
  if (!slot) slot = std::make_shared<clstDICOMStudy>();
  auto record = slot->SeriesRecord(tree.CurrentSeries())->ImageRecord(state_.iActivePane + state_.lCurrImage);
  bool multi = false;
  std::string frames = record->NumberOfFr;
  while (!frames.empty() && frames.back() == ' ') frames.pop_back();
  while (!frames.empty() && frames.front() == ' ') frames.erase(frames.begin());
  if (!frames.empty()) {
    double value = 0;
    // "3" gives multi, "1" does not, and "2x" (text left after the number) also counts as multi.
    const char* end = SettingText::ReadNumber(frames.data(), frames.data() + frames.size(), value);
    // A count that is not a number is believed to be many frames.
    multi = end != frames.data() + frames.size() || value > 1;
  }
  // The file's own count wins: 24 frames marks the image multi and turns its record text into
  // "24".
  const int framesNo = state_.PaneDCM(state_.iActivePane).GetFramesNo();
  if (framesNo >= 2) {
    multi = true;
    record->NumberOfFr = std::to_string(framesNo);
  }
  return multi;
}

void DisplayFormats::RenderSinglePane() {
  auto series = state_.LookupCurrentSeries();
  if (!series) return;
  // Same image number as IsMultiFrameRecord: the active pane plus lCurrImage.
  const int32_t image = state_.iActivePane + state_.lCurrImage;
  const std::string path = ImageFilePath(*series->ImageRecord(image), state_.MainPath);
  // No path or no window record: nothing is drawn and the pane keeps the empty picture set
  // earlier.
  if (path.empty()) return;
  auto win = state_.CWindowing().CurrentWin(image, state_.lCurrFrame);
  if (!win) return;
  platform::Picture picture = renderer_.DispImage(state_.iActivePane, path, *win, -1, -1);
  // Kept in the state as well as shown in the pane.
  state_.PanePicture(state_.iActivePane) = picture;
  view_.SetPanePicture(state_.iActivePane, picture);
}

}  // namespace viewer
