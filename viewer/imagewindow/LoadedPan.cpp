/*
 * Saves the record's offsets and PixelZoom, calls PanAtFit(1.0f) for the load, and puts all three
 * back on destruction.
 */
#include "LoadedPan.h"

namespace viewer {

LoadedPan::LoadedPan(clsWin& record)
    : record_(record), offsetX_(record.offsetX), offsetY_(record.offsetY), pixelZoom_(record.PixelZoom) {
  record_.PanAtFit(1.0f);
}

LoadedPan::~LoadedPan() {
  record_.offsetX = offsetX_;
  record_.offsetY = offsetY_;
  record_.PixelZoom = pixelZoom_;
}

}  // namespace viewer
