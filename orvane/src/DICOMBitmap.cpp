/*
 * Renders DICOM frames into 8-bit grey or 24-bit BGR pixel buffers, wraps them as BMP file images,
 * and resamples images. CreateDCMBitmap crops and nearest-samples a frame into an unpadded buffer,
 * windowing grey samples through a 65536-entry lookup and rebuilding the grey palette.
 * CreateBitmapData sizes that buffer with BitmapBits, calls CreateDCMBitmap, then writes BMP
 * headers, the palette and padded rows into a caller buffer that BitmapDataSize must have sized
 * with the same dimensions. Of the filters only FilterFast reads object state (the colour flag),
 * and DCM2BMP chains loading, sizing, rendering and file writing.
 */
#include <orvane/CLog.h>
#include <orvane/DICOM.h>
#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace orvane {

namespace {

// Writes v as two little-endian bytes, the byte order the BMP header fields use.
void Put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, std::uint32_t v) {
  Put16(p, static_cast<std::uint16_t>(v));
  Put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

// BMP rows are padded to a multiple of four bytes; e.g. 24 bits by width 5 gives (120+31)/32 = 4
// words, 16 bytes, of which 15 hold pixels.
std::size_t BmpRowBytes(int bits, int width) { return ((std::size_t(bits) * width + 31) / 32) * 4; }

}  // namespace

// Builds a linear grey ramp of n entries in memory from malloc, so its owner releases it with
// free, as CreateDCMBitmap does. Fewer than two entries is raised to two so the divisor n-1 is
// never zero.
LOGPALETTE* DICOM::PreparePaletteMono(int n) {
  if (n < 2) n = 2;
  auto* palette = static_cast<LOGPALETTE*>(std::malloc(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (n - 1)));
  if (palette == nullptr) return nullptr;
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<std::uint16_t>(n);
  for (int i = 0; i < n; ++i) {
    // Spreads 0..255 evenly: n=4 gives 0, 85, 170, 255; n=256 gives level i.
    auto level = static_cast<std::uint8_t>(std::min(255, i * 255 / (n - 1)));
    palette->palPalEntry[i] = PALETTEENTRY{level, level, level, 1};
  }
  return palette;
}

