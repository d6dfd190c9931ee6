// A windowing drag step as the mouse makes it: the pane's move handler with
// the windowing button held, the drag's step and the re-render of a
// 2500 x 3000 CR already shown in a pane (in memory, into the pane's 8-bit
// bitmap), against DicomImage::setWindow + getOutputData on the same image
// held in memory. Goal: at least 30 steps a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmimgle/dcmimage.h>
#include <bench/ChestCr.h>
#include <bench/RatioReporter.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "Config.h"
#include "IGraphSurface.h"
#include "IMeasurementShapes.h"
#include "IMouseWorkers.h"
#include "IPaneMouseView.h"
#include "PaneMeasurements.h"
#include "PaneMouse.h"
#include "PaneRenderer.h"
#include "ViewerState.h"
#include "WindowingDrag.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsWin.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace {

using namespace viewer;

// This one value is set as the windowing button and passed as the button in every mouse event
// below.
constexpr int kRight = 2;
// Twips per pixel. Pane sizes are given in twips, for example 1024 x 15 = 15360.
constexpr int kTwips = 15;
constexpr int kPanePixels = 1024;

// A function-local static, so the scratch folder outlives every benchmark, and CrFile writes into
// it.
testing_fixtures::ScratchDir& Scratch() {
  static testing_fixtures::ScratchDir dir("mouse-bench");
  return dir;
}

// Written once, on first call; main's setup callback calls this so that the file exists before any
// timing starts.
const std::string& CrFile() {
  static const std::string path = [] {
    testing_fixtures::ImageSpec s = bench::ChestCrSpec();
    // The two DS attributes give the file window centre 2000 and width 3000, the window the DCMTK
    // side starts from.
    s.attributes.push_back(testing_fixtures::Text({0x0028, 0x1050}, "DS", "2000"));
    s.attributes.push_back(testing_fixtures::Text({0x0028, 0x1051}, "DS", "3000"));
    const std::string file = (Scratch() / "cr.dcm").string();
    testing_fixtures::WriteImage(s, file);
    return file;
  }();
  return path;
}

// Keeps the last picture shown and counts the calls, so the drag loop can check that each step
// showed a new picture.
class RenderView : public IPaneRenderView {
 public:
  platform::Picture picture;
  int64_t shown = 0;
  platform::Picture ShownPicture(int) const override { return picture; }
  void ShowPicture(int, const platform::Picture& p) override {
    picture = p;
    ++shown;
  }
  void SetWindowLabel(int, const std::string&) override {}
  int ImageAreaWidth() const override { return kPanePixels * kTwips; }
  int ImageAreaHeight() const override { return kPanePixels * kTwips; }
};

// Draws nothing and reports zero text sizes, for the overlays the mouse handlers may draw.
class NullSurface : public IGraphSurface {
 public:
  void DrawLine(double, double, double, double, int32_t) override {}
  void DrawEllipse(double, double, double, int32_t, double) override {}
  void SetTextPosition(double, double) override {}
  double TextY() const override { return 0; }
  void Print(const std::string&) override {}
  float FontSize() const override { return 8; }
  void SetFontSize(float) override {}
  int32_t TextColour() const override { return 0; }
  void SetTextColour(int32_t) override {}
  double TextWidth(const std::string&) const override { return 0; }
  double TextHeight(const std::string&) const override { return 0; }
};

