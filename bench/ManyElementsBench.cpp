// Loading a file of many elements: a small CT followed by 2.5 MB of zero
// bytes, which read as some 300 000 empty elements. The viewer's image
// object loads it and renders it to 8 bits in memory (dLoadPicture1 without
// a bitmap file); DCMTK's DicomImage loads it and renders it at the same
// window. Heap state left by one benchmark changes the next one's figure,
// so each timing runs in a process of its own, ours and DCMTK's taking turns,
// and the medians are compared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmimgle/dcmimage.h>
#include <bench/RatioReporter.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

#include "DCMclass.h"
#include "clsWin.h"

namespace {

namespace fs = std::filesystem;

// The 64 x 64 CT is followed by 2 500 000 zero bytes (2500 x 1000), and the same count is printed
// with the ratio line.
constexpr size_t kTrailingZeros = 2500 * 1000;
// Each pair runs 7 rounds for each side, so 14 child processes per pair, and the median of 7
// sorted times is the fourth.
constexpr int kRounds = 7;

// The parent sets the path after writing the fixture, and a child sets it from --file=. The
// benchmarks read it only when they run, so either route has filled it by then.
std::string& FilePath() {
  static std::string path;
  return path;
}

// The trailing zeros are added by growing the encoded byte vector with value 0. The file is
// written in binary mode, and the temporary stream closes at the end of the statement.
void WriteFixture(const std::string& file) {
  testing_fixtures::ImageSpec spec;
  spec.modality = "CT";
  spec.rows = 64;
  spec.columns = 64;
  std::vector<uint8_t> bytes = testing_fixtures::EncodeImage(spec);
  bytes.resize(bytes.size() + kTrailingZeros, 0);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// One image object serves every iteration, while the window record and the call's arguments are
// made afresh inside the loop, so each call starts from the same values. The "pane" output path
// sits beside the fixture file.
void BM_LoadManyElements_Ours(benchmark::State& state) {
  viewer::DCMclass object;
  const std::string pathout = (fs::path(FilePath()).parent_path() / "pane").string();
  for (auto _ : state) {
    viewer::clsWin win;
    win.Center = 40;
    win.Width = 400;
    bool lut = false;
    bool pixels = true;
    int32_t picSize = 64;
    int32_t w = 0;
    int32_t h = 0;
    int16_t rc = object.dLoadPicture1(FilePath(), pathout, win, true, false, 1, true, lut, true, picSize, w, h, false,
                                      1, pixels);
    if (rc != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(object.LoadBitmap().data());
  }
}
BENCHMARK(BM_LoadManyElements_Ours)->Unit(benchmark::kMillisecond);

// A new DicomImage is made each iteration, so its load is timed together with the render. Window
// 40/400 matches the centre and width given to ours.
void BM_LoadManyElements_Dcmtk(benchmark::State& state) {
  for (auto _ : state) {
    DicomImage image(FilePath().c_str());
    if (image.getStatus() != EIS_Normal) state.SkipWithError("DCMTK cannot read the file");
    image.setWindow(40, 400);
    benchmark::DoNotOptimize(image.getOutputData(8));
  }
}
BENCHMARK(BM_LoadManyElements_Dcmtk)->Unit(benchmark::kMillisecond);

// Parse only: a new object per iteration, so each read starts from an empty object.
void BM_ReadManyElements_Ours(benchmark::State& state) {
  for (auto _ : state) {
    viewer::DCMclass object;
    if (object.AnalyzeDICOM(FilePath(), false, true) != 0) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(object.GetTagCount());
  }
}
BENCHMARK(BM_ReadManyElements_Ours)->Unit(benchmark::kMillisecond);

void BM_ReadManyElements_Dcmtk(benchmark::State& state) {
  for (auto _ : state) {
    DcmFileFormat file;
    if (file.loadFile(FilePath().c_str()).bad()) state.SkipWithError("DCMTK cannot read the file");
    benchmark::DoNotOptimize(file.getDataset()->card());
  }
}
BENCHMARK(BM_ReadManyElements_Dcmtk)->Unit(benchmark::kMillisecond);

// One benchmark in this process: its time in milliseconds on the last line.
int RunOne(int argc, char** argv, const std::string& name) {
  // argv is copied into strings so that an anchored filter can be appended. With ^name$ only that
  // exact benchmark runs, not others whose names share a prefix. The pointers stay valid because
  // args is not changed after they are taken.
  std::vector<std::string> args(argv, argv + argc);
  args.push_back("--benchmark_filter=^" + name + "$");
  std::vector<char*> pointers;
  for (auto& a : args) pointers.push_back(a.data());
  int count = static_cast<int>(pointers.size());
  return bench::RunBenchmarks(count, pointers.data(), [&name](const bench::RatioReporter& reporter) {
    std::printf("time %.6f\n", reporter.Time(name));
  });
}

// Runs this same executable in --one mode with the fixture path. A failure or a missing "time "
// line gives 0 for that round.
double TimeInChild(const std::string& self, const std::string& name) {
  const auto run = testing_fixtures::RunTool({self, "--one=" + name, "--file=" + FilePath()}, std::chrono::minutes(5));
  // rfind takes the last "time " so that earlier output containing those letters is skipped; the
  // +5 below steps over them.
  const size_t at = run.out.rfind("time ");
  if (run.exitCode != 0 || at == std::string::npos) {
    std::fprintf(stderr, "%s failed: %s\n", name.c_str(), run.err.c_str());
    return 0;
  }
  return std::strtod(run.out.c_str() + at + 5, nullptr);
}

// Takes v by value, so sorting leaves the caller's vector alone. Failed rounds count as 0 and sort
// to the front, so with 7 rounds the median is 0 only when 4 or more of them failed.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string one;
  std::vector<char*> rest;
  // The scan starts at 0, so argv[0] stays in rest, and --one= and --file= are kept out of what
  // the benchmark flag parser sees.
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--one=", 0) == 0) {
      one = a.substr(6);
    } else if (a.rfind("--file=", 0) == 0) {
      FilePath() = a.substr(7);
    } else {
      rest.push_back(argv[i]);
    }
  }
  // Child mode: one benchmark is run and its time printed for the parent to parse.
  if (!one.empty()) {
    testing_fixtures::ScratchDir user("many-elements-user");
    // The user's settings (the resampling filter) stay out of the real home.
    setenv("XDG_CONFIG_HOME", user.Path().c_str(), 1);
    return RunOne(static_cast<int>(rest.size()), rest.data(), one);
  }

