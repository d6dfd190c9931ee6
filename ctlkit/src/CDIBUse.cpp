/*
 * Owns a device-independent bitmap held in a platform memory block and turns it into a BMP file
 * image or a 24-bit picture. DibLayout::Read decodes the little-endian info header, and its size
 * helpers give the colour-table, stride and image sizes. Those sizes feed the file header and the
 * bounds checks. Each public method locks the block only for its own scope through BlockLock, and
 * it fails by returning 0 when no block is held or the header cannot be read.
 */
#include <ctlkit/CDIBUse.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ctlkit {
namespace {

// BMP compression codes for uncompressed pixels and for pixels described by bit masks.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

// Reads little-endian values, whatever the host byte order.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Locks a block for the length of a scope.
class BlockLock {
 public:
  // Unlocks in the destructor only if the lock returned memory, so a failed lock is never
  // unlocked.
  explicit BlockLock(platform::MemoryHandle handle)
      : handle_(handle), bytes_(static_cast<const std::uint8_t*>(platform::GlobalLock(handle))) {}
  ~BlockLock() {
    if (bytes_ != nullptr) platform::GlobalUnlock(handle_);
  }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;
  const std::uint8_t* Bytes() const { return bytes_; }
  std::size_t Size() const { return platform::GlobalSize(handle_); }

 private:
  platform::MemoryHandle handle_;
  const std::uint8_t* bytes_;
};

}  // namespace

// Needs at least a 40-byte info header, and the header's own size must fit in the block. The
// fields are read at their fixed offsets in that header.
bool DibLayout::Read(const std::uint8_t* block, std::size_t blockSize, DibLayout& layout) {
  if (block == nullptr || blockSize < 40) return false;
  layout.headerSize = U32(block);
  if (layout.headerSize < 40 || layout.headerSize > blockSize) return false;
  layout.width = static_cast<std::int32_t>(U32(block + 4));
  layout.height = static_cast<std::int32_t>(U32(block + 8));
  layout.bitCount = U16(block + 14);
  layout.compression = U32(block + 16);
  layout.sizeImage = U32(block + 20);
  layout.clrUsed = U32(block + 32);
  return true;
}

// Uses clrUsed when it is between 1 and 65536; otherwise uses 2^bitCount entries of 4 bytes for
// depths up to 8, e.g. 8 bits gives 1024 bytes. Higher depths have no table, only the 12 mask
// bytes when they apply.
std::size_t DibLayout::ColourTableBytes() const {
  // Colour masks follow a plain header when the pixels are bit fields.
  const std::size_t masks = compression == kBitFields && headerSize == 40 ? 12 : 0;
  if (clrUsed != 0 && clrUsed <= 65536) return masks + 4 * static_cast<std::size_t>(clrUsed);
  switch (bitCount) {
    case 1: return masks + 8;
    case 4: return masks + 64;
    case 8: return masks + 1024;
    default: return masks;
  }
}

// Rows are padded to whole 32-bit words; e.g. width 10 at 24 bits gives (240 + 31) / 32 = 8 words,
// or 32 bytes. A negative width counts as 0.
std::size_t DibLayout::Stride() const {
  const std::uint64_t w = static_cast<std::uint64_t>(width < 0 ? 0 : width);
  return static_cast<std::size_t>(((w * bitCount + 31) / 32) * 4);
}

std::size_t DibLayout::ImageBytes() const {
  // Uncompressed rows are known from the bit count and the stride; a
  // compressed image names its own size.
  if (compression == kRgb || compression == kBitFields) {
    // A negative height marks top-down rows, so its absolute value is the row count.
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    const std::uint64_t stride = Stride();
    // A header from a device is outside input: a size past any file is none.
    if (rows != 0 && stride > UINT32_MAX / rows) return UINT32_MAX;
    return static_cast<std::size_t>(stride * rows);
  }
  return sizeImage;
}

// The held block is owned and freed here.
CDIBUse::~CDIBUse() {
  if (m_hDib != nullptr) platform::GlobalFree(m_hDib);
}

// Takes ownership and frees any different block held before. Re-attaching the same handle keeps it
// alive. Returns 1 only for a non-null handle.
int CDIBUse::Attach(platform::MemoryHandle dib) {
  if (m_hDib != nullptr && m_hDib != dib) platform::GlobalFree(m_hDib);
  m_hDib = dib;
  return dib != nullptr ? 1 : 0;
}

// Gives up ownership without freeing, so the caller must free the block; returns whether one was
// held.
int CDIBUse::Detach() {
  const bool held = m_hDib != nullptr;
  m_hDib = nullptr;
  return held ? 1 : 0;
}

namespace {
// Header, colour table and rows; 0 when that is no size a BMP file can have.
std::uint64_t FileLength(const DibLayout& layout) {
  const std::uint64_t length = sizeof(BITMAPFILEHEADER) + static_cast<std::uint64_t>(layout.BitsOffset()) +
                               static_cast<std::uint64_t>(layout.ImageBytes());
  // The UINT32_MAX sentinel from ImageBytes also lands here as 0.
  return length >= UINT32_MAX ? 0 : length;
}
}  // namespace

