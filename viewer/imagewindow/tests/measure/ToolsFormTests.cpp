// The drawing, zoom, pan and browsing tools in the image window as the
// program assembles it, offscreen on the sample CT, driven by mouse events
// through the window system.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Events.h>
#include <platform/KeyCode.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>

#include "Config.h"
#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "SampleCtWindow.h"
#include "clsDICOMPatients.h"

namespace viewer {
namespace {

using namespace platform;
using testing::SampleCt;

class ToolsFormTest : public testing::SampleCtWindow {
 protected:
  FormMouseTools& Tools() { return assembly->MouseTools(); }
  clsWin& Shown() { return *State().CWindowing().CurrentWin(State().lCurrImage, 1); }

  void Drag(Control& on, int button, int x1, int y1, int x2, int y2) {
    Simulate::MouseDown(on, button, 0, x1, y1);
    Simulate::MouseMove(on, button, 0, (x1 + x2) / 2, (y1 + y2) / 2);
    Simulate::MouseMove(on, button, 0, x2, y2);
    Simulate::MouseUp(on, button, 0, x2, y2);
    SampleCt::Settle(Window());
  }
  // The number a stored line's caption begins with.
  double LastLength() {
    const auto& lines = State().GraphManage().Lines();
    return lines.empty() ? -1 : std::strtod(lines.back()->sCaption.c_str(), nullptr);
  }

};

TEST_F(ToolsFormTest, ALineOverHalfThePaneOfTheCtMeasuresHalfItsWidthInMillimetres) {
  auto& pane = Window().Picture1(0);
  const DCMclass& image = State().PaneDCM(0);
  ASSERT_GT(image.GetPixelSizeX(), 0);
  // What the pane shows across, in millimetres: 512 pixels of 0.7 mm.
  const double across = 512 * 0.7;
  const int half = static_cast<int>(pane.ScaleToPixelsX(pane.Width()) / 2);
  Simulate::MouseUp(*Tools().plcLine, LeftButton);
  ASSERT_TRUE(State().GraphManage().isLine);

  Drag(pane, LeftButton, 0, 300, half, 300);
  ASSERT_EQ(State().GraphManage().GetLinesCount(), 1);
  EXPECT_NEAR(LastLength(), across / 2, 1.5) << State().GraphManage().Lines()[0]->sCaption;
  EXPECT_NE(State().GraphManage().Lines()[0]->sCaption.find("mm"), std::string::npos);

  // At zoom 2 the pane shows half as much: the same line is half as long.
  Shown().sZoom = 2;
  Drag(pane, LeftButton, 0, 300, half, 300);
  ASSERT_EQ(State().GraphManage().GetLinesCount(), 2);
  EXPECT_NEAR(LastLength(), across / 4, 1.0);
}

TEST_F(ToolsFormTest, AnUpwardDragWithTheZoomToolEnlargesTheImage) {
  auto& pane = Window().Picture1(0);
  const auto before = SampleCt::Bits(pane.Image());
  Simulate::MouseDown(Window().plcZoom, LeftButton);
  ASSERT_EQ(Window().plcZoom.Tag(), "R");
  EXPECT_TRUE(Window().txtZoom.Visible());
  const int height = static_cast<int>(pane.ScaleToPixelsY(pane.Height()));
  Drag(pane, LeftButton, 200, height - 20, 200, height / 2);
  EXPECT_GT(Shown().sZoom, 1.5f);
  EXPECT_EQ(Window().txtZoom.Text(), ZoomPanTools::ZoomText(Shown().sZoom));
  EXPECT_NE(SampleCt::Bits(pane.Image()), before);

  Window().txtZoom.SetText("1,5");
  Simulate::Key(Window().txtZoom, KeyReturn);
  EXPECT_FLOAT_EQ(Shown().sZoom, 1.5f);

  // The wheel steps the factor by a tenth through the zoom box.
  Simulate::Wheel(Window(), 120);
  SampleCt::Settle(Window());
  EXPECT_NEAR(std::abs(Shown().sZoom - 1.5f), 0.1f, 1e-5);

  Simulate::MouseDown(Window().plcZoom, RightButton);
  EXPECT_FLOAT_EQ(Shown().sZoom, 1.0f);
  EXPECT_TRUE(Window().plcZoom.Tag().empty());
}

TEST_F(ToolsFormTest, TheMenuItemsSwitchTheZoomAndPanToolsAsTheirButtons) {
  Simulate::ChooseMenu(*Tools().mnuZ1);
  EXPECT_EQ(Window().plcZoom.Tag(), "R");
  Simulate::ChooseMenu(*Tools().mnuM1);
  EXPECT_TRUE(Window().plcZoom.Tag().empty());
  EXPECT_EQ(Tools().plcMoveEdit->Tag(), "R");
  Simulate::ChooseMenu(*Tools().mnuM1);
  EXPECT_TRUE(Tools().plcMoveEdit->Tag().empty());
}

TEST_F(ToolsFormTest, APanDragShiftsTheImageAndARightPressCentresItAgain) {
  auto& pane = Window().Picture1(0);
  Simulate::MouseDown(*Tools().plcMoveEdit, LeftButton);
  ASSERT_EQ(Tools().plcMoveEdit->Tag(), "R");
  const auto before = SampleCt::Bits(pane.Image());
  Drag(pane, LeftButton, 300, 300, 200, 260);
  EXPECT_LT(Shown().offsetX, 0);
  EXPECT_LT(Shown().offsetY, 0);
  EXPECT_NE(SampleCt::Bits(pane.Image()), before);
  Simulate::MouseDown(*Tools().plcMoveEdit, RightButton);
  EXPECT_EQ(Shown().offsetX, 0);
  EXPECT_EQ(Shown().offsetY, 0);
  EXPECT_TRUE(Tools().plcMoveEdit->Tag().empty());
}

TEST_F(ToolsFormTest, ADownwardDragWithNoToolBrowsesTheSeries) {
  ASSERT_GE(State().lImagesCount, 10);
  const int first = Window().scrImages.Value();
  auto& pane = Window().Picture1(0);
  const int height = static_cast<int>(pane.ScaleToPixelsY(pane.Height()));
  Drag(pane, LeftButton, 200, 10, 200, 10 + height / 4);
  EXPECT_GT(Window().scrImages.Value(), first);
  EXPECT_EQ(State().lCurrImage, Window().scrImages.Value());
}

TEST_F(ToolsFormTest, TheHistogramButtonShowsTheLinesProfileOrWritesItToAFile) {
  auto& pane = Window().Picture1(0);
  Simulate::MouseUp(*Tools().plcLine, LeftButton);
  Drag(pane, LeftButton, 20, 150, 220, 150);
  ASSERT_EQ(State().GraphManage().GetLinesCount(), 1);

  ScriptedResponder responder;
  ResponderScope scope(responder);
  std::string caption;
  responder.DriveModalForm([&](Form& form) {
    caption = form.Caption();
    Simulate::Key(form, KeyEscape);
  });
  Simulate::MouseDown(*Tools().plcHistogram, LeftButton);
  // The profile steps over stored pixels, whatever the picture's fitting:
  // the size of a stored pixel, 0.7 mm.
  const float size = State().PaneDCM(0).GetStoredPixelSizeX();
  EXPECT_NEAR(size, 0.7, 1e-4);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.3f", static_cast<double>(size));
  EXPECT_EQ(caption, std::string("Histogram / Xs = ") + shown + "mm , Ys = " + shown + "mm /");

  const std::string file = env.Temp() + "profile.txt";
  responder.AnswerFileDialog(file);
  Simulate::MouseDown(*Tools().plcHistogram, RightButton);
  EXPECT_TRUE(responder.Errors().empty()) << responder.Errors()[0];
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The pixel size with four decimals and the desktop's decimal separator
  // (printf here follows the desktop's locale, as the program's file must).
  char size4[32];
  std::snprintf(size4, sizeof size4, "%.4f", static_cast<double>(size));
  const std::string header = std::string("Rozmiar piksela\tx=\t") + size4 + "\tmm\r\nRozmiar piksela\ty=\t" + size4 +
                             "\tmm\r\nX\tY\tValue\r\n";
  EXPECT_EQ(text.str().substr(0, header.size()), header);
  const auto rows = State().GraphManage().Lines()[0];
  const std::string written = text.str();
  const auto columns = std::abs(static_cast<long>(std::nearbyint(rows->anchorX2)) -
                                static_cast<long>(std::nearbyint(rows->anchorX1)));
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3 + columns + 1)
      << "a row a stored pixel along the line";
}

// The chart window's caption writes the pixel sizes with the user's decimal
// separator, whatever the process's own number format.
struct CaptionCase {
  const char* name;
  bool decimalPoint;
  char separator;
};

void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

const CaptionCase kCaptions[] = {{"Point", true, '.'}, {"Comma", false, ','}};

class HistogramCaption : public ToolsFormTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(HistogramCaption, ThePixelSizesFollowTheUsersSeparator) {
  auto& pane = Window().Picture1(0);
  Simulate::MouseUp(*Tools().plcLine, LeftButton);
  Drag(pane, LeftButton, 20, 150, 220, 150);
  ASSERT_EQ(State().GraphManage().GetLinesCount(), 1);
  State().bDecimalPoint = GetParam().decimalPoint;

