// C-STORE throughput: 100 CT images of 512 x 512 sent by dicomcore and by
// DCMTK's storescu to the same storescp, which runs for the whole benchmark.
#include <dicomcore/NetworkExports.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <bench/RatioReporter.h>
#include <testing/FixtureUids.h>
#include <testing/ImageWriter.h>
#include <testing/Peers.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

namespace {

namespace fs = std::filesystem;
using namespace testing_fixtures;

constexpr int kImages = 100;

struct Setup {
  ScratchDir scratch{"storebench"};
  std::vector<fs::path> files;
  std::vector<char> paths;
  std::unique_ptr<StoreScpPeer> peer;
  double megabytes = 0;

  Setup() {
    for (int i = 1; i <= kImages; ++i) {
      ImageSpec spec;
      spec.modality = "CT";
      spec.rows = 512;
      spec.columns = 512;
      spec.instanceNumber = i;
      spec.seriesInstanceUid = MakeUid("storebench-series");
      fs::path file = scratch / "images" / ("CT" + std::to_string(i));
      WriteImage(spec, file);
      files.push_back(file);
      megabytes += static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
      std::string text = file.string();
      paths.insert(paths.end(), text.begin(), text.end());
      paths.push_back('\0');
    }
    peer = std::make_unique<StoreScpPeer>(scratch / "peer");
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void BM_Store_Ours(benchmark::State& state) {
  Setup& setup = Shared();
  for (auto _ : state) {
    std::int32_t result = SendSeries("127.0.0.1", setup.peer->PortText().c_str(), "KAVRIN", "STORESCP", kImages,
                                     setup.paths.data(), nullptr);
    if (result != 0) state.SkipWithError("SendSeries failed");
  }
}

void BM_Store_Dcmtk(benchmark::State& state) {
  Setup& setup = Shared();
  std::vector<std::string> arguments{"storescu", "-aet", "KAVRIN", "-aec", "STORESCP", "127.0.0.1",
                                     setup.peer->PortText()};
  for (const auto& file : setup.files) arguments.push_back(file.string());
  for (auto _ : state) {
    if (RunTool(arguments).exitCode != 0) state.SkipWithError("storescu failed");
  }
}

BENCHMARK(BM_Store_Ours)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Store_Dcmtk)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(
      argc, argv,
      [](const bench::RatioReporter& reporter) {
        const double ours = reporter.Time("BM_Store_Ours");
        const double dcmtk = reporter.Time("BM_Store_Dcmtk");
        if (ours > 0 && dcmtk > 0) {
          const double megabytes = Shared().megabytes;
          std::printf("C-STORE %d CT 512x512: ours %.1f MB/s, dcmtk %.1f MB/s\n", kImages,
                      megabytes / (ours / 1000.0), megabytes / (dcmtk / 1000.0));
        }
        // Times, so that below 1.0 means ours is faster (a throughput ratio of its inverse).
        reporter.PrintRatio("send 100 CT 512x512", "BM_Store_Ours", "BM_Store_Dcmtk");
      },
      [] { Shared(); });  // images and peer made before any timing
}
