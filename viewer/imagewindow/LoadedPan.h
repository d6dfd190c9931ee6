#pragma once

#include "clsWin.h"

namespace viewer {

// A display record's pan for the span of a full load. The record keeps its
// offsets counted for the fitting factor they were dragged at, while a load
// starts from the image's own size and draws them in image pixels: while this
// lives the record holds them so; afterwards it has its own back, counted
// for the fitting factor of the picture the load made when one is given.
// Every full load of a pane goes through it, so that the pan lands where the
// re-renders of the same record draw it.
class LoadedPan {
 public:
  explicit LoadedPan(clsWin& record);
  ~LoadedPan();
  LoadedPan(const LoadedPan&) = delete;
  LoadedPan& operator=(const LoadedPan&) = delete;

  // The picture was drawn for the pane at this fitting factor.
  void Fitted(float fit) { fit_ = fit; }

 private:
  clsWin& record_;
  int32_t offsetX_;
  int32_t offsetY_;
  float pixelZoom_;
  float fit_ = 0.0f;
};

}  // namespace viewer