// Writes destWidth*destHeight pixels, 3 bytes each for colour and 1 for grey, with no row padding,
// by nearest sampling of the rectangle [x0,x1) by [y0,y1). Returns 11 when the frame is not
// loaded, kDicomBadFormat on a bad region or buffer, otherwise 0.
int DICOM::CreateDCMBitmap(char* destination, int frame, int flags, int centre, int width, int destWidth,
                           int destHeight, int x0, int y0, int x1, int y1) {
  bool colour = m_nPhotoInterp == 3;
  // Colour frames live in separate red, green and blue planes, so the loaded count comes from
  // those instead of m_pFrames.
  int loaded = static_cast<int>(colour ? m_pRed.size() : m_pFrames.size());
  if (frame < 0 || frame >= m_nFrames || frame >= loaded) {
    Trace(3, "DICOM::CreateDCMBitmap: Frame not found, probably incorect data loaded");
    return 11;
  }
  if (destination == nullptr || destWidth < 1 || destHeight < 1 || x0 < 0 || y0 < 0 || x1 <= x0 || y1 <= y0 ||
      x1 > m_nColumns || y1 > m_nRows) {
    return kDicomBadFormat;
  }
  Trace(3, "DICOM::CreateDCMBitmap: Start preparing BMP, display method %d", m_nDisplayMethod);
  auto* out = reinterpret_cast<unsigned char*>(destination);
  // Source rows are stepped by m_nBmpColumns, not by the crop width.
  const int columns = m_nBmpColumns;
  const bool sameSize = destWidth == x1 - x0 && destHeight == y1 - y0;
  // Source row and column of a destination position (nearest sample).
  auto sourceRow = [&](int i) { return sameSize ? y0 + i : y0 + int((long long)(y1 - y0) * i / destHeight); };
  auto sourceColumn = [&](int j) { return sameSize ? x0 + j : x0 + int((long long)(x1 - x0) * j / destWidth); };

  if (colour) {
    const auto &red = m_pRed[frame], &green = m_pGreen[frame], &blue = m_pBlue[frame];
    for (int i = 0; i < destHeight; ++i) {
      std::size_t row = std::size_t(sourceRow(i)) * columns;
      unsigned char* line = out + std::size_t(i) * destWidth * 3;
      for (int j = 0; j < destWidth; ++j) {
        std::size_t at = row + sourceColumn(j);
        // Each pixel is written blue, green, red, the order 24-bit BMP uses.
        line[3 * j] = blue[at];
        line[3 * j + 1] = green[at];
        line[3 * j + 2] = red[at];
      }
    }
    Trace(3, "BMP was prepared");
    return 0;
  }
  // Other photometric interpretations return success without writing pixels or touching the
  // palette.
  if (m_nPhotoInterp != 0 && m_nPhotoInterp != 1) return 0;

  const int levels = m_nPaletteSize > 1 ? m_nPaletteSize : 256;
  if (width < 1) width = 1;
  // Values in [centre-half, centre+half] spread linearly up to levels, below it is 0 and above it
  // levels-1. Example centre 40, width 400, 256 levels: scale 0.64, offset 102.4, so 40 maps to
  // 128, -160 to 0 and 240 to 256, clamped to 255.
  const double scale = double(levels) / width;
  const int half = width / 2;
  const int low = centre - half, high = centre + half;
  const double offset = levels - high * scale;
  const DICOMTAGS& dictionary = Dictionary();
  // Interpretation 1 picks the dictionary's inverse table, so the grey scale is flipped through
  // the table rather than in the arithmetic.
  const unsigned char* table = m_nPhotoInterp == 1 ? dictionary.m_Inverse : dictionary.m_Identity;
  // One entry per 16-bit value, filled once so each pixel costs a single lookup instead of the
  // window arithmetic.
  unsigned char map[65536];
  for (int v = -32768; v <= 32767; ++v) {
    int k;
    if (v < low) k = 0;
    else if (v > high) k = levels - 1;
    else k = static_cast<int>(v * scale + offset + 0.5);
    map[v + 32768] = table[std::clamp(k, 0, 255)];
  }
  const auto& samples = m_pFrames[frame];
  for (int i = 0; i < destHeight; ++i) {
    // Bit 1 of flags flips rows and bit 2 flips columns, but only when the output is resized; at
    // the same size both flips are ignored.
    int at = sameSize || !(flags & 1) ? i : destHeight - 1 - i;
    std::size_t row = std::size_t(sourceRow(i)) * columns;
    unsigned char* line = out + std::size_t(at) * destWidth;
    for (int j = 0; j < destWidth; ++j) {
      int to = sameSize || !(flags & 2) ? j : destWidth - 1 - j;
      // The index adds 32768, so samples are expected to lie in -32768..32767.
      line[to] = map[samples[row + sourceColumn(j)] + 32768];
    }
  }
  // The old palette is released with free and replaced by a fresh 256-entry ramp; the windowing
  // already happened in the pixel values, so the palette stays linear.
  std::free(m_pPalette);
  m_pPalette = PreparePaletteMono(256);
  if (m_pPalette == nullptr) return kOutOfMemory;
  Trace(3, "BMP was prepared");
  return 0;
}

// The picture's depth follows what CreateDCMBitmap writes for the image, not
// the colour-mode flag a caller may have set for the filters: sizing by one
// and filling by the other overruns the buffer.
int DICOM::BitmapBits() const { return m_nPhotoInterp == 3 ? 24 : 8; }

// Header (14+40 bytes), plus for 8-bit a 256-entry palette of 4 bytes each, plus padded rows;
// negative sizes count as zero. E.g. 8-bit 510x2 gives 54+1024+512*2 = 2102 bytes.
std::size_t DICOM::BitmapDataSize(int destWidth, int destHeight) const {
  const int bits = BitmapBits();
  return 54 + (bits == 8 ? 1024 : 0) + BmpRowBytes(bits, std::max(destWidth, 0)) * std::max(destHeight, 0);
}

