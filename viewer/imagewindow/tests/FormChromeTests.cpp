// The image window's preparation for studies and its pane chrome on screen
// (offscreen), with the sample disc's CT.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Color.h>
#include <platform/Screen.h>
#include <platform/Screenshot.h>
#include <platform/Simulate.h>

#include "EnvironmentScope.h"
#include "FakeWindowView.h"
#include "WindowSeams.h"
#include "Utils.h"
#include "frmImageNew.h"
#include "modRegistry.h"

namespace viewer {
namespace {

using namespace platform;
using testing::EnvironmentScope;
using testing::RecordingSeams;

// KAVRIN_SAMPLE_DISC comes from the build. The trailing slash lets CtSlice append a bare file
// name.
const std::string kSampleCt = std::string(KAVRIN_SAMPLE_DISC) + "/DICOM/PAT1/STUDY1/CTAX/";

// n = 7 gives IM0007, since %04d pads the number to four digits.
std::string CtSlice(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "IM%04d", n);
  return kSampleCt + name;
}

// A study of the given series (one entry per series: its image count).
std::shared_ptr<clstDICOMStudy> StudyOf(const std::vector<int>& images) {
  auto study = std::make_shared<clstDICOMStudy>();
  // Series are numbered from 1 within the study, so entry s of the vector is fetched as series
  // s+1.
  for (size_t s = 0; s < images.size(); ++s) {
    study->AddSeriesRecord();
    auto series = study->SeriesRecord(static_cast<int32_t>(s + 1));
    series->SeriesRec()->Modality = "CT";
    // Each series gets SeriesInst 1.2.3.N with N its 1-based number; the reuse test asks for
    // series 2 by that value.
    series->SeriesRec()->SeriesInst = "1.2.3." + std::to_string(s + 1);
    // Every series points at the same first slices, so a series of 3 holds IM0001 to IM0003
    // whatever its number.
    for (int i = 0; i < images[s]; ++i) {
      clsImageRecord record;
      record.ObjectFile = CtSlice(i + 1);
      record.NumberOfFr = "1";
      series->InsertImageRecord(&record);
    }
  }
  return study;
}

// Each test owns its own environment and seams; every window made by NewWindow renders through
// those seams.
class WindowChromeTest : public ::testing::Test {
 protected:
  // The settings receive the environment's program and temp paths, so a window's stored files stay
  // inside the test's scope.
  std::unique_ptr<frmImageNew> NewWindow() {
    return std::make_unique<frmImageNew>(testing::SeamsOf(seams),
                                         ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  }

  // What the main window does each time it opens the image window.
  void OpenStudy(frmImageNew& window, const std::shared_ptr<clstDICOMStudy>& study, const std::string& name,
                 const std::string& id) {
    // Load runs only on the first open. A reopened window skips it, which is how the reuse test
    // reuses one window.
    if (!window.IsLoaded()) window.Load();
    auto& state = window.State();
    state.sPatientName = name;
    state.sPatientID = id;
    // A null study leaves the state's studies as they are; the empty-window test opens this way.
    if (study) testing::ShowStudy(state, study);
    // Load1 and then SetUp run after the patient fields and the study are in place, so both see
    // the new study.
    window.Load1(1);
    window.SetUp();
  }

  // The shown check tests only the second series arrow, plcSer(1). The first arrow is checked on
  // its own, because it hides while the bar stands at its first series.
  static bool SeriesGroupShown(const frmImageNew& w) {
    return w.scrSeries.Visible() && w.lblSeria.Visible() && w.Label2.Visible() && w.plcSer(1).Visible();
  }
  // The hidden checks require both arrows of the group to be hidden, unlike the shown checks.
  static bool SeriesGroupHidden(const frmImageNew& w) {
    return !w.scrSeries.Visible() && !w.lblSeria.Visible() && !w.Label2.Visible() && !w.plcSer(0).Visible() &&
           !w.plcSer(1).Visible();
  }
  static bool ImageGroupShown(const frmImageNew& w) {
    return w.scrImages.Visible() && w.txtImageInfo.Visible() && w.Label3.Visible() && w.plcIMG(1).Visible() &&
           w.ckSetSort.Visible();
  }
  static bool ImageGroupHidden(const frmImageNew& w) {
    return !w.scrImages.Visible() && !w.txtImageInfo.Visible() && !w.Label3.Visible() && !w.plcIMG(0).Visible() &&
           !w.plcIMG(1).Visible() && !w.ckSetSort.Visible();
  }

  EnvironmentScope env;
  RecordingSeams seams;
};

TEST_F(WindowChromeTest, NewWindowWithoutStudies) {
  auto window = NewWindow();
  OpenStudy(*window, nullptr, "", "");
  // With an empty name the caption keeps both blanks around it. In the reuse test, Testowy^Jan
  // shows with its ^ turned into a blank.
  EXPECT_EQ(window->Caption(), "Pacjent:  <ID=>");
  EXPECT_EQ(window->State().sCaption, "Pacjent:  <ID=>");
  EXPECT_EQ(window->State().lSeriesCount, 0);
  EXPECT_EQ(window->State().lImagesCount, 0);
  EXPECT_TRUE(SeriesGroupShown(*window));
  EXPECT_TRUE(ImageGroupShown(*window));
  EXPECT_FALSE(window->plcSer(0).Visible()) << "the bar stands at its first series";
  EXPECT_FALSE(window->plcIMG(0).Visible());
  EXPECT_FALSE(window->mnuDICOMPrint.Enabled());
  EXPECT_FALSE(window->plcPrintDICOM.Visible());
  EXPECT_FALSE(window->mnuOrvaneFilm.Visible());
  EXPECT_TRUE(window->mnuDBW.Checked());
  EXPECT_FALSE(window->mnuDColor.Checked());
  EXPECT_FALSE(window->mnutLUT.Enabled()) << "no lookup-table files";
  EXPECT_EQ(window->State().GetPanesCount(), 1);
  for (int i = 1; i < frmImageNew::kPanes; ++i) {
    EXPECT_FALSE(window->Picture1(i).Visible()) << i;
    EXPECT_EQ(window->Picture1(i).Width(), 150) << i;
  }
  // A count of zero means every event suppression raised during setup was lowered again.
  EXPECT_EQ(window->State().iSuppressEvents, 0);
}

TEST_F(WindowChromeTest, ReusedWindowShowsOnlyTheGroupsTheStudyNeeds) {
  auto window = NewWindow();
  OpenStudy(*window, StudyOf({3, 2}), "Testowy^Jan", "KL000001");
  EXPECT_EQ(window->Caption(), "Pacjent: Testowy Jan <ID=KL000001>");
  EXPECT_TRUE(SeriesGroupShown(*window));
  EXPECT_TRUE(ImageGroupShown(*window));
  // The bar maxima follow the study: 2 series, and 3 images in the first series.
  EXPECT_EQ(window->scrSeries.Max(), 2);
  EXPECT_EQ(window->scrImages.Max(), 3);
  // The window is hidden, not destroyed, so the next open must hide groups that this open showed.
  window->Hide();

  // Opened again for a study of one series of one image.
  OpenStudy(*window, StudyOf({1}), "Nowak^Anna", "KL000002");
  EXPECT_EQ(window->Caption(), "Pacjent: Nowak Anna <ID=KL000002>");
  EXPECT_TRUE(SeriesGroupHidden(*window));
  EXPECT_TRUE(ImageGroupHidden(*window));

  // A series asked for alone: the series group stays hidden and the
  // series found becomes the current one.
  window->State().sSeriesInst = "1.2.3.2";
  OpenStudy(*window, StudyOf({3, 2}), "Nowak^Anna", "KL000002");
  EXPECT_TRUE(SeriesGroupHidden(*window));
  EXPECT_TRUE(ImageGroupShown(*window));
}

// The size is stored as one ;-separated text. Its third and fourth fields, 8000 and 11000, are
// expected back as height and width.
TEST_F(WindowChromeTest, SetUpPlacesTheWindowAtTheStoredGeometry) {
  modRegistry::CreateRegKey("HKEY_CURRENT_User\\Software\\Norvale\\KavrinLite\\Size", false);
  Utils::SaveUserSetting("View", "Size", "600;900;8000;11000;", "KavrinLite");
  auto window = NewWindow();
  OpenStudy(*window, StudyOf({2}), "A", "1");
  window->Show();
  Application::DoEvents();
  // The tolerance is one pixel in twips, since a window on screen is placed to whole pixels.
  EXPECT_NEAR(window->Height(), 8000, Screen::TwipsPerPixelY());
  EXPECT_NEAR(window->Width(), 11000, Screen::TwipsPerPixelX());
  EXPECT_EQ(window->State().iSuppressEvents, 0);
}

TEST_F(WindowChromeTest, TwoByTwoOnTheSampleCtShowsCornerTextsAndTheFrame) {
  auto window = NewWindow();
  OpenStudy(*window, StudyOf({4}), "Testowy^Jan", "KL000001");
  window->Show();
  // Each Move followed by DoEvents lets the window lay its panes out again; the height goes 10500,
  // then 10000 after the format click, then 10500 again.
  window->Move(0, 0, 15000, 10500);
  Application::DoEvents();
  auto& state = window->State();
  state.bLineScale = true;
  // This format button gives four panes, as the assert below checks.
  Simulate::Click(window->Command8(2));
  window->Move(0, 0, 15000, 10000);
  Application::DoEvents();
  ASSERT_EQ(state.GetPanesCount(), 4);
  for (int p = 0; p < 4; ++p) {
    auto image = std::make_shared<DCMclass>();
    ASSERT_EQ(image->AnalyzeDICOM(CtSlice(p + 1), false, false), 0);
    // Each pane gets its own parsed slice, IM0001 to IM0004.
    state.SetPaneDCM(p, image);
    // The texts as the overlay fills them.
    window->lblInfoTL(p).SetCaption("Testowy Jan\r\nKL000001");
    window->lblInfoTR(p).SetCaption("CT THORAX\r\nIm: " + std::to_string(p + 1));
    window->lblInfoBL(p).SetCaption("THORAX 5.0 STANDARD");
    window->lblInfoBR(p).SetCaption("2024-03-15");
    window->labCW(p).SetCaption("W: 400 C: 40");
    for (auto* l : {&window->lblInfoTL(p), &window->lblInfoTR(p), &window->lblInfoBL(p), &window->lblInfoBR(p),
                    &window->labCW(p)})
      l->SetVisible(true);
    // The top texts are set 60 twips below the pane's top edge.
    window->lblInfoTL(p).SetTop(60);
    window->lblInfoTR(p).SetTop(60);
  }
  // The panes take their size from their images.
  window->Move(0, 0, 15000, 10500);
  Application::DoEvents();
  window->PaneTexts().PlaceInfoLabels(-1, true);
  // The ruler is drawn per pane number, and the first scale item of pane p is read back at index
  // 12*p.
  for (int p = 0; p < 4; ++p) window->Ruler().DrawScale(static_cast<int16_t>(p));
  // The frame is drawn around pane 0 only, which the red check below looks for.
  window->PaneTexts().DrawPaneFrame(0, false);
  Application::DoEvents();

  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE("pane " + std::to_string(p));
    const auto& pane = window->Picture1(p);
    // One twip of slack on the right and bottom edges allows for rounding.
    const auto inside = [&](const platform::Label& l) {
      return l.Visible() && l.Left() >= 0 && l.Top() >= 0 && l.Left() + l.Width() <= pane.Width() + 1 &&
             l.Top() + l.Height() <= pane.Height() + 1;
    };
    EXPECT_TRUE(inside(window->lblInfoTL(p)));
    EXPECT_TRUE(inside(window->lblInfoTR(p)));
    EXPECT_TRUE(inside(window->lblInfoBL(p)));
    EXPECT_TRUE(inside(window->lblInfoBR(p)));
    // The top-left text must end before the top-right text begins, so the two do not overlap.
    EXPECT_LT(window->lblInfoTL(p).Left() + window->lblInfoTL(p).Width(), window->lblInfoTR(p).Left());
    // The bottom-right text must sit in the lower half of its pane.
    EXPECT_GT(window->lblInfoBR(p).Top(), pane.Height() / 2);
    EXPECT_EQ(window->lblInfoPosL(p).Caption(), "R");
    EXPECT_EQ(window->lblInfoPosB(p).Caption(), "P");
    EXPECT_TRUE(window->lScale(12 * p).Visible()) << "ruler of the sample CT";
  }

