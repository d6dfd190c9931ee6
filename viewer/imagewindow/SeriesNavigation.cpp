/*
 * Moves the viewer between the series, images and frames of the entry on show and fills the panes
 * with them. The scroll-bar handlers update the shared ViewerState (lCurrImage, lCurrFrame,
 * sCurrFile). They either render at once or queue a word in state_.Deferred, which RunDeferred
 * later carries out as a series change, frame change, info refresh or picture refresh, each ending
 * in TailD or TailE. Pane 0 shows the current image. With more panes, PutNextImages fills the
 * others with the following images, or with the following frames of a multi-frame image. Most
 * steps run under Skip, so one failing call does not stop the rest of a handler.
 */
#include "SeriesNavigation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "ImagePath.h"
#include "ImageSorting.h"
#include "ResumeNext.h"
#include "SettingText.h"
#include "clsImageRecord.h"
#include "clsWin.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {

namespace {

std::string Upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string Zoom(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

}  // namespace

SeriesNavigation::SeriesNavigation(ViewerState& state, IImageWindowView& view, INavigationView& nav,
                                   IPaneRenderer& renderer, IInfoOverlay& overlay, IMouseTools& tools,
                                   TextSource text)
    : state_(state), view_(view), nav_(nav), renderer_(renderer), overlay_(overlay), tools_(tools),
      text_(std::move(text)) {
  // A missing text source becomes one that returns empty strings, so text_ can be called
  // everywhere without a check.
  if (!text_) text_ = [](int) { return std::string(); };
}

std::string SeriesNavigation::Blank(long long value) {
  // A space goes before non-negative numbers only, since a negative one brings its own minus. So 5
  // gives " 5" and -1 gives "-1".
  return (value < 0 ? "" : " ") + std::to_string(value);
}

std::string SeriesNavigation::FrameCounter(const TextSource& text, long long frame, long long count) {
  // Example: frame 3 of 10 gives text(59) + " 3" + text(7) + " 10".
  return text(59) + Blank(frame) + text(7) + Blank(count);
}

std::shared_ptr<clstDICOMStudy> SeriesNavigation::CurrentStudy() {
  // The windowing tree counts entries from 1. Index 0 means none is shown and throws. A larger
  // index grows Studies and fills an empty slot, so the result is never null.
  const int32_t index = state_.CWindowing().CurrentStudy();
  if (index < 1) throw std::out_of_range("no study entry is shown");
  if (static_cast<size_t>(index) > state_.Studies.size()) state_.Studies.resize(static_cast<size_t>(index));
  auto& slot = state_.Studies[static_cast<size_t>(index - 1)];
  if (!slot) slot = std::make_shared<clstDICOMStudy>();
  return slot;
}

std::shared_ptr<clstDICOMSeries> SeriesNavigation::CurrentSeries() {
  return CurrentStudy()->SeriesRecord(state_.CWindowing().CurrentSeries());
}

std::string SeriesNavigation::PathOf(int image) {
  auto series = CurrentSeries();
  if (image < 1 || image > series->ImagesCount()) throw std::out_of_range("no such image in the series");
  return ImageFilePath(*series->ImageRecord(image), state_.MainPath);
}

clsWin& SeriesNavigation::Win(int image, int frame) {
  auto win = state_.CWindowing().CurrentWin(image, frame);
  if (!win) throw std::out_of_range("no display record for the image");
  return *win;  // the tree keeps the record alive
}

// This counts the frames of the active pane's loaded image object, not the record's NumberOfFr.
int SeriesNavigation::FramesCount() { return state_.PaneDCM(state_.iActivePane).GetFramesNo(); }

// Reads the record's stated frame count. Blank text sets blank and returns 0, and text that is not
// a number throws. A value is rounded to nearest, so "12" gives 12 and "3.6" gives 4.
int SeriesNavigation::RecordFrames(int image, bool& blank) {
  auto series = CurrentSeries();
  std::string text = Trim(series->ImageRecord(image)->NumberOfFr);
  blank = text.empty();
  if (blank) return 0;
  double value = 0;
  if (!SettingText::ParseNumber(text, value)) throw std::invalid_argument("frame count is no number: " + text);
  return static_cast<int>(std::nearbyint(value));
}

bool SeriesNavigation::RecordIsMultiFrame(int image) {
  bool blank = false;
  try {
    // Any failure, including a missing record or unreadable count, counts as a single-frame image.
    return RecordFrames(image, blank) > 1;
  } catch (const std::exception&) {
    return false;
  }
}

std::string SeriesNavigation::ImageText() {
  std::string number;
  // A failure leaves the ID empty rather than dropping the whole text.
  Skip([&] { number = CurrentSeries()->ImageRecord(state_.lCurrImage)->ImageNumbe; });
  // The shown position comes from the images bar, while the ID comes from the record at
  // lCurrImage.
  return text_(9) + std::to_string(view_.Bar(NavBar::Images).Value) + " {ID:" + number + text_(10) +
         Blank(state_.lImagesCount) + "}";
}

void SeriesNavigation::SetZoomTextFrom(const clsWin& win) { view_.SetZoomText(Zoom(win.sZoom)); }

void SeriesNavigation::QueueWord(const std::string& word, int intervalMs) {
  auto& queue = state_.Deferred;
  // Words are joined with '|'. For example, queuing "SCROLL" and then "SCRCHANGE" before the timer
  // fires leaves "SCROLL|SCRCHANGE", and the timer is armed with the new interval.
  queue.SetText(queue.Empty() ? word : queue.Text() + "|" + word);
  queue.Arm(intervalMs);
}

void SeriesNavigation::PutCounters() {
  std::string patients = text_(203) + std::to_string(nav_.PatientEntryCount());
  // CurrentStudy and CurrentSeries throw when nothing is shown, so callers wrap this in Skip.
  std::string series = text_(202) + std::to_string(CurrentStudy()->SeriesCount());
  std::string images = text_(201) + std::to_string(CurrentSeries()->ImagesCount());
  nav_.SetCounterTips(patients, series, images);
}

// --- deferred words ----------------------------------------------------------

void SeriesNavigation::RunDeferred(const std::string& taken) {
  // Words match without regard to case. An unknown word only runs the TailD steps.
  const std::string word = Upper(taken);
  Skip([&] {
    if (word == "SCRCHANGE")
      RunFrameChange();
    else if (word == "SCROLL")
      RunSeriesChange();
    else if (word == "PUTINFO") {
      // Placed with the top corners shown: PutInfo leaves texts already
      // loaded as they are, so hidden labels would stay hidden.
      Skip([&] { view_.PlaceInfoLabels(state_.iActivePane, true); });
      Skip([&] { overlay_.PutInfo(state_.iActivePane); });
      TailD();
    } else if (word == "PICREFRESH")
      RunPicRefresh();
    else if (word.empty())
      RunEmptyWord();
    else
      TailD();
  });
  // Final step of every word; the list re-arms itself while words remain.
  view_.SetBusy(false);
}

void SeriesNavigation::ShowArrows() {
  if (showArrows_) Skip(showArrows_);
}

void SeriesNavigation::TailD() {
  Skip([&] {
    // The series bar is enabled only when there are at least two series to move between.
    if (CurrentStudy()->SeriesCount() >= 2) nav_.SetSeriesBarEnabled(true);
  });
  TailE();
}

void SeriesNavigation::TailE() {
  Skip([&] {
    if (nav_.ImageBarVisible()) nav_.FocusImageBar();
  });
  // DoEvents lets pending messages, including bar changes, run before the caller goes on.
  view_.DoEvents();
}

void SeriesNavigation::RunFrameChange() {
  // The frame text is updated even when rendering is suppressed.
  nav_.SetFrameText(FrameCounter(text_, state_.lCurrFrame, view_.Bar(NavBar::Frames).Max));
  if (state_.iSuppressEvents == 0) {
    Skip([&] {
      clsWin& win = Win(state_.lCurrImage, state_.lCurrFrame);
      int renderingPane = 0;
      if (state_.lCurrFrame > 1) {
        // A frame past the first without a window of its own takes frame 1's window, except in
        // subtraction mode.
        if (!win.bLoaded && !state_.bSubstract) {
          win.Copy(Win(state_.lCurrImage, 1));
          win.bLoaded = true;
        }
        renderingPane = state_.iActivePane;
      }
      // The current frame always goes to pane 0; the following frames fill the others.
      auto picture = renderer_.DispFrame(renderingPane, state_.sCurrFile, Win(state_.lCurrImage, state_.lCurrFrame),
                                         state_.lCurrFrame);
      state_.PanePicture(0) = picture;
      view_.SetPanePicture(0, picture);
    });
    view_.RefreshPane(0);
  }
  // isLoadedInfo is cleared so PutInfo rebuilds the overlay for the new frame.
  state_.isLoadedInfo = false;
  Skip([&] { overlay_.PutInfo(0); });
  if (state_.GetPanesCount() > 1) Skip([&] { PutNextImages(true, state_.lCurrFrame, true); });
  Skip([&] { PutCounters(); });
  ShowArrows();
}

void SeriesNavigation::RunSeriesChange() {
  nav_.SetCaption(state_.sCaption);
  view_.DoEvents();
  const int chosen = view_.Bar(NavBar::Series).Value;
  // The series is switched only when the bar differs from the tree. Graphics are cleared first so
  // they are not carried onto another series, and a bar value of 0 is treated as series 1.
  if (state_.CWindowing().CurrentSeries() != chosen) {
    if (cineStop_) cineStop_();
    Skip([&] { tools_.ResetGraphicsTools(); });
    Skip([&] { tools_.ClearAllGraphics(); });
    state_.CWindowing().CurrentSeries(chosen == 0 ? 1 : chosen);
    state_.lCurrImage = 1;
    Skip([&] { state_.sCurrFile = PathOf(state_.lCurrImage); });
    Skip([&] { ShowSeries(0, state_.lCurrImage); });
  }
  // Whether or not the series changed, the view goes back to the first image and the image count
  // is re-read from the series.
  state_.lCurrImage = 1;
  Skip([&] { state_.sCurrFile = PathOf(1); });
  Skip([&] { state_.lImagesCount = CurrentSeries()->ImagesCount(); });
  ShowImageStep(state_.lImagesCount);
  nav_.SetSeriesBarEnabled(true);
  Skip([&] { renderer_.ShowRefImage(); });
  Skip([&] { renderer_.PlaceRefImage(); });
  Skip([&] { PutCounters(); });
  state_.bRemovePending = false;
  Skip([&] { SetZoomTextFrom(Win(state_.lCurrImage, state_.lCurrFrame)); });
  ShowArrows();
  view_.DrawPaneFrame(0, false);
  TailE();
}

void SeriesNavigation::ShowImageStep(int imagesCount) {
  // A single image hides the image step. On the first image the previous-image button is hidden as
  // well.
  if (imagesCount == 1) {
    nav_.SetImageStepVisible(false);
  } else {
    nav_.SetImageStepVisible(true);
    if (view_.Bar(NavBar::Images).Value == 1) nav_.SetPrevImageButtonVisible(false);
  }
}

void SeriesNavigation::RunPicRefresh() {
  const int panes = state_.GetPanesCount();
  // The flag is consumed here, so the next picture refresh renders normally.
  if (state_.bStudyJustOpened) {
    // The opening has rendered its panes itself.
    state_.bStudyJustOpened = false;
  } else if (panes > 1 && state_.PaneDCM(0).GetFramesNo() > 1) {
    // The panes show frames of the one image: refilled as frames, not as
    // the images that follow it.
    Skip([&] { PutNextImages(true, state_.lCurrFrame, true); });
  } else {
    const int16_t active = state_.iActivePane;
    for (int p = 0; p < panes; ++p) {
      // Each pane is made active while it renders, and the pane active before the loop is restored
      // afterwards.
      state_.iActivePane = static_cast<int16_t>(p);
      Skip([&] {
        const int image = state_.lCurrImage + p;
        // A multi-frame image stays at the frame on show, asked for by number
        // even at the first: a load that asks for none shows both frame
        // arrows, whatever the steps to this frame left. A single-frame image
        // has no frame to ask for.
        const bool multi = state_.PaneDCM(p).GetFramesNo() > 1;
        auto picture = multi && state_.lCurrFrame > 1
                           ? renderer_.DispFrame(p, PathOf(image), Win(image, state_.lCurrFrame), state_.lCurrFrame)
                           : renderer_.DispImage(p, PathOf(image), Win(image, state_.lCurrFrame),
                                                 multi ? state_.lCurrFrame : -1, -1);
        state_.PanePicture(p) = picture;
        view_.SetPanePicture(p, picture);
      });
      view_.RefreshPane(p);
    }
    state_.iActivePane = active;
  }
  view_.DoEvents();
  // The info overlay is refreshed by a later PUTINFO word, which is queued only once however often
  // a refresh runs.
  state_.Deferred.AppendUnlessPresent("PUTINFO");
  TailD();
}

void SeriesNavigation::RunEmptyWord() {
  state_.bRefLoaded = false;
  Skip([&] { renderer_.ShowRefImage(); });
  Skip([&] { renderer_.PlaceRefImage(); });
  view_.DrawPaneFrame(0, false);
  TailD();
}

// --- scroll bars and wheel ----------------------------------------------------

void SeriesNavigation::ImageChanged(int value) {
  nav_.SetCaption(state_.sCaption);
  // Only a real move to another image resets the frame and renders. The info, the reference image
  // and the counters are refreshed either way.
  if (value != state_.lCurrImage) {
    state_.lCurrFrame = 1;
    state_.lCurrImage = value;
    Skip([&] { state_.sCurrFile = PathOf(value); });
    // The frame bar goes back to 1 with iSuppressEvents raised, the flag RunFrameChange checks
    // before it renders.
    state_.iSuppressEvents = 1;
    Skip([&] { view_.SetBarValue(NavBar::Frames, 1); });
    state_.iSuppressEvents = 0;
    Skip([&] {
      clsWin& win = Win(state_.lCurrImage, state_.lCurrFrame);
      // A zoom below 1 is stored as 1 before it is shown.
      if (win.sZoom < 1) win.sZoom = 1;
      SetZoomTextFrom(win);
    });
    view_.DoEvents();
    // A change that came in while messages were let through has shown a
    // later image and done the rest: this one is out of date.
    if (view_.Bar(NavBar::Images).Value != value) return;
    Skip([&] { ShowImageInPane(value); });
    Skip([&] { SetZoomTextFrom(Win(state_.lCurrImage, state_.lCurrFrame)); });
  }
  state_.isNotDispInfo = false;
  state_.isLoadedInfo = false;
  if (state_.GetPanesCount() > 1) {
    Skip([&] { overlay_.LoadInfo2Tbl(state_.iActivePane); });
    Skip([&] { overlay_.PutInfo(0); });
    state_.isLoadedInfo = false;
    Skip([&] { PutNextImages(false, 0, true); });
  } else {
    Skip([&] { overlay_.PutInfo(0); });
  }
  Skip([&] { renderer_.ShowRefImage(); });
  Skip([&] { renderer_.PlaceRefImage(); });
  if (nav_.ImageBarVisible()) nav_.FocusImageBar();
  Skip([&] { PutCounters(); });
  ShowArrows();
}

void SeriesNavigation::ImageScrolled(int value) {
  // This lighter path runs while the thumb is dragged. It renders the active pane only and leaves
  // the following panes and the info table alone.
  nav_.SetCaption(state_.sCaption);
  if (value != state_.lCurrImage) {
    state_.lCurrImage = value;
    Skip([&] { ShowImageInPane(value); });
  }
  Skip([&] { state_.sCurrFile = PathOf(state_.lCurrImage); });
  Skip([&] { renderer_.ShowRefImage(); });
  ShowArrows();
}

void SeriesNavigation::FramesChanged(int value) {
  try {
    // Single-frame images, no current file and the frame already shown are ignored. Otherwise
    // rendering waits 15 ms for SCRCHANGE, so fast bar moves collapse into fewer renders. The busy
    // state is cleared even on failure.
    if (FramesCount() < 2 || state_.sCurrFile.empty() || value == state_.lCurrFrame) return;
    state_.lCurrFrame = value;
    QueueWord("SCRCHANGE", 15);
  } catch (const std::exception&) {
  }
  view_.SetBusy(false);
}

void SeriesNavigation::SeriesChanged(int value) {
  (void)value;
  view_.SetBusy(true);
  Skip([&] { tools_.UnsetGraphics(); });
  // Kept off until the queued word has shown the series.
  nav_.SetSeriesBarEnabled(false);
  QueueWord("SCROLL", 30);
  if (nav_.ImageBarVisible()) nav_.FocusImageBar();
}

void SeriesNavigation::SeriesScrolled(int value) {
  nav_.SetCaption(state_.sCaption);
  // Scrolling onto the series already shown does nothing.
  if (state_.CWindowing().CurrentSeries() == value) return;
  view_.SetBusy(true);
  Skip([&] { state_.sCurrFile = PathOf(state_.lCurrImage); });
  nav_.SetSeriesBarEnabled(false);
  QueueWord("SCROLL", 15);
  if (nav_.ImageBarVisible()) nav_.FocusImageBar();
  view_.DoEvents();
  Skip([&] { renderer_.ShowRefImage(); });
  Skip([&] { renderer_.PlaceRefImage(); });
}

namespace {

double ParseZoom(std::string text) {
  // Example: " 1,50" becomes "1.50" with its leading space skipped. The value starts at 1.0, and
  // ReadNumber may overwrite it.
  std::replace(text.begin(), text.end(), ',', '.');
  const char* begin = text.data();
  while (*begin == ' ') ++begin;
  double value = 1.0;
  SettingText::ReadNumber(begin, text.data() + text.size(), value);
  return value;
}

}  // namespace

void SeriesNavigation::ScrollDown(int step) {
  if (view_.ZoomToolOn()) {
    // With the zoom tool on, the wheel steps the zoom instead of moving. Down lowers it by 0.1 but
    // not below 1, so 1.05 gives 1.00.
    view_.SetZoomText(Zoom(std::max(1.0, ParseZoom(nav_.ZoomText()) - 0.1)));
    nav_.ApplyZoomText();
    return;
  }
  if (FramesCount() > 1) {
    auto frames = view_.Bar(NavBar::Frames);
    if (step == kWheelToEnd) {
      view_.SetBarValue(NavBar::Frames, frames.Max);
      return;
    }
    // A step past the last frame falls through to the images bar. For example, frame 8 of 10 with
    // step 3 moves to the next image instead.
    if (frames.Value + step <= frames.Max) {
      view_.SetBarValue(NavBar::Frames, frames.Value + step);
      return;
    }
  }
  auto images = view_.Bar(NavBar::Images);
  // kWheelToEnd jumps to the last frame of a multi-frame image, or otherwise to the last image.
  if (step == kWheelToEnd)
    view_.SetBarValue(NavBar::Images, images.Max);
  else if (images.Value + step <= images.Max)
    view_.SetBarValue(NavBar::Images, images.Value + step);
}

void SeriesNavigation::ScrollUp(int step) {
  if (view_.ZoomToolOn()) {
    // Up raises the zoom by 0.1 but not above 5. Frames and images move back toward 1 in the same
    // order as scrolling down.
    view_.SetZoomText(Zoom(std::min(5.0, ParseZoom(nav_.ZoomText()) + 0.1)));
    nav_.ApplyZoomText();
    return;
  }
  if (FramesCount() > 1) {
    auto frames = view_.Bar(NavBar::Frames);
    if (step == kWheelToEnd) {
      view_.SetBarValue(NavBar::Frames, 1);
      return;
    }
    if (frames.Value - step >= 1) {
      view_.SetBarValue(NavBar::Frames, frames.Value - step);
      return;
    }
  }
  auto images = view_.Bar(NavBar::Images);
  if (step == kWheelToEnd)
    view_.SetBarValue(NavBar::Images, 1);
  else if (images.Value - step >= 1)
    view_.SetBarValue(NavBar::Images, images.Value - step);
}

// --- panes --------------------------------------------------------------------

void SeriesNavigation::ShowImageInPane(int n) {
  tools_.ClearAllGraphics();
  state_.lCurrImage = n;
  // The pan offsets come from the frame-1 record of the image in the active pane, captured before
  // anything renders.
  clsWin& anchor = Win(state_.lCurrImage + state_.iActivePane, 1);
  const int32_t keptX = anchor.offsetX;
  const int32_t keptY = anchor.offsetY;
  view_.SetBusy(true);
  // The pan offsets are the record's own again whatever the rendering did.
  struct Restore {
    clsWin& win;
    int32_t x, y;
    IImageWindowView& view;
    // This runs on every exit, including a throw from rendering or PathOf. It puts the offsets
    // back and clears the busy state.
    ~Restore() {
      win.offsetX = x;
      win.offsetY = y;
      view.SetBusy(false);
    }
  } restore{anchor, keptX, keptY, view_};
  clsWin& win = Win(state_.lCurrImage, state_.lCurrFrame);
  // A gamma of 0 or less is replaced by 1 before rendering.
  if (win.Gamma <= 0) win.Gamma = 1;
  const std::string path = PathOf(state_.lCurrImage);
  const int pane = state_.iActivePane;
  auto picture = renderer_.DispImage(pane, path, Win(state_.lCurrImage, state_.lCurrFrame), -1, -1);
  state_.PanePicture(pane) = picture;
  view_.SetPanePicture(pane, picture);
  view_.RefreshPane(pane);
  state_.isLoadedInfo = false;
  overlay_.PutInfo(pane);
  nav_.SetImageText(ImageText());
}

// Frame mode fills panes 0 to last with frames fromFrame onward of the current image. Example: 4
// panes, 2 frames, fromFrame 1 gives last = 2, so panes 0 and 1 show frames 1 and 2, pane 2 is
// emptied and hidden, and pane 3's labels are hidden.
void SeriesNavigation::PutNextImages(bool isNextFrames, int fromFrame, bool forceReload) {
  const int panes = state_.GetPanesCount();
  bool blank = false;
  const int recordFrames = RecordFrames(state_.lCurrImage, blank);
  if (isNextFrames) {
    // A blank frame count is the image object's own.
    const int frames = blank ? state_.PaneDCM(state_.iActivePane).GetFramesNo() : recordFrames;
    const int last = std::min(frames, panes - 1);
    if (fromFrame == 0) fromFrame = 1;
    const std::string path = PathOf(state_.lCurrImage);
    for (int i = 0; i <= last; ++i) {
      const int frame = fromFrame + i;
      if (frame > frames) {
        state_.PanePicture(i) = {};
        view_.SetPanePicture(i, {});
        view_.SetPaneVisible(i, false);
        view_.RefreshPane(i);
        continue;
      }
      view_.SetPaneVisible(i, true);
      // Window records are looked up at lCurrFrame + i, while the frame rendered is fromFrame + i.
      clsWin& win = Win(state_.lCurrImage, state_.lCurrFrame + i);
      if (!win.bLoaded) win.Copy(Win(state_.lCurrImage, 1));
      clsWin& record = Win(state_.lCurrImage, state_.lCurrFrame + i);
      auto picture = renderer_.DispFrame(i, path, record, frame);
      state_.PanePicture(i) = picture;
      view_.SetPanePicture(i, picture);
      // A record still without a width takes the window the image came with once it has been
      // rendered.
      if (record.Width == 0) {
        record.Width = state_.PaneDCM(i).GetWidth();
        record.Center = state_.PaneDCM(i).GetCenter();
      }
      view_.RefreshPane(i);
      view_.SetPaneLabelsVisible(i, true);
      state_.isLoadedInfo = false;
      overlay_.PutInfo(i);
    }
    for (int j = last + 1; j < panes; ++j) view_.SetPaneLabelsVisible(j, false);
    return;
  }
  if (panes == 1) return;
  const int count = CurrentSeries()->ImagesCount();
  // Image mode shows the current image and the ones after it. Example: 10 images, current image 9,
  // 4 panes give last = 1, so panes 0 and 1 show images 9 and 10 and panes 2 and 3 are hidden.
  int last = std::min(count - state_.lCurrImage, panes - 1);
  if (panes == 2) {
    last = std::min(last, 1);
    for (int p = 2; p < ViewerState::kMaxPanes; ++p) view_.SetPaneVisible(p, false);
  }
  for (int i = 0; i <= last; ++i) {
    const int image = state_.lCurrImage + i;
    const std::string path = PathOf(image);
    auto picture = renderer_.DispImage(i, path, Win(image, state_.lCurrFrame), -1, -1);
    state_.PanePicture(i) = picture;
    view_.SetPanePicture(i, picture);
    view_.PlaceInfoLabels(i, false);
    view_.SetPaneVisible(i, true);
    view_.RefreshPane(i);
    if (forceReload) {
      overlay_.LoadInfo2Tbl(i);
      state_.isLoadedInfo = false;
      state_.isNotDispInfo = false;
      overlay_.PutInfo(i);
    }
  }
  // Labels of panes 3 down to last + 1 are hidden, never those of pane 0.
  for (int j = 3; j > last && j >= 1; --j) view_.SetPaneLabelsVisible(j, false);
  for (int p = std::max(last + 1, 0); p < ViewerState::kMaxPanes; ++p) view_.SetPaneVisible(p, false);
}

void SeriesNavigation::PutNextImages1() {
  if (state_.GetPanesCount() == 1) return;
  try {
    bool blank = false;
    const int frames = RecordFrames(state_.lCurrImage, blank);
    // A record that states no count (a DICOMDIR need not) goes by the image
    // itself, or a multi-frame image would be refilled as single images.
    const bool frameMode = blank ? state_.PaneDCM(0).GetFramesNo() > 1 : frames > 1;
    PutNextImages(frameMode, state_.lCurrFrame, true);
  } catch (const std::exception&) {
  }
}

// --- series ---------------------------------------------------------------------

void SeriesNavigation::ShowSeries(int mode, int firstImage) {
  try {
    if (mode == 1)
      ShowCurrentImage();
    else
      ShowSeriesWhole(firstImage);
  } catch (const std::exception&) {
    // On failure the busy state is cleared and the active pane's picture is emptied.
    view_.SetBusy(false);
    view_.SetPanePicture(state_.iActivePane, {});
  }
}

void SeriesNavigation::ShowSeriesWhole(int firstImage) {
  // A first image of -1 means the series' first image.
  state_.lCurrImage = firstImage == -1 ? 1 : firstImage;
  // A series starts at its first frame too: the frame bar of the image left
  // would name a frame the new one is not shown at.
  state_.lCurrFrame = 1;
  state_.iSuppressEvents = 1;
  Skip([&] { view_.SetBarValue(NavBar::Frames, 1); });
  state_.iSuppressEvents = 0;
  auto series = CurrentSeries();
  state_.lImagesCount = series->ImagesCount();
  ShowImageStep(state_.lImagesCount);
  const int panes = state_.GetPanesCount();
  // The bar's large change pages by the pane count, or by 8 with one pane. It applies to the
  // frames bar when the image has several frames.
  const int page = panes > 1 ? panes : 8;
  view_.SetBarLargeChange(FramesCount() <= 1 ? NavBar::Images : NavBar::Frames, page);
  SortOrSay();
  nav_.SetBarMax(NavBar::Images, state_.lImagesCount);
  if (view_.Bar(NavBar::Images).Value != state_.lCurrImage) {
    // The pane still shows an image of the series left: the bar's change
    // must find the image new to show it.
    const int first = state_.lCurrImage;
    // Zeroing lCurrImage makes ImageChanged see the bar's value as a new image and render it. If
    // nothing set lCurrImage during the move, the intended image is put back.
    state_.lCurrImage = 0;
    view_.SetBarValue(NavBar::Images, first);
    if (state_.lCurrImage == 0) state_.lCurrImage = first;
  } else {
    Skip([&] { overlay_.LoadInfo2Tbl(state_.iActivePane); });
    view_.SetBusy(true);
    if (state_.lImagesCount > 0) {
      state_.lCurrImage = view_.Bar(NavBar::Images).Value;
      ShowCurrentImage();
    }
    state_.isLoadedInfo = false;
    Skip([&] { overlay_.PutInfo(0); });
    if (panes > 1)
      Skip([&] { PutNextImages(RecordIsMultiFrame(state_.lCurrImage), state_.lCurrFrame, true); });
    view_.SetBusy(false);
  }
  Skip([&] {
    // A record without a window of its own takes the one the image came with.
    clsWin& win = Win(state_.iActivePane + 1, state_.lCurrFrame);
    if (win.Width == 0 && !win.bLoaded) {
      auto& image = state_.PaneDCM(state_.iActivePane);
      win.Center = image.GetCenter();
      win.Width = image.GetWidth();
    }
  });
  // Frame changes render this file: it must be the series now on show.
  Skip([&] { state_.sCurrFile = PathOf(state_.lCurrImage); });
  // The series text is left alone while a cine runs.
  if (!state_.bCineRunning)
    nav_.SetSeriesText(text_(8) + Blank(state_.CWindowing().CurrentSeries()) + text_(7) +
                       Blank(state_.lSeriesCount));
  nav_.SetImageText(ImageText());
  if (panes > 1 && RecordIsMultiFrame(state_.lCurrImage))
    Skip([&] { PutNextImages(true, view_.Bar(NavBar::Frames).Value, true); });
  if (CurrentStudy()->SeriesCount() >= 2) nav_.SetSeriesBarEnabled(true);
}

void SeriesNavigation::ShowCurrentImage() {
  nav_.SetImageText(ImageText());
  view_.SetBusy(true);
  Skip([&] { overlay_.LoadInfo2Tbl(state_.iActivePane); });
  const int pane = state_.iActivePane;
  // Without a main path no image is rendered and the pane keeps the picture stored for it.
  if (!state_.MainPath.empty()) {
    const std::string path = PathOf(state_.lCurrImage);
    state_.PanePicture(pane) =
        renderer_.DispImage(pane, path, Win(state_.lCurrImage, state_.lCurrFrame), -1, -1);
  }
  view_.SetPanePicture(pane, state_.PanePicture(pane));
  view_.RefreshPane(pane);
  state_.isLoadedInfo = false;
  Skip([&] { overlay_.PutInfo(0); });
  view_.SetBusy(false);
  const int panes = state_.GetPanesCount();
  bool blank = false;
  int frames = 0;
  Skip([&] { frames = RecordFrames(state_.lCurrImage, blank); });
  // A record with a stated count fills the following panes with frames only when it has several. A
  // blank count fills them with images, then with frames if the loaded object turns out to be
  // multi-frame.
  if (!blank) {
    if (frames > 1 && panes > 1) Skip([&] { PutNextImages(true, view_.Bar(NavBar::Frames).Value, true); });
  } else if (panes > 1) {
    Skip([&] { PutNextImages(false, 0, true); });
    if (FramesCount() > 1) Skip([&] { PutNextImages(true, 0, true); });
  }
  if (CurrentStudy()->SeriesCount() >= 2) nav_.SetSeriesBarEnabled(true);
}

// --- sorting --------------------------------------------------------------------

bool SeriesNavigation::SortOrSay() {
  try {
    // A sorting failure is shown in a message and reported as false, so callers skip the restart
    // at the first image.
    return ImageSorting::SortByNumber(state_, state_.bSortReverse, true);
  } catch (const std::exception& failure) {
    nav_.ShowMessage(failure.what(), "SortByNumber", false);
    return false;
  }
}

void SeriesNavigation::SortImages() {
  if (!SortOrSay()) return;
  StartAtFirstImage();
}

void SeriesNavigation::StartAtFirstImage() {
  // The series starts again at its first image; the bar's change shows it,
  // and must find it new to do so.
  state_.lCurrImage = 1;
  nav_.SetBarMax(NavBar::Images, state_.lImagesCount);
  // As in ShowSeriesWhole, lCurrImage is zeroed so the bar's change to 1 counts as a new image,
  // and it is set back to 1 if nothing set it.
  if (view_.Bar(NavBar::Images).Value != 1) {
    state_.lCurrImage = 0;
    view_.SetBarValue(NavBar::Images, 1);
    if (state_.lCurrImage == 0) state_.lCurrImage = 1;
  }
}

void SeriesNavigation::SortCurrentSeriesByNumber() {
  // Whether the view was at the first image is read before sorting. At the first image the bar
  // does not move, so ShowSortedSeries redraws the panes itself.
  const bool atFirst = view_.Bar(NavBar::Images).Value == 1;
  try {
    auto series = CurrentSeries();
    // A series of fewer than two images, or a failing sort, is left as it is with nothing redrawn.
    if (series->ImagesCount() < 2) return;
    ImageSorting::SortByWholeNumber(*series, state_.CWindowing());
  } catch (const std::exception&) {
    return;
  }
  // The panes would go on showing the images that stood at their places.
  StartAtFirstImage();
  ShowSortedSeries(atFirst);
}

void SeriesNavigation::ToggleSortReverse(const UserIniFile& ini) {
  state_.bSortReverse = !state_.bSortReverse;
  nav_.SetSortReverseChecked(state_.bSortReverse);
  // The order is saved as "yes" or "no" under Display/SortReverse. A failed save does not stop the
  // resort.
  Skip([&] { ini.Save("Display", "SortReverse", state_.bSortReverse ? "yes" : "no"); });
  const bool atFirst = view_.Bar(NavBar::Images).Value == 1;
  SortImages();
  ShowSortedSeries(atFirst);
  Skip([&] {
    if (view_.SeriesBarVisible()) view_.FocusSeriesBar();
  });
}

void SeriesNavigation::ShowSortedSeries(bool atFirst) {
  // Away from the first image the bar's move to it showed the new first image.
  state_.lCurrImage = 1;
  // Away from the first image, the bar's move in StartAtFirstImage has already shown the new first
  // image, so only pending messages are let through.
  if (atFirst) {
    Skip([&] { state_.sCurrFile = PathOf(1); });
    ShowSeries(1, -1);
    // Showing the current image fills the following panes only for an image
    // whose record states no frame count; the others still show the images
    // that followed in the order left.
    bool blank = true;
    int frames = 0;
    Skip([&] { frames = RecordFrames(1, blank); });
    if (!blank && frames <= 1 && state_.GetPanesCount() > 1) Skip([&] { PutNextImages(false, 0, true); });
  } else {
    view_.DoEvents();
  }
}

// --- removal and cine -------------------------------------------------------------

void SeriesNavigation::RemoveCurrentImage() {
  // Removal and cine run only when their callbacks have been set. Otherwise these calls do
  // nothing.
  if (remove_) remove_();
}

void SeriesNavigation::ToggleCine() {
  if (cineToggle_) cineToggle_();
}

}  // namespace viewer
