// One mouse-wheel step in the 12-pane format on the sample CT, against DCMTK,
// alternating, medians. Ours: the image window as the program assembles it
// (offscreen unless QT_QPA_PLATFORM says otherwise), moved one image on; the
// step ends when all twelve panes have painted their new pictures. DCMTK:
// DicomImage loading the same twelve files and rendering each with the CT's
// window into 8-bit output at the size of our pane pictures.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmimgle/dcmimage.h>
#include <bench/Paired.h>
#include <platform/Application.h>
#include <testing/ScratchDir.h>

#include "Config.h"
#include "DisplayFormats.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"
#include "frmImageNew.h"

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

// Each pane counts its paints, so that a step ends when all twelve have
// painted what they now hold.
struct PaintCount {
  std::vector<int> paints = std::vector<int>(kPanes, 0);
  void Wire(viewer::frmImageNew& window) {
    for (int p = 0; p < kPanes; ++p) {
      auto& box = window.Picture1(p);
      auto before = box.OnPaint;
      box.OnPaint = [this, p, before] {
        ++paints[static_cast<size_t>(p)];
        if (before) before();
      };
    }
  }
  void Reset() { std::fill(paints.begin(), paints.end(), 0); }
  bool All() const {
    return std::all_of(paints.begin(), paints.end(), [](int n) { return n > 0; });
  }
};

bench::Pair WheelStep() {
  struct Held {
    OpenWindow open;
    PaintCount count;
    int step = 0;
    int first = 0;
    unsigned long width = 0;
    unsigned long height = 0;
  };
  auto held = std::make_shared<std::unique_ptr<Held>>();
  bench::Pair pair;
  pair.what = "wheel step, 12 panes of the sample CT";
  pair.prepare = [=] {
    *held = std::make_unique<Held>();
    Held& h = **held;
    if (!h.open.ready) throw std::runtime_error("the sample CT was not shown in 12 panes");
    h.count.Wire(h.open.assembly->Window());
    const platform::BitmapInfo info = h.open.assembly->Window().Picture1(0).Picture().GetObject();
    h.width = static_cast<unsigned long>(info.Width);
    h.height = static_cast<unsigned long>(info.Height);
    std::printf("%s: pane pictures %lux%lu\n", pair.what.c_str(), h.width, h.height);
  };
  pair.ours = [=] {
    Held& h = **held;
    auto& navigation = h.open.assembly->Navigation();
    h.count.Reset();
    // Down and back up within the 8 positions that keep all twelve panes filled.
    if (h.step++ % 16 < 8) {
      navigation.ScrollDown(1);
    } else {
      navigation.ScrollUp(1);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!h.count.All()) {
      if (std::chrono::steady_clock::now() > limit) throw std::runtime_error("the panes were not painted");
      platform::Application::DoEvents();
    }
  };
  pair.theirs = [=] {
    Held& h = **held;
    static const auto files = CtFiles();
    h.first = (h.first + 1) % 8;
    // Each pane's picture at the size ours shows it.
    for (int p = 0; p < kPanes; ++p) {
      DicomImage image(files[static_cast<size_t>(h.first + p)].c_str());
      std::unique_ptr<DicomImage> scaled(image.createScaledImage(h.width, h.height, 3));
      if (!scaled) throw std::runtime_error("DCMTK cannot scale the CT");
      scaled->setWindow(40, 400);
      if (scaled->getOutputData(8) == nullptr) throw std::runtime_error("DCMTK gave no output");
    }
  };
  pair.report = [](double ours, double) {
    if (ours > 0) std::printf("wheel step, 12 panes of the sample CT: %.1f ms (goal <= 150)\n", ours);
  };
  return pair;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("XDG_CONFIG_HOME", (Scratch() / "user").c_str(), 1);
  setenv("KAVRIN_MACHINE_REGISTRY", (Scratch() / "machine").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return bench::RunPairs(argc, argv, {WheelStep()});
}
