// Choosing a measurement tool: the store's flags, the red button, the zoom
// and pan tools switched off, deleting all measurements and the menu.

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "MeasureFakes.h"
#include "MeasurementTools.h"
#include "ViewerState.h"

namespace viewer {
namespace {

using testing::FakeShapes;

// Records what the tools ask of the buttons. A button that was never coloured reads as
// kButtonFace, so an empty colours map means no colour was set. The zoom and pan presses toggle
// their flags.
class FakeButtons : public IToolButtonsView {
 public:
  bool fullRes = false, zoom = false, pan = false;
  std::map<ToolButton, int32_t> colours;
  int reloads = 0, refills = 0, zoomPresses = 0;
  std::vector<int> histogram;

  bool FullResOn() const override { return fullRes; }
  int32_t ButtonColour(ToolButton b) const override {
    auto it = colours.find(b);
    return it == colours.end() ? MeasurementTools::kButtonFace : it->second;
  }
  void SetButtonColour(ToolButton b, int32_t c) override { colours[b] = c; }
  bool ZoomToolOn() const override { return zoom; }
  bool PanToolOn() const override { return pan; }
  void PressZoomButton() override {
    ++zoomPresses;
    zoom = !zoom;
  }
  void PressPanButton() override { pan = !pan; }
  void FocusSeriesBar() override {}
  void ReloadImage() override { ++reloads; }
  void RefillFollowingPanes() override { ++refills; }
  void PressHistogram(int button) override { histogram.push_back(button); }
};

// tools is declared last, so state, buttons and shapes are already constructed when it is given
// them.
struct ToolFixture {
  ViewerState state;
  FakeButtons buttons;
  FakeShapes shapes;
  MeasurementTools tools{state, buttons, shapes};

