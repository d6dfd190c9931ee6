// Grey-scale and colour display of the active pane, checked on the pixels
// of the pane's picture: sixteen bands of sixteen display values each.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Color.h>
#include <platform/Picture.h>
#include <testing/ImageSpec.h>

#include "ColourDisplay.h"
#include "DCMclass.h"
#include "FakeDisplayView.h"
#include "PaneFixture.h"

namespace viewer {
namespace {

using platform::Rgb;
using testing::FakeDisplayView;
using testing::ShowOneSeries;
using testing_fixtures::ImageSpec;

// Row r of the image holds 16 r + 8, the middle of display band r under
// the window centre 128, width 256.
ImageSpec Bands(uint32_t frames = 1) {
  // With centre 128 and width 256 the window passes stored values 0 to 255 through as display
  // values, so rows 0 to 15 hold 8, 24, …, 248, one value in the middle of each band. The column
  // and frame arguments are ignored, so every frame of a multi-frame file is the same picture.
  ImageSpec s = testing::WindowedImage(16, 16, "128", "256", [](uint32_t, uint32_t row, uint32_t, uint32_t) {
    return static_cast<int32_t>(16 * row + 8);
  });
  // Only the frame count changes. ShowBands passes more than one frame to build the multi-frame
  // layouts of RefillTest.
  s.frames = frames;
  return s;
}

// The built-in scheme, band by band, from black through blue, cyan, green,
// yellow and red to white.
const platform::Color kBands[16] = {
    Rgb(0, 0, 0),       Rgb(0, 0, 255),     Rgb(0, 0x80, 255),  Rgb(0, 0xF0, 255),
    Rgb(0, 255, 255),   Rgb(0, 255, 0xF0),  Rgb(0, 255, 0x80),  Rgb(0, 255, 0),
    Rgb(0x80, 255, 0),  Rgb(0xF0, 255, 0),  Rgb(255, 255, 0),   Rgb(255, 0x80, 0),
    Rgb(0xF8, 0, 0),    Rgb(255, 0, 0),     Rgb(0xF0, 0xF0, 0xF0), Rgb(255, 255, 255)};

// The colour of image row `row` in a picture of the 16-row image, taken at
// the row's first line, where the enlargement has not mixed in the next row.
platform::Color RowColour(const platform::Picture& picture, int row) {
  const auto info = picture.GetObject();
  return picture.PixelAt(info.Width / 2, row * info.Height / 16 + 1);
}

class ColourDisplayTest : public testing::PaneFixture<FakeDisplayView> {
 public:
  ColourDisplayTest() : PaneFixture("colour-display") {}

  // A multi-frame series gets a single file whose frames fill the panes, while single frames list
  // the same file once per pane. Only pane 0 is rendered here, with window record (1, 1). Tests
  // that need more panes shown render them themselves.
  void ShowBands(int panes = 1, uint32_t frames = 1) {
    file = Write(Bands(frames), "bands.dcm");
    std::vector<std::string> files(frames > 1 ? 1 : static_cast<size_t>(panes), file);
    ShowOneSeries(state, files, std::to_string(frames));
    state.SetPanesCount(panes);
    view.ShowPicture(0, renderer.DispImage(0, file, *state.CWindowing().CurrentWin(1, 1), -1, -1));
  }

