// Every kind of image on the sample disc, opened in the image window as the
// program assembles it, is drawn fitted to its pane: inside it, at the image's
// aspect, filling it on the long side; and again after the window is resized,
// without another image being loaded. The matrix text names the image's own
// size whatever size it is drawn at.

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Screen.h>

#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "ImagePath.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "modDICOMDIR_READ.h"

namespace viewer {
namespace {

using namespace platform;
using testing::SampleCt;

struct Kind {
  const char* name;
  const char* folder;  // the series' folder on the sample disc
  int columns;
  int rows;
  const char* matrix;  // CT, MR and CR name the rows first, other modalities the columns
};

const Kind kKinds[] = {
    {"Ct16Bit", "CTAX", 512, 512, "512 x 512"},
    {"Mr12Bit", "/MR/", 256, 256, "256 x 256"},
    {"CrMonochrome1", "/CR/", 1024, 1024, "1024 x 1024"},
    {"CrPortrait", "CRVOI", 512, 640, "640 x 512"},
    {"UsRgb", "USRGB", 640, 480, "640 x 480"},
    {"UsPalette", "USPAL", 256, 256, "256 x 256"},
    {"Xa8BitFrames", "/XA/", 512, 512, "512 x 512"},
};

// Window sizes in pixels and the display format: a large and a small one-pane
// window, and four panes in a middle-sized one.
struct Size {
  const char* name;
  int width;
  int height;
  int format;
};

const Size kSizes[] = {{"Large", 1280, 1024, 0}, {"Small", 800, 602, 0}, {"FourPanes", 1024, 772, 2}};

struct FitCase {
  Kind kind;
  Size size;
  Size resized;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.kind.name << " " << c.size.name; }

std::vector<FitCase> AllCases() {
  std::vector<FitCase> cases;
  for (const Kind& kind : kKinds)
    for (size_t s = 0; s < std::size(kSizes); ++s)
      cases.push_back({kind, kSizes[s], kSizes[(s + 1) % std::size(kSizes)]});
  return cases;
}

// The series whose files lie in the kind's folder: its entry and UID.
bool FindSeries(clsDICOMPatients& list, const std::string& folder, int& entry, std::string& uid) {
  for (int e = 1; e <= list.count(); ++e) {
    auto study = list.PatientData(static_cast<int16_t>(e));
    for (int s = 1; s <= study->SeriesCount(); ++s) {
      auto series = study->SeriesRecord(s);
      if (series->ImagesCount() < 1) continue;
      std::string file = series->ImageRecord(1)->ObjectFile;
      std::replace(file.begin(), file.end(), '\\', '/');
      if (("/" + file + "/").find(folder) == std::string::npos) continue;
      entry = e;
      uid = series->SeriesRec()->SeriesInst;
      return true;
    }
  }
  return false;
}

class PaneFittingTest : public ::testing::TestWithParam<FitCase> {
 protected:
  void Resize(frmImageNew& window, const Size& size) {
    const int tpp = Screen::TwipsPerPixelX();
    window.Move(0, 0, size.width * tpp, size.height * tpp);
    SampleCt::Settle(window);
  }

  // Each pane in use that holds a picture shows it inside the pane, at the
  // image's aspect, filling the pane on its long side.
  void ExpectFitted(frmImageNew& window, const Kind& kind, const std::string& when) {
    SCOPED_TRACE(when);
    const int panes = window.State().GetPanesCount();
    int drawn = 0;
    for (int p = 0; p < panes; ++p) {
      const Picture& picture = window.Picture1(p).Picture();
      if (picture.IsEmpty()) continue;
      ++drawn;
      const BitmapInfo info = picture.GetObject();
      const int paneWidth = window.View().PaneScaleWidthPixels(p);
      const int paneHeight = window.View().PaneScaleHeightPixels(p);
      SCOPED_TRACE("pane " + std::to_string(p) + ": picture " + std::to_string(info.Width) + " x " +
                   std::to_string(info.Height) + " in a pane of " + std::to_string(paneWidth) + " x " +
                   std::to_string(paneHeight));
      EXPECT_LE(info.Width, paneWidth);
      EXPECT_LE(info.Height, paneHeight);
      // Rounding may lose a pixel on each side, no more.
      EXPECT_LE(std::abs(static_cast<long>(info.Width) * kind.rows - static_cast<long>(info.Height) * kind.columns),
                std::max(kind.columns, kind.rows) + 1);
      const bool wide = kind.columns >= kind.rows;
      EXPECT_GE(wide ? info.Width : info.Height, (wide ? paneWidth : paneHeight) - 4) << "fills the long side";
      // The pane itself lies within the window below the tool strip.
      const auto& box = window.Picture1(p);
      EXPECT_LE(box.Left() + box.Width(), window.Width());
      EXPECT_GE(box.Top(), window.picMenu.Height());
    }
    EXPECT_GE(drawn, 1);
  }

