#pragma once

#include <functional>

#include "IImageWindowView.h"
#include "IInfoOverlay.h"
#include "INavigationView.h"
#include "IPaneRenderer.h"
#include "SeriesNavigation.h"
#include "ViewerState.h"

namespace viewer {

// Plays the current series, or the frames of a multi-frame image, in the
// active pane: renders every picture first (at most kMaxPictures, kept in
// ViewerState::CinePictures), then swaps them in turn, sleeping the chosen
// delay and letting window events through. A second click, Esc, or Stop()
// ends it; the loop checks after every sleep or event pump that it still
// runs and that its pictures are still there.
class CinePlayer {
 public:
  static constexpr int kMaxPictures = 512;

  CinePlayer(ViewerState& state, IImageWindowView& view, INavigationView& nav, IPaneRenderer& renderer,
             IInfoOverlay& overlay, SeriesNavigation& navigation, SeriesNavigation::TextSource text,
             std::function<void(int format)> applyDisplayFormat);

  // The cine button: starts playing, or stops a running loop.
  void plcCine_Click();
  // Ends a running loop (window closing, another entry, series or format).
  void Stop();

 private:
  void Play(bool frames);
  // Shows the rendered pictures in turn until the loop is stopped.
  void PlayPictures(unsigned run, bool frames, int start, int last);
  void StopSequence();
  // Whether the loop that began as `run` may go on.
  bool Alive(unsigned run);

  ViewerState& state_;
  IImageWindowView& view_;
  INavigationView& nav_;
  IPaneRenderer& renderer_;
  IInfoOverlay& overlay_;
  SeriesNavigation& navigation_;
  SeriesNavigation::TextSource text_;
  std::function<void(int)> applyDisplayFormat_;
  unsigned run_ = 0;
  bool playingFrames_ = false;
};

}  // namespace viewer
