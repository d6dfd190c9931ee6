// The picture road of one pane, side by side with DCMTK in one run:
// - load a 512 x 512 CT and render it to an 8-bit picture in memory
//   (dLoadPicture1 without a bitmap file, against DicomImage + setWindow +
//   getOutputData);
// - re-window the held picture, as a mouse drag does (DCM_Cwindow through
//   memory, against setWindow + getOutputData), on that CT and on a
//   2500 x 3000 CR.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmimgle/dcmimage.h>
#include <bench/ChestCr.h>
#include <bench/RatioReporter.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "DCMclass.h"
#include "clsWin.h"

namespace {

namespace fs = std::filesystem;

testing_fixtures::ScratchDir& Scratch() {
  static testing_fixtures::ScratchDir dir("render-bench");
  return dir;
}

const std::string& CtFile() {
  static const std::string path = (fs::path(KAVRIN_SAMPLE_DISC) / "DICOM/PAT1/STUDY1/CTAX/IM0010").string();
  return path;
}

// A chest CR of 2500 x 3000, 12 bits stored, written once per run.
const std::string& CrFile() {
  static const std::string path = [] {
    const std::string file = (Scratch() / "cr.dcm").string();
    testing_fixtures::WriteImage(bench::ChestCrSpec(), file);
    return file;
  }();
  return path;
}

struct Case {
  const std::string& (*file)();
  int32_t centre;
  int32_t width;
};
const Case kCases[] = {{CtFile, 40, 400}, {CrFile, 2000, 3000}};

int16_t LoadOurs(viewer::DCMclass& object, const std::string& file, int32_t centre, int32_t width) {
  viewer::clsWin win;
  win.Center = centre;
  win.Width = width;
  bool lut = false;
  bool pixels = true;
  int32_t picSize = 0;
  int32_t w = 0;
  int32_t h = 0;
  // The picture keeps its own size: the pane width is the image width.
  viewer::DCMclass probe;
  probe.AnalyzeDICOM(file, false, false);
  picSize = probe.GetCols();
  return object.dLoadPicture1(file, (Scratch() / "pane").string(), win, true, false, 1, true, lut, true, picSize, w,
                              h, false, 1, pixels);
}

void BM_LoadRender_Ours(benchmark::State& state) {
  viewer::DCMclass object;
  const std::string file = CtFile();
  for (auto _ : state) {
    viewer::clsWin win;
    win.Center = 40;
    win.Width = 400;
    bool lut = false;
    bool pixels = true;
    int32_t picSize = 512;
    int32_t w = 0;
    int32_t h = 0;
    int16_t rc = object.dLoadPicture1(file, (Scratch() / "pane").string(), win, true, false, 1, true, lut, true,
                                      picSize, w, h, false, 1, pixels);
    if (rc != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(object.LoadBitmap().data());
  }
}
BENCHMARK(BM_LoadRender_Ours)->Unit(benchmark::kMillisecond);

void BM_LoadRender_Dcmtk(benchmark::State& state) {
  const std::string file = CtFile();
  for (auto _ : state) {
    DicomImage image(file.c_str());
    image.setWindow(40, 400);
    benchmark::DoNotOptimize(image.getOutputData(8));
  }
}
BENCHMARK(BM_LoadRender_Dcmtk)->Unit(benchmark::kMillisecond);

void BM_Rewindow_Ours(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  viewer::DCMclass object;
  if (LoadOurs(object, c.file(), c.centre, c.width) != 0) {
    state.SkipWithError("load failed");
    return;
  }
  object.isThruMemory(true);
  int32_t step = 0;
  for (auto _ : state) {
    const int32_t centre = c.centre + (step++ % 16) * 5;
    object.DCM_Cwindow("", centre, c.width, -1, 0, false, true, 1, false, 1.0, 0, 0, 1.0f, false, false, false);
    benchmark::DoNotOptimize(object.WindowBitmap().data());
  }
}
BENCHMARK(BM_Rewindow_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Rewindow_Dcmtk(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  DicomImage image(c.file().c_str());
  if (image.getStatus() != EIS_Normal) {
    state.SkipWithError("DCMTK cannot read the file");
    return;
  }
  int32_t step = 0;
  for (auto _ : state) {
    const int32_t centre = c.centre + (step++ % 16) * 5;
    image.setWindow(centre, c.width);
    benchmark::DoNotOptimize(image.getOutputData(8));
  }
}
BENCHMARK(BM_Rewindow_Dcmtk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The user's settings (the resampling filter) stay out of the real home.
  setenv("XDG_CONFIG_HOME", (Scratch() / "user").c_str(), 1);
  return bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    reporter.PrintRatio("load and render CT 512x512 to 8 bits in memory", "BM_LoadRender_Ours",
                        "BM_LoadRender_Dcmtk");
    reporter.PrintRatio("rewindow CT 512x512", "BM_Rewindow_Ours/0", "BM_Rewindow_Dcmtk/0");
    reporter.PrintRatio("rewindow CR 2500x3000", "BM_Rewindow_Ours/1", "BM_Rewindow_Dcmtk/1");
    const double cr = reporter.Time("BM_Rewindow_Ours/1");  // milliseconds
    if (cr > 0) std::printf("rewindow CR 2500x3000: %.0f per second (goal >= 30)\n", 1000.0 / cr);
  });
}
