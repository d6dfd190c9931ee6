// The overlays on the real image window, offscreen: pane labels and a
// picture burnt in on the window's hidden drawing surface.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <platform/Application.h>
#include <platform/Color.h>
#include <platform/Picture.h>
#include <platform/Screenshot.h>

#include "BmpToJpeg.h"
#include "EnvironmentScope.h"
#include "FormOverlays.h"
#include "OverlayFixture.h"

namespace viewer {
namespace {

using overlay_testing::Attr;
using overlay_testing::ImageSpec;
using overlay_testing::OverlayFixture;

// Only the overlay seam is set. FormOverlays is built on the form and attached to the seam before
// Load and Show, so the seam's calls reach this form's overlays.
struct Window {
  testing::EnvironmentScope env;
  OverlaySeam seam;
  std::unique_ptr<frmImageNew> form;
  std::unique_ptr<FormOverlays> overlays;

  Window() {
    ImageWindowSeams parts;
    parts.overlay = &seam;
    form = std::make_unique<frmImageNew>(parts, ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
    OverlaySources sources;
    sources.text = overlay_testing::LanguageText;
    overlays = std::make_unique<FormOverlays>(*form, sources);
    seam.Attach(&overlays->Overlays());
    form->Load();
    form->Show();
    form->Move(0, 0, 15000, 10000);
    platform::Application::DoEvents();
  }
};

// Pixels of a strong yellow (the overlay's colour, smoothed edges included).
int CountYellow(const platform::Screenshot& shot, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const platform::Color c = shot.PixelAt(x, y);
      // The thresholds are 200 for red and green and 80 for blue, stricter than the chrome test's
      // yellow.
      n += platform::RedOf(c) > 200 && platform::GreenOf(c) > 200 && platform::BlueOf(c) < 80;
    }
  }
  return n;
}

// Each case pairs a modality with the text the top-left corner must begin with.
struct PaneCase {
  std::string modality;
  std::string topLeftStart;
};

// gtest prints a case by its modality.
void PrintTo(const PaneCase& c, std::ostream* out) { *out << c.modality; }

class OverlayPane : public ::testing::TestWithParam<PaneCase> {};

TEST_P(OverlayPane, ShowsTheCornerTextsOverThePicture) {
  Window w;
  OverlayFixture files;
  auto& state = w.form->State();
  ImageSpec spec;
  spec.modality = GetParam().modality;
  // The extra attributes supply the ScanX and Szpital texts that the corner checks look for.
  spec.attributes = {Attr(0x0008, 0x1090, "ScanX"), Attr(0x0008, 0x0080, "Szpital"), Attr(0x0018, 0x1100, "350")};
  state.SetPaneDCM(0, files.Load(spec));
  w.form->labCW(0).SetVisible(true);
  // The flag is cleared before the fill and the show, as the shared-tables test also does.
  state.isLoadedInfo = false;
  w.seam.LoadInfo2Tbl(0);
  w.seam.PutInfo(0);
  platform::Application::DoEvents();

  auto& tl = w.form->lblInfoTL(0);
  auto& tr = w.form->lblInfoTR(0);
  EXPECT_TRUE(tl.Visible());
  // rfind at 0 is a prefix test: the top-left text must begin with the case's text, which for US
  // is Test Patient rather than ScanX.
  EXPECT_EQ(tl.Caption().rfind(GetParam().topLeftStart, 0), 0u) << tl.Caption();
  EXPECT_NE(tr.Caption().find("Szpital "), std::string::npos);
  // The top-left text sits at a 60-twip margin, and the top-right text ends 60 twips from the
  // pane's right edge, within 1.
  EXPECT_EQ(tl.Left(), 60);
  EXPECT_NEAR(tr.Left() + tr.Width(), w.form->Picture1(0).Width() - 60, 1);

  const auto shot = platform::Screenshot::Of(w.form->Picture1(0));
  shot.SavePng(std::string(KAVRIN_BIN_DIR) + "/overlay-pane-" + GetParam().modality + ".png");
  // The top third is split at half width: the left half must hold yellow for the top-left text and
  // the right half for the top-right text.
  const int half = shot.Width() / 2;
  EXPECT_GT(CountYellow(shot, 0, 0, half, shot.Height() / 3), 0) << "top left";
  EXPECT_GT(CountYellow(shot, half, 0, shot.Width(), shot.Height() / 3), 0) << "top right";
}

// The modality becomes the test-name suffix, as in
// OverlayPane.ShowsTheCornerTextsOverThePicture/CT.
INSTANTIATE_TEST_SUITE_P(Modalities, OverlayPane,
                         ::testing::Values(PaneCase{"CT", "ScanX"}, PaneCase{"MR", "ScanX"},
                                           PaneCase{"CR", "ScanX"}, PaneCase{"US", "Test Patient"}),
                         [](const auto& info) { return info.param.modality; });

// --- one set of tables for all panes ---------------------------------------------------

// What pane 0 holds when its texts are shown after the tables were filled
// for another image.
enum class PaneZero { OwnImage, ImageReplaced, Empty };

struct SharedTablesCase {
  const char* name;
  PaneZero paneZero;
  const char* shownId;  // "" for no texts at all
};

void PrintTo(const SharedTablesCase& c, std::ostream* out) { *out << c.name; }

const SharedTablesCase kSharedTables[] = {
    {"AfterAnotherPane", PaneZero::OwnImage, "ID: KL000010"},
    {"ImageReplacedSinceItsFill", PaneZero::ImageReplaced, "ID: KL000030"},
    {"EmptyPane", PaneZero::Empty, ""},
};

class OverlaySharedTables : public ::testing::TestWithParam<SharedTablesCase> {};

// The tables last hold pane 1's image (KL000020): pane 0 never shows them.
TEST_P(OverlaySharedTables, APaneShowsOnlyItsOwnImagesTexts) {
  const SharedTablesCase& c = GetParam();
  Window w;
  OverlayFixture files;
  auto& state = w.form->State();
  // Each call builds a CT image carrying the given patient id.
  auto image = [&](const char* id) {
    ImageSpec spec;
    spec.modality = "CT";
    spec.patientId = id;
    return files.Load(spec);
  };
  for (int p : {0, 1}) w.form->labCW(p).SetVisible(true);
  // Pane 0 gets KL000010 and fills the tables, except in the empty case, where pane 0 has neither
  // an image nor a fill.
  if (c.paneZero != PaneZero::Empty) {
    state.SetPaneDCM(0, image("KL000010"));
    w.seam.LoadInfo2Tbl(0);
  }
  // In the replaced case pane 0's image becomes KL000030 after its fill, so the texts it shows
  // must come from the new image.
  if (c.paneZero == PaneZero::ImageReplaced) state.SetPaneDCM(0, image("KL000030"));
  state.SetPaneDCM(1, image("KL000020"));
  // Pane 1 fills last, so the shared tables hold KL000020 when pane 0 is shown.
  w.seam.LoadInfo2Tbl(1);

  state.isLoadedInfo = false;
  w.seam.PutInfo(0);
  const std::string corners = w.form->lblInfoTL(0).Caption() + w.form->lblInfoTR(0).Caption() +
                              w.form->lblInfoBL(0).Caption() + w.form->lblInfoBR(0).Caption();
  EXPECT_EQ(corners.find("KL000020"), std::string::npos) << corners;
  if (*c.shownId) {
    EXPECT_NE(corners.find(c.shownId), std::string::npos) << corners;
  } else {
    // In the empty case the four corners may hold only blanks and line breaks.
    EXPECT_EQ(corners.find_first_not_of(" \r\n"), std::string::npos) << corners;
  }
}

INSTANTIATE_TEST_SUITE_P(Panes, OverlaySharedTables, ::testing::ValuesIn(kSharedTables),
                         [](const auto& info) { return std::string(info.param.name); });

class OverlayBurntPicture : public ::testing::TestWithParam<int> {};

TEST_P(OverlayBurntPicture, CarriesWhiteTextsAndTheGreyBarAndSavesAsJpeg) {
  const int columns = GetParam();
  Window w;
  OverlayFixture files;
  auto& state = w.form->State();
  // There are seven rows of two entries, and only the second entry of each is filled.
  state.InfoTables = {std::vector<std::string>{"", "LEWY GORNY"}, {"", ""}, {"", "PRAWY"}, {"", "DOL"},
                      {"", "P"}, {"", "DFOV"}, {"", "R"}};
  ImageSpec spec;
  spec.rows = static_cast<uint16_t>(columns);
  spec.columns = static_cast<uint16_t>(columns);
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  // Every pixel is zero, so any white or grey found later comes from the burn-in.
  spec.pixel = [](uint32_t, uint32_t, uint32_t, uint32_t) { return 0; };
  auto image = files.Load(spec);
  const std::string bmp = (files.dir / "picture.bmp").string();
  // A blank 24-bit picture of the image's size is saved as the file the burn-in is given.
  ASSERT_TRUE(platform::Picture::Create24Bit(columns, columns).SaveBmp(bmp));

  auto& surface = w.overlays->Surface();
  const double fontBefore = surface.FontSize();
  BurnInOptions options;
  options.greyScale = true;
  w.overlays->BurnIn().PutInfoForPrint(*image, bmp, surface, options);
  // The surface's font size must be the same after the burn-in as before.
  EXPECT_EQ(surface.FontSize(), fontBefore);

  const platform::Picture& burnt = surface.Box().Picture();
  ASSERT_EQ(burnt.GetObject().Width, columns);
  int whiteTopLeft = 0;
  // The top-left region is the first eighth of the height and the first quarter of the width; any
  // pure white pixel there counts.
  for (int y = 0; y < columns / 8; ++y) {
    for (int x = 0; x < columns / 4; ++x) whiteTopLeft += (burnt.PixelAt(x, y) & 0xFFFFFF) == 0xFFFFFF;
  }
  EXPECT_GT(whiteTopLeft, 0);
  // The grey bar runs down the right edge below the top-right texts.
  int bar = 0;
  // The column 14 pixels in from the right edge must be non-black in more than half the rows; for
  // 512 columns, more than 256.
  for (int y = 0; y < columns; ++y) bar += (burnt.PixelAt(columns - 14, y) & 0xFFFFFF) != 0;
  EXPECT_GT(bar, columns / 2);

  const std::string saved = (files.dir / "burnt.bmp").string();
  ASSERT_TRUE(burnt.SaveBmp(saved));
  // Kept beside the tests for a person to look at, made as a saved JPEG picture is.
  const std::string jpeg = std::string(KAVRIN_BIN_DIR) + "/overlay-burnt-" + std::to_string(columns) + ".jpg";
  std::string why;
  // The JPEG is written at quality 80, and a nonzero result prints the reason.
  EXPECT_EQ(BmpToJpeg::BMPToJPG(saved, jpeg, 80, &why), 0) << why;
  EXPECT_GT(std::filesystem::file_size(jpeg), 0u);
}

// The test runs at 512 and 1024 columns, named Columns512 and Columns1024.
INSTANTIATE_TEST_SUITE_P(Widths, OverlayBurntPicture, ::testing::Values(512, 1024),
                         [](const auto& info) { return "Columns" + std::to_string(info.param); });

}  // namespace
}  // namespace viewer
