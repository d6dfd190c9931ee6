// The image window with its own renderer shows the sample disc's CT series
// in 1, 4 and 24 panes; screenshots are left in the build folder.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Screen.h>
#include <platform/Screenshot.h>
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
using namespace platform;

// Lists every entry of the folder under the sample disc and sorts the paths, since directory
// iteration gives no fixed order; the sorted order is the order ShowOneSeries receives, so file
// names decide which file is image 1.
std::vector<std::string> SampleSeries(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(KAVRIN_SAMPLE_DISC) / folder))
    files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Linear search for the first display format with that pane count; -1 means no format has it,
// which the test asserts against before clicking.
int FormatFor(int panes) {
  for (int i = 0; i < DisplayFormats::kFormats; ++i)
    if (DisplayFormats::FormatToPanes(i) == panes) return i;
  return -1;
}

class PaneFormTest : public ::testing::TestWithParam<int> {
 protected:
  testing::EnvironmentScope env;
  testing::RecordingSeams seams;
};

TEST_P(PaneFormTest, SampleCtFillsEveryPane) {
  const int panes = GetParam();
  frmImageNew window(testing::SeamsOf(seams, false), ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  window.Load();
  window.Show();
  // The size is in twips; the window is shown and sized before any series exists, so the grid is
  // laid out for this size when the format is chosen.
  window.Move(0, 0, 15000, 10000);
  Application::DoEvents();
  // Set after Load, so whatever the window writes under this prefix lands in the test
  // environment's temporary folder.
  window.State().sTempPrefix = env.Temp() + "frmImageNew";

  const std::vector<std::string> files = SampleSeries("DICOM/PAT1/STUDY1/CTAX");
  ASSERT_FALSE(files.empty());
  testing::ShowOneSeries(window.State(), files);
  const int format = FormatFor(panes);
  ASSERT_GE(format, 0);
  window.Command8_Click(format);
  Application::DoEvents();

  // The navigation fills the other panes; here the window's own load does.
  for (int p = 0; p < panes; ++p) {
    // Images are 1-based and wrap when there are more panes than files: with 10 files, pane 12
    // gets image 1 + 12 % 10 = 3.
    const int image = 1 + p % static_cast<int>(files.size());
    std::string file = files[static_cast<size_t>(image - 1)];
    std::string pathout;
    clsWin& win = *window.CWindowing().CurrentWin(image, 1);
    window.State().lCurrImage = 1;
    Picture picture = window.DispImage(p, file, win, -1, p, -1, false, false, true, pathout, true, false);
    ASSERT_FALSE(picture.IsEmpty()) << p << " " << window.State().PaneDCM(p).ReadStatus();
    window.Picture1(p).SetPicture(picture);
    EXPECT_EQ(window.labCW(p).Caption().rfind("W: ", 0), 0u) << window.labCW(p).Caption();
  }
  Application::DoEvents();

  Screenshot shot = Screenshot::Of(window);
  shot.SavePng(std::string(KAVRIN_BIN_DIR) + "/pane-display-" + std::to_string(panes) + ".png");
  const int tpp = Screen::TwipsPerPixelX();
  for (int p = 0; p < panes; ++p) {
    const auto& box = window.Picture1(p);
    // Somewhere in the pane's picture is neither black nor the back colour.
    bool grey = false;
    // Pane bounds are in twips and screenshot pixels are not, so each is divided by twips per
    // pixel; only the middle half of the pane is sampled, every second pixel, stopping at the
    // first hit.
    const int left = static_cast<int>(box.Left() / tpp), top = static_cast<int>(box.Top() / tpp);
    const int w = static_cast<int>(box.Width() / tpp), h = static_cast<int>(box.Height() / tpp);
    for (int y = top + h / 4; y < top + 3 * h / 4 && !grey; y += 2)
      for (int x = left + w / 4; x < left + 3 * w / 4 && !grey; x += 2) {
        const Color c = shot.PixelAt(x, y);
        // Only the low byte of the colour is tested: 40 or less counts as black, 250 or more as
        // the back colour, anything between as drawn image.
        const int r = static_cast<int>(c & 0xFF);
        grey = r > 40 && r < 250;
      }
    EXPECT_TRUE(grey) << "pane " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PaneFormTest, ::testing::Values(1, 4, 24),
                         [](const auto& info) { return "Panes" + std::to_string(info.param); });

// The window's own tables go back to the failure texts, and line 1 says why,
// also for a file without pixel data, whose load leaves no status text.
TEST(PaneFormFailure, FailedLoadResetsTheTextsAndNamesTheReason) {
  testing::EnvironmentScope env;
  testing::RecordingSeams seams;
  frmImageNew window(testing::SeamsOf(seams, false), ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  window.Load();
  window.State().sTempPrefix = env.Temp() + "frmImageNew";

  testing_fixtures::ImageSpec spec;
  // The pixel data element is removed, so the file is written without any image to draw.
  spec.attributes.push_back(testing_fixtures::Removed({0x7FE0, 0x0010}));
  std::string file = env.Temp() + "nopixels.dcm";
  testing_fixtures::WriteImage(spec, file);
  testing::ShowOneSeries(window.State(), {file});
  std::string pathout;
  const Picture picture = window.DispImage(0, file, *window.CWindowing().CurrentWin(1, 1), -1, 0, -1, false, false,
                                           true, pathout, true, true);

  EXPECT_TRUE(picture.IsEmpty());
  // Exactly one call to the reset seam is recorded for the failed load.
  EXPECT_EQ(seams.Count("ResetInfoTables"), 1);
  ASSERT_GE(window.State().InfoTables[0].size(), 2u) << "line 1 of the top-left table";
  EXPECT_EQ(window.State().InfoTables[0][1], "Plik DCM nie zawiera obrazu");
  EXPECT_EQ(window.labCW(0).Caption(), "W: xxxx C: xxxx");
}

// With patient data switched off the title no longer names the patient, also
// when another patient is chosen meanwhile.
TEST(PaneFormCaption, PatientDataOffHidesThePatientFromTheTitle) {
  testing::EnvironmentScope env;
  testing::RecordingSeams seams;
  frmImageNew window(testing::SeamsOf(seams, false), ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  window.Load();
  window.ShowPatientCaption("Pacjent: Testowy Jan <ID=KL1>");
  EXPECT_EQ(window.Caption(), "Pacjent: Testowy Jan <ID=KL1>");
  // The menu item toggles: the second click brings back the latest caption, the one shown while
  // patient data was off, not the first.
  window.mnuOffPatData_Click();
  EXPECT_EQ(window.Caption(), "KavrinLite");
  window.ShowPatientCaption("Pacjent: Nowak Anna <ID=KL3>");
  EXPECT_EQ(window.Caption(), "KavrinLite");
  window.mnuOffPatData_Click();
  EXPECT_EQ(window.Caption(), "Pacjent: Nowak Anna <ID=KL3>");
}

}  // namespace
}  // namespace viewer
