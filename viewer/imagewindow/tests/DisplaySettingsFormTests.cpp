// The image window's copy menu, preset menu, rotation buttons and rotation
// menu reach their classes when the user uses them.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>

#include "EnvironmentScope.h"
#include "FakeWindowView.h"
#include "WindowSeams.h"
#include "frmImageNew.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using platform::Simulate;

// A preset editor that needs no dialog. GetValuesFromReg fills every preset slot k with the
// modality plus k + 1 as its name, centre 100 + k and width 50, so the third entry (k = 2) carries
// centre 102 and width 50. GetValues reports confirm as the dialog's answer.
class MenuEditor : public IPresetEditor {
 public:
  // Whether the next GetValues counts as the dialog being accepted; the preset test sets it before
  // choosing the set-windowing menu.
  bool confirm = false;
  bool GetValuesFromReg(PresetList& presets, const std::string& modality) override {
    for (int k = 0; k < PresetList::kCount; ++k) {
      presets.names[static_cast<size_t>(k)] = modality + std::to_string(k + 1);
      presets.centres[static_cast<size_t>(k)] = static_cast<int16_t>(100 + k);
      presets.widths[static_cast<size_t>(k)] = 50;
    }
    return true;
  }
  void SetNames(const PresetList&, std::string&) override {}
  void ShowModal(platform::Form*) override {}
  bool GetValues(PresetList& presets) override {
    // Only an accepted edit renames the first preset, so a caption of "Edited" shows that the menu
    // was refilled from the edited list.
    if (confirm) presets.names[0] = "Edited";
    return confirm;
  }
};

class DisplaySettingsFormTest : public ::testing::Test {
 public:
  // The application object is ensured before any form exists. The editor is put into the seams
  // before the window is built, so the window holds MenuEditor. Load runs before State() is
  // changed, and the temporary prefix is pointed into the scratch folder.
  void SetUp() override {
    platform::Application::Ensure();
    parts = testing::SeamsOf(seams, false);
    parts.presetEditor = &editor;
    window = std::make_unique<frmImageNew>(parts, ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
    window->Load();
    window->State().sTempPrefix = env.Temp() + "frmImageNew";

    testing_fixtures::ImageSpec spec;
    spec.modality = "CT";
    spec.rows = 4;
    spec.columns = 6;
    // A 4 x 6 CT image with orientation 1\0\0\0\1\0, so a quarter turn gives 6 rows and a new
    // orientation vector the rotation test can read.
    spec.attributes.push_back(testing_fixtures::Text({0x0020, 0x0037}, "DS", "1\\0\\0\\0\\1\\0"));
    const fs::path file = fs::path(env.Temp()) / "ct.dcm";
    testing_fixtures::WriteImage(spec, file);
    // The same file is listed twice, so the series has two images and Record(2) exists for the
    // copy-menu test.
    testing::ShowOneSeries(window->State(), {file.string(), file.string()});
    std::string path = file.string();
    std::string pathout;
    // Draws the first image into pane 0 with image 1's record, as the window does on showing a
    // series.
    window->Picture1(0).SetPicture(
        window->DispImage(0, path, Record(1), -1, 0, -1, false, false, true, pathout, true, false));
  }

  // The current windowing record of the given image, with 1 as the second argument; Record(1) is
  // the record pane 0 was drawn with.
  clsWin& Record(int32_t image) { return *window->CWindowing().CurrentWin(image, 1); }

  testing::EnvironmentScope env;
  testing::RecordingSeams seams;
  MenuEditor editor;
  ImageWindowSeams parts;
  std::unique_ptr<frmImageNew> window;
};

TEST_F(DisplaySettingsFormTest, PresetMenuFollowsTheModalityAndAppliesToTheActivePane) {
  // "dx" gives captions CR1 to CR7, so the editor was asked for "CR". Choosing entry 2 applies
  // centre 102 and width 50 to the active pane's record.
  window->Renderer().SetPresets("dx");
  EXPECT_EQ(window->mnuWindow1(0).Caption(), "CR1");
  EXPECT_EQ(window->mnuWindow1(6).Caption(), "CR7");
  Simulate::ChooseMenu(window->mnuWindow1(2));
  EXPECT_EQ(Record(1).Center, 102);
  EXPECT_EQ(Record(1).Width, 50);

  editor.confirm = true;
  Simulate::ChooseMenu(window->mnuSetWindowing);
  EXPECT_EQ(window->mnuWindow1(0).Caption(), "Edited");
  EXPECT_TRUE(window->Enabled());
}

TEST_F(DisplaySettingsFormTest, RotationButtonsAndMenuTurnTheActivePane) {
  // A right turn of the 4 x 6 image makes it 6 rows high, turns the orientation vector, and
  // deletes the pane's graphics exactly once.
  Simulate::Click(window->plcRotateRight);
  EXPECT_EQ(window->State().PaneDCM(0).GetOrgRows(), 6);
  EXPECT_EQ(window->State().PaneDCM(0).PositionVector(), "0.0000\\-1.0000\\0.0000\\1.0000\\0.0000\\0.0000");
  EXPECT_EQ(seams.Count("DeleteAllGraphics"), 1);

  Simulate::Click(window->Picture4);
  // Picture4 followed by the first entry of SelRotMenu brings the pane back to 4 rows, with a
  // rotation count that is a multiple of 4.
  Simulate::Click(window->SelRotMenu.LBLmenu(0));
  EXPECT_EQ(window->State().PaneDCM(0).GetOrgRows(), 4);
  EXPECT_EQ(Record(1).lRotate % 4, 0);
}

TEST_F(DisplaySettingsFormTest, KeepWindowButtonOpensTheCopyMenu) {
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  Record(1).sZoom = 3.0f;
  // The scripted answer picks the copy-zoom entry of the popup, so image 1's zoom of 3 reaches
  // image 2.
  responder.AnswerPopupMenu(std::string("Kopiuj powiększenie"));
  Simulate::MouseDown(window->plcKeepWindow, 1);
  EXPECT_FLOAT_EQ(Record(2).sZoom, 3.0f);

  // In the full-resolution view the button opens nothing.
  window->plcFullRes.SetTag("F");
  Simulate::MouseDown(window->plcKeepWindow, 1);
  // Still a single popup asked for after the full-resolution press, and the responder saw no
  // unexpected request.
  EXPECT_EQ(responder.Asked().size(), 1u);
  EXPECT_TRUE(responder.Errors().empty());
}

}  // namespace
}  // namespace viewer
