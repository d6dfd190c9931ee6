// Reading a DICOMDIR of 10 000 image records: the study browser's reader
// (parse, walk, every File ID through the medium path resolver) against
// DCMTK's DcmDicomDir loading the same file and walking its record tree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <dcmtk/dcmdata/dcdicdir.h>
#include <dcmtk/dcmdata/dcdirrec.h>
#include <platform/Paths.h>
#include <testing/DicomdirVariant.h>

#include "clsDICOMPatients.h"
#include "modDICOMDIR_READ.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPatients = 10;
constexpr int kSeries = 10;
constexpr int kImages = 100;

// 10 patients x 10 series x 100 images, with an empty file behind every
// image record so that the reader's file check finds them.
const fs::path& Disc() {
  static const fs::path root = [] {
    using namespace testing_dicomdir;
    fs::path folder = fs::path(platform::PrivateTempFolder()) / ("dicomdir-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<Record> patients;
    for (int p = 1; p <= kPatients; ++p) {
      std::vector<Record> series;
      for (int s = 1; s <= kSeries; ++s) {
        const std::string uid = "1.2.826.0.1.3680043.9.7777." + std::to_string(p) + "." + std::to_string(s);
        const std::string dir = "IMAGES\\P" + std::to_string(p) + "\\S" + std::to_string(s);
        fs::create_directories(folder / "IMAGES" / ("P" + std::to_string(p)) / ("S" + std::to_string(s)));
        std::vector<Record> images;
        for (int i = 1; i <= kImages; ++i) {
          const std::string name = "IM" + std::to_string(i);
          std::ofstream(folder / "IMAGES" / ("P" + std::to_string(p)) / ("S" + std::to_string(s)) / name);
          images.push_back(Image(dir + "\\" + name, uid + "." + std::to_string(i), std::to_string(i)));
        }
        series.push_back(Series(uid, "CT", std::move(images)));
      }
      patients.push_back(Patient("Patient^" + std::to_string(p), "ID" + std::to_string(p),
                                 {Study("1.2.826.0.1.3680043.9.7777." + std::to_string(p), std::move(series))}));
    }
    WriteDicomdir(folder / "DICOMDIR", patients);
    return folder;
  }();
  return root;
}

void ReadOurs(benchmark::State& state, bool checkFiles) {
  const std::string path = (Disc() / "DICOMDIR").string();
  for (auto _ : state) {
    viewer::clsDICOMPatients list;
    viewer::modDICOMDIR_READ reader;
    reader.CheckFiles(checkFiles);
    if (reader.ReadDICOMDIR(path, "DICOMDIR", list) != 0 || list.CountImages() != kPatients * kSeries * kImages) {
      state.SkipWithError("reader failed");
      return;
    }
    benchmark::DoNotOptimize(list.count());
  }
}

void BM_ReadDicomdir_Ours(benchmark::State& state) { ReadOurs(state, false); }
void BM_ReadDicomdirCheckingFiles_Ours(benchmark::State& state) { ReadOurs(state, true); }

unsigned long CountImages(DcmDirectoryRecord& record) {
  unsigned long count = record.getRecordType() == ERT_Image ? 1 : 0;
  for (unsigned long i = 0; i < record.cardSub(); ++i) count += CountImages(*record.getSub(i));
  return count;
}

void BM_ReadDicomdir_Dcmtk(benchmark::State& state) {
  const std::string path = (Disc() / "DICOMDIR").string();
  for (auto _ : state) {
    DcmDicomDir dir(path.c_str());
    if (dir.error().bad() || CountImages(dir.getRootRecord()) != kPatients * kSeries * kImages) {
      state.SkipWithError("DCMTK failed");
      return;
    }
  }
}

BENCHMARK(BM_ReadDicomdir_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDicomdir_Dcmtk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDicomdirCheckingFiles_Ours)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Print() const {
    const auto ours = times_.find("BM_ReadDicomdir_Ours");
    const auto checking = times_.find("BM_ReadDicomdirCheckingFiles_Ours");
    const auto dcmtk = times_.find("BM_ReadDicomdir_Dcmtk");
    if (ours == times_.end() || dcmtk == times_.end() || dcmtk->second <= 0) return;
    std::printf("read DICOMDIR of %d image records: ours/dcmtk = %.2f (goal <= 1.0)\n", kPatients * kSeries * kImages,
                ours->second / dcmtk->second);
    // DCMTK does not look for the files; this line shows what looking costs.
    if (checking != times_.end()) {
      std::printf("read DICOMDIR of %d image records, every file looked for: ours/dcmtk = %.2f\n",
                  kPatients * kSeries * kImages, checking->second / dcmtk->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Print();
  fs::remove_all(Disc());
  benchmark::Shutdown();
  return 0;
}
