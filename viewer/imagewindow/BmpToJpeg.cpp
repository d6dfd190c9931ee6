/*
 * Converts a BMP file to a JPEG file in three stages. DecodeBmp checks the headers and unpacks the
 * pixels into top-down RGB, EncodeJpeg compresses that into a memory buffer with libjpeg, and
 * BMPToJPG reads the source, runs both stages and writes the result. Each stage reports failure
 * through its return value and an error text instead of throwing. libjpeg's fatal errors are
 * turned into a longjmp back into EncodeJpeg.
 */
#include "BmpToJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace viewer {

namespace {

// Little-endian reads, the byte order of BMP header fields; p[3] is widened first so that shifting
// it by 24 stays unsigned.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The libjpeg error manager comes first, so the error pointer libjpeg hands back can be cast to
// the whole struct to reach the jump buffer and the message.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's exit on error: it formats the message into the struct, then jumps back to the
// setjmp in EncodeJpeg, which cleans up.
void OnJpegError(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

}  // namespace

bool BmpToJpeg::DecodeBmp(const uint8_t* data, size_t size, Image& image, std::string& error) {
  // 54 bytes is the 14-byte file header plus the smallest info header accepted below, which is 40
  // bytes.
  if (size < 54 || data[0] != 'B' || data[1] != 'M') return error = "not a BMP file", false;
  const uint32_t pixelOffset = U32(data + 10);
  const uint32_t headerSize = U32(data + 14);
  if (headerSize < 40 || 14u + headerSize > size) return error = "unsupported BMP header", false;
  const int32_t width = static_cast<int32_t>(U32(data + 18));
  const int32_t rawHeight = static_cast<int32_t>(U32(data + 22));
  const uint16_t bits = U16(data + 28);
  const uint32_t compression = U32(data + 30);
  uint32_t colours = U32(data + 46);
  // A negative height means the rows are stored top first; INT32_MIN is refused because negating
  // it overflows, and each side is capped at 65535.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || width > 65535 || rawHeight > 65535 ||
      rawHeight < -65535) {
    return error = "bad BMP size", false;
  }
  if (bits != 8 && bits != 24 && bits != 32) return error = "unsupported BMP depth", false;
  // Compression 3 is accepted only at 32 bits; bytes 0 to 2 of each pixel are read as blue, green
  // and red, as in the uncompressed case.
  if (compression != 0 && !(compression == 3 && bits == 32)) return error = "compressed BMP", false;
  const bool bottomUp = rawHeight > 0;
  const int32_t height = bottomUp ? rawHeight : -rawHeight;
  std::vector<uint8_t> palette;
  if (bits == 8) {
    // A colour count of 0 or above 256 means a full 256-entry table. Entries are 4 bytes each
    // (blue, green, red, unused) and follow the info header directly.
    if (colours == 0 || colours > 256) colours = 256;
    const size_t start = 14u + headerSize;
    if (start + colours * 4u > size) return error = "truncated BMP palette", false;
    palette.assign(data + start, data + start + colours * 4u);
  }
  // Rows are padded to a multiple of 4 bytes: a 24-bit width of 3 gives (72+31)/32 = 3 words, or
  // 12 bytes, and an 8-bit width of 5 gives 8 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  // The check compares stride times height with the bytes left after pixelOffset, in 64 bits, so
  // no sum can wrap past size.
  if (pixelOffset > size || stride * static_cast<uint64_t>(height) > size - pixelOffset) {
    return error = "truncated BMP pixels", false;
  }
  image.width = width;
  image.height = height;
  image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  for (int32_t y = 0; y < height; ++y) {
    // In a bottom-up file, output row 0 comes from the last stored row.
    const uint8_t* row = data + pixelOffset + stride * static_cast<uint64_t>(bottomUp ? height - 1 - y : y);
    uint8_t* out = image.rgb.data() + static_cast<size_t>(y) * width * 3;
    for (int32_t x = 0; x < width; ++x, out += 3) {
      if (bits == 8) {
        const size_t index = row[x];
        // An index outside the palette leaves the pixel black, from the zero fill above.
        if (index * 4 + 2 < palette.size()) {
          out[0] = palette[index * 4 + 2];
          out[1] = palette[index * 4 + 1];
          out[2] = palette[index * 4];
        }
      } else {
        const uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
      }
    }
  }
  return true;
}

bool BmpToJpeg::EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out, std::string& error) {
  jpeg_compress_struct cinfo{};
  JpegError jerr{};
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  cinfo.err = jpeg_std_error(&jerr.manager);
  jerr.manager.error_exit = OnJpegError;
  if (setjmp(jerr.jump)) {
    error = jerr.message;
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // libjpeg allocates buffer and sets length as it writes; the block is copied into out and
  // released with free on both the normal and the error exit.
  jpeg_mem_dest(&cinfo, &buffer, &length);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are taken top first from the packed RGB, width times 3 bytes apart.
    JSAMPROW row = const_cast<JSAMPROW>(image.rgb.data() + static_cast<size_t>(cinfo.next_scanline) * image.width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  out.assign(buffer, buffer + length);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return true;
}

int16_t BmpToJpeg::BMPToJPG(const std::string& source, const std::string& target, int32_t quality,
                            std::string* error) {
  std::string why;
  // Sets *error when one is given and returns the code: 1 for an unreadable source, 2 for an
  // unusable BMP, 3 for an encoding failure, 4 for a failed write or rename.
  auto fail = [&](int16_t code, const std::string& text) {
    if (error) *error = text;
    return code;
  };
  // Quality outside 1 to 100, zero included, becomes 75.
  if (quality < 1 || quality > 100) quality = 75;
  std::ifstream in(source, std::ios::binary);
  if (!in) return fail(1, "cannot open " + source);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Image image;
  if (!DecodeBmp(bytes.data(), bytes.size(), image, why)) return fail(2, why + ": " + source);
  std::vector<uint8_t> jpeg;
  if (!EncodeJpeg(image, quality, jpeg, why)) return fail(3, why);
  // Written beside the target and renamed, so a failure never leaves half a file.
  const std::string partial = target + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    if (!out.flush()) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return fail(4, "cannot write " + target);
    }
  }
  std::error_code renamed;
  std::filesystem::rename(partial, target, renamed);
  // On a failed rename the partial file is removed, and the target stays as it was.
  if (renamed) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return fail(4, "cannot write " + target + ": " + renamed.message());
  }
  return 0;
}

}  // namespace viewer
