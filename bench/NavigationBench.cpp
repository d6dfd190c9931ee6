// One mouse-wheel step in the 12-pane format on the sample CT, against DCMTK
// in one run. Ours: the image window as the program assembles it, offscreen,
// moved one image on; the step ends when the twelve panes hold their new
// pictures and the window's pending events have run. DCMTK: DicomImage
// loading the same twelve files and rendering each with the CT's window into
// 8-bit output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmimgle/dcmimage.h>
#include <platform/Application.h>
#include <testing/ScratchDir.h>

#include "Config.h"
#include "DisplayFormats.h"
#include "ImageWindowAssembly.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "modDICOMDIR_READ.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPanes = 12;

testing_fixtures::ScratchDir& Scratch() {
  static testing_fixtures::ScratchDir dir("navigation-bench");
  return dir;
}

std::vector<std::string> CtFiles() {
  std::vector<std::string> files;
  for (int i = 1; i <= 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "IM%04d", i);
    files.push_back((fs::path(KAVRIN_SAMPLE_DISC) / "DICOM/PAT1/STUDY1/CTAX" / name).string());
  }
  return files;
}

// The window in the 12-pane format on the axial CT of the sample disc.
struct OpenWindow {
  viewer::clsDICOMPatients list;
  std::unique_ptr<viewer::ImageWindowAssembly> assembly;
  bool ready = false;

  OpenWindow() {
    const std::string disc = std::string(KAVRIN_SAMPLE_DISC) + "/";
    viewer::modDICOMDIR_READ reader;
    if (reader.ReadDICOMDIR(disc + "DICOMDIR", "DICOMDIR", list) != 0) return;
    int entry = 1, most = 0;
    std::string ct;
    for (int e = 1; e <= list.count(); ++e) {
      auto study = list.PatientData(static_cast<int16_t>(e));
      for (int s = 1; s <= study->SeriesCount(); ++s) {
        auto series = study->SeriesRecord(s);
        if (series->ImagesCount() > most) entry = e, most = series->ImagesCount(), ct = series->SeriesRec()->SeriesInst;
      }
    }
    const std::string program = (Scratch() / "program").string() + "/";
    const std::string temp = (Scratch() / "temp").string() + "/";
    fs::create_directories(program);
    fs::create_directories(temp);
    viewer::Config::SetTempDir(temp);
    assembly = std::make_unique<viewer::ImageWindowAssembly>(viewer::ImageWindowSettings("KavrinLite", program, temp));
    auto& window = assembly->Window();
    window.CWindowing().Create(list);
    window.Load();
    window.Load1(1);
    window.SetUp();
    assembly->RefreshID(list, disc, ct, 0, entry);
    window.Show();
    window.Move(0, 0, 1280 * 15, 1024 * 15);
    window.Command8_Click(viewer::DisplayFormats::PanesToFormat(kPanes));
    Settle();
    ready = window.State().GetPanesCount() == kPanes && window.scrImages.Max() == most;
  }
  void Settle() {
    for (int i = 0; i < 20; ++i) platform::Application::DoEvents();
  }
};

void BM_WheelStep12_Ours(benchmark::State& st) {
  OpenWindow open;
  if (!open.ready) {
    st.SkipWithError("the sample CT was not shown in 12 panes");
    return;
  }
  auto& navigation = open.assembly->Navigation();
  // Down and back up within the 8 positions that keep all twelve panes filled.
  int step = 0;
  for (auto _ : st) {
    if (step++ % 16 < 8)
      navigation.ScrollDown(1);
    else
      navigation.ScrollUp(1);
    platform::Application::DoEvents();
  }
}
BENCHMARK(BM_WheelStep12_Ours)->Unit(benchmark::kMillisecond);

void BM_WheelStep12_Dcmtk(benchmark::State& st) {
  const auto files = CtFiles();
  int first = 0;
  for (auto _ : st) {
    first = (first + 1) % 8;
    for (int p = 0; p < kPanes; ++p) {
      DicomImage image(files[static_cast<size_t>(first + p)].c_str());
      image.setWindow(40, 400);
      benchmark::DoNotOptimize(image.getOutputData(8));
    }
  }
}
BENCHMARK(BM_WheelStep12_Dcmtk)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    const auto found = times_.find(name);
    return found == times_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("XDG_CONFIG_HOME", (Scratch() / "user").c_str(), 1);
  setenv("KAVRIN_MACHINE_REGISTRY", (Scratch() / "machine").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Time("BM_WheelStep12_Ours");
  const double dcmtk = reporter.Time("BM_WheelStep12_Dcmtk");
  if (ours > 0 && dcmtk > 0)
    std::printf("wheel step, 12 panes of the sample CT: ours/dcmtk = %.2f (goal <= 1.0)\n", ours / dcmtk);
  if (ours > 0) std::printf("wheel step, 12 panes of the sample CT: %.1f ms (goal <= 150)\n", ours);
  benchmark::Shutdown();
  return 0;
}
