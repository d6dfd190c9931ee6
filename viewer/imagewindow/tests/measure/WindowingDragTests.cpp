// Windowing by dragging on a pane: the factor the press fixes, what each
// move renders and shows, and what the release stores.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Config.h"
#include "DCMclass.h"
#include "MeasureFakes.h"
#include "MouseFakes.h"
#include "PaneFixture.h"
#include "PaneMeasurements.h"
#include "PaneMouse.h"
#include "WindowingDrag.h"

namespace viewer {
namespace {

using testing::FakeMouseView;
using testing::FakePaneRenderView;
using testing::FakeShapes;
using testing::RecordingWorkers;

// The defaults give a 12-bit MONOCHROME2 CT whose values run from 0 to 3000. A case overrides the
// leading fields in order.
struct ImageKind {
  const char* modality = "CT";
  uint16_t bitsStored = 12;
  int32_t top = 3000;  // the largest stored value, the smallest is 0
  const char* photometric = "MONOCHROME2";
};

class DragFixture : public testing::PaneFixture<FakePaneRenderView> {
 public:
  DragFixture() : PaneFixture("windowing-drag") {}

  // Loads an image of the kind into pane 0 with window 400/40.
  void Load(const ImageKind& kind) {
    // Every pixel is 0 except the one at row 0, column 0, which holds top, so the image's range is
    // exactly 0 to top.
    auto spec = testing::WindowedImage(32, 32, "40", "400", [kind](uint32_t, uint32_t row, uint32_t column, uint32_t) {
      return row == 0 && column == 0 ? kind.top : 0;
    }, kind.modality);
    spec.bitsStored = kind.bitsStored;
    // More than 8 stored bits get 16 allocated bits; 8 or fewer fit in 8.
    spec.bitsAllocated = kind.bitsStored > 8 ? 16 : 8;
    spec.photometric = kind.photometric;
    ShowFirst({Write(spec, "image.dcm")});
  }