  testing::EnvironmentScope env;
};

TEST_P(PaneFittingTest, PictureFitsItsPaneBeforeAndAfterAResize) {
  const FitCase& c = GetParam();
  clsDICOMPatients list;
  modDICOMDIR_READ reader;
  ASSERT_EQ(reader.ReadDICOMDIR(SampleCt::Disc() + "DICOMDIR", "DICOMDIR", list), 0);
  int entry = 0;
  std::string uid;
  ASSERT_TRUE(FindSeries(list, c.kind.folder, entry, uid)) << c.kind.folder;

  ImageWindowAssembly assembly(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  auto& window = assembly.Window();
  window.CWindowing().Create(list);
  window.Load();
  window.Load1(1);
  window.SetUp();
  // The window stays open between displays: it is laid out at its size
  // before the images come.
  window.Show();
  Resize(window, c.size);
  ASSERT_GE(assembly.RefreshID(list, SampleCt::Disc(), uid, 0, entry), 1);
  SampleCt::Settle(window);
  if (c.size.format != 0) {
    window.Command8_Click(c.size.format);
    SampleCt::Settle(window);
  }
  ExpectFitted(window, c.kind, "opened");

  const std::string matrix = c.kind.matrix;
  EXPECT_NE(assembly.Overlays().View().LabelText(0, OverlayLabel::TopLeft).find(matrix), std::string::npos)
      << assembly.Overlays().View().LabelText(0, OverlayLabel::TopLeft);

  const std::string before = window.State().PaneDCM(0).FileName();
  Resize(window, c.resized);
  ExpectFitted(window, c.kind, std::string("resized to ") + c.resized.name);
  EXPECT_EQ(window.State().PaneDCM(0).FileName(), before) << "the same image";
  EXPECT_NE(assembly.Overlays().View().LabelText(0, OverlayLabel::TopLeft).find(matrix), std::string::npos)
      << assembly.Overlays().View().LabelText(0, OverlayLabel::TopLeft);
}

INSTANTIATE_TEST_SUITE_P(SampleKinds, PaneFittingTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                           return std::string(info.param.kind.name) + "_" + info.param.size.name;
                         });

// A multi-pane format shows the current image and those that follow it at
// once, one per pane, the panes in reading order.
class FormatFillTest : public ::testing::TestWithParam<int> {
 protected:
  testing::EnvironmentScope env;
};

TEST_P(FormatFillTest, EveryPaneHoldsItsImageInSeriesOrder) {
  const int format = GetParam();
  clsDICOMPatients list;
  const auto ct = SampleCt::Read(list);
  ASSERT_EQ(ct.status, 0);
  ImageWindowAssembly assembly(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  auto& window = assembly.Window();
  ASSERT_GE(ct.Open(assembly, list), 1);
  window.Move(0, 0, 1024 * Screen::TwipsPerPixelX(), 768 * Screen::TwipsPerPixelY());
  SampleCt::Settle(window);

  window.Command8_Click(format);
  // No deferred command runs: the choice itself fills the panes.
  auto& state = window.State();
  const int panes = DisplayFormats::FormatToPanes(format);
  ASSERT_EQ(state.GetPanesCount(), panes);
  auto series = state.LookupCurrentSeries();
  ASSERT_TRUE(series);
  ASSERT_GE(series->ImagesCount(), state.lCurrImage + panes - 1);
  for (int p = 0; p < panes; ++p) {
    SCOPED_TRACE("pane " + std::to_string(p));
    EXPECT_TRUE(window.Picture1(p).Visible());
    EXPECT_FALSE(window.Picture1(p).Picture().IsEmpty());
    EXPECT_EQ(state.PaneDCM(p).FileName(), ImageFilePath(*series->ImageRecord(state.lCurrImage + p), state.MainPath));
    if (p == 0) continue;
    const auto& before = window.Picture1(p - 1);
    const auto& pane = window.Picture1(p);
    if (pane.Top() == before.Top())
      EXPECT_GE(pane.Left(), before.Left() + before.Width()) << "right of the pane before it";
    else
      EXPECT_GE(pane.Top(), before.Top() + before.Height()) << "on the row below";
  }
  for (int p = panes; p < frmImageNew::kPanes; ++p) EXPECT_FALSE(window.Picture1(p).Visible()) << p;
}

INSTANTIATE_TEST_SUITE_P(TwoFourNine, FormatFillTest, ::testing::Values(1, 2, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(DisplayFormats::FormatToPanes(info.param)) + "Panes";
                         });

}  // namespace
}  // namespace viewer
