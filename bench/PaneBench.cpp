// The pane renderer's roads against DCMTK producing the same output size,
// each comparison in a process of its own, ours and DCMTK alternating:
// - the first image in a pane: DispImage with the new image object the
//   viewer makes per load, the pane-size picture, the bitmap file and its
//   read-back, against DicomImage load + window + scale to the picture's
//   size + 8-bit output; for the sample CT and its JPEG lossless copy;
// - one windowing drag step on a 2500 x 3000 CR already shown in a pane,
//   against DicomImage::setWindow + getOutputData on a DCMTK image scaled
//   once to the pane picture's size and held in memory;
// - the peak memory of loading a 4096 x 4096 image, against its raw pixel size.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmimgle/dcmimage.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <bench/ChestCr.h>
#include <bench/Paired.h>
#include <platform/RegistryStore.h>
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

std::string SampleFile(const char* name) { return (fs::path(KAVRIN_SAMPLE_DISC) / name).string(); }

std::string WriteCr() {
  testing_fixtures::ImageSpec s = bench::ChestCrSpec();
  s.attributes.push_back(testing_fixtures::Text({0x0028, 0x1050}, "DS", "2000"));
  s.attributes.push_back(testing_fixtures::Text({0x0028, 0x1051}, "DS", "3000"));
  const std::string file = (Scratch() / "cr.dcm").string();
  testing_fixtures::WriteImage(s, file);
  return file;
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

// An image window holding one image record of `file` in its tree.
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
  // The road of a first image: DispImage reloads the file into a new
  // image object, as every move to another image does.
  platform::Picture Show(const std::string& file) {
    viewer::clsWin& record = *state.CWindowing().CurrentWin(1, 1);
    record.Clear();
    view.picture = renderer.DispImage(0, file, record, -1, -1);
    if (view.picture.IsEmpty()) throw std::runtime_error("no picture for " + file);
    return view.picture;
  }
};

struct Size {
  int width = 0;
  int height = 0;
};

// DCMTK's road to the same picture: load, the file's window, bilinear
// scaling to the pane picture's size and 8-bit output.
void DcmtkFirstImage(const std::string& file, const Size& size) {
  DicomImage image(file.c_str());
  if (image.getStatus() != EIS_Normal) throw std::runtime_error("DCMTK cannot read " + file);
  std::unique_ptr<DicomImage> scaled(image.createScaledImage(static_cast<unsigned long>(size.width),
                                                             static_cast<unsigned long>(size.height), 3));
  if (!scaled) throw std::runtime_error("DCMTK cannot scale " + file);
  if (scaled->getWindowCount() > 0) {
    scaled->setWindow(0);
  } else {
    scaled->setMinMaxWindow();
  }
  if (scaled->getOutputData(8) == nullptr) throw std::runtime_error("DCMTK gave no output");
}

bench::Pair FirstImage(const std::string& what, const std::string& file) {
  auto window = std::make_shared<std::unique_ptr<Window>>();
  auto size = std::make_shared<Size>();
  bench::Pair pair;
  pair.what = what;
  pair.goal = 2.0;
  pair.prepare = [=] {
    *window = std::make_unique<Window>(file);
    // The first load of the process, JPEG files decoded for the first time.
    const auto start = std::chrono::steady_clock::now();
    const platform::BitmapInfo info = (*window)->Show(file).GetObject();
    const double cold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    *size = Size{info.Width, info.Height};
    std::printf("%s: picture %dx%d, first load of the process %.3f ms\n", what.c_str(), size->width, size->height,
                cold);
  };
  pair.ours = [=] { (*window)->Show(file); };
  pair.theirs = [=] { DcmtkFirstImage(file, *size); };
  return pair;
}

