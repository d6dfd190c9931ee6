// Sharpening typed by the user, the filter reset, the enlargement switch and
// the image options dialog, on a marker image: one bright pixel on an even
// background, so the sharpening's effect on it is known exactly.

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/ScriptedResponder.h>
#include <testing/ImageSpec.h>

#include "DCMclass.h"
#include "FakeDisplayView.h"
#include "ImageFilters.h"
#include "PaneFixture.h"

namespace viewer {
namespace {

using testing::FakeDisplayView;
using testing::RecordingOptions;
using testing::ShowOneSeries;
using testing_fixtures::ImageSpec;

// A 16 x 16 image with the marker at (8, 8), so all eight neighbours of the marker hold the
// background value.
constexpr int kSide = 16;
constexpr int kMarkerRow = 8;
constexpr int kMarkerColumn = 8;
constexpr int kBackground = 100;
constexpr int kMarker = 1000;

// The generator gets the row and column of each pixel and ignores its other two arguments; only
// the marker pixel differs from the background.
ImageSpec Marker() {
  return testing::WindowedImage(kSide, kSide, "500", "1000", [](uint32_t, uint32_t row, uint32_t column, uint32_t) {
    return row == kMarkerRow && column == kMarkerColumn ? kMarker : kBackground;
  });
}

// --- typed factors -------------------------------------------------------------

struct FactorCase {
  const char* name;
  const char* text;
  // An empty optional means the text must be refused.
  std::optional<float> factor;
};

// Gives gtest the case name for failure messages.
void PrintTo(const FactorCase& c, std::ostream* os) { *os << c.name; }

// As these cases read, an accepted factor lies between -5 and 30 with both ends included, takes a
// point or a comma, may have blanks around it and one leading plus, and holds at most one
// separator; exponents, "inf", doubled signs, trailing letters and a lone separator are refused.
const FactorCase kFactors[] = {
    {"Point", "2.5", 2.5f},
    {"Comma", "2,5", 2.5f},
    {"BlanksAround", "  -1,5 ", -1.5f},
    {"PlusSign", "+3", 3.0f},
    {"LeadingSeparator", ",5", 0.5f},
    {"LowestEnd", "-5.0", -5.0f},
    {"HighestEnd", "30", 30.0f},
    {"Empty", "", std::nullopt},
    {"OnlyBlanks", "   ", std::nullopt},
    {"Letters", "abc", std::nullopt},
    {"AboveRange", "50", std::nullopt},
    {"JustAboveRange", "30.01", std::nullopt},
    {"BelowRange", "-7", std::nullopt},
    {"TwoSeparators", "1,2.5", std::nullopt},
    {"TrailingLetters", "2.5x", std::nullopt},
    {"DoubleSign", "--1", std::nullopt},
    {"Exponent", "1e1", std::nullopt},
    {"Infinity", "inf", std::nullopt},
    {"LoneSeparator", ",", std::nullopt},
};

class FactorTextTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(FactorTextTest, BothSeparatorsWithinThePromptsRange) {
  const auto& c = GetParam();
  const auto factor = ImageFilters::ParseFactor(c.text);
  // The text is quoted in the message so that the empty and all-blank cases can be told apart.
  ASSERT_EQ(factor.has_value(), c.factor.has_value()) << '"' << c.text << '"';
  if (factor) {
    // EXPECT_FLOAT_EQ allows a few units in the last place, so 2,5 read as 2.5f passes even if
    // parsing goes through another type.
    EXPECT_FLOAT_EQ(*factor, *c.factor);
  }
}

// The case name becomes the test name, so every name in kFactors has to be unique and a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(Answers, FactorTextTest, ::testing::ValuesIn(kFactors),
                         [](const auto& info) { return std::string(info.param.name); });

// The second argument picks the point (true) or the comma (false); the text always has exactly one
// decimal, so 30 becomes "30,0".
TEST(FactorText, OneDecimalWithTheSystemSeparator) {
  EXPECT_EQ(ImageFilters::FactorText(1.0f, true), "1.0");
  EXPECT_EQ(ImageFilters::FactorText(2.5f, false), "2,5");
  EXPECT_EQ(ImageFilters::FactorText(-2.0f, true), "-2.0");
  EXPECT_EQ(ImageFilters::FactorText(30.0f, false), "30,0");
}

// --- the window ----------------------------------------------------------------------

class ImageFiltersTest : public testing::PaneFixture<FakeDisplayView> {
 public:
  ImageFiltersTest() : PaneFixture("image-filters") {}

  void SetUp() override {
    PaneFixture::SetUp();
    // The marker file is written once per test and its path kept for ShowMarker.
    file = Write(Marker(), "marker.dcm");
  }

  // Each pane shows the same file; pane p is drawn with the record CurrentWin(1 + p, 1), so pane 0
  // uses record (1, 1) and pane 1 uses record (2, 1).
  void ShowMarker(int panes = 1) {
    std::vector<std::string> files(static_cast<size_t>(panes), file);
    ShowOneSeries(state, files);
    state.SetPanesCount(panes);
    for (int p = 0; p < panes; ++p)
      view.ShowPicture(p, renderer.DispImage(p, file, *state.CWindowing().CurrentWin(1 + p, 1), -1, -1));
  }

