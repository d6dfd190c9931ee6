#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <platform/Color.h>
#include <platform/Picture.h>

namespace viewer {

// The full-resolution view's copy of one rendered picture and the window of
// it last shown. The copy is taken once; each scroll step copies only the
// window's bytes into a picture of the window's size, so a drag over a large
// image never copies the whole image again.
class clsFullRes {
 public:
  // Place and size of the window last copied, in pixels of the kept picture.
  int32_t NewLeft = 0;
  int32_t NewTop = 0;
  int32_t NewWidth = 0;
  int32_t NewHeight = 0;

  // Width (rounded up to an even number for one byte per pixel) and height
  // of the kept picture; 0 while nothing is kept.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool HasImage() const { return !bits_.empty(); }
  // Bytes of one pixel by the kept picture's depth: 1 for 8 bits, 2 for 16,
  // 3 for 24, 4 for any other depth.
  int BytesPerPixel() const {
    return bitsPixel_ == 8 ? 1 : bitsPixel_ == 16 ? 2 : bitsPixel_ == 24 ? 3 : 4;
  }

  // Keeps the picture's bits (8 or 24 bits per pixel). 0, or -2 for an empty
  // picture (nothing is kept then, and the sizes become 0).
  int16_t GetImage(const platform::Picture& picture);

  // Copies the window starting at column Left and row Top, Width by Height
  // pixels, into `view`, which is made anew when it is not of that size and
  // depth. A value of -1 takes the stored New... value; the window is cut to
  // the kept picture and the values used are stored back. 0, or -1 when
  // nothing is kept.
  int16_t GetPart(platform::Picture& view, int32_t Left, int32_t Top, int32_t Width, int32_t Height);

  // Bytes written into the view by the last GetPart.
  std::size_t LastCopiedBytes() const { return lastCopied_; }

 private:
  std::vector<std::uint8_t> bits_;
  std::vector<platform::Color> palette_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t stride_ = 0;
  int bytesPerPixel_ = 1;  // of the copy: 1 or 3
  int bitsPixel_ = 0;
  std::size_t lastCopied_ = 0;
};

}  // namespace viewer
