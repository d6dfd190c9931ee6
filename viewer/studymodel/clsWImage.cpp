/*
 * Keeps an image's frames in NodeSlots beside its own count, framesCount_, which bounds all
 * indexed access. The count never drops below 1: Reset and CreateFrames give at least one frame,
 * and deleting the last one resets it. currFrame_ changes only in Reset and in the indexed setter.
 */
#include "clsWImage.h"

#include <algorithm>
#include <stdexcept>

namespace viewer {

clsWImage::clsWImage() { Reset(); }

void clsWImage::Reset() {
  frames_.AssignOne(std::make_shared<clsWFrame>());
  framesCount_ = 1;
  currFrame_ = 1;
}

// CreateFrames(0) gives one fresh frame and returns 1.
int32_t clsWImage::CreateFrames(int32_t n) {
  if (n <= 0) n = 1;
  frames_.Assign(n, NewNode<clsWFrame>);
  framesCount_ = n;
  return n;
}

// New frames go right after framesCount_, replacing any slots there: with 3 frames, AddFrames(2)
// returns 5.
int32_t clsWImage::AddFrames(int32_t n) {
  if (n < 1) return 0;
  frames_.FillAfter(framesCount_, n, NewNode<clsWFrame>);
  framesCount_ += n;
  return framesCount_;
}

// With 4 frames, CurWin(9) gives frame 4, while 0 or a negative index throws.
std::shared_ptr<clsWFrame> clsWImage::CurWin(int32_t index) const {
  if (index > framesCount_) index = framesCount_;
  if (index <= 0) throw std::out_of_range("Subscript out of range");
  return frames_.At(index);
}

// A negative index means the current frame. The frame is shared, not copied, and the position used
// becomes current.
void clsWImage::CurWin(int32_t index, std::shared_ptr<clsWFrame> frame) {
  if (index < 0) index = currFrame_;
  if (index > framesCount_) index = framesCount_;
  if (index <= 0) throw std::out_of_range("Subscript out of range");
  frames_.At(index) = std::move(frame);
  currFrame_ = index;
}

// These setters also mark each frame's record loaded.
int32_t clsWImage::KeepWindow(int32_t center, int32_t width) {
  for (int32_t i = 1; i <= framesCount_; ++i) {
    auto frame = CurWin(i);
    frame->Center(center);
    frame->Width(width);
  }
  return 0;
}

// The only frame is never removed; it is replaced by a fresh one, and currFrame_ goes back to 1.
void clsWImage::Delete(int32_t index) {
  if (index < 1) return;
  if (framesCount_ <= 1) {
    Reset();
    return;
  }
  // At or past the end nothing moves: the last frame is the one dropped.
  const int32_t from = std::min(index, framesCount_);
  frames_.Erase(from);
  --framesCount_;
}

void clsWImage::Copy(int32_t index, clsWFrame& source) {
  // std::clamp needs framesCount_ to be at least 1, which the count always keeps.
  index = std::clamp(index, 1, framesCount_);
  auto target = CurWin(index);
  // Loaded is copied first, but the setters after it mark the record loaded, so the target always
  // ends loaded.
  target->Loaded(source.Loaded());
  target->Center(source.Center());
  target->Gamma(source.Gamma());
  target->Inverse(source.Inverse());
  target->lMax(source.lMax());
  target->lMin(source.lMin());
  target->offsetX(source.offsetX());
  target->offsetY(source.offsetY());
  target->PixelZoom(source.PixelZoom());
  target->sZoom(source.sZoom());
  target->Width(source.Width());
  auto from = source.CurWin();
  auto to = target->CurWin();
  // The vertical flip goes through VerticalFlip, the horizontal flag is assigned raw, and the
  // rotation goes through Rotate.
  to->VerticalFlip(from->vFlip);
  to->hFlip = from->hFlip;
  to->Rotate(from->Rotate());
  // These two setters leave bLoaded as it is.
  target->Filter(source.Filter());
  target->GaussLevel(source.GaussLevel());
}

}  // namespace viewer
