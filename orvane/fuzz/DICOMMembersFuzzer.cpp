// Drives the exported DICOM class through member call sequences a program may
// make: a file's bytes first, then a script of calls (colour mode, bitmaps,
// filters, added and appended elements, re-analysis, unloading, saving) with
// arguments taken from the input. Buffers are sized as each member's header
// comment promises, so anything ASan finds is the class's own fault.
#include <orvane/DICOM.h>
#include <orvane/DebugOutput.h>
#include <testing/FuzzFolder.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads the fuzz input front to back as a stream of call arguments. Past the end, Byte yields 0
// and Take yields nothing, so a script never reads out of bounds. Done tells the loop to stop.
class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Little-endian pair: the bytes 34 12 give 0x1234.
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  std::int16_t Signed() { return static_cast<std::int16_t>(Word()); }
  const std::uint8_t* Take(std::size_t n, std::size_t& got) {
    // Clamps to what is left: asking for 100 bytes with 30 remaining gives got = 30 and moves at_
    // to the end.
    got = std::min(n, size_ - std::min(at_, size_));
    const std::uint8_t* p = data_ + std::min(at_, size_);
    at_ += got;
    return p;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

const std::string& SavePath() {
  // The path is made once per process and reused for every save.
  static const std::string path = [] {
    return (testing_fixtures::FuzzFolder("orvane-members-fuzz") / "saved.dcm").string();
  }();
  return path;
}

// Small images keep each run quick; the region stays inside the image as the
// members require of their callers.
struct Picture {
  int frame, flags, centre, width, destWidth, destHeight, x0, y0, x1, y1;
};

// The region follows the loaded image. With 10 columns, x0 is 0..9 and x1 lies in x0+1..10, so the
// region is never empty and never passes the right edge. When nothing is loaded, one column and
// one row are assumed.
Picture ReadPicture(Script& s, const orvane::DICOM& object) {
  Picture p{};
  p.frame = s.Byte() % 3;
  p.flags = s.Byte() & 3;
  p.centre = s.Signed();
  p.width = s.Signed();
  p.destWidth = s.Byte() % 64 + 1;
  p.destHeight = s.Byte() % 64 + 1;
  int columns = std::max(object.GetDCMColumns(), 1), rows = std::max(object.GetDCMRows(), 1);
  p.x0 = s.Byte() % columns;
  p.y0 = s.Byte() % rows;
  p.x1 = p.x0 + 1 + s.Byte() % (columns - p.x0);
  p.y1 = p.y0 + 1 + s.Byte() % (rows - p.y0);
  return p;
}

void Filter(Script& s, const orvane::DICOM& object, int kind) {
  // Each side is 1..16, so no buffer is ever empty.
  int sw = s.Byte() % 16 + 1, sh = s.Byte() % 16 + 1, dw = s.Byte() % 16 + 1, dh = s.Byte() % 16 + 1;
  // Room for 3-byte pixels always: FilterFast takes them in colour mode.
  std::vector<unsigned char> source(std::size_t(sw) * sh * 3), destination(std::size_t(dw) * dh * 3);
  // Source bytes come from the script and are zeros once it runs out.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = s.Byte();
  switch (kind) {
    case 0: object.FilterFast(source.data(), destination.data(), dw, dh, sw, sh); break;
    case 1: object.FilterBilinear(source.data(), destination.data(), dw, dh, sw, sh); break;
    case 2:
      object.FilterBilinear(reinterpret_cast<const orvane::BMPRGB*>(source.data()),
                            reinterpret_cast<orvane::BMPRGB*>(destination.data()), dw, dh, sw, sh);
      break;
    case 3: object.FilterCubic(source.data(), destination.data(), dw, dh, sw, sh); break;
    default:
      object.FilterCubic(reinterpret_cast<const orvane::BMPRGB*>(source.data()),
                         reinterpret_cast<orvane::BMPRGB*>(destination.data()), dw, dh, sw, sh);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvane::SwitchDebugString(false);
  // Static, so the dictionary outlives every object pointing at it across runs.
  static const orvane::DICOMTAGS dictionary(
      "0008 0060 CS Modality\n0028 0010 US Rows\n0028 0011 US Columns\n0028 0006 US Planar Configuration\n"
      "0008 1140 SQ Referenced\n0008 0000 UL Group Length\n7FE0 0010 OW Pixel Data\n");
  Script script(data, size);
  std::size_t fileSize = 0;
  // The first word is the file length, capped by what the input holds. The remaining bytes drive
  // the calls.
  const std::uint8_t* file = script.Take(script.Word(), fileSize);
  orvane::DICOM object;
  object.SetDictionary(&dictionary);
  // The same bytes are kept so that case 9 can reload them after an unload.
  object.DCMLoadData(file, fileSize);
  // Capped at 64 calls, and ends earlier once the input is used up.
  for (int step = 0; step < 64 && !script.Done(); ++step) {
    try {
      // Values 0..12 have their own cases. 13 falls to the default, which frees the palette that
      // PreparePaletteMono returns.
      switch (script.Byte() % 14) {
        case 0: object.SetColourMode(script.Byte() & 1); break;
        case 1: {
          // Skips images over 1 << 20 pixels before allocating a bitmap.
          if (std::size_t(object.GetRows()) * object.GetColumns() > (1u << 20)) break;
          Picture p = ReadPicture(script, object);
          // The buffer size comes from the class's own BitmapDataSize for the chosen destination.
          std::vector<unsigned char> buffer(object.BitmapDataSize(p.destWidth, p.destHeight));
          object.CreateBitmapData(buffer.data(), p.frame, p.flags, 0, p.centre, p.width, p.destWidth, p.destHeight,
                                  p.x0, p.y0, p.x1, p.y1);
          break;
        }
        case 2: {
          if (std::size_t(object.GetRows()) * object.GetColumns() > (1u << 20)) break;
          Picture p = ReadPicture(script, object);
          // One byte per pixel unless GetDCMPhotoInterp returns 3, then three.
          int bytes = object.GetDCMPhotoInterp() == 3 ? 3 : 1;
          std::vector<char> out(std::size_t(p.destWidth) * p.destHeight * bytes);
          object.CreateDCMBitmap(out.data(), p.frame, p.flags, p.centre, p.width, p.destWidth, p.destHeight, p.x0,
                                 p.y0, p.x1, p.y1);
          break;
        }
        case 3: Filter(script, object, script.Byte() % 5); break;
        case 4:
        case 5: {
          std::uint16_t group = script.Word(), element = script.Word();
          std::size_t got = 0;
          const std::uint8_t* value = script.Take(script.Byte(), got);
          int sequence = script.Byte() % 3;
          std::int16_t vrLength = script.Signed();
          std::uint16_t form = script.Byte() % 4;
          // A zero-length take passes a null pointer, so empty values reach the members as null.
          auto* text = reinterpret_cast<const char*>(got ? value : nullptr);
          if (script.Byte() & 1)
            object.AddNewTag(group, element, int(got), text, false, sequence, vrLength, form);
          else
            object.AppendToTag(group, element, int(got), text, false, sequence, vrLength, form);
          break;
        }
        case 6: object.SetLoaded(script.Byte() & 1); break;
        case 7: object.AnalyzeDCMFile(); break;
        case 8: object.DCMUnloadData(); break;
        case 9: object.DCMLoadData(file, fileSize); break;
        case 10: {
          std::uint16_t group = script.Word(), element = script.Word();
          // A zero first byte picks 0xFFFFFFFF. Otherwise a second byte gives 0..2.
          std::uint32_t sequence = script.Byte() == 0 ? 0xFFFFFFFFu : script.Byte() % 3;
          object.GetTagValueText(group, element, sequence);
          object.GetTagValueInt(group, element, sequence);
          object.FindGroupSize(group);
          break;
        }
        case 11: object.Save(SavePath().c_str()); break;
        case 12: object.Frame(script.Byte() % 3); break;
        default: std::free(orvane::DICOM::PreparePaletteMono(script.Byte())); break;
      }
    } catch (int) {
      // 24: out of memory, the documented throw of the element members.
    } catch (const std::out_of_range&) {
      // Frame(f) of a frame not loaded.
    }
  }
  return 0;
}