  const auto shot = Screenshot::Of(*window);
  const std::string png = std::string(KAVRIN_BIN_DIR) + "/window-chrome-2x2.png";
  EXPECT_TRUE(shot.SavePng(png));
  // Red on the frame of pane 0, not around pane 1.
  const auto& p0 = window->Picture1(0);
  const int tx = Screen::TwipsPerPixelX();
  const int ty = Screen::TwipsPerPixelY();
  // This is the middle column of pane 0 in pixels: twips divided by twips per pixel.
  const int midX = static_cast<int>((p0.Left() + p0.Width() / 2) / tx);
  // The scan covers seven rows, from three above to three below pane 0's top edge, and stops at
  // the first pure red pixel.
  bool red = false;
  for (int dy = -3; dy <= 3 && !red; ++dy)
    red = shot.PixelAt(midX, static_cast<int>(p0.Top() / ty) + dy) == colors::Red;
  EXPECT_TRUE(red) << "no red frame above the active pane";
  // Yellow text pixels (smoothed at their edges) in each corner of every pane.
  for (int p = 0; p < 4; ++p) {
    const auto& pane = window->Picture1(p);
    for (const auto* l : {&window->lblInfoTL(p), &window->lblInfoTR(p), &window->lblInfoBL(p),
                          &window->lblInfoBR(p)}) {
      const int x0 = static_cast<int>((pane.Left() + l->Left()) / tx);
      const int y0 = static_cast<int>((pane.Top() + l->Top()) / ty);
      // A pixel counts as yellow when red and green are above 150 and blue is below 100. More than
      // five such pixels in a label's box pass.
      int yellow = 0;
      for (int y = y0; y < y0 + static_cast<int>(l->Height() / ty); ++y)
        for (int x = x0; x < x0 + static_cast<int>(l->Width() / tx); ++x)
          if (const auto c = shot.PixelAt(x, y); RedOf(c) > 150 && GreenOf(c) > 150 && BlueOf(c) < 100) ++yellow;
      EXPECT_GT(yellow, 5) << "pane " << p << " label " << l->Caption();
    }
  }
}

// Records the menu choices that rotation and the measurement tools answer.
class MenuSeams : public RecordingSeams {
 public:
  // Only these two calls are overridden; every other call still logs through RecordingSeams.
  void RotateOrMirror(int item) override { choices.push_back("rotate " + std::to_string(item)); }
  void GraphicMenuChoice(int item) override { choices.push_back("tool " + std::to_string(item)); }
  std::vector<std::string> choices;
};

TEST_F(WindowChromeTest, MenusOfFormatsRotationsAndTools) {
  MenuSeams menus;
  ImageWindowSeams parts;
  // The renderer and tools point at the menu recorder; the other seams keep what a default
  // ImageWindowSeams holds.
  parts.renderer = &menus;
  parts.tools = &menus;
  // Text number 241 resolves to Linijka and any other number to an empty string.
  parts.text = [](int number) { return number == 241 ? std::string("Linijka") : std::string(); };
  frmImageNew window(parts, ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  OpenStudy(window, StudyOf({3}), "A", "1");
  window.Show();
  window.Move(300, 300, 12000, 9000);
  Application::DoEvents();

  // Each pair is a menu item and the pane count it must give: 4 gives 9, 5 gives 8, 6 gives 12 and
  // 10 gives 18.
  const std::pair<int, int> formats[] = {{4, 9}, {5, 8}, {6, 12}, {10, 18}};
  for (const auto& [item, panes] : formats) {
    Simulate::Click(window.CommandX);
    Simulate::Click(window.SelectionMenu.LBLmenu(item));
    EXPECT_EQ(window.State().GetPanesCount(), panes) << "menu item " << item;
  }
  // Dual-monitor mode must give two panes and turn the format button Command8(1) green.
  window.SetDualMonitor();
  EXPECT_EQ(window.State().GetPanesCount(), 2);
  EXPECT_EQ(window.Command8(1).BackColor(), colors::Green);

  // The rotation menu is opened afresh by a click on Picture4 before each of items 0 to 4.
  for (int k = 0; k < 5; ++k) {
    Simulate::Click(window.Picture4);
    Simulate::Click(window.SelRotMenu.LBLmenu(k));
  }
  // The graphic tools' button belongs to the mouse tools, absent here.
  window.OpenIconMenu(window.SelGraphMenu, &window.CommandGraph, -1, 0);
  Simulate::Click(window.SelGraphMenu.LBLmenu(9));
  EXPECT_EQ(menus.choices,
            (std::vector<std::string>{"rotate 0", "rotate 1", "rotate 2", "rotate 3", "rotate 4", "tool 9"}));
  // An item with a picture: one blank before the caption, five after.
  EXPECT_EQ(window.SelRotMenu.LBLmenu(0).Caption(), " Obrót w lewo 90 stopni     ");
  // The captions are padded as in the rotation menu, one blank before and five after.
  EXPECT_EQ(window.SelGraphMenu.LBLmenu(2).Caption(), " Linijka     ") << "the language file's caption";
  EXPECT_EQ(window.SelGraphMenu.LBLmenu(3).Caption(), " Obszar (ROI)     ");
}

}  // namespace
}  // namespace viewer
