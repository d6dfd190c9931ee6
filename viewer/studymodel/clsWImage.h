#pragma once

#include <cstdint>
#include <memory>
#include "NodeSlots.h"
#include "clsWFrame.h"

namespace viewer {

// An image node of the display-state tree: one frame node per frame.
class clsWImage {
 public:
  clsWImage();

  int32_t GetFrameCount() const { return framesCount_; }
  // n <= 0 counts as 1; replaces the frames by n new ones.
  int32_t CreateFrames(int32_t n);
  // Appends n new frames after position FramesCount; n < 1 does nothing and gives 0.
  int32_t AddFrames(int32_t n);
  // An index past the end gives the last frame; 0 or less throws std::out_of_range.
  std::shared_ptr<clsWFrame> CurWin(int32_t index) const;
  void CurWin(int32_t index, std::shared_ptr<clsWFrame> frame);
  int32_t CurrFrame() const { return currFrame_; }
  void CurrFrame(int32_t value) { currFrame_ = value; }
  int32_t KeepWindow(int32_t center, int32_t width);
  int32_t FramesCount() const { return framesCount_; }
  void Delete(int32_t index);
  // Frame `index` (clamped) takes the settings of `source` through the frame
  // properties, which leaves it loaded.
  void Copy(int32_t index, clsWFrame& source);

 private:
  void Reset();

  NodeSlots<clsWFrame> frames_;
  int32_t framesCount_ = 0;
  int32_t currFrame_ = 1;
};

}  // namespace viewer