// The window's controls around the pane, as the mouse handlers reach them.
class MouseView : public IPaneMouseView {
 public:
  MouseView(PaneRenderer& renderer, RenderView& view) : renderer_(renderer), view_(view) {}
  std::string label;
  // The same square as the render view's area, from the origin, so a point at 7000, 7000 twips
  // lies inside pane 0.
  PaneRect PaneBox(int) const override { return {0, 0, kPanePixels * kTwips, kPanePixels * kTwips}; }
  int TwipsPerPixelY() const override { return kTwips; }
  void DrawPaneFrame(int) override {}
  bool FullResOn() const override { return false; }
  void LeaveFullRes() override {}
  void ReferenceChanged() override {}
  void SetZoomText(const std::string&) override {}
  bool ZoomToolOn() const override { return false; }
  bool PanToolOn() const override { return false; }
  void PopupPaneMenu(double, double) override {}
  void StartRubberBand(double, double) override {}
  void CroppingEnded() override {}
  void SetBusy(bool) override {}
  // No event loop is pumped while the handlers run.
  void DoEvents() override {}
  void ErrorBox(const std::string&, const std::string&) override {}
  PaneRenderer& Renderer() override { return renderer_; }
  // Forwarded to the render view, so pictures shown through the mouse handlers add to its counter
  // too.
  void ShowPicture(int pane, const platform::Picture& picture) override { view_.ShowPicture(pane, picture); }
  void SetWindowLabel(int, const std::string& caption) override { label = caption; }
  int FramesRange() const override { return 0; }
  void LoadInfo2Tbl(int) override {}
  void PutInfo(int) override {}
  void DrawScale(int) override {}
  void HideScale(int) override {}
  ScrollPosition ImageBar() const override { return {}; }
  void SetImageArrowsVisible(bool, bool) override {}
  IGraphSurface& Surface(int) override { return surface_; }

 private:
  PaneRenderer& renderer_;
  RenderView& view_;
  NullSurface surface_;
};

// No measurement shapes are visible. PaneArea and the twips match the mouse view's pane.
class NullShapes : public IMeasurementShapes {
 public:
  LineEnds Line(int, ShapeLine) const override { return {}; }
  void SetLine(int, ShapeLine, const LineEnds&) override {}
  bool LineVisible(int, ShapeLine) const override { return false; }
  void SetLineVisible(int, ShapeLine, bool) override {}
  void SetLineColour(int, ShapeLine, int32_t) override {}
  PaneRect Oval(int) const override { return {}; }
  void SetOval(int, const PaneRect&) override {}
  bool OvalVisible(int) const override { return false; }
  void SetOvalVisible(int, bool) override {}
  void SetOvalColour(int, int32_t) override {}
  PaneRect LabelBox(int, ShapeLabel) const override { return {}; }
  void MoveLabel(int, ShapeLabel, double, double) override {}
  std::string Caption(int, ShapeLabel) const override { return {}; }
  void SetCaption(int, ShapeLabel, const std::string&) override {}
  bool LabelShown(int, ShapeLabel) const override { return false; }
  void ShowLabel(int, ShapeLabel, bool) override {}
  void SetLabelColour(int, ShapeLabel, int32_t) override {}
  PaneRect PaneArea(int) const override { return {0, 0, kPanePixels * kTwips, kPanePixels * kTwips}; }
  int TwipsX() const override { return kTwips; }
  int TwipsY() const override { return kTwips; }
};

// The windowing drag as the window plugs it into the pane's mouse handlers.
class Workers : public IMouseWorkers {
 public:
  // Null until Window's constructor points it at its drag, so no handler may run before that.
  WindowingDrag* drag = nullptr;
  void PrepareWindowing(int pane, float x, float y) override { drag->Prepare(pane, x, y); }
  void MM_Windowing(int p, int, int, float x, float y) override { drag->MM_Windowing(p, x, y); }
  void MU_Windowing(int p, int, int, float x, float y) override { drag->MU_Windowing(p, x, y); }
};

// Members are built in declaration order, and each later one takes references to earlier ones
// (renderer to state and renderView, mouse to measurements and workers, drag to mouse). Reordering
// them would pass references to members not yet built.
struct Window {
  ViewerState state;
  RenderView renderView;
  PaneRenderer renderer{state, renderView};
  MouseView mouseView{renderer, renderView};
  NullShapes shapes;
  Workers workers;
  PaneMeasurements measurements{state, shapes};
  PaneMouse mouse{state, mouseView, shapes, measurements, workers};
  WindowingDrag drag{state, mouseView, mouse};

