#pragma once

#include "clsWin.h"

namespace viewer {

// A display record's pan for the span of a full load. The record keeps its
// offsets counted for the fitting factor they were dragged at (PixelZoom),
// while a load starts from the image's own size and draws them in image
// pixels: while this lives the record holds them so, and afterwards it has
// its own back. Every full load of a pane goes through it, so that the pan
// lands where the re-renders of the same record draw it.
class LoadedPan {
 public:
  explicit LoadedPan(clsWin& record);
  ~LoadedPan();
  LoadedPan(const LoadedPan&) = delete;
  LoadedPan& operator=(const LoadedPan&) = delete;

 private:
  clsWin& record_;
  int32_t offsetX_;
  int32_t offsetY_;
  float pixelZoom_;
};

}  // namespace viewer
