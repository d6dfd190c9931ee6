// Writes the seed inputs of DcmRenderFuzzer: one small file of each kind of
// picture the renderer draws, so the fuzzer starts from every road.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>

using testing_fixtures::ImageSpec;
using testing_fixtures::Text;
using testing_fixtures::Words;

namespace {

// Every seed has 6 rows and 9 columns. Allocating 16 bits stores 12, and any other allocation
// stores 8, so Small(16, ...) stores 12 of its 16 bits.
ImageSpec Small(uint16_t bits, const std::string& photometric, uint16_t samples = 1) {
  ImageSpec s;
  s.rows = 6;
  s.columns = 9;
  s.bitsAllocated = bits;
  s.bitsStored = bits == 16 ? 12 : 8;
  s.photometric = photometric;
  s.samplesPerPixel = samples;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the output folder, is required; any other count exits with 2 before
  // anything is written.
  if (argc != 2) return 2;
  const std::filesystem::path folder(argv[1]);
  std::filesystem::create_directories(folder);
  std::vector<std::pair<std::string, ImageSpec>> seeds;
  ImageSpec grey = Small(16, "MONOCHROME2");
  grey.attributes = {Text({0x0028, 0x1050}, "40"), Text({0x0028, 0x1051}, "400"),
                     Text({0x0028, 0x1052}, "-1024"), Text({0x0028, 0x0030}, "0.5\\0.5")};
  seeds.emplace_back("grey16.dcm", grey);
  ImageSpec frames = Small(8, "MONOCHROME1");
  frames.frames = 3;
  seeds.emplace_back("frames8.dcm", frames);
  seeds.emplace_back("rgb.dcm", Small(8, "RGB", 3));
  ImageSpec rgb16 = Small(16, "RGB", 3);
  rgb16.frames = 2;
  seeds.emplace_back("rgb16.dcm", rgb16);
  ImageSpec ybr = Small(8, "YBR_FULL", 3);
  ybr.planarConfiguration = 1;
  seeds.emplace_back("ybrfull.dcm", ybr);
  ImageSpec ybr422 = Small(8, "YBR_FULL_422", 3);
  // The pixel bytes are given directly: 6 × 10 × 2 = 120 bytes, each 0x81.
  ybr422.rawPixelData.assign(6 * 10 * 2, 0x81);
  seeds.emplace_back("ybr422.dcm", ybr422);
  ImageSpec palette = Small(8, "PALETTE COLOR");
  // For each d the descriptor goes to d and its four 16-bit entries go to d + 0x100, so 0x1101
  // pairs with 0x1201, and so on up to 0x1103 with 0x1203.
  for (uint16_t d : {uint16_t{0x1101}, uint16_t{0x1102}, uint16_t{0x1103}}) {
    palette.attributes.push_back(Words({0x0028, d}, {4, 0, 16}));
    palette.attributes.push_back(Words({0x0028, static_cast<uint16_t>(d + 0x100)}, {0, 0x4000, 0x8000, 0xFFFF}, "OW"));
  }
  seeds.emplace_back("palette.dcm", palette);
  ImageSpec lut = Small(16, "MONOCHROME2");
  lut.attributes = {Words({0x0028, 0x3002}, {4, 0, 16}), Words({0x0028, 0x3006}, {0, 100, 200, 4095}, "OW")};
  seeds.emplace_back("lut.dcm", lut);
  ImageSpec overlay = Small(16, "MONOCHROME2");
  // The 6 and 9 mirror the image's rows and columns. Six 16-bit words hold 96 bits, enough for 6 ×
  // 9 = 54 one-bit pixels.
  overlay.attributes = {Words({0x6000, 0x0010}, {6}), Words({0x6000, 0x0011}, {9}), Words({0x6000, 0x0100}, {1}),
                        Words({0x6000, 0x3000}, {0x0F0F, 0xF0F0, 0x00FF, 0xFF00, 0x0001, 0x8000}, "OW")};
  seeds.emplace_back("overlay.dcm", overlay);
  ImageSpec packed = Small(16, "MONOCHROME2");
  // 0028,0100 is given as 12 while the spec says 16. The 81 raw bytes hold exactly 6 × 9 = 54
  // pixels at 12 bits each, which is 648 bits.
  packed.attributes = {Words({0x0028, 0x0100}, {12})};
  packed.rawPixelData.assign(81, 0x5A);
  seeds.emplace_back("packed12.dcm", packed);
  // Each spec is encoded in memory and written under its name, overwriting any file already there.
  for (auto& [name, spec] : seeds) {
    std::vector<uint8_t> bytes = testing_fixtures::EncodeImage(spec);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