  Window() {
    workers.drag = &drag;
    state.sTempPrefix = (Scratch() / "frmImageNew").string();
    auto study = std::make_shared<clstDICOMStudy>();
    study->AddSeriesRecord();
    clsImageRecord record;
    record.ObjectFile = CrFile();
    record.NumberOfFr = "1";
    study->SeriesRecord(1)->InsertImageRecord(&record);
    clsDICOMPatients list;
    list.InsertPATDAT(study);
    state.Studies = {study};
    state.CWindowing().Create(list);
    state.CWindowing().CurrentStudy(1);
    state.CWindowing().CurrentSeries(1);
    // The CR is shown once before the drag, as it would already be in the pane; an empty picture
    // makes the benchmark skip.
    renderView.picture = renderer.DispImage(0, CrFile(), *state.CWindowing().CurrentWin(1, 1), -1, -1);
  }
};

// The windowing button is set before the window and its handlers are built.
void BM_MouseDragStep_Ours(benchmark::State& st) {
  Config::SetWindowButton(kRight);
  Window window;
  if (window.renderView.picture.IsEmpty()) {
    st.SkipWithError("CR not shown");
    return;
  }
  // The count of bitmap files before the drag, checked again after the mouse is released.
  const int64_t files = window.renderer.BitmapFilesWritten();
  float x = 7000;
  window.mouse.Picture1_MouseDown(0, kRight, 0, x, 7000);
  // The counter is taken after MouseDown, so only the moves are compared with the iteration count.
  const int64_t shown = window.renderView.shown;
  int step = 0;
  for (auto _ : st) {
    // Thirty twips a move, to and fro: every step changes the window.
    x += (step++ % 16 < 8) ? 30.0f : -30.0f;
    window.mouse.Picture1_MouseMove(0, kRight, 0, x, 7000);
    benchmark::DoNotOptimize(window.renderView.picture);
  }
  // Every iteration must have shown exactly one picture.
  if (window.renderView.shown - shown != static_cast<int64_t>(st.iterations()))
    st.SkipWithError("a drag step rendered nothing");
  window.mouse.Picture1_MouseUp(0, kRight, 0, x, 7000);
  if (window.renderer.BitmapFilesWritten() != files) st.SkipWithError("a drag step wrote a file");
}
BENCHMARK(BM_MouseDragStep_Ours)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The DCMTK side uses the full-size image, unscaled and loaded once. The width cycles through
// 3000, 3012 … 3180 in 16 steps, so every step changes the window.
void BM_MouseDragStep_Dcmtk(benchmark::State& st) {
  DicomImage image(CrFile().c_str());
  int step = 0;
  for (auto _ : st) {
    image.setWindow(2000, 3000 + (step++ % 16) * 12);
    benchmark::DoNotOptimize(image.getOutputData(8));
  }
}
BENCHMARK(BM_MouseDragStep_Dcmtk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // The user settings are kept in the scratch folder. An offscreen platform is used unless
  // QT_QPA_PLATFORM is already set, since the 0 does not overwrite it.
  setenv("XDG_CONFIG_HOME", (Scratch() / "user").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The last argument writes the CR before any benchmark runs, keeping that write out of the
  // timings.
  return bench::RunBenchmarks(
      argc, argv,
      [](const bench::RatioReporter& reporter) {
        reporter.PrintRatio("windowing drag step by the mouse, CR 2500x3000", "BM_MouseDragStep_Ours",
                            "BM_MouseDragStep_Dcmtk");
        // Milliseconds per step turned into steps per second, for example 20 ms gives 50.
        const double ours = reporter.Time("BM_MouseDragStep_Ours");
        if (ours > 0)
          std::printf("windowing drag step by the mouse, CR 2500x3000: %.0f steps per second (goal >= 30)\n",
                      1000.0 / ours);
      },
      [] { CrFile(); });
}
