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
#include "SampleCt.h"
#include "clsDICOMPatients.h"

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
    const auto ct = viewer::testing::SampleCt::Read(list);
    if (ct.status != 0) return;
    const std::string program = (Scratch() / "program").string() + "/";
    const std::string temp = (Scratch() / "temp").string() + "/";
    fs::create_directories(program);
    fs::create_directories(temp);
    viewer::Config::SetTempDir(temp);
    assembly = std::make_unique<viewer::ImageWindowAssembly>(viewer::ImageWindowSettings("KavrinLite", program, temp));
    auto& window = assembly->Window();
    ct.Open(*assembly, list);
    window.Move(0, 0, 1280 * 15, 1024 * 15);
    window.Command8_Click(viewer::DisplayFormats::PanesToFormat(kPanes));
    Settle();
    ready = window.State().GetPanesCount() == kPanes && window.scrImages.Max() == ct.images;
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