  void StoreOneOfEach() {
    auto& store = state.GraphManage();
    store.LineAdd(std::make_shared<clsLine>());
    store.ROIAdd(std::make_shared<clsROI>());
    store.CursorAdd(std::make_shared<clsCursor>());
  }
  // Counts lines, regions and cursors together: 3 after StoreOneOfEach, and 0 after a delete-all.
  int Stored() {
    auto& store = state.GraphManage();
    return store.GetLinesCount() + store.GetROIsCount() + store.GetCursorsCount();
  }
};

// Flags as one text: L line, R region, C cursor, A angle, D delete, M move, N nothing.
std::string Flags(ViewerState& state) {
  const auto& s = state.GraphManage();
  std::string out;
  if (s.isLine) out += "L";
  if (s.isROI) out += "R";
  if (s.isCursor) out += "C";
  if (s.isAngle) out += "A";
  if (s.bDelete) out += "D";
  if (s.bMove) out += "M";
  if (s.isNothing) out += "N";
  return out;
}

struct ChoiceCase {
  const char* name;
  int item;  // of the graphic tools menu
  const char* flags;
  ToolButton red;
  int16_t marked;  // what the menu marks afterwards
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// Items 5 and 6 press the histogram button and are checked separately. Item 9 switches every tool
// off, so the menu marks nothing and its own button is the red one.
const ChoiceCase kChoices[] = {
    {"LabelMove", 0, "M", ToolButton::plcMoveGraphics, 0},
    {"Cursor", 1, "C", ToolButton::plcCursor, 1},
    {"Line", 2, "L", ToolButton::plcLine, 2},
    {"Region", 3, "R", ToolButton::plcROI, 3},
    {"AngleInTheDefaultRed", 4, "A", ToolButton::plcAngle, 4},
    {"Delete", 7, "D", ToolButton::plcRemoveGraphics, 7},
    {"AllOff", 9, "N", ToolButton::CommandGraph, -1},
};

class ToolChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ToolChoice, OneToolOnWithItsButtonRed) {
  const ChoiceCase& c = GetParam();
  ToolFixture f;
  // Button 1 on the line button turns the line tool on, so the menu choice must also clear that
  // flag.
  f.tools.plcLine_MouseUp(1, 0);  // another tool on before
  f.buttons.zoom = true;
  f.tools.SelGraphMenu_Click(c.item);
  EXPECT_EQ(Flags(f.state), c.flags);
  EXPECT_EQ(f.buttons.ButtonColour(c.red), MeasurementTools::kRed);
  EXPECT_EQ(f.buttons.ButtonColour(ToolButton::CommandGraph), MeasurementTools::kRed)
      << "the menu's button stays red after every choice";
  EXPECT_FALSE(f.buttons.zoom) << "the zoom tool is switched off";
  // SetGraphButtons returns the item the menu marks, which is the chosen tool while its button is
  // red.
  EXPECT_EQ(f.tools.SetGraphButtons(), c.marked);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToolSelectionTest, AGreenAngleButtonIsNotMarkedInTheMenu) {
  ToolFixture f;
  // The graphic colour set before the press becomes the angle button's colour instead of red, so
  // the menu marks no item (-1).
  f.state.lGraphicColor = 0x00FF00;
  f.tools.plcAngle_Click();
  EXPECT_EQ(f.buttons.ButtonColour(ToolButton::plcAngle), 0x00FF00);
  EXPECT_EQ(f.tools.SetGraphButtons(), -1);
  EXPECT_EQ(Flags(f.state), "A");
}

TEST(ToolSelectionTest, TheLineButtonWithTheRightButtonDeletesEverything) {
  ToolFixture f;
  f.StoreOneOfEach();
  f.state.SetPanesCount(4);
  f.shapes.SetLineVisible(0, ShapeLine::LineAng1, true);
  // Button 2 on the line button deletes every line, region and cursor. It reloads the image and
  // refills the following panes once each, hides the angle lines and leaves no tool on.
  f.tools.plcLine_MouseUp(2, 0);
  EXPECT_EQ(f.Stored(), 0);
  EXPECT_EQ(f.buttons.reloads, 1);
  EXPECT_EQ(f.buttons.refills, 1);
  EXPECT_FALSE(f.shapes.LineVisible(0, ShapeLine::LineAng1));
  EXPECT_EQ(Flags(f.state), "N") << "no tool is left on, the delete tool neither";
  EXPECT_EQ(f.buttons.ButtonColour(ToolButton::plcRemoveGraphics), MeasurementTools::kButtonFace);
}

TEST(ToolSelectionTest, DeletingAllForATurnRedrawsNothing) {
  ToolFixture f;
  f.StoreOneOfEach();
  // kNoRedraw as the second argument clears the store without reloading the image.
  f.tools.plcRemoveGraphics_MouseDown(2, MeasurementTools::kNoRedraw);
  EXPECT_EQ(f.Stored(), 0);
  EXPECT_EQ(f.buttons.reloads, 0);
}

TEST(ToolSelectionTest, TheLeftPressOnDeleteOnlyChoosesTheTool) {
  ToolFixture f;
  f.StoreOneOfEach();
  f.tools.plcRemoveGraphics_MouseDown(1, 0);
  EXPECT_EQ(f.Stored(), 3);
  EXPECT_EQ(Flags(f.state), "D");
}

TEST(ToolSelectionTest, InFullResolutionNoButtonChangesAnything) {
  ToolFixture f;
  // With full resolution on, each of the four presses below returns without touching the flags,
  // the store or any colour.
  f.buttons.fullRes = true;
  f.StoreOneOfEach();
  f.tools.plcROI_Click();
  f.tools.plcLine_MouseUp(2, 0);
  f.tools.plcRemoveGraphics_MouseDown(2, 0);
  f.tools.plcUnsetGraphics_Click();
  EXPECT_EQ(Flags(f.state), "N");
  EXPECT_EQ(f.Stored(), 3);
  EXPECT_TRUE(f.buttons.colours.empty());
}

TEST(ToolSelectionTest, DeleteAllGraphicsHidesTheAnglesOfEveryPane) {
  ToolFixture f;
  f.StoreOneOfEach();
  // Angle lines made visible in three scattered panes, up to pane 23, must all be hidden.
  for (int p : {0, 7, 23}) f.shapes.SetLineVisible(p, ShapeLine::LineAng2, true);
  f.tools.DeleteAllGraphics();
  EXPECT_EQ(f.Stored(), 0);
  for (int p : {0, 7, 23}) EXPECT_FALSE(f.shapes.LineVisible(p, ShapeLine::LineAng2));
}

TEST(ToolSelectionTest, TheHistogramItemsPressItsButton) {
  ToolFixture f;
  // Items 5 and 6 press the histogram button with buttons 1 and 2, in that order.
  f.tools.SelGraphMenu_Click(5);
  f.tools.SelGraphMenu_Click(6);
  EXPECT_EQ(f.buttons.histogram, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace viewer
