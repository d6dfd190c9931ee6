// The "Overlay" item burns the first overlay plane into the active pane; the
// "Substrakcja" item switches subtraction of XA runs.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <testing/Element.h>
#include <testing/ImageWriter.h>

#include "../EnvironmentScope.h"
#include "../FakeWindowView.h"
#include "DCMclass.h"
#include "FakeTableViews.h"
#include "ImageOverlayPlanes.h"
#include "PaneRenderer.h"
#include "Subtraction.h"
#include "TableFixtures.h"
#include "ViewerState.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::Parsed;
using testing_fixtures::Bytes;
using testing_fixtures::ImageSpec;
using testing_fixtures::Text;
using testing_fixtures::Words;

// Records what the code under test sends to the view: the last caption, a count of pane refreshes,
// and a picture the test reads back. Text wraps a message number in angle brackets, so captions
// compare as text such as "<145>2<146>".
class FakePlanesView : public IOverlayPlanesView {
 public:
  std::string caption;
  platform::Picture picture;
  int refreshes = 0;
  void SetStatusCaption(const std::string& c) override { caption = c; }
  platform::Picture PanePicture(int) const override { return picture; }
  void RefreshPane(int) override { ++refreshes; }
  std::string Text(int number) const override { return "<" + std::to_string(number) + ">"; }
};

// A 9 x 3 image; overlay planes in the given groups, each with column 1 of
// every row set (bits packed on across row ends).
ImageSpec WithPlanes(std::vector<uint16_t> groups, std::vector<uint8_t> bits = {0x02, 0x04, 0x08, 0x00}) {
  ImageSpec s;
  s.rows = 3;
  s.columns = 9;
  // Each group gets the overlay rows (3), columns (9), bits allocated (1) and data elements. With
  // the default bits packed low bit first, 0x02 sets bit 1 (row 0, column 1), 0x04 sets bit 10 (9
  // + 1, row 1) and 0x08 sets bit 19 (18 + 1, row 2). That is 27 bits, which fit in the first four
  // bytes.
  for (uint16_t group : groups) {
    s.attributes.push_back(Words({group, 0x0010}, {3}));
    s.attributes.push_back(Words({group, 0x0011}, {9}));
    s.attributes.push_back(Words({group, 0x0100}, {1}));
    s.attributes.push_back(Bytes({group, 0x3000}, bits, "OW"));
  }
  return s;
}

// Index i maps to the grey (i, i, i), so a red of 255 comes only from index 255. SetColumns relies
// on that to spot burnt pixels.
std::vector<platform::Color> GreyPalette() {
  std::vector<platform::Color> palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = platform::Rgb(i, i, i);
  return palette;
}

class OverlayItem : public ::testing::Test {
 public:
  // Gives pane 0 the parsed image and the view a fresh 9 x 3 grey picture the same size as the
  // overlay, so the overlay's columns line up with the picture's.
  void Use(const ImageSpec& spec) {
    state.SetPaneDCM(0, Parsed(spec));
    // 9 pixels a row, 12 bytes apart.
    view.picture = platform::Picture::Create8Bit(9, 3, GreyPalette());
  }
  // Lists the x positions in one row whose red channel is 255, the level the tests take as a burnt
  // overlay pixel.
  std::vector<int> SetColumns(int row) const {
    std::vector<int> out;
    for (int x = 0; x < 9; ++x) {
      if (platform::RedOf(view.picture.PixelAt(x, row)) == 255) out.push_back(x);
    }
    return out;
  }

  ViewerState state;
  FakePlanesView view;
  // Built from state and view, so it must be declared after them; members are initialised in
  // declaration order.
  ImageOverlayPlanes planes{state, view};
};

// One overlay case: the groups present, the caption expected after the click, and whether column 1
// ends up burnt in every row.
struct CountCase {
  const char* name;
  std::vector<uint16_t> groups;
  std::string caption;
  bool burnt;
};

// A lone 0x6002 plane gives the same "<144>" caption as no plane and burns nothing. Two or more
// planes put the count between "<145>" and "<146>", and groups need not be adjacent: 0x6000,
// 0x6004 and 0x600E count as 3.
const CountCase kCountCases[] = {
    {"None", {}, "<144>", false},
    {"OnlyPlane0", {0x6000}, "<147>", true},
    {"Planes0And2", {0x6000, 0x6002}, "<145>2<146>", true},
    {"ThreePlanes", {0x6000, 0x6004, 0x600E}, "<145>3<146>", true},
    {"OnlyPlane2", {0x6002}, "<144>", false},
};

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class OverlayCount : public OverlayItem, public ::testing::WithParamInterface<CountCase> {};

TEST_P(OverlayCount, CountsThePlanesAndBurnsInPlane0Only) {
  Use(WithPlanes(GetParam().groups));
  planes.mnuOverlay_Click();
  EXPECT_EQ(view.caption, GetParam().caption);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(SetColumns(row), GetParam().burnt ? std::vector<int>{1} : std::vector<int>{}) << "row " << row;
  }
}

