// The image object's picture road against DCMTK, each comparison in a
// process of its own, ours and DCMTK alternating:
// - load a 512 x 512 CT into a new image object, as the viewer does for
//   every load, and render it at its own size to an 8-bit picture in memory
//   (dLoadPicture1 without a bitmap file), against DicomImage + setWindow +
//   getOutputData;
// - re-window the held picture, as a mouse drag does (DCM_Cwindow through
//   memory, against setWindow + getOutputData), on that CT and on a
//   2500 x 3000 CR.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmimgle/dcmimage.h>
#include <bench/ChestCr.h>
#include <bench/Paired.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "DCMclass.h"
#include "clsWin.h"

namespace {

namespace fs = std::filesystem;

testing_fixtures::ScratchDir& Scratch() {
  static testing_fixtures::ScratchDir dir("render-bench");
  return dir;
}

std::string CtFile() { return (fs::path(KAVRIN_SAMPLE_DISC) / "DICOM/PAT1/STUDY1/CTAX/IM0010").string(); }

std::string CrFile() {
  const std::string file = (Scratch() / "cr.dcm").string();
  testing_fixtures::WriteImage(bench::ChestCrSpec(), file);
  return file;
}

// Loads `file` into `object` and renders it at its own size in memory.
void LoadOurs(viewer::DCMclass& object, const std::string& file, int32_t centre, int32_t width) {
  viewer::clsWin win;
  win.Center = centre;
  win.Width = width;
  bool lut = false;
  bool pixels = true;
  // The picture keeps its own size: the pane width is the image width.
  int32_t picSize = 0;
  {
    viewer::DCMclass probe;
    probe.AnalyzeDICOM(file, false, false);
    picSize = probe.GetCols();
  }
  int32_t w = 0;
  int32_t h = 0;
  if (object.dLoadPicture1(file, (Scratch() / "pane").string(), win, true, false, 1, true, lut, true, picSize, w, h,
                           false, 1, pixels) != 0) {
    throw std::runtime_error("load failed");
  }
}

bench::Pair LoadRender() {
  bench::Pair pair;
  pair.what = "load and render CT 512x512 to 8 bits in memory";
  pair.ours = [] {
    viewer::DCMclass object;
    viewer::clsWin win;
    win.Center = 40;
    win.Width = 400;
    bool lut = false;
    bool pixels = true;
    int32_t picSize = 512;
    int32_t w = 0;
    int32_t h = 0;
    if (object.dLoadPicture1(CtFile(), (Scratch() / "pane").string(), win, true, false, 1, true, lut, true, picSize,
                             w, h, false, 1, pixels) != 0 ||
        object.LoadBitmap().empty()) {
      throw std::runtime_error("load failed");
    }
  };
  pair.theirs = [] {
    DicomImage image(CtFile().c_str());
    image.setWindow(40, 400);
    if (image.getOutputData(8) == nullptr) throw std::runtime_error("DCMTK gave no output");
  };
  return pair;
}

bench::Pair Rewindow(const std::string& what, std::string (*makeFile)(), int32_t centre, int32_t width) {
  struct Held {
    viewer::DCMclass object;
    std::unique_ptr<DicomImage> image;
    int32_t ours = 0;
    int32_t theirs = 0;
  };
  auto held = std::make_shared<Held>();
  bench::Pair pair;
  pair.what = what;
  pair.iterations = 31;
  pair.prepare = [=] {
    const std::string file = makeFile();
    LoadOurs(held->object, file, centre, width);
    held->object.isThruMemory(true);
    held->image = std::make_unique<DicomImage>(file.c_str());
    if (held->image->getStatus() != EIS_Normal) throw std::runtime_error("DCMTK cannot read the file");
  };
  pair.ours = [=] {
    const int32_t c = centre + (held->ours++ % 16) * 5;
    held->object.DCM_Cwindow("", c, width, -1, 0, false, true, 1, false, 1.0, 0, 0, 1.0f, false, false, false);
    if (held->object.WindowBitmap().empty()) throw std::runtime_error("no picture");
  };
  pair.theirs = [=] {
    const int32_t c = centre + (held->theirs++ % 16) * 5;
    held->image->setWindow(c, width);
    if (held->image->getOutputData(8) == nullptr) throw std::runtime_error("DCMTK gave no output");
  };
  pair.report = [what](double ours, double) {
    if (ours > 0) std::printf("%s: %.0f per second (goal >= 30)\n", what.c_str(), 1000.0 / ours);
  };
  return pair;
}

}  // namespace

int main(int argc, char** argv) {
  // The user's settings (the resampling filter) stay out of the real home.
  setenv("XDG_CONFIG_HOME", (Scratch() / "user").c_str(), 1);
  const std::vector<bench::Pair> pairs = {
      LoadRender(),
      Rewindow("rewindow CT 512x512", CtFile, 40, 400),
      Rewindow("rewindow CR 2500x3000", CrFile, 2000, 3000),
  };
  return bench::RunPairs(argc, argv, pairs);
}
