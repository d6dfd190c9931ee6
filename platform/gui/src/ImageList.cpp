/*
 * Keeps pictures in the order they were added, under string keys, with the storage hidden behind
 * an Impl pointer. Add refuses a non-empty key that is already present. Lookups go by key or by a
 * position counted from 1, and the image size is read from the first picture.
 */
#include <platform/ImageList.h>

#include <vector>

#include <platform/Picture.h>

#include "GuiInternals.h"

namespace platform {

struct ImageList::Impl {
  std::vector<std::pair<std::string, Picture>> images;
};

ImageList::ImageList() : impl_(std::make_unique<Impl>()) {}
ImageList::~ImageList() = default;

// Contains never finds an empty key, so any number of pictures may be added under an empty key.
void ImageList::Add(const std::string& key, const Picture& picture) {
  if (Contains(key)) throw GuiError(GuiError::KeyNotUnique, "Key is not unique in collection: " + key);
  impl_->images.emplace_back(key, picture);
}
void ImageList::Clear() { impl_->images.clear(); }
int ImageList::Count() const { return static_cast<int>(impl_->images.size()); }
bool ImageList::Contains(const std::string& key) const {
  for (const auto& [k, p] : impl_->images)
    if (!key.empty() && k == key) return true;
  return false;
}
// Returns the first match in the order added, so an empty key reaches the first picture added
// under an empty key.
Picture ImageList::Item(const std::string& key) const {
  for (const auto& [k, p] : impl_->images)
    if (k == key) return p;
  throw GuiError(GuiError::InvalidKey, "Element not found: " + key);
}
// Positions count from 1: with three pictures, Item(1) reads slot 0 and Item(4) throws.
Picture ImageList::Item(int index) const {
  if (index < 1 || index > Count()) throw GuiError(GuiError::InvalidKey, "Index out of bounds");
  return impl_->images[static_cast<std::size_t>(index - 1)].second;
}
// An empty list gives 0; otherwise only the first picture is read, whatever the others measure.
int ImageList::ImageWidth() const { return impl_->images.empty() ? 0 : impl_->images.front().second.GetObject().Width; }
int ImageList::ImageHeight() const {
  return impl_->images.empty() ? 0 : impl_->images.front().second.GetObject().Height;
}

}  // namespace platform
