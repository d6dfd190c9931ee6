// Reading a DICOMDIR of 10 000 image records: the study browser's reader
// (parse, walk, every File ID through the medium path resolver) against
// DCMTK's DcmDicomDir loading the same file and walking its record tree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <dcmtk/dcmdata/dcdicdir.h>
#include <dcmtk/dcmdata/dcdirrec.h>
#include <bench/RatioReporter.h>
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

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    constexpr int kRecords = kPatients * kSeries * kImages;
    reporter.PrintRatio("read DICOMDIR of " + std::to_string(kRecords) + " image records", "BM_ReadDicomdir_Ours",
                        "BM_ReadDicomdir_Dcmtk");
    // DCMTK does not look for the files; this line shows what looking costs.
    const double checking = reporter.Time("BM_ReadDicomdirCheckingFiles_Ours");
    const double dcmtk = reporter.Time("BM_ReadDicomdir_Dcmtk");
    if (checking > 0 && dcmtk > 0) {
      std::printf("read DICOMDIR of %d image records, every file looked for: ours/dcmtk = %.2f\n", kRecords,
                  checking / dcmtk);
    }
  });
  fs::remove_all(Disc());
  return rc;
}
