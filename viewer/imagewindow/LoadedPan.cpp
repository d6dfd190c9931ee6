#include "LoadedPan.h"

#include <exception>

namespace viewer {

LoadedPan::LoadedPan(clsWin& record)
    : record_(record), offsetX_(record.offsetX), offsetY_(record.offsetY), pixelZoom_(record.PixelZoom) {
  record_.PanAtFit(1.0f);
}

LoadedPan::~LoadedPan() {
  record_.offsetX = offsetX_;
  record_.offsetY = offsetY_;
  record_.PixelZoom = pixelZoom_;
  // A record without a pan keeps its factor: nothing is counted in it.
  if (offsetX_ == 0 && offsetY_ == 0) return;
  try {
    record_.PanAtFit(fit_);
  } catch (const std::exception&) {
    // An offset that cannot be counted anew stays as it was.
  }
}

}  // namespace viewer
