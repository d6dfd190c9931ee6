/*
 * Tests ImageOverlays, which turns the filled info tables into the texts, visibility and colour of
 * a pane's labels, using FakeOverlayView to record every label call. DisplayFixture fills the
 * tables as a fill for a given pane would, clears the isLoadedInfo latch and calls PutInfo. The
 * tests cover how table entries become label texts, the latch and drag guards, the three reasons
 * that hide a pane's data, the text colour under inversion, the window label with and without a
 * lookup table, the scale, and the menu switch for data display.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ImageOverlays.h"
#include "OverlayFixture.h"

namespace viewer {
namespace {

using overlay_testing::Attr;
using overlay_testing::ImageSpec;
using overlay_testing::OverlayFixture;
using L = OverlayLabel;

// The pane labels as plain records, counting every write.
class FakeOverlayView : public IOverlayPaneView {
 public:
  // The defaults are what At returns for a label never written: empty, hidden, colour -1 and no
  // writes.
  struct LabelRecord {
    std::string text;
    bool visible = false;
    int32_t colour = -1;
    int textWrites = 0;
  };
  bool DataDisplayOff() const override { return dataOff; }
  void SetDataDisplayOff(bool off) override { dataOff = off; }
  bool InvertedTextsChecked() const override { return invertedTexts; }
  std::string LabelText(int pane, OverlayLabel label) const override { return At(pane, label).text; }
  bool LabelVisible(int pane, OverlayLabel label) const override { return At(pane, label).visible; }
  // Counts every write, even one of an unchanged text, so textWrites shows whether ImageOverlays
  // skips rewriting an equal text.
  void SetLabelText(int pane, OverlayLabel label, const std::string& text) override {
    labels[{pane, label}].text = text;
    ++labels[{pane, label}].textWrites;
  }
  void SetLabelVisible(int pane, OverlayLabel label, bool visible) override { labels[{pane, label}].visible = visible; }
  void SetLabelColour(int pane, OverlayLabel label, int32_t colour) override { labels[{pane, label}].colour = colour; }
  void PlaceLabels(int pane) override { placed.push_back(pane); }
  // Keeps only the last scale call per pane; a missing key means neither DrawScale nor HideScale
  // was called.
  void DrawScale(int pane) override { scale[pane] = "drawn"; }
  void HideScale(int pane) override { scale[pane] = "hidden"; }
  void SetBusy(bool) override {}

  // Returns a copy and never inserts, unlike the setters, which create the entry through
  // operator[].
  LabelRecord At(int pane, OverlayLabel label) const {
    auto it = labels.find({pane, label});
    return it == labels.end() ? LabelRecord{} : it->second;
  }

  bool dataOff = false;
  bool invertedTexts = false;
  std::map<std::pair<int, OverlayLabel>, LabelRecord> labels;
  std::vector<int> placed;
  std::map<int, std::string> scale;
};

struct DisplayFixture : OverlayFixture {
  // The base is built first, so state exists. view is declared before overlays, so it is built
  // before overlays receives it. Model(1, 3) makes one study with one series of three images,
  // current study and series 1.
  DisplayFixture() : overlays(state, Sources(), view) { Model(1, 3); }
  // The tables as the fill for `pane` leaves them.
  void Fill(const std::vector<std::vector<std::string>>& tables, int pane = 0) {
    // Assigns by index over state.InfoTables, so tables must not be longer than it; tables that
    // are not given keep their old contents.
    for (size_t i = 0; i < tables.size(); ++i) state.InfoTables[i] = tables[i];
    state.InfoTablesWrittenFor(pane);
  }
  void Put(int pane) {
    // PutInfo does nothing while isLoadedInfo is set (see the latch test), so it is cleared first
    // to force a fresh pass.
    state.isLoadedInfo = false;
    overlays.PutInfo(pane);
  }
  FakeOverlayView view;
  ImageOverlays overlays;
};

// Entry 0 is skipped and the others are trimmed and joined with CRLF: {"zero"," first","","last "}
// gives "first\r\n\r\nlast", keeping the empty entry as an empty line. The top right adds a blank
// after each line: " a ","b" gives "a \r\nb ".
TEST(OverlayDisplayTexts, EmptyEntriesKeepTheirLinesAndOnlyTheTopRightKeepsABlankPerLine) {
  DisplayFixture fx;
  fx.Fill({{"zero", " first", "", "last "}, {}, {"", " a ", "b"}, {"", "one"}, {}, {}, {}});
  fx.Put(0);
  EXPECT_EQ(fx.view.At(0, L::TopLeft).text, "first\r\n\r\nlast");
  EXPECT_EQ(fx.view.At(0, L::TopRight).text, "a \r\nb ");
  EXPECT_EQ(fx.view.At(0, L::BottomLeft).text, "one");
  EXPECT_EQ(fx.view.At(0, L::BottomRight).text, "");
  // An empty text still leaves its label visible.
  EXPECT_TRUE(fx.view.At(0, L::BottomRight).visible);
  EXPECT_EQ(fx.view.placed, std::vector<int>{0});
}

// PutInfo writes nothing while the latch is set or while bWindowDragging is set, even with the
// latch cleared. Once dragging ends, a cleared latch lets the new table show.
TEST(OverlayDisplayLatch, ASecondCallWithoutClearingAndADragChangeNothing) {
  DisplayFixture fx;
  fx.Fill({{"", "one"}, {}, {}, {}, {}, {}, {}});
  fx.Put(0);
  fx.Fill({{"", "two"}, {}, {}, {}, {}, {}, {}});
  fx.overlays.PutInfo(0);  // latch still set
  EXPECT_EQ(fx.view.At(0, L::TopLeft).text, "one");
  fx.state.bWindowDragging = true;
  fx.Put(0);
  EXPECT_EQ(fx.view.At(0, L::TopLeft).text, "one");
  fx.state.bWindowDragging = false;
  fx.Put(0);
  EXPECT_EQ(fx.view.At(0, L::TopLeft).text, "two");
  fx.Put(0);  // unchanged: the text is not written again
  // Two writes, "one" and "two"; the last pass found the same text and did not write it again.
  EXPECT_EQ(fx.view.At(0, L::TopLeft).textWrites, 2);
}

enum class HideReason { DataOff, CallerAsks, Cine };

void PrintTo(HideReason reason, std::ostream* out) {
  *out << (reason == HideReason::DataOff ? "DataOff" : reason == HideReason::CallerAsks ? "CallerAsks" : "Cine");
}

class OverlayDisplayHide : public ::testing::TestWithParam<HideReason> {};

TEST_P(OverlayDisplayHide, EmptiesAndHidesTheTextsAndHidesTheWindowLabel) {
  DisplayFixture fx;
  fx.Fill({{"", "one"}, {}, {"", "r"}, {"", "b"}, {}, {"", "x"}, {}}, 1);
  fx.Put(1);
  // Cleared so that an empty map afterwards shows the hide pass neither drew nor hid the scale.
  fx.view.scale.clear();
  switch (GetParam()) {
    case HideReason::DataOff: fx.view.dataOff = true; break;
    case HideReason::CallerAsks: fx.state.isNotDispInfo = true; break;
    case HideReason::Cine: fx.state.bCineRunning = true; break;
  }
  fx.Put(1);
  for (L label : {L::TopLeft, L::TopRight, L::BottomLeft, L::BottomRight, L::LetterLeft, L::LetterBottom}) {
    EXPECT_EQ(fx.view.At(1, label).text, "");
    EXPECT_FALSE(fx.view.At(1, label).visible);
  }
  EXPECT_FALSE(fx.view.At(1, L::WindowLabel).visible);
  EXPECT_EQ(fx.view.At(1, L::WindowLabel).text, "W: 0 C: 0");
  EXPECT_TRUE(fx.view.scale.empty());
}

INSTANTIATE_TEST_SUITE_P(Reasons, OverlayDisplayHide,
                         ::testing::Values(HideReason::DataOff, HideReason::CallerAsks, HideReason::Cine),
                         ::testing::PrintToStringParamName());

struct ColourCase {
  std::string name;
  bool inverse;
  bool invertedTexts;
  uint32_t frames;
  int32_t colour;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class OverlayDisplayColour : public ::testing::TestWithParam<ColourCase> {};

// The expected colour is 0 when exactly one of the record's Inverse and the inverted-texts menu is
// set, and 65535 otherwise. FrameRecord has 5 frames, so Inverse is set on frame 2's record of
// image 1; its 0 shows that record is the one read.
TEST_P(OverlayDisplayColour, BlackWhenExactlyOneOfInversionAndTheMenuItem) {
  const auto& c = GetParam();
  DisplayFixture fx;
  fx.state.CWindowing().CreateStudies(1);
  ImageSpec spec;
  spec.modality = "US";
  spec.frames = c.frames;
  fx.state.SetPaneDCM(1, fx.Load(spec));
  fx.state.lCurrImage = 1;
  fx.state.lCurrFrame = 1;
  // The record pane 1 reads: frame 2 of image 1 for a multi-frame image,
  // image 2 otherwise.
  auto record = c.frames > 1 ? fx.state.CWindowing().CurrentWin(1, 2) : fx.state.CWindowing().CurrentWin(2, 1);
  ASSERT_TRUE(record);
  record->Inverse = c.inverse;
  fx.view.invertedTexts = c.invertedTexts;
  fx.Fill({{"", "t"}, {}, {}, {}, {}, {}, {}}, 1);
  fx.Put(1);
  EXPECT_EQ(fx.view.At(1, L::TopLeft).colour, c.colour);
  EXPECT_EQ(fx.view.At(1, L::BottomRight).colour, c.colour);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverlayDisplayColour,
                         ::testing::Values(ColourCase{"Plain", false, false, 1, 65535},
                                           ColourCase{"Inverted", true, false, 1, 0},
                                           ColourCase{"InvertedPrinted", true, true, 1, 65535},
                                           ColourCase{"MenuOnly", false, true, 1, 0},
                                           ColourCase{"FrameRecord", true, false, 5, 0}),
                         [](const auto& info) { return info.param.name; });

// The "LUT (" form needs both the pane's object rendering through its table
// and tables in use; either alone gives the plain form.
struct WindowLabelCase {
  std::string name;
  bool objectTable;
  bool useLut;
  std::string label;
};

void PrintTo(const WindowLabelCase& c, std::ostream* os) { *os << c.name; }

class OverlayDisplayWindowLabel : public ::testing::TestWithParam<WindowLabelCase> {};

TEST_P(OverlayDisplayWindowLabel, LookupTableFormFollowsThePanesObject) {
  const WindowLabelCase& c = GetParam();
  DisplayFixture fx;
  // Called with a value, these set the object's width, center and table flag.
  fx.state.PaneDCM(0).GetWidth(400);
  fx.state.PaneDCM(0).GetCenter(-600);
  fx.state.PaneDCM(0).isLUTTable(c.objectTable);
  fx.state.bUseLUT = c.useLut;
  EXPECT_EQ(fx.overlays.Display().WindowLabelText(0), c.label);
  fx.Fill({{"", "t"}, {}, {}, {}, {}, {}, {}});
  fx.Put(0);
  EXPECT_EQ(fx.view.At(0, L::WindowLabel).text, c.label) << "the show pass writes the same text";
}

// Signed puts a blank before 400 and a minus before -600, giving "W: 400 C:-600". The "LUT (" form
// appears only in the case with both flags set.
INSTANTIATE_TEST_SUITE_P(Cases, OverlayDisplayWindowLabel,
                         ::testing::Values(WindowLabelCase{"Plain", false, false, "W: 400 C:-600"},
                                           WindowLabelCase{"TableInUse", true, true, "LUT (W: 400 C:-600)"},
                                           WindowLabelCase{"TableSwitchedOff", true, false, "W: 400 C:-600"},
                                           WindowLabelCase{"NoTableOnTheObject", false, true, "W: 400 C:-600"}),
                         [](const auto& info) { return info.param.name; });

TEST(OverlayDisplayScale, DrawnOnlyForAnImageWithPixelSpacing) {
  DisplayFixture fx;
  ImageSpec spaced;
  spaced.attributes = {Attr(0x0028, 0x0030, "0.5\\0.5")};
  fx.state.SetPaneDCM(0, fx.Load(spaced));
  fx.Put(0);
  // Pane 1 was never given an object, so there is no spacing and the scale is hidden.
  fx.Put(1);  // an empty object: no spacing
  EXPECT_EQ(fx.view.scale[0], "drawn");
  EXPECT_EQ(fx.view.scale[1], "hidden");
}

// The first click turns data display off and hides the window label of every pane, even pane 5,
// which holds no image. The second click turns it on and rebuilds pane 23 from its object, showing
// Nowak^Jan with a blank for the caret. Only the first eight characters are compared.
TEST(OverlayDataDisplaySwitch, OffHidesEveryPaneOnRebuildsPanesOneToTwentyThree) {
  DisplayFixture fx;
  ImageSpec spec;
  spec.modality = "US";
  spec.patientName = "Nowak^Jan";
  for (int pane : {0, 1, 23}) fx.state.SetPaneDCM(pane, fx.Load(spec));
  fx.overlays.mnuOFFData_Click();
  EXPECT_TRUE(fx.view.dataOff);
  for (int pane : {0, 5, 23}) EXPECT_FALSE(fx.view.At(pane, L::WindowLabel).visible);
  fx.overlays.mnuOFFData_Click();
  EXPECT_FALSE(fx.view.dataOff);
  EXPECT_EQ(fx.view.At(23, L::TopLeft).text.substr(0, 8), "Nowak Ja");
  EXPECT_TRUE(fx.view.At(23, L::TopLeft).visible);
  EXPECT_TRUE(fx.view.At(0, L::WindowLabel).visible);
}

}  // namespace
}  // namespace viewer