bench::Pair DragStep() {
  struct Held {
    std::string file;
    std::unique_ptr<Window> window;
    std::unique_ptr<DicomImage> image;
    std::unique_ptr<DicomImage> scaled;
    MousePoint start{0, 0};
    float x = 0;
    int ours = 0;
    int theirs = 0;
  };
  auto held = std::make_shared<Held>();
  bench::Pair pair;
  pair.what = "drag step CR 2500x3000 in a 1280x1024 pane";
  pair.goal = 1.0;
  pair.iterations = 31;
  pair.prepare = [=] {
    held->file = WriteCr();
    held->window = std::make_unique<Window>(held->file);
    const platform::BitmapInfo info = held->window->Show(held->file).GetObject();
    held->image = std::make_unique<DicomImage>(held->file.c_str());
    held->scaled.reset(held->image->createScaledImage(static_cast<unsigned long>(info.Width),
                                                      static_cast<unsigned long>(info.Height), 3));
    if (!held->scaled) throw std::runtime_error("DCMTK cannot scale the CR");
    std::printf("%s: picture %dx%d\n", pair.what.c_str(), info.Width, info.Height);
  };
  pair.ours = [=] {
    held->x += (held->ours++ % 16 < 8) ? 5.0f : -5.0f;
    held->window->renderer.DragWindowing(0, MousePoint{held->x, 0}, held->start, 1.0f, true);
    if (held->window->renderer.BitmapFilesWritten() != 1) throw std::runtime_error("a drag step wrote a file");
  };
  pair.theirs = [=] {
    held->scaled->setWindow(2000, 3000 + (held->theirs++ % 16) * 5);
    if (held->scaled->getOutputData(8) == nullptr) throw std::runtime_error("DCMTK gave no output");
  };
  pair.report = [](double ours, double) {
    if (ours > 0) std::printf("drag step CR 2500x3000: %.0f per second (goal >= 30)\n", 1000.0 / ours);
  };
  return pair;
}

// Resident memory at its highest since the last reset, in bytes.
long PeakResident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}
long Resident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The memory a load takes above what the process held before it, as a
// multiple of the raw pixel size, measured on the first load of the
// process (a later one finds the heap the first left behind); `dcmtk`
// measures DCMTK's load instead of ours.
bench::Pair PeakMemory(bool dcmtk) {
  constexpr int kSide = 4096;
  auto file = std::make_shared<std::string>();
  bench::Pair pair;
  pair.what = std::string("peak memory of a loaded 4096x4096 image, ") + (dcmtk ? "dcmtk" : "ours");
  auto loadFile = [](const std::string& path, bool withDcmtk) {
    if (withDcmtk) {
      DcmtkFirstImage(path, Size{1024, 1024});
    } else {
      Window window(path);
      window.Show(path);
    }
  };
  auto load = [=](bool withDcmtk) { loadFile(*file, withDcmtk); };
  pair.prepare = [=] {
    testing_fixtures::ImageSpec s = bench::ChestCrSpec();
    s.rows = kSide;
    s.columns = kSide;
    *file = (Scratch() / "large.dcm").string();
    testing_fixtures::WriteImage(s, *file);
    // The dictionaries and the settings load with a small image first.
    loadFile(SampleFile("DICOM/PAT1/STUDY1/CTAX/IM0002"), dcmtk);
    ResetPeak();
    const long before = Resident();
    load(dcmtk);
    const double raw = 2.0 * kSide * kSide;
    std::printf("%s: %.1f x raw pixel size (goal <= 3.0)\n", pair.what.c_str(),
                static_cast<double>(PeakResident() - before) / raw);
  };
  return pair;
}

// The suite as installed: the machine registry names an installation
// folder with an empty "dcmjpeg.inf" (the JPEG library's defaults).
void Install() {
  const fs::path install = Scratch() / "install";
  fs::create_directories(install);
  std::ofstream(install / "dcmjpeg.inf").flush();
  setenv("KAVRIN_MACHINE_REGISTRY", (Scratch() / "machine").c_str(), 1);
  platform::RegistryStore((Scratch() / "machine").string())
      .WriteString("Software\\Norvale\\Orvane", "Localisation", install.string() + "/",
                   platform::KeyCreation::CreateKey);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("XDG_CONFIG_HOME", (Scratch() / "user").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Install();
  DJDecoderRegistration::registerCodecs();
  const std::vector<bench::Pair> pairs = {
      FirstImage("first image CT 512x512 in a 1280x1024 pane", SampleFile("DICOM/PAT1/STUDY1/CTAX/IM0001")),
      FirstImage("first image JPEG lossless CT 512x512 in a 1280x1024 pane",
                 SampleFile("DICOM/PAT1/STUDY1/CTJPLL/IM0001")),
      DragStep(),
      PeakMemory(false),
      PeakMemory(true),
  };
  const int rc = bench::RunPairs(argc, argv, pairs);
  DJDecoderRegistration::cleanup();
  return rc;
}