std::size_t CDIBUse::GetFileLength() const {
  if (m_hDib == nullptr) return 0;
  BlockLock lock(m_hDib);
  DibLayout layout;
  if (!DibLayout::Read(lock.Bytes(), lock.Size(), layout)) return 0;
  return static_cast<std::size_t>(FileLength(layout));
}

int CDIBUse::GetFileHeader(BITMAPFILEHEADER& header) const {
  if (m_hDib == nullptr) return 0;
  BlockLock lock(m_hDib);
  DibLayout layout;
  if (!DibLayout::Read(lock.Bytes(), lock.Size(), layout)) return 0;
  const std::uint64_t length = FileLength(layout);
  if (length == 0) return 0;
  // The BMP file signature.
  header.bfType = 0x4D42;
  // The file is exactly header, colour table and rows, whatever the block's slack.
  header.bfSize = static_cast<std::uint32_t>(length);
  header.bfReserved1 = 0;
  header.bfReserved2 = 0;
  header.bfOffBits = static_cast<std::uint32_t>(sizeof(BITMAPFILEHEADER) + layout.BitsOffset());
  return 1;
}

// The old *buffer is released with free, so it must be null or come from malloc, and it is gone
// even if this call then fails. On success the new buffer comes from malloc and is the caller's to
// free; *size stays 0 on any failure.
int CDIBUse::CopyBmpFile(char** buffer, unsigned* size) const {
  if (buffer == nullptr || size == nullptr) return 0;
  *size = 0;
  if (m_hDib == nullptr) return 0;
  BlockLock lock(m_hDib);
  if (lock.Bytes() == nullptr) return 0;
  std::free(*buffer);
  *buffer = nullptr;
  BITMAPFILEHEADER header{};
  if (!GetFileHeader(header)) return 0;
  const std::size_t content = header.bfSize - sizeof header;
  // A block shorter than the image it describes would hand out made-up rows.
  if (content > lock.Size()) return 0;
  auto* bytes = static_cast<char*>(std::malloc(header.bfSize));
  if (bytes == nullptr) return 0;
  std::memcpy(bytes, &header, sizeof header);
  std::memcpy(bytes + sizeof header, lock.Bytes(), content);
  *buffer = bytes;
  *size = header.bfSize;
  return 1;
}

// Converts an uncompressed 1-, 4-, 8-, 24- or 32-bit image to a 24-bit picture and returns its
// height, or 0. The old bitmap is deleted before the format checks, so an unsupported image still
// leaves it empty.
int CDIBUse::Render(CBitmap& bitmap) const {
  if (m_hDib == nullptr) return 0;
  BlockLock lock(m_hDib);
  const std::uint8_t* block = lock.Bytes();
  DibLayout layout;
  if (!DibLayout::Read(block, lock.Size(), layout)) return 0;
  bitmap.DeleteObject();
  const int width = layout.width;
  const bool topDown = layout.height < 0;
  const int height = topDown ? -layout.height : layout.height;
  const int bits = layout.bitCount;
  if (width <= 0 || height <= 0 || layout.compression != kRgb ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
    return 0;
  }
  const std::size_t stride = layout.Stride();
  // The rows must lie inside the block (checked without overflowing).
  if (layout.BitsOffset() > lock.Size() || stride > (lock.Size() - layout.BitsOffset()) / height) return 0;
  const std::uint8_t* table = block + layout.headerSize;
  const std::size_t entries = bits <= 8 ? layout.ColourTableBytes() / 4 : 0;
  const std::uint8_t* rows = block + layout.BitsOffset();

  platform::Picture picture = platform::Picture::Create24Bit(width, height);
  const std::size_t outStride = static_cast<std::size_t>(picture.GetObject().WidthBytes);
  std::vector<std::uint8_t> out(outStride * height, 0);
  for (int y = 0; y < height; ++y) {
    // Bottom-up images store the last row first, so row y is read from height - 1 - y.
    const std::uint8_t* src = rows + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    std::uint8_t* dst = out.data() + outStride * y;
    for (int x = 0; x < width; ++x) {
      std::uint8_t b = 0, g = 0, r = 0;
      if (bits <= 8) {
        const int perByte = 8 / bits;
        // Pixels fill each byte from the high bits down; e.g. 4 bits at x = 3 gives perByte 2 and
        // shift 0, the low nibble of byte 1.
        const int shift = 8 - bits * (x % perByte + 1);
        const std::size_t index = (src[x / perByte] >> shift) & ((1 << bits) - 1);
        // An index past the colour table leaves the pixel black.
        if (index < entries) {
          b = table[4 * index];
          g = table[4 * index + 1];
          r = table[4 * index + 2];
        }
      } else {
        // At 32 bits the fourth byte of each pixel is skipped.
        const std::uint8_t* p = src + static_cast<std::size_t>(x) * (bits / 8);
        b = p[0];
        g = p[1];
        r = p[2];
      }
      dst[3 * x] = b;  // the picture keeps Windows byte order
      dst[3 * x + 1] = g;
      dst[3 * x + 2] = r;
    }
  }
  picture.SetBitmapBits(out.data(), out.size());
  bitmap.Attach(picture);
  bitmap.SetBitmapDimension(width, height);
  return height;
}

}  // namespace ctlkit
