// Runs outside bytes through the image object's parser and everything that
// reads the element table afterwards.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DCMclass.h"

// dcm is static, so state left by one input meets the next. Each input is parsed twice with the
// two flags opposite, then every reader runs; results are ignored, only crashes and sanitizer
// reports count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static viewer::DCMclass dcm;
  for (bool loadPixels : {true, false}) {
    dcm.AnalyzeDICOMBuffer(data, size, !loadPixels, loadPixels);
    std::vector<std::string> lines;
    dcm.GetTagsInfo(lines);
    dcm.GetPatName();
    dcm.GetPatID();
    dcm.GetPixelSizeX();
    dcm.GetPixelSizeY();
    dcm.GetCenterA();
    dcm.GetWidthA();
    dcm.GetOffset();
    dcm.GetFramesNo();
    dcm.GetmAs();
    dcm.GetmA();
    dcm.GetBedPosition();
    dcm.GetRows();
    dcm.IsJPEGcompression();
    dcm.isRLE();
    std::vector<uint8_t> bytes;
    // Pixel data read as raw bytes.
    dcm.GetTagValueB(0x7FE0, 0x0010, bytes, true);
    dcm.GetTagValue1(0x0008, 0x1155, "single", false, 2);
  }
  return 0;
}