  std::string file;
  // The tool shares the fixture's state and renderer and is given the fake view for both of the
  // view roles its constructor takes.
  ColourDisplay colour{state, renderer, view, view};
};

TEST_F(ColourDisplayTest, ColourShowsTheSixteenBandsAndBwTheGreysAgain) {
  ShowBands();
  // The grey picture is kept so the colour click can be shown to have rendered a different
  // picture.
  const platform::Picture grey = view.shown[0];

  colour.mnuDColor_Click();
  EXPECT_TRUE(view.colour);
  EXPECT_TRUE(view.separatorVisible);
  EXPECT_TRUE(state.PaneDCM(0).isForce16Colors());
  const platform::Picture coloured = view.shown[0];
  ASSERT_FALSE(coloured.SameAs(grey));
  // Each sampled band must equal its scheme entry exactly. Band 0 (value 8) is black and band 15
  // (value 248) is white.
  for (int band = 0; band < 16; ++band) EXPECT_EQ(RowColour(coloured, band), kBands[band]) << "band " << band;

  colour.mnuDBW_Click();
  EXPECT_FALSE(view.colour);
  EXPECT_FALSE(view.separatorVisible);
  EXPECT_FALSE(state.PaneDCM(0).isForce16Colors());
  for (int band = 0; band < 16; ++band) {
    const platform::Color c = RowColour(view.shown[0], band);
    // Red follows the display value 16 band + 8 within 2, and red equal to blue means no tint is
    // left over.
    EXPECT_NEAR(platform::RedOf(c), 16 * band + 8, 2) << "band " << band;
    EXPECT_EQ(platform::RedOf(c), platform::BlueOf(c));
  }
}

TEST_F(ColourDisplayTest, AddedPaletteTakesThePlaceOfTheBands) {
  ShowBands();
  // Red falls from 255 to 0 as blue rises, and green stays 0, so any green in the result would
  // come from the built-in scheme.
  std::vector<int16_t> red(256), green(256, 0), blue(256);
  for (int i = 0; i < 256; ++i) {
    red[static_cast<size_t>(i)] = static_cast<int16_t>(255 - i);
    blue[static_cast<size_t>(i)] = static_cast<int16_t>(i);
  }
  state.PaneDCM(0).SetAddPALtable(red, green, blue, 256, "test");
  colour.mnuDColor_Click();
  // Band 3 holds display value 56, which picks palette entry 56: blue 56, red 255 - 56 = 199,
  // green 0.
  const platform::Color c = RowColour(view.shown[0], 3);
  EXPECT_NEAR(platform::BlueOf(c), 56, 2);
  EXPECT_NEAR(platform::RedOf(c), 255 - 56, 2);
  EXPECT_EQ(platform::GreenOf(c), 0);
}

// colourChecked is the menu state before the click, clickColour picks the item clicked, and
// separatorAfter is the separator state expected afterwards.
struct RepeatCase {
  const char* name;
  bool colourChecked;
  bool clickColour;
  bool separatorAfter;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class RepeatClickTest : public ColourDisplayTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatClickTest, CheckedItemAgainOnlySetsTheSeparator) {
  const auto& c = GetParam();
  ShowBands();
  view.colour = c.colourChecked;
  // The separator starts opposite to its expected end state, so the click has to set it.
  view.separatorVisible = !c.separatorAfter;
  const DCMclass* object = &state.PaneDCM(0);
  // The show count and object are taken before the click, so a re-render or a reloaded object
  // would be caught.
  const int shown = view.showCount[0];

  if (c.clickColour)
    colour.mnuDColor_Click();
  else
    colour.mnuDBW_Click();
  EXPECT_EQ(view.separatorVisible, c.separatorAfter);
  EXPECT_EQ(view.colour, c.colourChecked);
  EXPECT_EQ(view.showCount[0], shown);
  EXPECT_EQ(&state.PaneDCM(0), object);
  // A click on the item already checked must not switch the pane to forced colours.
  EXPECT_FALSE(state.PaneDCM(0).isForce16Colors());
}

INSTANTIATE_TEST_SUITE_P(Items, RepeatClickTest,
                         ::testing::Values(RepeatCase{"Colour", true, true, true}, RepeatCase{"Bw", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// panes and frames give the layout, activePane the pane clicked in, refilled whether the other
// panes are redrawn, and byFrames whether that redraw goes by frame.
struct RefillCase {
  const char* name;
  int panes;
  uint32_t frames;
  int activePane;
  bool refilled;
  bool byFrames;
};

void PrintTo(const RefillCase& c, std::ostream* os) { *os << c.name; }

class RefillTest : public ColourDisplayTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(RefillTest, OtherPanesRefilledOnlyWithSeveralPanes) {
  const auto& c = GetParam();
  ShowBands(c.panes, c.frames);
  if (c.frames > 1) {
    // The panes of a multi-frame image show frames of the one object, each
    // with the window it was shown with.
    for (int p = 1; p < c.panes; ++p) {
      // Every pane shares pane 0's object, the one multi-frame image.
      state.SetPaneDCM(p, state.SharedPaneDCM(0));
      clsWin& shown = *state.CWindowing().CurrentWin(1, 1 + p);
      shown.Copy(*state.CWindowing().CurrentWin(1, 1));
      // The window record is a copy of pane 0's and is marked loaded, as a pane that has been
      // shown would be.
      shown.bLoaded = true;
    }
  } else {
    for (int p = 1; p < c.panes; ++p)
      view.ShowPicture(p, renderer.DispImage(p, file, *state.CWindowing().CurrentWin(1 + p, 1), -1, -1));
  }
  state.iActivePane = static_cast<int16_t>(c.activePane);
  // The frame bar is set at 3 so a frame refill can be checked to start from there.
  view.frameBar = 3;
  // Emptied so that only the click's own info updates are compared.
  view.infoPanes.clear();

  colour.mnuDColor_Click();
  EXPECT_TRUE(state.PaneDCM(c.activePane).isForce16Colors());
  EXPECT_EQ(view.infoPanes, std::vector<int>{c.activePane});
  // The active pane shows its own image or frame in colour.
  int coloured = 0;
  for (int band = 0; band < 16; ++band) {
    const platform::Color shown = RowColour(view.shown[c.activePane], band);
    // Red differing from blue marks a coloured band. Four scheme entries (black, pure green, the
    // light grey and white) have equal red and blue, so a full colour picture counts 12, above the
    // 10 required.
    if (platform::RedOf(shown) != platform::BlueOf(shown)) ++coloured;
  }
  EXPECT_GE(coloured, 10);
  // Of the four layouts, only the multi-frame one with two panes expects a refill.
  ASSERT_EQ(view.refills.size(), c.refilled ? 1u : 0u);
  if (c.refilled) {
    EXPECT_EQ(view.refills[0].frames, c.byFrames);
    // A frame refill starts at the frame bar's 3, and a pane refill would start at 0.
    EXPECT_EQ(view.refills[0].from, c.byFrames ? 3 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RefillTest,
                         ::testing::Values(RefillCase{"OnePane", 1, 1, 0, false, false},
                                           RefillCase{"FourPanesSingleFrames", 4, 1, 2, false, false},
                                           RefillCase{"MultiFrameOnePane", 1, 4, 0, false, false},
                                           RefillCase{"MultiFrameTwoPanes", 2, 4, 1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColourDisplayTest, OtherPanesKeepTheirOwnMode) {
  ShowBands(2);
  view.ShowPicture(1, renderer.DispImage(1, file, *state.CWindowing().CurrentWin(2, 1), -1, -1));
  // Pane 1 is made active so the click applies to it and not to pane 0.
  state.iActivePane = 1;
  colour.mnuDColor_Click();
  EXPECT_TRUE(state.PaneDCM(1).isForce16Colors());
  // Pane 0 was shown too but keeps grey, because the click changes only the active pane's object.
  EXPECT_FALSE(state.PaneDCM(0).isForce16Colors());
}

}  // namespace
}  // namespace viewer
