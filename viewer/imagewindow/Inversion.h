#pragma once

namespace viewer {

class IPaneRenderView;
class PaneRenderer;
class ViewerState;

// The invert button: a negative of what the active pane shows, or (right
// button) of every image of the current series or every frame of the current
// multi-frame image. The state lives in the display records, so it stays
// with each image or frame.
class Inversion {
 public:
  Inversion(ViewerState& state, PaneRenderer& renderer, IPaneRenderView& view);

  // Only the button is looked at: 2 acts on the series or all frames.
  void plcInvert_MouseDown(int Button);

 private:
  void RelayoutUltrasound();

  ViewerState& state_;
  PaneRenderer& renderer_;
  IPaneRenderView& view_;
};

}  // namespace viewer
