// A scanner's source hands over the image block; its header is outside input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <ctlkit/CDIBUse.h>
#include <platform/GlobalMemory.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::MemoryHandle block = platform::GlobalAlloc(size);
  if (block == nullptr) return 0;
  if (size > 0) std::memcpy(platform::GlobalLock(block), data, size);
  platform::GlobalUnlock(block);
  ctlkit::CDIBUse image;
  image.Attach(block);
  ctlkit::BITMAPFILEHEADER header{};
  image.GetFileHeader(header);
  image.GetFileLength();
  char* buffer = nullptr;
  unsigned length = 0;
  if (image.CopyBmpFile(&buffer, &length) && length != header.bfSize) std::abort();
  std::free(buffer);
  // Only small images are drawn, so that a run measures parsing, not pixel loops.
  ctlkit::DibLayout layout;
  if (ctlkit::DibLayout::Read(data, size, layout) && static_cast<std::int64_t>(layout.width) * layout.height < 1 << 16 &&
      static_cast<std::int64_t>(layout.width) * layout.height > -(1 << 16)) {
    ctlkit::CBitmap bitmap;
    image.Render(bitmap);
  }
  return 0;
}
