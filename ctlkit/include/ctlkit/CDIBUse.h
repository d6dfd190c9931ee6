#pragma once

#include <cstddef>
#include <cstdint>

#include <platform/GlobalMemory.h>
#include <platform/Picture.h>

namespace ctlkit {

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  std::uint16_t bfType;
  std::uint32_t bfSize;
  std::uint16_t bfReserved1;
  std::uint16_t bfReserved2;
  std::uint32_t bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// The header fields of a DIB the library reads.
struct DibLayout {
  std::uint32_t headerSize = 0;  // biSize
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative for rows stored top-down
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::uint32_t clrUsed = 0;

  // Reads the header; false when the block is too short for one.
  static bool Read(const std::uint8_t* block, std::size_t blockSize, DibLayout& layout);
  // Bytes of the colour table: the entries biClrUsed names, else as many as
  // the bit count needs (2, 16 or 256 entries for 1, 4 and 8 bits).
  std::size_t ColourTableBytes() const;
  std::size_t Stride() const;
  // Bytes of the pixel rows: biSizeImage when given, else stride × rows.
  std::size_t ImageBytes() const;
  std::size_t BitsOffset() const { return headerSize + ColourTableBytes(); }
};

// A device-dependent copy of an image to show, with the size it records.
class CBitmap {
 public:
  void DeleteObject() { m_Picture = platform::Picture(); }
  bool IsEmpty() const { return m_Picture.IsEmpty(); }
  const platform::Picture& GetPicture() const { return m_Picture; }
  void Attach(platform::Picture picture) { m_Picture = std::move(picture); }
  void SetBitmapDimension(int width, int height) {
    m_Width = width;
    m_Height = height;
  }
  int DimensionWidth() const { return m_Width; }
  int DimensionHeight() const { return m_Height; }

 private:
  platform::Picture m_Picture;
  int m_Width = 0;
  int m_Height = 0;
};

// Holds the DIB block of the last image received, and owns it.
class CDIBUse {
 public:
  CDIBUse() = default;
  CDIBUse(const CDIBUse&) = delete;
  CDIBUse& operator=(const CDIBUse&) = delete;
  virtual ~CDIBUse();

  // Frees the block held and keeps the new one; nonzero when it is not null.
  int Attach(platform::MemoryHandle dib);
  // Forgets the block without freeing it; 1 when one was held.
  int Detach();
  platform::MemoryHandle GetHandle() const { return m_hDib; }

  // The BMP file header of the held image; 0 without a usable block.
  int GetFileHeader(BITMAPFILEHEADER& header) const;
  // The length of the BMP file of the held image (header, colour table, rows); 0 without one.
  std::size_t GetFileLength() const;
  // The bytes of a BMP file of the held image in a new malloc block put
  // into *buffer, whose previous block is freed; their count in *size.
  // 0 without an image, or when the block does not hold the image its
  // header describes.
  int CopyBmpFile(char** buffer, unsigned* size) const;
  // Draws the image into the bitmap; the number of rows set, 0 on failure.
  int Render(CBitmap& bitmap) const;

 private:
  platform::MemoryHandle m_hDib = nullptr;
};

}  // namespace ctlkit
