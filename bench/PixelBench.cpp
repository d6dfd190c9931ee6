// Re-windowing a grey frame to 8 bits, as the viewer does on every mouse move
// while the user drags the window: dicomcore's CalcSteps + reConv2BMP against
// DCMTK's DicomImage on the same frame, window and output depth.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmimgle/dcmimage.h>

#include <bench/RatioReporter.h>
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
  static std::map<int, std::vector<std::uint16_t>> frames;
  auto& frame = frames[index];
  if (frame.empty()) {
    const FrameSize s = kSizes[index];
    frame.resize(static_cast<std::size_t>(s.cols) * s.rows);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> noise(-60, 60);
    for (int r = 0; r < s.rows; ++r)
      for (int c = 0; c < s.cols; ++c)
        frame[static_cast<std::size_t>(r) * s.cols + c] =
            static_cast<std::uint16_t>(std::clamp(300 + (c + r) * 3400 / (s.cols + s.rows) + noise(random), 0, 4095));
  }
  return frame;
}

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

void BM_Window_Ours(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const FrameSize s = kSizes[index];
  const auto& pixels = Pixels(index);
  std::vector<std::uint8_t> table(98304);
  std::uint8_t* zero = table.data() + 32767;
  std::vector<std::uint8_t> out(pixels.size());
  for (auto _ : state) {
    CalcSteps(kCentre, kWidth, zero, -32767, 65536, 0, 1.0, 0);
    reConv2BMP(pixels.data(), s.cols, s.rows, out.data(), zero, 0, s.cols, 0, 0);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_Window_Dcmtk(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  DcmDataset dataset;
  auto image = MakeDcmtkImage(index, dataset);
  if (image->getStatus() != EIS_Normal) {
    state.SkipWithError("DCMTK could not read the frame");
    return;
  }
  std::vector<std::uint8_t> out(image->getOutputDataSize(8));
  for (auto _ : state) {
    image->setWindow(kCentre, kWidth);
    image->getOutputData(out.data(), out.size(), 8);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Window_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Window_Dcmtk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    for (int index = 0; index < 2; ++index) {
      const std::string arg = "/" + std::to_string(index);
      reporter.PrintRatio("rewindow 16-bit " + std::to_string(kSizes[index].cols) + "x" +
                              std::to_string(kSizes[index].rows) + " to 8 bits",
                          "BM_Window_Ours" + arg, "BM_Window_Dcmtk" + arg);
    }
  });
}
