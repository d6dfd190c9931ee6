/*
 * Keeps a private copy of one picture's bits and copies rectangular windows of it into a display
 * picture. GetImage must run first: GetPart returns -1 while no bits are kept, and a -1 argument
 * reuses that value of the window stored by the previous call.
 */
#include "clsFullRes.h"

#include <algorithm>
#include <cstring>

namespace viewer {

int16_t clsFullRes::GetImage(const platform::Picture& picture) {
  platform::BitmapInfo info = picture.GetObject();
  bits_.clear();
  palette_.clear();
  bitsPixel_ = info.BitsPixel;
  // Depths of 24 bits or more are copied at 3 bytes a pixel and all others at 1 byte, so an
  // 11-pixel-wide 8-bit picture is kept as 12 wide.
  int bytesPerPixel = info.BitsPixel >= 24 ? 3 : 1;
  int32_t width = bytesPerPixel == 1 ? (info.Width + 1) / 2 * 2 : info.Width;
  if (picture.IsEmpty() || info.Width <= 0 || info.Height <= 0) {
    width_ = 0;
    height_ = 0;
    stride_ = 0;
    return -2;
  }
  bits_.resize(picture.ByteCount());
  picture.GetBitmapBits(bits_.data(), bits_.size());
  if (bytesPerPixel == 1) palette_ = picture.Palette();
  bytesPerPixel_ = bytesPerPixel;
  width_ = width;
  height_ = info.Height;
  stride_ = info.WidthBytes;
  return 0;
}

int16_t clsFullRes::GetPart(platform::Picture& view, int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  // Reset first, so every early return reports 0 bytes copied.
  lastCopied_ = 0;
  if (bits_.empty()) return -1;
  if (Left == -1) Left = NewLeft;
  if (Top == -1) Top = NewTop;
  if (Width == -1) Width = NewWidth;
  if (Height == -1) Height = NewHeight;
  // Each value is cut to the kept picture, left edge first: with a width of 512, Left 500 and
  // Width 100, the window becomes 12 wide.
  Left = std::clamp(Left, 0, width_);
  Top = std::clamp(Top, 0, height_);
  Width = std::clamp(Width, 0, width_ - Left);
  Height = std::clamp(Height, 0, height_ - Top);
  NewLeft = Left;
  NewTop = Top;
  NewWidth = Width;
  NewHeight = Height;
  if (Width == 0 || Height == 0) return 0;

  platform::BitmapInfo have = view.GetObject();
  int wantBits = bytesPerPixel_ == 3 ? 24 : 8;
  // The view is reused while its size and depth match, so scrolling a window of fixed size builds
  // no new picture.
  if (view.IsEmpty() || have.Width != Width || have.Height != Height || have.BitsPixel != wantBits) {
    view = bytesPerPixel_ == 3 ? platform::Picture::Create24Bit(Width, Height)
                               : platform::Picture::Create8Bit(Width, Height, palette_);
  }
  const auto rowBytes = static_cast<std::size_t>(view.GetObject().WidthBytes);
  // Rows take the view's own row length, and bytes past each copied row stay zero.
  std::vector<std::uint8_t> window(rowBytes * static_cast<std::size_t>(Height), 0);
  const auto copy = static_cast<std::size_t>(Width) * static_cast<std::size_t>(bytesPerPixel_);
  for (int32_t row = 0; row < Height; ++row) {
    const std::uint8_t* from = bits_.data() + static_cast<std::size_t>(Top + row) * static_cast<std::size_t>(stride_) +
                               static_cast<std::size_t>(Left) * static_cast<std::size_t>(bytesPerPixel_);
    std::memcpy(window.data() + static_cast<std::size_t>(row) * rowBytes, from, copy);
  }
  lastCopied_ = view.SetBitmapBits(window.data(), window.size());
  return 0;
}

}  // namespace viewer
