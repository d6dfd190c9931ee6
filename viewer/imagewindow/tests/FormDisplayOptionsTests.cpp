// The image window's own menu items and tool button for sharpening, the
// enlargement switch, the options dialog and grey or colour display, and its
// export render, on a window that shows a band image in one pane.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Color.h>
#include <platform/Screen.h>
#include <platform/Screenshot.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>
#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "Config.h"
#include "EnvironmentScope.h"
#include "FakeDisplayView.h"
#include "FakeWindowView.h"
#include "WindowSeams.h"
#include "LoadCode.h"
#include "frmImageNew.h"

namespace viewer {
namespace {

using namespace platform;

// Each test starts with a shown 12000 by 9000 window whose pane 0 displays a 16 by 16 CT written
// to a scratch folder. Options-dialog calls are recorded, and message boxes are answered by the
// scripted responder.
class DisplayOptionsFormTest : public ::testing::Test {
 public:
  void SetUp() override {
    ImageWindowSeams parts = testing::SeamsOf(seams, false);
    parts.imageOptions = &options;
    window = std::make_unique<frmImageNew>(parts, ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
    window->Load();
    window->Show();
    window->Move(0, 0, 12000, 9000);
    Application::DoEvents();
    // Export writes under this prefix; the export test reads the prefix plus .bmp.
    window->State().sTempPrefix = env.Temp() + "frmImageNew";

    testing_fixtures::ImageSpec spec;
    spec.modality = "CT";
    spec.rows = 16;
    spec.columns = 16;
    // Every image row is one band: row r holds 16*r+8, so rows 0 to 15 run from 8 to 248.
    spec.pixel = [](uint32_t, uint32_t row, uint32_t, uint32_t) { return static_cast<int32_t>(16 * row + 8); };
    spec.attributes.push_back(testing_fixtures::Text({0x0028, 0x1050}, "DS", "128"));
    spec.attributes.push_back(testing_fixtures::Text({0x0028, 0x1051}, "DS", "256"));
    file = (dir / "bands.dcm").string();
    testing_fixtures::WriteImage(spec, file);
    testing::ShowOneSeries(window->State(), {file});
    std::string path = file;
    std::string pathout;
    // Pane 0 is rendered once here, so every test starts with a picture in the pane.
    window->Picture1(0).SetPicture(
        window->DispImage(0, path, Record(), -1, 0, -1, false, false, true, pathout, true, true));
    Application::DoEvents();
  }

  // This is the windowing record of study 1, series 1, which ShowOneSeries set up.
  clsWin& Record() { return *window->CWindowing().CurrentWin(1, 1); }

  // The colours seen inside pane 0 on the screen.
  std::set<Color> PaneColours() {
    Application::DoEvents();
    Screenshot shot = Screenshot::Of(*window);
    const auto& box = window->Picture1(0);
    const int tpp = Screen::TwipsPerPixelX();
    std::set<Color> colours;
    const int left = static_cast<int>(box.Left() / tpp), top = static_cast<int>(box.Top() / tpp);
    const int w = static_cast<int>(box.Width() / tpp), h = static_cast<int>(box.Height() / tpp);
    // Every third row is sampled, two pixels in from the top and bottom, across three columns at
    // the pane's centre, so every band is crossed.
    for (int y = top + 2; y < top + h - 2; y += 3)
      for (int x = left + w / 2; x < left + w / 2 + 3; ++x) colours.insert(shot.PixelAt(x, y));
    return colours;
  }

  testing::EnvironmentScope env;
  testing_fixtures::ScratchDir dir{"display-options-form"};
  testing::RecordingSeams seams;
  testing::RecordingOptions options;
  std::unique_ptr<frmImageNew> window;
  std::string file;
  ScriptedResponder responder;
  ResponderScope scope{responder};
};

TEST_F(DisplayOptionsFormTest, SharpeningItemAsksAndStoresTheFactor) {
  // The answer is written with a decimal comma, and the stored factor must come out as 2.5.
  responder.AnswerInputBox("2,5");
  Simulate::ChooseMenu(window->mnuEnhancement);
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_EQ(Record().Filter, 5);
  EXPECT_FLOAT_EQ(Record().GaussLevel, 2.5f);
  EXPECT_TRUE(responder.Errors().empty());
}

TEST_F(DisplayOptionsFormTest, ColourAndBwItemsShowOnTheScreen) {
  Simulate::ChooseMenu(window->mnuDColor);
  EXPECT_TRUE(window->mnuDColor.Checked());
  EXPECT_FALSE(window->mnuDBW.Checked());
  // Colour mode must reach pane 0's image object, not only the menu check marks.
  EXPECT_TRUE(window->State().PaneDCM(0).isForce16Colors());
  const std::set<Color> coloured = PaneColours();
  Screenshot::Of(*window).SavePng(std::string(KAVRIN_BIN_DIR) + "/pane-colour.png");
  EXPECT_TRUE(coloured.count(Rgb(0, 0, 255))) << "blue band";
  EXPECT_TRUE(coloured.count(Rgb(0, 255, 0))) << "green band";
  EXPECT_TRUE(coloured.count(Rgb(255, 0, 0))) << "red band";

  Simulate::ChooseMenu(window->mnuDBW);
  EXPECT_TRUE(window->mnuDBW.Checked());
  EXPECT_FALSE(window->State().PaneDCM(0).isForce16Colors());
  // Every sampled colour must be grey, with red, green and blue equal.
  for (Color c : PaneColours()) {
    EXPECT_EQ(RedOf(c), GreenOf(c));
    EXPECT_EQ(RedOf(c), BlueOf(c));
  }
}

TEST_F(DisplayOptionsFormTest, OptionsItemAndToolButtonOpenTheDialog) {
  Simulate::ChooseMenu(window->mnuParams);
  Simulate::Click(window->plcOptions);
  // The menu item and the tool button each run the same four calls, in the same order.
  EXPECT_EQ(options.calls, (std::vector<std::string>{"Load", "LoadData", "Reload", "ShowModal", "Load", "LoadData",
                                                     "Reload", "ShowModal"}));
  // The dialog must work on pane 0's own image object.
  EXPECT_EQ(options.object, &window->State().PaneDCM(0));
}

TEST_F(DisplayOptionsFormTest, ExpansionIsOnWhenTheWindowIsMadeAndTheItemTogglesIt) {
  EXPECT_TRUE(window->checkExpansion());
  Simulate::ChooseMenu(window->mnuExpandOn);
  EXPECT_FALSE(window->checkExpansion());
  EXPECT_FALSE(window->mnuExpandOn.Checked());
  EXPECT_FALSE(window->State().PaneDCM(0).isExpansion());
  Simulate::ChooseMenu(window->mnuExpandOn);
  EXPECT_TRUE(window->State().PaneDCM(0).isExpansion());
}

TEST_F(DisplayOptionsFormTest, ExportAtTheConfiguredMatrixKeepsTheTimerRunning) {
  // The export matrix is set to 96 pixels, which the picture width below must match.
  Config::SetBMPPrintMatrix(96);
  // The timer is started at 50 ms before the export; the export must leave it enabled.
  window->tmrRunDelay.SetInterval(50);
  window->tmrRunDelay.SetEnabled(true);
  std::shared_ptr<DCMclass> object;
  std::string path = file;
  std::string pathout;
  clsWin record;
  // The export gets a copy made with Copy, not the pane's own record.
  record.Copy(Record());
  EXPECT_EQ(window->RenderImageForExport(object, 0, path, record, -1, 0, Config::BMPPrintMatrix(), false,
                                         window->isSubstract(), true, pathout, false),
            LoadCode::Ok);
  EXPECT_TRUE(window->tmrRunDelay.Enabled());
  const Picture picture = Picture::Load(window->State().sTempPrefix + ".bmp");
  ASSERT_EQ(picture.GetObject().Width, 96);
  // Band 5 of the image starts at line 30: six lines per image row.
  EXPECT_NEAR(RedOf(picture.PixelAt(48, 5 * 6)), 16 * 5 + 8, 2);
}

}  // namespace
}  // namespace viewer
