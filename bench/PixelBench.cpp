// Re-windowing a grey frame to 8 bits, as the viewer does on every mouse move
// while the user drags the window: dicomcore's CalcSteps + reConv2BMP against
// DCMTK's DicomImage on the same frame, window and output depth, alternating
// in a process per frame size, medians.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmimgle/dcmimage.h>

#include <bench/Paired.h>
#include <dicomcore/PixelExports.h>

namespace {

struct FrameSize {
  int cols, rows;
};
const FrameSize kSizes[] = {{512, 512}, {2500, 3000}};

constexpr std::int32_t kCentre = 1100;
constexpr std::int32_t kWidth = 1600;

// A 12-bit frame stored in 16 bits: a slow ramp with noise, as a CR.
const std::vector<std::uint16_t>& Pixels(int index) {
  // Frames are cached per size index and never change, so the comparison in a process always uses
  // one frame. References into a std::map stay valid when later sizes are added.
  static std::map<int, std::vector<std::uint16_t>> frames;
  auto& frame = frames[index];
  if (frame.empty()) {
    const FrameSize s = kSizes[index];
    frame.resize(static_cast<std::size_t>(s.cols) * s.rows);
    // A fixed seed gives every process the same noise, so runs compare the same pixels.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> noise(-60, 60);
    for (int r = 0; r < s.rows; ++r)
      for (int c = 0; c < s.cols; ++c)
        frame[static_cast<std::size_t>(r) * s.cols + c] =
            static_cast<std::uint16_t>(std::clamp(300 + (c + r) * 3400 / (s.cols + s.rows) + noise(random), 0, 4095));
  }
  return frame;
}

// Describes the cached frame to DCMTK as a single-sample 16-bit unsigned MONOCHROME2 image built
// from `dataset`.
std::unique_ptr<DicomImage> MakeDcmtkImage(int index, DcmDataset& dataset) {
  const FrameSize s = kSizes[index];
  const auto& pixels = Pixels(index);
  dataset.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  dataset.putAndInsertUint16(DCM_SamplesPerPixel, 1);
  dataset.putAndInsertUint16(DCM_Rows, static_cast<Uint16>(s.rows));
  dataset.putAndInsertUint16(DCM_Columns, static_cast<Uint16>(s.cols));
  dataset.putAndInsertUint16(DCM_BitsAllocated, 16);
  dataset.putAndInsertUint16(DCM_BitsStored, 16);
  dataset.putAndInsertUint16(DCM_HighBit, 15);
  dataset.putAndInsertUint16(DCM_PixelRepresentation, 0);
  dataset.putAndInsertUint16Array(DCM_PixelData, pixels.data(), pixels.size());
  return std::make_unique<DicomImage>(&dataset, EXS_LittleEndianExplicit);
}

bench::Pair Window(int index) {
  // Held is shared by the three lambdas through a shared_ptr captured by copy, so it outlives
  // Window. It owns the dataset next to the image built from its address.
  struct Held {
    std::vector<std::uint8_t> table = std::vector<std::uint8_t>(98304);
    std::vector<std::uint8_t> ours;
    DcmDataset dataset;
    std::unique_ptr<DicomImage> image;
    std::vector<std::uint8_t> theirs;
  };
  auto held = std::make_shared<Held>();
  const FrameSize s = kSizes[index];
  bench::Pair pair;
  pair.what = "rewindow 16-bit " + std::to_string(s.cols) + "x" + std::to_string(s.rows) + " to 8 bits";
  // 31 rounds instead of the default 15, as each round is short.
  pair.iterations = 31;
  pair.prepare = [=] {
    held->ours.resize(Pixels(index).size());
    held->image = MakeDcmtkImage(index, held->dataset);
    if (held->image->getStatus() != EIS_Normal) throw std::runtime_error("DCMTK could not read the frame");
    // Sizing the buffer in prepare keeps the allocation out of DCMTK's timed rounds.
    held->theirs.resize(held->image->getOutputDataSize(8));
  };
  pair.ours = [=] {
    std::uint8_t* zero = held->table.data() + 32767;
    // CalcSteps runs inside every timed round, so rebuilding the table is part of the cost of a
    // re-window. Only the table's storage is reused.
    CalcSteps(kCentre, kWidth, zero, -32767, 65536, 0, 1.0, 0);
    reConv2BMP(Pixels(index).data(), s.cols, s.rows, held->ours.data(), zero, 0, s.cols, 0, 0);
  };
  pair.theirs = [=] {
    held->image->setWindow(kCentre, kWidth);
    held->image->getOutputData(held->theirs.data(), held->theirs.size(), 8);
  };
  return pair;
}

}  // namespace

// Pair 0 is the 512 x 512 frame and pair 1 the 2500 x 3000 one, as "--pair=N" selects them.
int main(int argc, char** argv) { return bench::RunPairs(argc, argv, {Window(0), Window(1)}); }