  testing_fixtures::ScratchDir dir("many-elements-bench");
  FilePath() = (dir / "many.dcm").string();
  WriteFixture(FilePath());
  // The path of this executable, read from /proc, so the children run the same build.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  struct Pair {
    const char* what;
    const char* ours;
    const char* dcmtk;
  };
  const Pair pairs[] = {
      {"read", "BM_ReadManyElements_Ours", "BM_ReadManyElements_Dcmtk"},
      {"load and render to 8 bits in memory", "BM_LoadManyElements_Ours", "BM_LoadManyElements_Dcmtk"},
  };
  for (const Pair& pair : pairs) {
    std::vector<double> ours;
    std::vector<double> dcmtk;
    // Ours and DCMTK take turns within each round, so a drift in machine state falls on both
    // sides.
    for (int round = 0; round < kRounds; ++round) {
      ours.push_back(TimeInChild(self, pair.ours));
      dcmtk.push_back(TimeInChild(self, pair.dcmtk));
      std::printf("%s, round %d: ours %.1f ms, dcmtk %.1f ms\n", pair.what, round + 1, ours.back(), dcmtk.back());
    }
    const double a = Median(ours);
    const double b = Median(dcmtk);
    // No ratio is printed when either median is 0.
    if (a > 0 && b > 0) {
      std::printf("%s file of %zu trailing zero bytes (many elements): ours/dcmtk = %.2f (goal <= 1.5)\n", pair.what,
                  kTrailingZeros, a / b);
    }
  }
  return 0;
}