// The name generator turns each case's name into the test's name, such as
// Planes/OverlayCount.OnlyPlane2.
INSTANTIATE_TEST_SUITE_P(Planes, OverlayCount, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A second click must give row 2 the same pixels as the first, and each click refreshes the pane
// once.
TEST_F(OverlayItem, ASecondChoiceLooksTheSame) {
  Use(WithPlanes({0x6000}));
  planes.mnuOverlay_Click();
  const std::vector<int> once = SetColumns(2);
  planes.mnuOverlay_Click();
  EXPECT_EQ(SetColumns(2), once);
  EXPECT_EQ(view.refreshes, 2);
}

// Two bytes hold 16 bits, fewer than the 27 a 9 x 3 plane needs. The plane is still reported as
// "<147>", but no pixel is drawn.
TEST_F(OverlayItem, ShortDataDrawsNothing) {
  Use(WithPlanes({0x6000}, {0xFF, 0xFF}));
  planes.mnuOverlay_Click();
  EXPECT_EQ(view.caption, "<147>");
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(SetColumns(row).empty());
}

// First a plane with only its rows element: it is reported, but the pane is not refreshed. Then a
// full plane over a 24-bit picture: the picture's generation stays unchanged and nothing is
// refreshed.
TEST_F(OverlayItem, RowsWithoutDataAndColourPicturesStayAsTheyWere) {
  ImageSpec noData;
  noData.attributes.push_back(Words({0x6000, 0x0010}, {3}));
  state.SetPaneDCM(0, Parsed(noData));
  view.picture = platform::Picture::Create8Bit(9, 3, GreyPalette());
  planes.mnuOverlay_Click();
  EXPECT_EQ(view.caption, "<147>");
  EXPECT_EQ(view.refreshes, 0);

  state.SetPaneDCM(0, Parsed(WithPlanes({0x6000})));
  view.picture = platform::Picture::Create24Bit(9, 3);
  const uint64_t generation = view.picture.Generation();
  planes.mnuOverlay_Click();
  EXPECT_EQ(view.picture.Generation(), generation);
  EXPECT_EQ(view.refreshes, 0);
}

// --- subtraction --------------------------------------------------------------------------------

class FakeSubtractionView : public ISubtractionView {
 public:
  // Stands for the check mark of the subtraction menu item, which the code under test reads and
  // sets.
  bool checked = false;
  bool SubtractChecked() const override { return checked; }
  void SetSubtractChecked(bool c) override { checked = c; }
  std::string Text(int number) const override { return "<" + std::to_string(number) + ">"; }
};

// A 4 x 4, 8-bit XA image with the given frame count. With maskSequence it also carries a mask
// subtraction sequence (0028,6100) whose item has the operation AVG_SUB and mask frame 1.
ImageSpec Xa(uint32_t frames, bool maskSequence) {
  ImageSpec s;
  s.modality = "XA";
  s.rows = 4;
  s.columns = 4;
  s.bitsAllocated = 8;
  s.bitsStored = 8;
  s.frames = frames;
  if (maskSequence) {
    s.attributes.push_back(testing_fixtures::Sequence(
        {0x0028, 0x6100}, {{Text({0x0028, 0x6101}, "CS", "AVG_SUB"), Words({0x0028, 0x6110}, {1})}}));
  }
  return s;
}

// The responder scope takes the responder, so it is declared after it. It routes the item's
// message boxes to the scripted answers for as long as the fixture lives.
class SubtractionItem : public ::testing::Test {
 public:
  ViewerState state;
  FakeSubtractionView view;
  Subtraction subtraction{state, view};
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
};

// One subtraction case: the image in pane 0, the answers queued for its message boxes, the prompts
// expected, and whether the mode ends up on.
struct SwitchCase {
  const char* name;
  ImageSpec image;
  std::vector<int> answers;  // message boxes answered in order
  std::vector<std::string> prompts;
  bool on;
};

ImageSpec Ct() {
  ImageSpec s;
  s.modality = "CT";
  s.frames = 3;
  return s;
}

// A CT image or a single-frame XA image is refused with an OK box. An XA run that carries a mask
// sequence switches on without asking. An XA run without one asks a two-line yes/no question, and
// the answer decides.
const SwitchCase kSwitchCases[] = {
    {"CtRefused", Ct(), {platform::Ok}, {"<295>"}, false},
    {"XaRunWithMaskSequence", Xa(30, true), {}, {}, true},
    {"XaRunWithoutSequenceYes", Xa(30, false), {platform::Yes}, {"<298>\n<299>"}, true},
    {"XaRunWithoutSequenceNo", Xa(30, false), {platform::No}, {"<298>\n<299>"}, false},
    {"XaSingleFrame", Xa(1, true), {platform::Ok}, {"<297>"}, false},
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SubtractionSwitch : public SubtractionItem, public ::testing::WithParamInterface<SwitchCase> {};

// Answers are queued before the click. The number of prompts is asserted first, so the loop never
// reads past the boxes actually shown. Each box must carry the title "<296>", and the state flag
// must match the menu check.
TEST_P(SubtractionSwitch, TurnsOnOnlyForXaRuns) {
  state.SetPaneDCM(0, Parsed(GetParam().image));
  for (int answer : GetParam().answers) responder.AnswerMessageBox(answer);
  subtraction.mnuSubstract_Click();
  ASSERT_EQ(responder.Asked().size(), GetParam().prompts.size());
  for (size_t i = 0; i < GetParam().prompts.size(); ++i) {
    EXPECT_EQ(responder.Asked()[i].Prompt, GetParam().prompts[i]);
    EXPECT_EQ(responder.Asked()[i].Title, "<296>");
  }
  EXPECT_EQ(state.bSubstract, GetParam().on);
  EXPECT_EQ(view.checked, GetParam().on);
  EXPECT_TRUE(responder.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Images, SubtractionSwitch, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Switching off asks nothing and does not look at the image, so a CT pane does not block it.
TEST_F(SubtractionItem, ChosenAgainTheModeGoesOffWhateverThePaneShows) {
  state.SetPaneDCM(0, Parsed(Xa(30, true)));
  subtraction.mnuSubstract_Click();
  ASSERT_TRUE(state.bSubstract);
  state.SetPaneDCM(0, Parsed(Ct()));
  subtraction.mnuSubstract_Click();
  EXPECT_FALSE(state.bSubstract);
  EXPECT_FALSE(view.checked);
  EXPECT_TRUE(responder.Asked().empty());
}

// The sample disc's XA run: frame 1 is the mask named by an item without a
// frame range. With the mode on, a frame loaded into a pane holds
// 1024 + value - mask; with it off, its own values.
TEST(SubtractionRender, TheSampleRunIsSubtractedWhileTheModeIsOn) {
  testing::EnvironmentScope env;
  const std::string file = std::string(KAVRIN_SAMPLE_DISC) + "/DICOM/PAT3/STUDY1/XA/IM0001";
  ASSERT_TRUE(fs::exists(file));
  DCMclass raw;
  clsWin plain;
  bool lut = false;
  bool pixels = true;
  int32_t size = 512, w = 0, h = 0;
  ASSERT_EQ(raw.dLoadPicture1(file, env.Temp() + "raw", plain, true, false, 1, true, lut, false, size, w, h, false,
                              1, pixels),
            0)
      << raw.ReadStatus();
  // Frame 1 is the mask; frame 8 is compared with it.
  std::vector<int16_t> mask, frame;
  raw.GetDCMArray(mask, 1);
  raw.GetDCMArray(frame, 8);
  ASSERT_EQ(mask.size(), frame.size());
  // A pixel of a filled vessel differs from the mask.
  size_t vessel = 0;
  // Takes the first pixel that is more than 20 below the mask. Vessel stays 0 when none is found,
  // which the next assertion rejects.
  for (size_t i = 0; i < frame.size(); ++i) {
    if (frame[i] + 20 < mask[i]) {
      vessel = i;
      break;
    }
  }
  ASSERT_GT(vessel, 0u);
  // Turns the flat index into a column and row of the 512-wide frame; for example, index 1030
  // gives x = 6, y = 2.
  const int32_t x = static_cast<int32_t>(vessel % 512);
  const int32_t y = static_cast<int32_t>(vessel / 512);

  ViewerState state;
  state.sTempPrefix = env.Temp() + "frmImageNew";
  testing::FakePaneRenderView view;
  PaneRenderer renderer{state, view};
  // The pane takes the run at its own 512 x 512, so the values stand as loaded.
  view.area = 512 * 15;
  testing::ShowOneSeries(state, {file}, "10");
  // On, off and on again: the last pass checks that the mode still subtracts after it has been
  // turned off once.
  for (bool on : {true, false, true}) {
    state.bSubstract = on;
    clsWin first;
    renderer.DispImage(0, file, first, -1, -1);
    clsWin record;
    renderer.DispImage(0, file, record, 8, -1);
    ASSERT_EQ(state.PaneDCM(0).GetCols(), 512);
    const int32_t shown = state.PaneDCM(0).GetValueDCM(x, y, 0, 8);
    if (on) {
      // Shown through a window around 1024, not the plain frame's window.
      EXPECT_EQ(view.labels[0], "W: 256 C: 1024");
    }
    // For example, a frame value of 300 over a mask of 340 must show 1024 + 300 - 340 = 984 with
    // the mode on, and 300 with it off.
    EXPECT_EQ(shown, on ? 1024 + frame[vessel] - mask[vessel] : frame[vessel]) << "mode " << on;
  }
}

}  // namespace
}  // namespace viewer
