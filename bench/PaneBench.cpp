// The pane renderer against DCMTK in one run:
// - one windowing drag step on a 2500 x 3000 CR already shown in a pane
//   (new window rendered in memory into the pane's 8-bit bitmap), against
//   DicomImage::setWindow + getOutputData on the same image held in memory;
// - the first image of the sample CT in a pane (read, render, bitmap file,
//   picture), against DicomImage loading and rendering it.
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
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "PaneRenderer.h"
#include "ViewerState.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsWin.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace {

namespace fs = std::filesystem;
using viewer::MousePoint;
using viewer::PaneRenderer;
using viewer::ViewerState;

testing_fixtures::ScratchDir& Scratch() {
  static testing_fixtures::ScratchDir dir("pane-bench");
  return dir;
}

const std::string& CtFile() {
  static const std::string path = (fs::path(KAVRIN_SAMPLE_DISC) / "DICOM/PAT1/STUDY1/CTAX/IM0001").string();
  return path;
}

const std::string& CrFile() {
  static const std::string path = [] {
    testing_fixtures::ImageSpec s = bench::ChestCrSpec();
    s.attributes.push_back(testing_fixtures::Text({0x0028, 0x1050}, "DS", "2000"));
    s.attributes.push_back(testing_fixtures::Text({0x0028, 0x1051}, "DS", "3000"));
    const std::string file = (Scratch() / "cr.dcm").string();
    testing_fixtures::WriteImage(s, file);
    return file;
  }();
  return path;
}

// A pane of an image window at 1280 x 1024 pixels.
class BenchView : public viewer::IPaneRenderView {
 public:
  platform::Picture picture;
  platform::Picture ShownPicture(int) const override { return picture; }
  void ShowPicture(int, const platform::Picture& p) override { picture = p; }
  void SetWindowLabel(int, const std::string&) override {}
  int ImageAreaWidth() const override { return 1280 * 15; }
  int ImageAreaHeight() const override { return 1024 * 15; }
};

struct Window {
  ViewerState state;
  BenchView view;
  PaneRenderer renderer{state, view};

  explicit Window(const std::string& file) {
    state.sTempPrefix = (Scratch() / "frmImageNew").string();
    auto study = std::make_shared<viewer::clstDICOMStudy>();
    study->AddSeriesRecord();
    viewer::clsImageRecord record;
    record.ObjectFile = file;
    record.NumberOfFr = "1";
    study->SeriesRecord(1)->InsertImageRecord(&record);
    viewer::clsDICOMPatients list;
    list.InsertPATDAT(study);
    state.Studies = {study};
    state.CWindowing().Create(list);
    state.CWindowing().CurrentStudy(1);
    state.CWindowing().CurrentSeries(1);
  }
  platform::Picture Show(const std::string& file) {
    view.picture = renderer.DispImage(0, file, *state.CWindowing().CurrentWin(1, 1), -1, -1);
    return view.picture;
  }
};

void BM_DragStep_Ours(benchmark::State& st) {
  Window window(CrFile());
  if (window.Show(CrFile()).IsEmpty()) {
    st.SkipWithError("CR not shown");
    return;
  }
  MousePoint start{0, 0};
  float x = 0;
  int step = 0;
  for (auto _ : st) {
    x += (step++ % 16 < 8) ? 5.0f : -5.0f;
    window.renderer.DragWindowing(0, MousePoint{x, 0}, start, 1.0f, true);
  }
  if (window.renderer.BitmapFilesWritten() != 1) st.SkipWithError("a drag step wrote a file");
}
BENCHMARK(BM_DragStep_Ours)->Unit(benchmark::kMillisecond);

void BM_DragStep_Dcmtk(benchmark::State& st) {
  DicomImage image(CrFile().c_str());
  int step = 0;
  for (auto _ : st) {
    image.setWindow(2000, 3000 + (step++ % 16) * 5);
    benchmark::DoNotOptimize(image.getOutputData(8));
  }
}
BENCHMARK(BM_DragStep_Dcmtk)->Unit(benchmark::kMillisecond);

void BM_FirstImage_Ours(benchmark::State& st) {
  for (auto _ : st) {
    Window window(CtFile());
    benchmark::DoNotOptimize(window.Show(CtFile()));
  }
}
BENCHMARK(BM_FirstImage_Ours)->Unit(benchmark::kMillisecond);

void BM_FirstImage_Dcmtk(benchmark::State& st) {
  for (auto _ : st) {
    DicomImage image(CtFile().c_str());
    image.setMinMaxWindow();
    benchmark::DoNotOptimize(image.getOutputData(8));
  }
}
BENCHMARK(BM_FirstImage_Dcmtk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("XDG_CONFIG_HOME", (Scratch() / "user").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    const double drag = reporter.Time("BM_DragStep_Ours");
  const double dragDcmtk = reporter.Time("BM_DragStep_Dcmtk");
  const double first = reporter.Time("BM_FirstImage_Ours");
  const double firstDcmtk = reporter.Time("BM_FirstImage_Dcmtk");
  if (drag > 0 && dragDcmtk > 0)
    std::printf("drag step CR 2500x3000: ours/dcmtk = %.2f (goal <= 1.0)\n", drag / dragDcmtk);
  if (drag > 0) std::printf("drag step CR 2500x3000: %.0f per second (goal >= 30)\n", 1000.0 / drag);
  if (first > 0 && firstDcmtk > 0)
    std::printf("first image of the sample CT in a pane: ours/dcmtk = %.2f (goal <= 1.0)\n", first / firstDcmtk);
    if (first > 0) std::printf("first image of the sample CT in a pane: %.1f ms (goal <= 300)\n", first);
  });
}
