#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "clsWin.h"
#include "clsWindowing.h"

namespace viewer {

// A copy of the display record of an image and frame of the current series.
// Looking it up leaves the tree's current image and frame as they were, so
// that reading records never moves the window.
inline clsWin DisplayRecord(clsWindowing& tree, int32_t image, int32_t frame) {
  const int32_t currentImage = tree.CurrentImage();
  const int32_t currentFrame = tree.CurrentFrame();
  const auto record = tree.CurrentWin(image, frame);
  tree.CurrentImage(currentImage);
  tree.CurrentFrame(currentFrame);
  if (!record) throw std::runtime_error("no display record of image " + std::to_string(image));
  clsWin copy;
  copy.Copy(*record);
  return copy;
}

}  // namespace viewer