// buffer must hold BitmapDataSize(destWidth, destHeight) bytes and receives a complete BMP file
// image. The unnamed int parameter is ignored, and a zero x1 or y1 means the full column or row
// extent.
int DICOM::CreateBitmapData(unsigned char* buffer, int frame, int flags, int, int centre, int width, int destWidth,
                            int destHeight, int x0, int y0, int x1, int y1) {
  if (x1 == 0) x1 = m_nColumns;
  if (y1 == 0) y1 = m_nRows;
  if (destWidth < 1 || destHeight < 1) return kDicomBadFormat;
  const int bits = BitmapBits();
  const int bytesPerPixel = bits / 8;
  std::vector<char> pixels;
  try {
    // This intermediate buffer is unpadded; row padding is added only when copying into buffer.
    pixels.resize(std::size_t(destWidth) * destHeight * bytesPerPixel);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  int result = CreateDCMBitmap(pixels.data(), frame, flags, centre, width, destWidth, destHeight, x0, y0, x1, y1);
  if (result != 0) return result;
  const int colours = bits == 8 ? 256 : 0;
  // An image of no grey type renders nothing and leaves no palette behind.
  if (colours != 0 && m_pPalette == nullptr) return kDicomBadFormat;
  const std::size_t rowBytes = BmpRowBytes(bits, destWidth);
  const std::uint32_t imageSize = static_cast<std::uint32_t>(rowBytes * destHeight);
  const std::uint32_t pixelOffset = 14 + 40 + 4 * colours;
  // Zeroing the header also leaves the compression, resolution and reserved fields zero, meaning
  // uncompressed pixels.
  std::memset(buffer, 0, pixelOffset);
  buffer[0] = 'B';
  buffer[1] = 'M';
  // File size goes at offset 2, pixel offset at 10, header size 40 at 14, width and height at 18
  // and 22, one plane and the bit depth at 26 and 28, image size at 34, colours used and important
  // at 46 and 50.
  Put32(buffer + 2, pixelOffset + imageSize);
  Put32(buffer + 10, pixelOffset);
  Put32(buffer + 14, 40);
  Put32(buffer + 18, static_cast<std::uint32_t>(destWidth));
  // A positive height marks a bottom-up BMP, so rendered row 0 is shown as the bottom line.
  Put32(buffer + 22, static_cast<std::uint32_t>(destHeight));
  Put16(buffer + 26, 1);
  Put16(buffer + 28, static_cast<std::uint16_t>(bits));
  Put32(buffer + 34, imageSize);
  Put32(buffer + 46, colours);
  Put32(buffer + 50, colours);
  for (int i = 0; i < colours; ++i) {
    // Entries come from m_pPalette, which CreateDCMBitmap has just rebuilt for grey images.
    const PALETTEENTRY& entry = m_pPalette->palPalEntry[i];
    // BMP palettes are blue, green, red, reserved.
    buffer[54 + 4 * i] = entry.peBlue;
    buffer[55 + 4 * i] = entry.peGreen;
    buffer[56 + 4 * i] = entry.peRed;
    buffer[57 + 4 * i] = 0;
  }
  for (int r = 0; r < destHeight; ++r) {
    unsigned char* row = buffer + pixelOffset + rowBytes * r;
    std::memcpy(row, pixels.data() + std::size_t(r) * destWidth * bytesPerPixel, std::size_t(destWidth) * bytesPerPixel);
    // Padding bytes are zeroed so the written file holds no leftover buffer contents.
    std::memset(row + std::size_t(destWidth) * bytesPerPixel, 0, rowBytes - std::size_t(destWidth) * bytesPerPixel);
  }
  return 0;
}

// ---------------------------------------------------------------- filters

namespace {

// Corner-aligned linear interpolation; the last row and column repeat.
void Fast(const unsigned char* source, unsigned char* destination, int dw, int dh, int sw, int sh, int channels) {
  // Empty sizes on either side return without writing.
  if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
  // With one destination column the step is zero and only the first source column is read; e.g.
  // sw=3, dw=5 gives step 0.5, so column 3 reads x=1.5, halfway between source columns 1 and 2.
  const double stepX = dw > 1 ? double(sw - 1) / (dw - 1) : 0.0;
  const double stepY = dh > 1 ? double(sh - 1) / (dh - 1) : 0.0;
  auto p = [&](int x, int y, int c) { return double(source[(std::size_t(y) * sw + x) * channels + c]); };
  for (int i = 0; i < dh; ++i) {
    double y = i * stepY;
    int h = std::min(static_cast<int>(y), sh - 1);
    int h1 = std::min(h + 1, sh - 1);
    double fy = y - h;
    for (int j = 0; j < dw; ++j) {
      double x = j * stepX;
      int m = std::min(static_cast<int>(x), sw - 1);
      int m1 = std::min(m + 1, sw - 1);
      double fx = x - m;
      for (int c = 0; c < channels; ++c) {
        double top = p(m, h, c) + (p(m1, h, c) - p(m, h, c)) * fx;
        double bottom = p(m, h1, c) + (p(m1, h1, c) - p(m, h1, c)) * fx;
        // Adding 0.5 before the clamp makes the cast round to nearest.
        double value = (bottom - top) * fy + top + 0.5;
        destination[(std::size_t(i) * dw + j) * channels + c] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
      }
    }
  }
}

// Rounds to nearest and saturates: below 0 gives 0 and above 254.5 gives 255, so value+0.5 never
// exceeds 255.
unsigned char ToByte(double value) {
  if (value < 0) return 0;
  if (value > 254.5) return 255;
  return static_cast<unsigned char>(value + 0.5);
}

void Bilinear(const unsigned char* source, unsigned char* destination, int dw, int dh, int sw, int sh, int channels) {
  if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
  // Destination pixel i samples source x = i*sw/dw, so the far edge is never reached; e.g. sw=4,
  // dw=8 gives x=3.5 for i=7, whose right neighbour is clamped to column 3.
  const double stepX = double(sw) / dw, stepY = double(sh) / dh;
  auto p = [&](int x, int y, int c) { return double(source[(std::size_t(y) * sw + x) * channels + c]); };
  for (int j = 0; j < dh; ++j) {
    double y = j * stepY;
    int y0 = std::min(static_cast<int>(y), sh - 1), y1 = std::min(y0 + 1, sh - 1);
    double fy = y - y0;
    for (int i = 0; i < dw; ++i) {
      double x = i * stepX;
      int x0 = std::min(static_cast<int>(x), sw - 1), x1 = std::min(x0 + 1, sw - 1);
      double fx = x - x0;
      for (int c = 0; c < channels; ++c) {
        double value = (1 - fy) * ((1 - fx) * p(x0, y0, c) + fx * p(x1, y0, c)) +
                       fy * ((1 - fx) * p(x0, y1, c) + fx * p(x1, y1, c));
        destination[(std::size_t(j) * dw + i) * channels + c] = ToByte(value);
      }
    }
  }
}

// Cubic B-spline weight.
double R(double t) {
  // The shifted truncated cubes give R(0)=2/3, R(1)=R(-1)=1/6 and R(2)=0, so at an exact sample
  // the result still mixes in its neighbours rather than reproducing it.
  auto cube = [](double u) { return u > 0 ? u * u * u : 0.0; };
  return (cube(t + 2) - 4 * cube(t + 1) + 6 * cube(t) - 4 * cube(t - 1)) / 6.0;
}

void Cubic(const unsigned char* source, unsigned char* destination, int dw, int dh, int sw, int sh, int channels) {
  if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
  // Coordinates outside the source are clamped, so border pixels repeat for the taps that fall off
  // the edge.
  auto p = [&](int x, int y, int c) {
    x = std::clamp(x, 0, sw - 1);
    y = std::clamp(y, 0, sh - 1);
    return double(source[(std::size_t(y) * sw + x) * channels + c]);
  };
  for (int i = 0; i < dh; ++i) {
    // Pixel centres are aligned: destination centre i+0.5 maps to source (i+0.5)*sh/dh-0.5; e.g.
    // sh=2, dh=4 gives y=-0.25 for i=0, so iy=-1 and fy=0.75.
    double y = (i + 0.5) * sh / dh - 0.5;
    int iy = static_cast<int>(std::floor(y));
    double fy = y - iy;
    for (int j = 0; j < dw; ++j) {
      double x = (j + 0.5) * sw / dw - 0.5;
      int ix = static_cast<int>(std::floor(x));
      double fx = x - ix;
      for (int c = 0; c < channels; ++c) {
        double sum = 0;
        // Four taps each way: with them the weights add up to one.
        for (int k = -1; k <= 2; ++k) {
          // Row weights use k-fy and column weights fx-l; R is even, so both measure the distance
          // from the tap to the sample point.
          for (int l = -1; l <= 2; ++l) sum += R(k - fy) * R(fx - l) * p(ix + l, iy + k, c);
        }
        destination[(std::size_t(i) * dw + j) * channels + c] = ToByte(sum);
      }
    }
  }
}

}  // namespace

// The channel count follows m_bColourMode, so both buffers must hold interleaved 3-byte pixels
// when it is set and single bytes otherwise.
void DICOM::FilterFast(const unsigned char* source, unsigned char* destination, int destWidth, int destHeight,
                       int sourceWidth, int sourceHeight) const {
  Fast(source, destination, destWidth, destHeight, sourceWidth, sourceHeight, m_bColourMode ? 3 : 1);
}

void DICOM::FilterBilinear(const unsigned char* source, unsigned char* destination, int destWidth, int destHeight,
                           int sourceWidth, int sourceHeight) const {
  Bilinear(source, destination, destWidth, destHeight, sourceWidth, sourceHeight, 1);
}

// Reads the BMPRGB arrays as three interleaved byte channels per pixel.
void DICOM::FilterBilinear(const BMPRGB* source, BMPRGB* destination, int destWidth, int destHeight,
                           int sourceWidth, int sourceHeight) const {
  Bilinear(reinterpret_cast<const unsigned char*>(source), reinterpret_cast<unsigned char*>(destination), destWidth,
           destHeight, sourceWidth, sourceHeight, 3);
}

void DICOM::FilterCubic(const unsigned char* source, unsigned char* destination, int destWidth, int destHeight,
                        int sourceWidth, int sourceHeight) const {
  Cubic(source, destination, destWidth, destHeight, sourceWidth, sourceHeight, 1);
}

// Same as the byte overload of FilterCubic, but over three interleaved channels.
void DICOM::FilterCubic(const BMPRGB* source, BMPRGB* destination, int destWidth, int destHeight, int sourceWidth,
                        int sourceHeight) const {
  Cubic(reinterpret_cast<const unsigned char*>(source), reinterpret_cast<unsigned char*>(destination), destWidth,
        destHeight, sourceWidth, sourceHeight, 3);
}

// ---------------------------------------------------------------- exports

namespace {

// Resamples the pw by ph part starting at (sx, sy) of a plane with row stride sw into a dense dw
// by dh plane, sampling at k*pw/dw and rounding with floor(+0.5) before the cast to T.
template <typename T>
void ResizePlane(const T* source, T* destination, int sw, int pw, int ph, int dw, int dh, int sx, int sy) {
  auto s = [&](int c, int r) { return double(source[std::size_t(sy + r) * sw + sx + c]); };
  for (int j = 0; j < dh; ++j) {
    double fy = double(j) * ph / dh;
    int iy = static_cast<int>(fy);
    double dy = fy - iy;
    // The neighbour index is clamped to the part, so edge pixels never read outside it; e.g. pw=4,
    // dw=2 samples x=0 and x=2.
    int iy1 = std::min(iy + 1, ph - 1);
    for (int k = 0; k < dw; ++k) {
      double fx = double(k) * pw / dw;
      int ix = static_cast<int>(fx);
      double dx = fx - ix;
      int ix1 = std::min(ix + 1, pw - 1);
      double top = s(ix, iy) + dx * (s(ix1, iy) - s(ix, iy));
      double bottom = s(ix, iy1) + dx * (s(ix1, iy1) - s(ix, iy1));
      double value = std::floor(top + dy * (bottom - top) + 0.5);
      destination[std::size_t(j) * dw + k] = static_cast<T>(value);
    }
  }
}

// Applies the same resize to three separate planes of element type T.
template <typename T>
void ResizePlanes(void** source, void** destination, int sw, int pw, int ph, int dw, int dh, int sx, int sy) {
  for (int plane = 0; plane < 3; ++plane) {
    ResizePlane(static_cast<const T*>(source[plane]), static_cast<T*>(destination[plane]), sw, pw, ph, dw, dh, sx, sy);
  }
}

}  // namespace

// Type selects the element type of all three planes: 1 uint8, 2 uint16, 3 int16, 4 int8, 5 uint32,
// 6 int32. The shift and part sizes give the source region in original coordinates.
extern "C" int ResizeFilterFast(void** source, void** destination, int sourceWidth, int sourceHeight, int partWidth,
                                int partHeight, int destWidth, int destHeight, int shiftX, int shiftY, unsigned type) {
  char text[256];
  std::snprintf(text, sizeof text,
                "ResizeFilterFast: original size (%d, %d), part to show in original coordinates (%d, %d), resize to "
                "(%d, %d) with shift (%d, %d)\n",
                sourceWidth, sourceHeight, partWidth, partHeight, destWidth, destHeight, shiftX, shiftY);
  WriteToLog(9, text);
  // Any other type returns 0 without touching destination; since type is unsigned, 0 is rejected
  // here as well.
  if (type < 1 || type > 6) return 0;
  // The region must lie inside the source so that every sy+r and sx+c read stays in range.
  if (source == nullptr || destination == nullptr || partWidth < 1 || partHeight < 1 || destWidth < 1 ||
      destHeight < 1 || shiftX < 0 || shiftY < 0 || shiftX + partWidth > sourceWidth ||
      shiftY + partHeight > sourceHeight) {
    return kDicomBadFormat;
  }
  switch (type) {
    case 1: ResizePlanes<std::uint8_t>(source, destination, sourceWidth, partWidth, partHeight, destWidth, destHeight, shiftX, shiftY); break;
    case 2: ResizePlanes<std::uint16_t>(source, destination, sourceWidth, partWidth, partHeight, destWidth, destHeight, shiftX, shiftY); break;
    case 3: ResizePlanes<std::int16_t>(source, destination, sourceWidth, partWidth, partHeight, destWidth, destHeight, shiftX, shiftY); break;
    case 4: ResizePlanes<std::int8_t>(source, destination, sourceWidth, partWidth, partHeight, destWidth, destHeight, shiftX, shiftY); break;
    case 5: ResizePlanes<std::uint32_t>(source, destination, sourceWidth, partWidth, partHeight, destWidth, destHeight, shiftX, shiftY); break;
    case 6: ResizePlanes<std::int32_t>(source, destination, sourceWidth, partWidth, partHeight, destWidth, destHeight, shiftX, shiftY); break;
  }
  return 0;
}

// Loads a DICOM file, renders one frame with the given or stored window, and writes a complete BMP
// to bmpFile. Returns 0 or the first error code from loading, sizing, rendering or writing;
// reserved reaches only the ignored parameter of CreateBitmapData.
extern "C" int DCM2BMP(const char* dicomFile, const char* bmpFile, int frame, int reserved, int width, int centre,
                       int destWidth, int destHeight, int logLevel, const char* logFile) {
  // Declared before object, so it is destroyed after it and the pointer passed to SetLog stays
  // valid for the object's whole lifetime.
  std::unique_ptr<CLog> log;
  if (logFile != nullptr) {
    log = std::make_unique<CLog>(logFile, logLevel);
  }
  // Messages go only to the optional log; without a log file they are dropped.
  auto note = [&](const char* format, auto... args) {
    if (log) log->AddLog(logLevel, format, args...);
  };
  std::unique_ptr<DICOM> object(new (std::nothrow) DICOM);
  if (!object) {
    note("DCM2BMP: Not enough memory");
    OUTPUTERRORDEBUGSTRING(kOutOfMemory, "[DCM2BMP] Not enough memory.");
    return kOutOfMemory;
  }
  object->SetLog(log.get());
  int result = object->DCMLoadFile(dicomFile);
  if (result != 0) {
    note("DCM2BMP: Loading error %d", result);
    return result;
  }
  if (destWidth < 1) destWidth = object->GetDCMColumns();
  if (destHeight < 1) destHeight = object->GetDCMRows();
  // Values below 1 fall back to the file's own size and window, so a zero or negative centre
  // cannot be requested.
  if (width < 1) width = object->GetDCMWidth();
  if (centre < 1) centre = object->GetDCMCenter();
  // Rounds up to a multiple of four, e.g. 510 becomes 512, and the frame is then resampled to that
  // width.
  destWidth = (destWidth + 3) / 4 * 4;
  std::vector<unsigned char> buffer;
  try {
    buffer.resize(object->BitmapDataSize(destWidth, destHeight));
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  // Zero x1 and y1 select the whole image, and flags 0 requests no flip.
  result = object->CreateBitmapData(buffer.data(), frame, 0, reserved, centre, width, destWidth, destHeight, 0, 0, 0,
                                    0);
  if (result != 0) {
    note("DCM2BMP: Creating bitmap error %d", result);
    return result;
  }
  std::FILE* file = std::fopen(bmpFile, "wb");
  if (file == nullptr) {
    note("DCM2BMP: Error creating file %s", bmpFile);
    OUTPUTSYSTEMDEBUGSTRING("[DCM2BMP] Error creating file <%s>", bmpFile);
    return kFileCreate;
  }
  bool written = std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size();
  // fclose's result is checked too, since buffered data may fail to reach the file only when it is
  // flushed.
  written = std::fclose(file) == 0 && written;
  if (!written) {
    note("DCM2BMP: Error writing to file %s", bmpFile);
    OUTPUTSYSTEMDEBUGSTRING("[DCM2BMP] Error writing to file <%s>", bmpFile);
    return kFileWrite;
  }
  return 0;
}

}  // namespace orvane
