/*
 * Keeps a series' images as shared clsWImage objects in a vector addressed from 1, with
 * imageCount_ the number in use. Reset leaves one image of one frame in place but a count of 0, so
 * CurWin still has an image to return on an empty series. CreateImages, AddImages and Delete keep
 * the count and the vector in step.
 */
#include "clsWSeries.h"

#include <algorithm>

namespace viewer {

clsWSeries::clsWSeries() { Reset(); }

void clsWSeries::Reset() {
  auto first = std::make_shared<clsWImage>();
  first->AddFrames(1);
  images_.assign(1, std::move(first));
  imageCount_ = 0;
}

int32_t clsWSeries::CreateImages(int32_t n) {
  imageCount_ = 0;
  images_.assign(1, nullptr);
  // For n ≤ 0 one null slot is left with a count of 0, so CurWin then returns null.
  if (n <= 0) return 0;
  images_.clear();
  images_.reserve(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    auto image = std::make_shared<clsWImage>();
    image->CreateFrames(1);
    images_.push_back(std::move(image));
  }
  imageCount_ = n;
  return 0;
}

int32_t clsWSeries::AddImages(int32_t n) {
  if (n <= 0) return imageCount_;
  const auto size = static_cast<std::size_t>(imageCount_) + static_cast<std::size_t>(n);
  if (images_.size() < size) images_.resize(size);
  // Slots from the count onward are replaced even where the vector was already long enough. After
  // Reset, AddImages(2) replaces the placeholder and adds one more, giving a count of 2.
  for (std::size_t i = static_cast<std::size_t>(imageCount_); i < size; ++i) images_[i] = std::make_shared<clsWImage>();
  imageCount_ += n;
  return imageCount_;
}

int32_t clsWSeries::KeepWindow(int32_t center, int32_t width) {
  for (int32_t i = 1; i <= imageCount_; ++i) {
    auto frame = CurWin(i)->CurWin(1);
    frame->Center(center);
    frame->Width(width);
  }
  return 0;
}

std::shared_ptr<clsWImage> clsWSeries::CurWin(int32_t index) const {
  // Out-of-range indexes are clamped. With 5 images, 9 gives image 5 and 0 gives image 1; with
  // none, image 1 is the placeholder.
  if (index > imageCount_) index = imageCount_;
  if (index < 1) index = 1;
  return images_[static_cast<std::size_t>(index - 1)];
}

void clsWSeries::CurWin(int32_t index, std::shared_ptr<clsWImage> image) {
  if (index < 1) index = 1;
  if (index > imageCount_) index = imageCount_;
  // This second check covers an empty series, where the count clamp would leave index 0.
  if (index < 1) index = 1;
  images_[static_cast<std::size_t>(index - 1)] = std::move(image);
}

void clsWSeries::Delete(int32_t index) {
  if (index < 1) return;
  // Deleting the only image restores the placeholder rather than leaving the vector empty.
  if (imageCount_ <= 1) {
    Reset();
    return;
  }
  // At or past the end nothing moves: the last image is the one dropped.
  const int32_t from = std::min(index, imageCount_);
  images_.erase(images_.begin() + (from - 1));
  --imageCount_;
}

}  // namespace viewer
