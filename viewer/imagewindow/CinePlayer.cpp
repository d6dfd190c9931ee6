/*
 * Plays a series, or the frames of a multi-frame image, in the active pane. The click handler
 * checks counts and limits. Play then renders every picture into ViewerState::CinePictures while
 * stepping the bar, and PlayPictures swaps the pictures in a loop. Each loop carries a run number,
 * and Alive ends it when the window is hidden, a newer run has begun, or StopSequence has cut
 * CinePictures to one entry. StopSequence renders the stopped-at position anew and moves the bar
 * back to it.
 */
#include "CinePlayer.h"

#include <stdexcept>

#include "clsImageRecord.h"
#include "clsWin.h"
#include "clstDICOMSeries.h"

namespace viewer {

CinePlayer::CinePlayer(ViewerState& state, IImageWindowView& view, INavigationView& nav, IPaneRenderer& renderer,
                       IInfoOverlay& overlay, SeriesNavigation& navigation, SeriesNavigation::TextSource text,
                       std::function<void(int)> applyDisplayFormat)
    : state_(state), view_(view), nav_(nav), renderer_(renderer), overlay_(overlay), navigation_(navigation),
      text_(std::move(text)), applyDisplayFormat_(std::move(applyDisplayFormat)) {
  // A missing text source yields empty strings, so later calls to text_ need no check.
  if (!text_) text_ = [](int) { return std::string(); };
}

bool CinePlayer::Alive(unsigned run) {
  if (state_.bCineRunning && !nav_.WindowShown()) StopSequence();  // closed meanwhile
  // For example, once Play raises run_ to 3, a loop still holding run 2 ends at its next check,
  // even though bCineRunning is true again.
  return state_.bCineRunning && run == run_ && state_.CinePictures.size() > 1;
}

void CinePlayer::Stop() {
  if (state_.bCineRunning) StopSequence();
}

void CinePlayer::plcCine_Click() {
  // Nothing plays while the full-resolution tag is "F".
  if (view_.FullResTag() == "F") return;
  view_.DrawPaneFrame(0, true);
  int images = 0;
  try {
    // A failing series lookup leaves the image count at 0.
    images = navigation_.CurrentSeries()->ImagesCount();
  } catch (const std::exception&) {
  }
  const int frames = state_.PaneDCM(state_.iActivePane).GetFramesNo();
  // Playing needs at least two frames or two images.
  if (frames < 2 && images < 2) return;
  try {
    const bool playFrames = frames > 1;
    const std::string warning = text_(14) + "\r\n" + text_(77);
    if (playFrames) {
      if (view_.Bar(NavBar::Frames).Max > kMaxPictures) {
        nav_.ShowMessage(warning, text_(15), true);
        return;
      }
      const int panes = state_.GetPanesCount();
      // The frames bar's large change becomes the pane count when there are several panes, and 8
      // otherwise.
      view_.SetBarLargeChange(NavBar::Frames, panes > 1 ? panes : 8);
    } else if (view_.Bar(NavBar::Images).Max > kMaxPictures) {
      nav_.ShowMessage(warning, text_(15), true);
      state_.iActivePane = 0;
      view_.DrawPaneFrame(0, false);
      return;
    }
    // A click while a loop runs stops it instead of starting another.
    if (state_.bCineRunning) {
      StopSequence();
      return;
    }
    Play(playFrames);
  } catch (const std::exception&) {
    nav_.SetProgressText("");
  }
}

void CinePlayer::Play(bool frames) {
  // A layout with more than one pane is switched to format 0 first.
  if (state_.GetPanesCount() != 1 && applyDisplayFormat_) applyDisplayFormat_(0);
  // The new run number makes any older loop still on the stack stop at its next Alive check.
  const unsigned run = ++run_;
  playingFrames_ = frames;
  state_.bCineRunning = true;
  nav_.SetCineLook(true);
  view_.SetBusy(true);

  const NavBar bar = frames ? NavBar::Frames : NavBar::Images;
  const int last = view_.Bar(bar).Max;
  // Playback starts from the bar's position before pre-rendering; the first pass runs from there,
  // and later passes start at 1 or last.
  int start = view_.Bar(bar).Value;
  // There are last + 1 entries so that picture i sits at index i; index 0 stays empty.
  state_.CinePictures.assign(static_cast<size_t>(last) + 1, platform::Picture());
  nav_.SetCineSpeed(1);

  for (int i = 1; i <= last; ++i) {
    nav_.SetProgressText(text_(frames ? 283 : 286) + std::to_string(i) + text_(284) + std::to_string(last) +
                         text_(285));
    view_.SetBarValue(bar, i);
    // Alive is checked after each call that may let other code run, so a stop during pre-rendering
    // ends it at that point.
    if (!Alive(run)) return;
    if (!frames) state_.lCurrImage = view_.Bar(NavBar::Images).Value;
    // Each frame with its own record: subtracted frames have a window of
    // their own, which the first frame's would wash out.
    auto picture = renderer_.DispImage(0, navigation_.PathOf(state_.lCurrImage),
                                       navigation_.Win(state_.lCurrImage, frames ? i : state_.lCurrFrame),
                                       frames ? i : -1, -1);
    if (!Alive(run)) return;
    state_.CinePictures[static_cast<size_t>(i)] = picture;
    state_.isLoadedInfo = false;
    overlay_.PutInfo(0);
    view_.DoEvents();
    if (!Alive(run)) return;
    view_.SetPanePicture(state_.iActivePane, picture);
    view_.RefreshPane(state_.iActivePane);
  }

  nav_.SetProgressText(text_(287));
  view_.SetBusy(false);
  nav_.SetCinePlayingLook();
  PlayPictures(run, frames, start, last);
  // The hint tells how to stop a loop that no longer plays.
  nav_.SetProgressText("");
}

void CinePlayer::PlayPictures(unsigned run, bool frames, int start, int last) {
  int end = last;
  int dir = 1;
  auto seriesRecord = navigation_.CurrentSeries();
  for (;;) {
    for (int i = start; dir > 0 ? i <= end : i >= end; i += dir) {
      // The size check ends the loop if the pictures were cut in the meantime.
      if (!Alive(run) || static_cast<size_t>(i) >= state_.CinePictures.size()) return;
      if (frames) {
        state_.lCurrFrame = i;
        nav_.SetFrameText(SeriesNavigation::FrameCounter(text_, i, last));
      } else {
        state_.lCurrImage = i;
        nav_.SetImageText(text_(9) + std::to_string(i) + " {ID:" + seriesRecord->ImageRecord(i)->ImageNumbe +
                          text_(10) + SeriesNavigation::Blank(state_.lImagesCount) + "}");
      }
      view_.SetPanePicture(state_.iActivePane, state_.CinePictures[static_cast<size_t>(i)]);
      view_.RefreshPane(state_.iActivePane);
      if (!Alive(run)) return;
      const int speed = nav_.CineSpeed();
      if (speed > 0) {
        // Speed 3 gives Sleep(60). At speed 0, image playback still pumps events, but frame
        // playback goes straight to the next picture.
        nav_.Sleep(speed * 20);
        view_.DoEvents();
      } else if (!frames) {
        view_.DoEvents();
      }
      if (!Alive(run)) return;
    }
    if (!frames) {
      // After each pass over images come two short sleeps, each followed by an event pump and a
      // check.
      for (int k = 0; k < 2; ++k) {
        nav_.Sleep(10);
        view_.DoEvents();
        if (!Alive(run)) return;
      }
    }
    // Without back-and-forth every pass runs from 1 to last; with it, passes alternate between
    // last down to 1 and 1 up to last.
    if (!state_.bCineBackForth) {
      dir = 1, start = 1, end = last;
      view_.DoEvents();
    } else if (dir == 1) {
      dir = -1, start = last, end = 1;
    } else {
      view_.DoEvents();
      dir = 1, start = 1, end = last;
    }
    if (!Alive(run)) return;
  }
}

void CinePlayer::StopSequence() {
  // Cutting CinePictures to one entry is what makes every running loop's Alive check fail.
  state_.CinePictures.assign(1, platform::Picture());
  state_.bCineRunning = false;
  nav_.SetCineLook(false);
  view_.SetBusy(false);
  try {
    // The pane shows the position the loop stopped at, rendered anew.
    const int pane = state_.iActivePane;
    auto picture = renderer_.DispImage(pane, navigation_.PathOf(state_.lCurrImage),
                                       navigation_.Win(state_.lCurrImage, state_.lCurrFrame),
                                       playingFrames_ ? state_.lCurrFrame : -1, -1);
    // The picture is stored in the pane's state as well as shown.
    state_.PanePicture(pane) = picture;
    view_.SetPanePicture(pane, picture);
    state_.isLoadedInfo = false;
    overlay_.PutInfo(0);
  } catch (const std::exception&) {
  }
  // Pre-rendering left the bar at the end; from here the user steps on from
  // the picture the loop stopped at. The position is already the current
  // one, so the bar's change renders nothing again.
  try {
    // Restores whichever bar was played, frames or images.
    if (playingFrames_)
      view_.SetBarValue(NavBar::Frames, state_.lCurrFrame);
    else
      view_.SetBarValue(NavBar::Images, state_.lCurrImage);
  } catch (const std::exception&) {
  }
  navigation_.ShowArrows();
}

}  // namespace viewer
