// Reading a DICOMDIR of 10 000 image records as the study browser reads it
// (parse, walk, every File ID through the medium path resolver and looked
// for on the medium), each comparison in a process of its own, ours and the
// reference alternating:
// - once per new process, the file dropped from the page cache first, as
//   the program reads it once per start, against DCMTK's dcmdump -q reading
//   the same file as a process;
// - in one process, a new reader each round, against DCMTK's DcmDicomDir
//   loading the file and walking its record tree.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <dcmtk/dcmdata/dcdicdir.h>
#include <dcmtk/dcmdata/dcdirrec.h>
#include <bench/Paired.h>
#include <platform/Paths.h>
#include <testing/DicomdirVariant.h>

#include "clsDICOMPatients.h"
#include "modDICOMDIR_READ.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPatients = 10;
constexpr int kSeries = 10;
constexpr int kImages = 100;
constexpr int kRecords = kPatients * kSeries * kImages;

// 10 patients x 10 series x 100 images, with an empty file behind every
// image record so that the reader's file check finds them.
bool discMade = false;

const fs::path& Disc() {
  static const fs::path root = [] {
    discMade = true;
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

// One read as the browser does it, the files looked for; throws when the
// reader fails or misses records.
void ReadOurs(const std::string& path) {
  viewer::clsDICOMPatients list;
  viewer::modDICOMDIR_READ reader;
  reader.CheckFiles(true);
  if (reader.ReadDICOMDIR(path, "DICOMDIR", list) != 0 || list.CountImages() != kRecords) {
    throw std::runtime_error("the reader failed");
  }
}

unsigned long CountImages(DcmDirectoryRecord& record) {
  unsigned long count = record.getRecordType() == ERT_Image ? 1 : 0;
  for (unsigned long i = 0; i < record.cardSub(); ++i) count += CountImages(*record.getSub(i));
  return count;
}

std::string DicomdirPath() { return (Disc() / "DICOMDIR").string(); }

// Drops the file's pages from the page cache, so that a round reads it from
// the disc as the program's one read after a start does.
void Evict(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

bench::Pair InNewProcess() {
  bench::Pair pair;
  pair.what = "read DICOMDIR of " + std::to_string(kRecords) + " image records cold in a new process, files looked for";
  pair.reference = "dcmdump";
  pair.iterations = 11;
  pair.prepare = [] { Disc(); };
  pair.beforeRound = [] { Evict(DicomdirPath()); };
  pair.ours = [] {
    if (bench::RunProcess({bench::SelfPath(), "--read-once=" + DicomdirPath()}) != 0) {
      throw std::runtime_error("the reading process failed");
    }
  };
  pair.theirs = [] {
    if (bench::RunProcess({"dcmdump", "-q", DicomdirPath()}) != 0) throw std::runtime_error("dcmdump failed");
  };
  return pair;
}

bench::Pair InProcess() {
  bench::Pair pair;
  pair.what = "read DICOMDIR of " + std::to_string(kRecords) + " image records in one process, files looked for";
  pair.iterations = 11;
  pair.prepare = [] { Disc(); };
  pair.ours = [] { ReadOurs(DicomdirPath()); };
  pair.theirs = [] {
    DcmDicomDir dir(DicomdirPath().c_str());
    if (dir.error().bad() || CountImages(dir.getRootRecord()) != kRecords) throw std::runtime_error("DCMTK failed");
  };
  return pair;
}

}  // namespace

int main(int argc, char** argv) {
  // A round of the first pair: one read in this new process.
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--read-once=", 12) == 0) {
      try {
        ReadOurs(argv[i] + 12);
        return 0;
      } catch (const std::exception&) {
        return 1;
      }
    }
  }
  const int rc = bench::RunPairs(argc, argv, {InNewProcess(), InProcess()});
  std::error_code ec;
  if (discMade) fs::remove_all(Disc(), ec);
  return rc;
}