  // Members are built in declaration order. The mouse is given the measurements and drag is given
  // the mouse, so each is declared after what it receives.
  FakeMouseView mouseView{renderer, view};
  FakeShapes shapes;
  RecordingWorkers workers;
  PaneMeasurements measurements{state, shapes};
  PaneMouse mouse{state, mouseView, shapes, measurements, workers};
  WindowingDrag drag{state, mouseView, mouse};
};

struct FactorCase {
  const char* name;
  ImageKind kind;
  int panes;
  bool lut;  // the image has a table and the viewer renders with it
  double k;
};

void PrintTo(const FactorCase& c, std::ostream* os) { *os << c.name; }

// Expected values of k: four panes halve 50 to 25, two panes halve 400 to 200, sixteen panes halve
// 30 to 15, and a CR with a table in use gets 25 where the same CR without one gets 400.
const FactorCase kFactors[] = {
    {"SixteenBitsWide", {"CT", 16, 5000}, 1, false, 100},
    {"SixteenBitsNarrow", {"CT", 16, 3000}, 1, false, 50},
    {"SixteenBitsNarrowFourPanes", {"CT", 16, 3000}, 4, false, 25},
    {"TwelveBitsCr", {"CR", 12, 3000}, 1, false, 400},
    {"TwelveBitsXaTwoPanes", {"XA", 12, 3000}, 2, false, 200},
    {"TwelveBitsCtWide", {"CT", 12, 4095}, 1, false, 100},
    {"TwelveBitsCrWithTableHalved", {"CR", 12, 3000}, 1, true, 25},
    {"EightBits", {"OT", 8, 200}, 1, false, 30},
    {"EightBitsSixteenPanes", {"OT", 8, 200}, 16, false, 15},
};

class WindowingFactor : public DragFixture, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(WindowingFactor, FromBitsRangeAndPanes) {
  const FactorCase& c = GetParam();
  Load(c.kind);
  state.SetPanesCount(c.panes);
  state.PaneDCM(0).isLUTTable(c.lut);
  state.bUseLUT = c.lut;
  // The factor is 15·k/4000 window units a twip. SixteenBitsWide expects 15·100/4000 = 0.375, and
  // EightBitsSixteenPanes expects 15·15/4000 = 0.05625.
  EXPECT_NEAR(drag.Factor(0), 15.0 * c.k / 4000.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Windowing, WindowingFactor, ::testing::ValuesIn(kFactors),
                         [](const auto& info) { return std::string(info.param.name); });

class WindowingDragTest : public DragFixture {};

TEST_F(WindowingDragTest, ADragAcrossAndDownChangesWidthAndCentreStepByStep) {
  Load({});
  // Prepare fixes the press point. The factor is set after it so that the steps below use exactly
  // 2.
  drag.Prepare(0, 1000, 1000);
  state.sngWinFactor = 2.0f;  // two window units a twip
  // 10 twips right at factor 2 add 20 to the width, from 400 to 420. 5 twips down take 10 from the
  // centre, from 40 to 30.
  drag.MM_Windowing(0, 1010, 1005);
  EXPECT_EQ(view.labels[0], PaneRenderer::WindowCaption(420, 30, false));
  EXPECT_EQ(Record(1).Width, 420) << "each step stores its window";
  EXPECT_EQ(Record(1).Center, 30) << "down lowers the centre of a MONOCHROME2 image";
  // The step is measured from the previous move, not from the press. 10 more twips right add 20,
  // from 420 to 440, and with no vertical change the centre stays at 30.
  drag.MM_Windowing(0, 1020, 1005);
  EXPECT_EQ(Record(1).Width, 440) << "the next step adds only its own movement";
  drag.MU_Windowing(0, 1020, 1005);
  EXPECT_EQ(Record(1).Width, 440);
  EXPECT_EQ(Record(1).Center, 30);
  EXPECT_EQ(state.PaneDCM(0).GetWidth(), 440);
  EXPECT_EQ(view.labels[0], PaneRenderer::WindowCaption(440, 30, false));
}

TEST_F(WindowingDragTest, DownRaisesTheCentreOfAnInvertedImage) {
  Load({"CT", 12, 3000, "MONOCHROME1"});
  drag.Prepare(0, 1000, 1000);
  state.sngWinFactor = 2.0f;
  // For MONOCHROME1 the same 5 twips down add 10 to the centre, from 40 to 50, while the width
  // still grows to 420.
  drag.MM_Windowing(0, 1010, 1005);
  EXPECT_EQ(Record(1).Center, 50);
  EXPECT_EQ(Record(1).Width, 420);
}

TEST_F(WindowingDragTest, BackAtThePressPointNothingIsRenderedButTheReleaseStores) {
  Load({});
  const int shown = view.showCount[0];
  drag.Prepare(0, 1000, 1000);
  // A move back to the press point renders nothing, so showCount stays as it was.
  drag.MM_Windowing(0, 1000, 1000);
  EXPECT_EQ(view.showCount[0], shown);
  Record(1).Width = 0;  // the release writes the window again
  state.PaneDCM(0).GetWidth(400);
  Record(1).Width = 400;
  drag.MU_Windowing(0, 1000, 1000);
  EXPECT_EQ(Record(1).Width, 400);
  EXPECT_EQ(Record(1).Center, 40);
  EXPECT_GT(view.showCount[0], shown) << "the release renders the pane";
}

TEST_F(WindowingDragTest, NarrowingStopsAtWidthOneWithoutATable) {
  Load({});
  drag.Prepare(0, 1000, 1000);
  state.sngWinFactor = 10.0f;
  // 100 twips left at factor 10 would take 1000 from a width of 400. The width is clamped at 1
  // instead.
  drag.MM_Windowing(0, 900, 1000);
  EXPECT_EQ(Record(1).Width, 1);
  drag.MU_Windowing(0, 900, 1000);
  EXPECT_EQ(Record(1).Width, 1);
}

TEST_F(WindowingDragTest, AFixedWindowIgnoresTheDrag) {
  Load({});
  state.PaneDCM(0).IsFixedWindow(true);
  state.sngWinFactor = 7;
  // Prepare on a fixed window leaves the factor at 7, and neither the move nor the release changes
  // the stored 400/40.
  drag.Prepare(0, 1000, 1000);
  EXPECT_EQ(state.sngWinFactor, 7);
  drag.MM_Windowing(0, 2000, 2000);
  drag.MU_Windowing(0, 2000, 2000);
  EXPECT_EQ(Record(1).Width, 400);
  EXPECT_EQ(Record(1).Center, 40);
}

TEST_F(WindowingDragTest, TheReleaseDrawsTheImagesMeasurementsAgain) {
  Load({});
  auto line = std::make_shared<clsLine>();
  // The line is tied to image 1 of the current study and series, so the release draws it on the
  // pane's surface.
  line->StudyNo = state.CWindowing().CurrentStudy();
  line->SeriesNo = state.CWindowing().CurrentSeries();
  line->ImageNo = 1;
  line->x2 = 500;
  state.GraphManage().LineAdd(line);
  drag.Prepare(0, 1000, 1000);
  drag.MU_Windowing(0, 1100, 1000);
  EXPECT_EQ(mouseView.surface.lines.size(), 1u);
  EXPECT_TRUE(mouseView.errors.empty());
}

TEST_F(WindowingDragTest, ThePressStartsFromTheWindowTheRecordHolds) {
  Load({});
  Record(1).Width = 1000;
  Record(1).Center = 500;
  state.PaneDCM(0).GetWidth(400);
  state.PaneDCM(0).GetCenter(40);
  // With button 2 set as the window button, a press with button 2 starts windowing. It loads the
  // record's 1000/500 into the pane's image in place of its 400/40.
  Config::SetWindowButton(2);
  mouse.Picture1_MouseDown(0, 2, 0, 1000, 1000);
  EXPECT_EQ(state.PaneDCM(0).GetWidth(), 1000);
  EXPECT_EQ(state.PaneDCM(0).GetCenter(), 500);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// The label shows the centre the step renders and stores: with a table in
// use down still raises the centre of an image that is not MONOCHROME2.
TEST_F(WindowingDragTest, TheLabelsCentreFollowsThePhotometricAloneAsTheRenderDoes) {
  // A MONOCHROME1 image with a table in use: 5 twips down still raise the centre to 50. The
  // caption is built with true because the table is in use.
  Load({"CT", 12, 3000, "MONOCHROME1"});
  state.PaneDCM(0).isLUTTable(true);
  state.bUseLUT = true;
  drag.Prepare(0, 1000, 1000);
  state.sngWinFactor = 2.0f;
  drag.MM_Windowing(0, 1010, 1005);
  EXPECT_EQ(view.labels[0], PaneRenderer::WindowCaption(420, 50, true));
  EXPECT_EQ(Record(1).Center, 50);
}

}  // namespace
}  // namespace viewer
