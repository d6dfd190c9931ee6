// Feeds arbitrary bytes to the DICOM class as a file's content, then reads
// values, measures groups for saving and renders the first frame.
#include <orvane/DICOM.h>
#include <orvane/DebugOutput.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvane::SwitchDebugString(false);
  // Static, so the small tag dictionary is built once and outlives every object that points at it.
  static const orvane::DICOMTAGS dictionary(
      "0008 0060 CS Modality\n0028 0010 US Rows\n0028 0006 US Planar Configuration\n0008 1140 SQ Referenced\n"
      "0008 0000 UL Group Length\n7FE0 0010 OW Pixel Data\n");
  orvane::DICOM object;
  object.SetDictionary(&dictionary);
  // A return of 6 from loading ends the run. Any other result still goes on to the queries.
  if (object.DCMLoadData(data, size) == 6) return 0;
  object.GetTagValueText(0x0008, 0x0060, 0xFFFFFFFF);
  object.GetTagValueText(0x0028, 0x0010, 0);
  object.GetTagValueInt(0x0028, 0x0006, 0xFFFFFFFF);
  object.FindGroupSize(0x0008);
  object.FindGroupSize(0x0028);
  // Renders only a non-empty frame of under 1 << 22 pixels.
  if (object.GetDCMFrames() > 0 && object.GetRows() > 0 && object.GetColumns() > 0 &&
      std::size_t(object.GetRows()) * object.GetColumns() < (1u << 22)) {
    // Renders at about half size: 101 columns by 51 rows give a 51 by 26 image at 3 bytes each,
    // 3,978 bytes.
    int width = object.GetColumns() / 2 + 1, height = object.GetRows() / 2 + 1;
    std::vector<char> out(std::size_t(width) * height * 3);
    object.CreateDCMBitmap(out.data(), 0, 3, object.GetDCMCenter(), object.GetDCMWidth(), width, height, 0, 0,
                           object.GetDCMColumns(), object.GetDCMRows());
  }
  return 0;
}