  // The record that ShowMarker uses for pane 0.
  clsWin& Record() { return PaneFixture::Record(1, 1); }

  // Reads frame 1 of the pane's pixel array and takes index 8 * 16 + 8 = 136; the uint16_t cast
  // reads the stored value as unsigned.
  int MarkerValue(int pane = 0) {
    std::vector<int16_t> pixels;
    state.PaneDCM(pane).GetDCMArray(pixels, 1);
    return static_cast<uint16_t>(pixels.at(kMarkerRow * kSide + kMarkerColumn));
  }

  std::string file;
  RecordingOptions options;
  // The fake view is passed for both view roles, so every redraw and switch read lands in the same
  // counters.
  ImageFilters filters{state, renderer, view, view, &options};
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
};

// A missing answer stands for pressing Cancel; stored says whether the record's Filter becomes
// kSharpening.
struct SharpeningCase {
  const char* name;
  std::optional<std::string> answer;
  bool stored;
  float level;
  // With the formula c + f * (c - mean of neighbours), f = 2.5 gives 1000 + 2.5 * 900 = 3250 and f
  // = -1 gives 1000 - 900 = 100; a refused answer leaves the level at 1.0 and the marker at 1000.
  int marker;  // the marker's stored value after the answer
};

void PrintTo(const SharpeningCase& c, std::ostream* os) { *os << c.name; }

// The library's sharpening: c + f * (c - mean of the eight neighbours).
const SharpeningCase kSharpening[] = {
    {"Point", "2.5", true, 2.5f, kMarker + 5 * (kMarker - kBackground) / 2},
    {"Comma", "2,5", true, 2.5f, kMarker + 5 * (kMarker - kBackground) / 2},
    {"MinusOneAveragesTheMarkerAway", "-1", true, -1.0f, kBackground},
    {"AboveRangeRefused", "50", false, 1.0f, kMarker},
    {"BelowRangeRefused", "-7", false, 1.0f, kMarker},
    {"LettersIgnored", "abc", false, 1.0f, kMarker},
    {"EmptyAnswer", "", false, 1.0f, kMarker},
    {"Cancel", std::nullopt, false, 1.0f, kMarker},
};

class SharpeningTest : public ImageFiltersTest, public ::testing::WithParamInterface<SharpeningCase> {};

TEST_P(SharpeningTest, AnswerDecidesWhatReachesThePixels) {
  const auto& c = GetParam();
  ShowMarker();
  ASSERT_EQ(MarkerValue(), kMarker);
  // Taken before the answer, so the check below proves that the pane is drawn again.
  const int shownBefore = view.showCount[0];

  // The answer has to be queued before AskEnhancement, because the input box is answered from the
  // script as soon as it opens.
  responder.AnswerInputBox(c.answer);
  filters.AskEnhancement();

  // Exactly one input box is shown, whatever the answer.
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_EQ(responder.Asked()[0].Prompt, ImageFilters::kPrompt);
  EXPECT_EQ(responder.Asked()[0].Title, ImageFilters::kTitle);
  EXPECT_EQ(Record().Filter, c.stored ? ImageFilters::kSharpening : 0);
  EXPECT_FLOAT_EQ(Record().GaussLevel, c.level);
  EXPECT_EQ(MarkerValue(), c.marker);
  // Stored or not, the pane is drawn again.
  EXPECT_GT(view.showCount[0], shownBefore);
  EXPECT_FALSE(view.shown[0].IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, SharpeningTest, ::testing::ValuesIn(kSharpening),
                         [](const auto& info) { return std::string(info.param.name); });

// Records the default answer of each input box as well.
class DefaultRecorder : public platform::ScriptedResponder {
 public:
  // DefaultText of each input box, in the order the boxes were asked.
  std::vector<std::string> defaults;
  std::optional<std::string> AnswerInputBox(const platform::InputBoxRequest& request) override {
    defaults.push_back(request.DefaultText);
    // Passes on to the scripted answers, so queued answers still apply.
    return ScriptedResponder::AnswerInputBox(request);
  }
  using ScriptedResponder::AnswerInputBox;
};

// With bDecimalPoint false the default is written with a comma: first the untouched level "1,0",
// then "2,5" after the point-typed answer; the second box is cancelled and the level stays 2.5.
TEST_F(ImageFiltersTest, InputOffersTheStoredFactorWithTheSystemSeparator) {
  ShowMarker();
  DefaultRecorder recorder;
  // While this scope lives, the recorder answers the dialogs instead of the fixture's responder.
  platform::ResponderScope inner(recorder);
  state.bDecimalPoint = false;
  recorder.AnswerInputBox("2.5");
  recorder.AnswerInputBox(std::nullopt);
  filters.AskEnhancement();
  filters.AskEnhancement();
  EXPECT_EQ(recorder.defaults, (std::vector<std::string>{"1,0", "2,5"}));
  EXPECT_FLOAT_EQ(Record().GaussLevel, 2.5f);
}

// Active pane 1 maps to record (2, 1); factor 3 puts its marker at 1000 + 3 * 900 = 3700, while
// pane 0 keeps 1000.
TEST_F(ImageFiltersTest, SharpeningChangesOnlyTheActivePanesRecord) {
  ShowMarker(2);
  state.iActivePane = 1;
  responder.AnswerInputBox("3");
  filters.AskEnhancement();
  EXPECT_EQ(state.CWindowing().CurrentWin(2, 1)->Filter, ImageFilters::kSharpening);
  EXPECT_EQ(state.CWindowing().CurrentWin(1, 1)->Filter, 0);
  EXPECT_EQ(MarkerValue(1), kMarker + 3 * (kMarker - kBackground));
  EXPECT_EQ(MarkerValue(0), kMarker);
}

// The record's window before the reset and what it must hold after it.
struct ResetCase {
  const char* name;
  int32_t centre;
  int32_t width;
  int32_t expectedCentre;
  int32_t expectedWidth;
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class FilterResetTest : public ImageFiltersTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(FilterResetTest, CatalogueFilterOffAndOnlyAMissingWindowFilledIn) {
  const auto& c = GetParam();
  ShowMarker();
  // The object gets catalogue filter 3 and, through GetCenter(500) and GetWidth(1000), a window of
  // 500 and 1000; the reset must copy that window only into a record whose centre and width are
  // both 0.
  state.PaneDCM(0).FilterNumber(3);
  state.PaneDCM(0).GetCenter(500);
  state.PaneDCM(0).GetWidth(1000);
  Record().Center = c.centre;
  Record().Width = c.width;
  const int shownBefore = view.showCount[0];

  filters.ResetFilter();
  EXPECT_EQ(state.PaneDCM(0).FilterNumber(), 0);
  EXPECT_EQ(Record().Center, c.expectedCentre);
  EXPECT_EQ(Record().Width, c.expectedWidth);
  // Exactly one redraw per reset.
  EXPECT_EQ(view.showCount[0], shownBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Records, FilterResetTest,
                         ::testing::Values(ResetCase{"NoWindow", 0, 0, 500, 1000},
                                           ResetCase{"OwnWindow", 300, 200, 300, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing is shown, so the reset draws nothing and the filter number stays 0.
TEST_F(ImageFiltersTest, ResetWithoutAnImageDoesNothingVisible) {
  filters.ResetFilter();
  EXPECT_EQ(state.PaneDCM(0).FilterNumber(), 0);
  EXPECT_EQ(view.showCount[0], 0);
}

TEST_F(ImageFiltersTest, ExpansionSwitchTogglesOnlyTheActivePanesObject) {
  ShowMarker(4);
  for (int p = 0; p < 4; ++p) state.PaneDCM(p).isExpansion(true);
  state.iActivePane = 1;
  ASSERT_TRUE(filters.checkExpansion());

  filters.mnuExpandOn_Click();
  EXPECT_FALSE(view.expansion);
  EXPECT_FALSE(filters.checkExpansion());
  EXPECT_FALSE(state.PaneDCM(1).isExpansion());
  for (int p : {0, 2, 3}) EXPECT_TRUE(state.PaneDCM(p).isExpansion()) << p;
  // The pane is drawn again with the window its object used.
  EXPECT_EQ(state.CWindowing().CurrentWin(2, 1)->Center, state.PaneDCM(1).GetCenter());
  EXPECT_EQ(state.CWindowing().CurrentWin(2, 1)->Width, state.PaneDCM(1).GetWidth());
  // At least the first ShowMarker draw plus the redraw after the switch.
  EXPECT_GE(view.showCount[1], 2);

  // A second click turns expansion back on.
  filters.mnuExpandOn_Click();
  EXPECT_TRUE(filters.checkExpansion());
  EXPECT_TRUE(state.PaneDCM(1).isExpansion());
}

// When the view cannot read the switch, checkExpansion reports it off.
TEST_F(ImageFiltersTest, UnreadableSwitchReadsAsOff) {
  view.expansionUnreadable = true;
  EXPECT_FALSE(filters.checkExpansion());
}

// The dialog is filled in the order Load, LoadData, Reload and only then shown modally, with the
// active pane's object.
TEST_F(ImageFiltersTest, OptionsDialogGetsTheActivePanesObjectThenShowsModally) {
  ShowMarker(2);
  state.iActivePane = 1;
  filters.mnuParams_Click();
  EXPECT_EQ(options.calls, (std::vector<std::string>{"Load", "LoadData", "Reload", "ShowModal"}));
  EXPECT_EQ(options.object, &state.PaneDCM(1));
}

// A null options pointer makes the menu item a no-op that raises no error box.
TEST_F(ImageFiltersTest, WithoutAnOptionsDialogTheItemDoesNothing) {
  ImageFilters bare{state, renderer, view, view, nullptr};
  bare.mnuParams_Click();
  EXPECT_TRUE(responder.Errors().empty());
}

}  // namespace
}  // namespace viewer
