/*
 * Offers the scanner dialog through two C entry points. StartScan runs the dialog modally and
 * returns the scanned image as a buffer plus byte count. StartScanner does the same and also
 * writes the image to a file. Both return -1 on failure.
 */
#include <ctlkit/ScanExports.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <ctlkit/CTwainDlg.h>
#include <platform/Paths.h>

namespace {

// The last image handed out; the library keeps it until the next one.
char* gImage = nullptr;

std::uint32_t FileSizeField(const char* bytes) {
  std::uint32_t size = 0;
  // Reads bytes 2 to 5 as a little-endian 32-bit value, the file-size field of a BMP file header.
  // For example, 0x5A 0x04 0 0 gives 1114.
  for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 + i])) << (8 * i);
  return size;
}

}  // namespace

extern "C" int StartScan(char** image, bool show, const char* scanner) {
  if (image == nullptr) return -1;
  try {
    const bool named = scanner != nullptr && *scanner != '\0';
    ctlkit::CTwainDlg dialog(ctlkit::CTwainDlg::IDD, show, named ? scanner : nullptr);
    dialog.DoModal();
    unsigned size = 0;
    // The buffer is stored in gImage, so the caller gets the same pointer the library keeps.
    if (!dialog.DoCopyBitmap(&gImage, &size)) return -1;
    *image = gImage;
    return static_cast<int>(size);
  } catch (...) {
    return -1;
  }
}

extern "C" int StartScanner(const char* fileName, bool show, const char* scanner) {
  char* image = nullptr;
  const int length = StartScan(&image, show, scanner);
  // A failed or empty scan, or a missing file name, returns the length without writing anything.
  if (length <= 0 || fileName == nullptr) return length;
  const std::string path = platform::ToSlashes(fileName);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return length;
  // Writes no more than the header's size field claims, and never more than the returned length.
  const std::size_t count = std::min<std::size_t>(FileSizeField(image), static_cast<std::size_t>(length));
  std::fwrite(image, 1, count, file);
  std::fclose(file);
  return length;
}
