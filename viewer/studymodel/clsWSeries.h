#pragma once

#include <cstdint>
#include <memory>
#include "NodeSlots.h"
#include "clsWImage.h"

namespace viewer {

// A series node of the display-state tree: one image node per image record.
class clsWSeries {
 public:
  clsWSeries();

  // Replaces the images by n new ones of one frame; n <= 0 leaves one
  // position holding no node.
  int32_t CreateImages(int32_t n);
  int32_t AddImages(int32_t n);
  int32_t KeepWindow(int32_t center, int32_t width);
  // Clamped into 1..ImageCount (1 when empty); may give none (see CreateImages).
  std::shared_ptr<clsWImage> CurWin(int32_t index) const;
  void CurWin(int32_t index, std::shared_ptr<clsWImage> image);
  int32_t ImageCount() const { return imageCount_; }
  void Delete(int32_t index);

 private:
  void Reset();

  NodeSlots<clsWImage> images_;
  int32_t imageCount_ = 0;
};

}  // namespace viewer
