#pragma once

#include <memory>
#include <string>

namespace platform {

class Picture;

// Small pictures by key (and by 1-based index) for tree views and menus.
class ImageList {
 public:
  struct Impl;

  ImageList();
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;
  ~ImageList();

  // A duplicate key is a GuiError.
  void Add(const std::string& key, const Picture& picture);
  void Clear();
  int Count() const;
  bool Contains(const std::string& key) const;
  Picture Item(const std::string& key) const;
  Picture Item(int index) const;
  // Size of the first image, in pixels (0 when empty).
  int ImageWidth() const;
  int ImageHeight() const;

  Impl& Core() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
