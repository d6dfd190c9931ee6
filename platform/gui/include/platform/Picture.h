#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <platform/Color.h>

namespace platform {

// What GetObject reports of a bitmap: size in pixels, bytes of one row
// (rounded up to an even count) and bits per pixel (0 for an empty picture).
struct BitmapInfo {
  int Width = 0;
  int Height = 0;
  int WidthBytes = 0;
  int BitsPixel = 0;
};

// A bitmap shared by reference, as a picture object is: copies of a Picture
// name the same bitmap, so bits written through one show in every picture box
// that holds it (after its Refresh). A bitmap keeps the depth of its file:
// 8 bits with a palette of up to 256 colours, or 24 bits.
class Picture {
 public:
  struct Impl;

  Picture();  // empty
  explicit Picture(std::shared_ptr<Impl> impl);
  ~Picture();
  Picture(const Picture&);
  Picture& operator=(const Picture&);

  // Reads a BMP (or another image) file; "" gives an empty picture. A missing
  // file or undecodable data is a GuiError.
  static Picture Load(const std::string& path);
  // A new 8-bit bitmap with the given palette (index order) and zero bits.
  static Picture Create8Bit(int width, int height, const std::vector<Color>& palette);
  static Picture Create24Bit(int width, int height);

  bool IsEmpty() const;
  BitmapInfo GetObject() const;
  // Row stride in bytes and byte count as GetObject gives them.
  std::size_t ByteCount() const;
  // Copies count bytes, rows top-down at WidthBytes each, into the bitmap;
  // at most ByteCount bytes are taken. Returns the number copied (0 for an
  // empty picture).
  std::size_t SetBitmapBits(const std::uint8_t* bits, std::size_t count);
  std::size_t GetBitmapBits(std::uint8_t* bits, std::size_t count) const;
  std::vector<Color> Palette() const;
  void SetPalette(const std::vector<Color>& palette);
  // Colour of one pixel; outside the bitmap gives 0xFFFFFFFF.
  Color PixelAt(int x, int y) const;
  // Writes a BMP file of the same depth; false on failure.
  bool SaveBmp(const std::string& path) const;
  // Counts writes of the bits, so that holders see when to redraw.
  std::uint64_t Generation() const;

  // Same bitmap (not equal contents).
  bool SameAs(const Picture& other) const { return impl_ == other.impl_; }
  Impl* Core() const { return impl_.get(); }

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
