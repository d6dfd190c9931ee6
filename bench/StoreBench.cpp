// C-STORE throughput: 100 CT images of 512 x 512 sent to one storescp (which
// receives without storing), each send by a new process, as a send is a
// program's run: dicomcore's SendSeries in a process of this bench against
// DCMTK's storescu, alternating, medians.
#include <dicomcore/NetworkExports.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <bench/Paired.h>
#include <testing/FixtureUids.h>
#include <testing/ImageWriter.h>
#include <testing/Peers.h>
#include <testing/ScratchDir.h>

namespace {

namespace fs = std::filesystem;
using namespace testing_fixtures;

constexpr int kImages = 100;
// Both sides send with this calling title to the called title "STORESCP".
constexpr const char* kCalling = "KAVRIN";

// Yields CT1..CT100 under `folder`, the same names Setup writes, so both sides send the same
// files.
std::vector<std::string> ImageFiles(const fs::path& folder) {
  std::vector<std::string> files;
  for (int i = 1; i <= kImages; ++i) files.push_back((folder / ("CT" + std::to_string(i))).string());
  return files;
}

struct Setup {
  ScratchDir scratch{"storebench"};
  std::unique_ptr<StoreScpPeer> peer;
  // The summed file sizes give the MB/s figures in the report.
  double megabytes = 0;

  Setup() {
    for (int i = 1; i <= kImages; ++i) {
      ImageSpec spec;
      spec.modality = "CT";
      spec.rows = 512;
      spec.columns = 512;
      spec.instanceNumber = i;
      spec.seriesInstanceUid = MakeUid("storebench-series");
      const fs::path file = scratch / "images" / ("CT" + std::to_string(i));
      // All 100 images share a modality, size and series UID text and differ in instance number.
      WriteImage(spec, file);
      megabytes += static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    }
    // Every round sends the same instances, which replace their files.
    peer = std::make_unique<StoreScpPeer>(scratch / "peer");
  }
  fs::path Images() const { return scratch / "images"; }
};

// A round of ours in its own process: one SendSeries of the folder's images.
int SendOnce(const std::string& port, const fs::path& folder) {
  std::vector<char> paths;
  for (const std::string& file : ImageFiles(folder)) {
    paths.insert(paths.end(), file.begin(), file.end());
    paths.push_back('\0');
  }
  return SendSeries("127.0.0.1", port.c_str(), kCalling, "STORESCP", kImages, paths.data(), nullptr) == 0 ? 0 : 1;
}

// Returns what follows `key` when `arg` starts with it, otherwise an empty string, so an empty
// value is the same as no argument.
std::string Value(const char* arg, const char* key) {
  const size_t n = std::strlen(key);
  return std::strncmp(arg, key, n) == 0 ? std::string(arg + n) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string sendPort;
  std::string sendFolder;
  for (int i = 1; i < argc; ++i) {
    if (const std::string v = Value(argv[i], "--send-port="); !v.empty()) sendPort = v;
    if (const std::string v = Value(argv[i], "--send-images="); !v.empty()) sendFolder = v;
  }
  // The child mode started by pair.ours: it sends once and exits, without running any pairs.
  if (!sendPort.empty()) return SendOnce(sendPort, sendFolder);

  // Setup is built in prepare, which only the "--pair" child runs, so the spawning parent writes
  // no images and starts no peer.
  auto setup = std::make_shared<std::unique_ptr<Setup>>();
  bench::Pair pair;
  pair.what = "send 100 CT 512x512, a new process each";
  pair.reference = "storescu";
  pair.iterations = 11;
  pair.prepare = [=] { *setup = std::make_unique<Setup>(); };
  pair.ours = [=] {
    const Setup& s = **setup;
    // Starting this bench again per round puts process start-up and SendSeries' set-up into our
    // time, as storescu pays its own.
    if (bench::RunProcess({bench::SelfPath(), "--send-port=" + s.peer->PortText(),
                           "--send-images=" + s.Images().string()}) != 0) {
      throw std::runtime_error("SendSeries failed");
    }
  };
  pair.theirs = [=] {
    const Setup& s = **setup;
    std::vector<std::string> arguments{"storescu", "-aet", kCalling, "-aec", "STORESCP", "127.0.0.1", s.peer->PortText()};
    // storescu gets the same 100 files on its command line, in the same order.
    for (const std::string& file : ImageFiles(s.Images())) arguments.push_back(file);
    if (bench::RunProcess(arguments) != 0) throw std::runtime_error("storescu failed");
  };
  pair.report = [=](double ours, double theirs) {
    const double megabytes = (*setup)->megabytes;
    if (ours > 0 && theirs > 0) {
      // Medians are in milliseconds: if the files add up to 50 MB and a median is 2000 ms, that
      // side reads 50 / 2.0 = 25.0 MB/s.
      std::printf("C-STORE %d CT 512x512: ours %.1f MB/s, storescu %.1f MB/s\n", kImages, megabytes / (ours / 1000.0),
                  megabytes / (theirs / 1000.0));
    }
  };
  return bench::RunPairs(argc, argv, {pair});
}