  ScriptedResponder responder;
  ResponderScope scope(responder);
  std::string caption;
  responder.DriveModalForm([&](Form& form) {
    caption = form.Caption();
    Simulate::Key(form, KeyEscape);
  });
  Simulate::MouseDown(*Tools().plcHistogram, LeftButton);
  // The profile gives the spacing of the stored pixels: the sample CT stores 0.7 mm.
  std::string shown = "0.700";
  std::replace(shown.begin(), shown.end(), '.', GetParam().separator);
  EXPECT_EQ(caption, "Histogram / Xs = " + shown + "mm , Ys = " + shown + "mm /");
}

INSTANTIATE_TEST_SUITE_P(Separator, HistogramCaption, ::testing::ValuesIn(kCaptions),
                         [](const auto& info) { return std::string(info.param.name); });

// The chart's Ctrl+S and the button's right press each ask for a file and
// write it there; a name typed with a backslash lands in the folder it names.
TEST_F(ToolsFormTest, TheHistogramsTwoSavesWriteWhereTheUserChose) {
  auto& pane = Window().Picture1(0);
  Simulate::MouseUp(*Tools().plcLine, LeftButton);
  Drag(pane, LeftButton, 20, 150, 220, 150);
  ASSERT_EQ(State().GraphManage().GetLinesCount(), 1);
  const std::filesystem::path folder = std::filesystem::path(env.Temp()) / "wykresy";
  std::filesystem::create_directories(folder);

  ScriptedResponder responder;
  ResponderScope scope(responder);
  responder.DriveModalForm([&](Form& chart) {
    responder.AnswerFileDialog(folder.string() + "\\chart.bmp");
    Simulate::Key(chart, 'S', CtrlKey);
    Simulate::Key(chart, KeyEscape);
  });
  Simulate::MouseDown(*Tools().plcHistogram, LeftButton);
  responder.AnswerFileDialog(folder.string() + "\\profile.txt");
  Simulate::MouseDown(*Tools().plcHistogram, RightButton);

  EXPECT_TRUE(responder.Errors().empty()) << responder.Errors()[0];
  EXPECT_GT(std::filesystem::file_size(folder / "chart.bmp"), 0u);
  EXPECT_GT(std::filesystem::file_size(folder / "profile.txt"), 0u);
}

}  // namespace
}  // namespace viewer
