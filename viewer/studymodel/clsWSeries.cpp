/*
 * Keeps the image nodes of one series and a count of those in use; the count, not the stored
 * positions, bounds every loop and every clamped index. Reset puts one fresh image node in the
 * first position but sets the count to 0.
 */
#include "clsWSeries.h"

#include <algorithm>

namespace viewer {

clsWSeries::clsWSeries() { Reset(); }

void clsWSeries::Reset() {
  auto first = std::make_shared<clsWImage>();
  first->AddFrames(1);
  images_.AssignOne(std::move(first));
  imageCount_ = 0;
}

int32_t clsWSeries::CreateImages(int32_t n) {
  imageCount_ = 0;
  images_.AssignOne(nullptr);
  if (n <= 0) return 0;
  images_.Assign(n, [] {
    auto image = std::make_shared<clsWImage>();
    image->CreateFrames(1);
    return image;
  });
  imageCount_ = n;
  return 0;
}

int32_t clsWSeries::AddImages(int32_t n) {
  if (n <= 0) return imageCount_;
  images_.FillAfter(imageCount_, n, NewNode<clsWImage>);
  imageCount_ += n;
  return imageCount_;
}

int32_t clsWSeries::KeepWindow(int32_t center, int32_t width) {
  for (int32_t i = 1; i <= imageCount_; ++i) {
    // Only the first frame of each image takes the window; frames 2 and up keep their own.
    auto frame = CurWin(i)->CurWin(1);
    frame->Center(center);
    frame->Width(width);
  }
  return 0;
}

std::shared_ptr<clsWImage> clsWSeries::CurWin(int32_t index) const {
  return images_.AtClamped(index, imageCount_);
}

void clsWSeries::CurWin(int32_t index, std::shared_ptr<clsWImage> image) {
  images_.AtClamped(index, imageCount_) = std::move(image);
}

void clsWSeries::Delete(int32_t index) {
  if (index < 1) return;
  // With one image or none left, the series goes back to its new state rather than to an empty
  // list.
  if (imageCount_ <= 1) {
    Reset();
    return;
  }
  // At or past the end nothing moves: the last image is the one dropped.
  const int32_t from = std::min(index, imageCount_);
  images_.Erase(from);
  --imageCount_;
}

}  // namespace viewer
