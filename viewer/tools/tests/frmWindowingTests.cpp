// The manual window dialog: bars and fields, gamma, presets, what it applies.

#include <charconv>
#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/KeyCode.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>

#include "PresetStoreScope.h"
#include "Utils.h"
#include "frmWindowing.h"

namespace viewer {
namespace {

constexpr const char* kApp = "KavrinLite";

// The image window as the dialog sees it: every call is recorded.
class RecordingTarget : public IWindowDialogTarget {
 public:
  // Each call is logged as a letter, the pane and the value; ValueCenter(2, 40) logs "C2=40".
  void ValueCenter(int pane, int32_t centre) override { Log("C" + std::to_string(pane) + "=" + std::to_string(centre)); }
  void ValueWidth(int pane, int32_t width) override { Log("W" + std::to_string(pane) + "=" + std::to_string(width)); }
  void ValueGamma(int pane, double gamma) override {
    char text[32];
    // to_chars in fixed format with two decimals does not depend on the locale, so a gamma of 1.0
    // always logs "G2=1.00".
    const auto end = std::to_chars(text, text + sizeof text, gamma, std::chars_format::fixed, 2).ptr;
    Log("G" + std::to_string(pane) + "=" + std::string(text, end));
  }
  void ReloadImage() override { Log("Reload"); }
  void PutInfo(int pane) override { Log("PutInfo" + std::to_string(pane)); }
  void PutNextImages1() override { Log("PutNext"); }
  // Only the pane and the path are logged; the float argument is dropped.
  void DispImageCall(int pane, const std::string& path, float) override {
    Log("Disp" + std::to_string(pane) + ":" + path);
  }
  // Busy and focus calls are not logged, so they never show up in the expected call strings.
  void SetBusy(bool) override {}
  void Focus() override {}

  void Log(const std::string& call) { calls.push_back(call); }
  std::vector<std::string> calls;
};

// A square image of `rows` pixels. Its own window is fixed at 300/900, which the "Auto" entry test
// expects to see applied.
WindowImageFacts Image(int bits, int32_t min, int32_t max, int32_t rows = 512, const std::string& modality = "CT") {
  WindowImageFacts facts;
  facts.modality = modality;
  facts.bitsStored = static_cast<int16_t>(bits);
  facts.minValue = min;
  facts.maxValue = max;
  facts.rows = facts.cols = rows;
  facts.autoCenter = 300;
  facts.autoWidth = 900;
  return facts;
}

// The gamma label: two decimals with the separator of the desktop's number format.
std::string GammaText(std::string number) {
  // Swaps '.' for the first character of the current C locale's decimal point, so the expected
  // label follows the same locale the dialog formats with.
  for (char& c : number)
    if (c == '.') c = *std::localeconv()->decimal_point;
  return "Gamma: " + number;
}

// Space-separated calls, e.g. {"C2=40", "Reload"} gives "C2=40 Reload".
std::string Joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const auto& c : calls) text += (text.empty() ? "" : " ") + c;
  return text;
}

// --- the arithmetic --------------------------------------------------------------

struct RangeCase {
  // Expected top and bottom of the centre bar and top of the width bar. The width bar's bottom is
  // checked as 1 in every case.
  const char* name;
  int bits;
  int32_t min;
  int32_t max;
  int centreTop;
  int centreBottom;
  int widthTop;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

// The centre bar's bottom is -3000 for minimums of -1024 and 0 but -3200 for -8000. The width
// bar's top is 4096 at 12 bits and 256 at 8 bits, while 15 and 16 bits give 15604 and 31208.
const RangeCase kRanges[] = {
    {"Ct12BitFloorAtMinus3000", 12, -1024, 3071, 1228, -3000, 4096},
    {"DeepNegativeMinimum", 12, -8000, 3071, 1228, -3200, 4096},
    {"Bits15Divided", 15, 0, 32767, 13107, -3000, 15604},
    {"Bits16Divided", 16, 0, 65535, 26214, -3000, 31208},
    {"Bits8", 8, 0, 255, 102, -3000, 256},
};

// Pure arithmetic on WindowDialogRules, so no application setup is needed.
class BarRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(BarRanges, FollowTheImage) {
  const RangeCase& c = GetParam();
  const WindowImageFacts image = Image(c.bits, c.min, c.max);
  EXPECT_EQ(WindowDialogRules::CentreRange(image).top, c.centreTop);
  EXPECT_EQ(WindowDialogRules::CentreRange(image).bottom, c.centreBottom);
  EXPECT_EQ(WindowDialogRules::WidthRange(image).top, c.widthTop);
  EXPECT_EQ(WindowDialogRules::WidthRange(image).bottom, 1);
}

INSTANTIATE_TEST_SUITE_P(WindowDialog, BarRanges, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowDialogGamma, BarScaleAndLabel) {
  // The bar runs from 0 to 100. Step 0 is gamma 0.10, step 50 is 1.00, step 51 is 1.05 and step
  // 100 is 10.00.
  EXPECT_EQ(WindowDialogRules::GammaLabel(WindowDialogRules::GammaFromBar(0)), GammaText("0.10"));
  EXPECT_EQ(WindowDialogRules::GammaLabel(WindowDialogRules::GammaFromBar(50)), GammaText("1.00"));
  EXPECT_EQ(WindowDialogRules::GammaLabel(WindowDialogRules::GammaFromBar(51)), GammaText("1.05"));
  EXPECT_EQ(WindowDialogRules::GammaLabel(WindowDialogRules::GammaFromBar(100)), GammaText("10.00"));
}

struct FieldCase {
  const char* name;
  const char* text;
  // std::nullopt means the text gives no number the dialog would apply.
  std::optional<int32_t> value;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Only the leading number counts and text without one reads as 0. Either separator rounds, with
// halves going to even: 2.5 gives 2 while 12.7 gives 13. ",6" gives 1, so a bare fraction still
// rounds. A value past 32 bits gives nothing.
const FieldCase kFields[] = {
    {"Plain", "120", 120},          {"Negative", "-600", -600},      {"LeadingNumber", "12abc", 12},
    {"NoNumber", "abc", 0},         {"Empty", "", 0},                {"HalfToEven", "2.5", 2},
    {"Beyond32Bits", "99999999999", std::nullopt},
    {"PointFraction", "12.7", 13},  {"CommaFraction", "12,7", 13},   {"LeadingSeparator", ",6", 1},
};

class FieldNumbers : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldNumbers, ReadAsTheDialogApplies) {
  EXPECT_EQ(WindowDialogRules::FieldNumber(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(WindowDialog, FieldNumbers, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the presets it offers ------------------------------------------------------------

struct PresetCase {
  const char* name;
  const char* modality;
  // An empty string means the case writes nothing to the store before the dialog opens.
  std::string stored;  // under the group the dialog reads
  const char* group;
  const char* firstName;
  int32_t firstCentre;
  int32_t firstWidth;
};

void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

// The first entry followed by six filler entries P2 to P7, seven in all. The TooFewFields case
// shows that a single entry falls back to the built-in list.
std::string Seven(const std::string& first) {
  std::string value = first;
  for (int n = 2; n <= 7; ++n) value += "P" + std::to_string(n) + "\t10\t20\t";
  return value;
}

// The list is the one the window's preset menu shows: the same reader, the
// same groups and the same defaults.
const PresetCase kPresets[] = {
    {"StoredCt", "CT", Seven("Head\t40\t70\t"), "CT", "Head", 40, 70},
    {"StoredZeroWidthReadAs1000", "MR", Seven("Zero\t5\t0\t"), "MR", "Zero", 5, 1000},
    {"NothingStoredCtBuiltInList", "CT", "", "CT", "P.F.", 50, 120},
    {"NothingStoredUs", "US", "", "Other", "W_US1", 2000, 4000},
    {"NothingStoredLowerCaseMr", "mr", "", "MR", "W_MR1", 2000, 4000},
    {"NonNumericCentreReadAs0", "CT", Seven("Bad\tabc\t70\t"), "CT", "Bad", 0, 70},
    {"TooFewFieldsBuiltInList", "CT", "Head\t40\t70\t", "CT", "P.F.", 50, 120},
    {"OversizedValueBuiltInList", "CT", Seven("Head\t40\t70\t") + std::string(300, 'x'), "CT", "P.F.", 50, 120},
    {"StoredXaOwnGroup", "XA", Seven("Angio\t300\t600\t"), "XA", "Angio", 300, 600},
    {"DxReadsCr", "DX", Seven("Chest\t1000\t2500\t"), "CR", "Chest", 1000, 2500},
};

class DialogPresets : public ::testing::TestWithParam<PresetCase> {
 public:
  void SetUp() override { platform::Application::Ensure(); }
  testing::PresetStoreScope scope;
};

TEST_P(DialogPresets, ComeFromTheStoreOrTheDefaults) {
  const PresetCase& c = GetParam();
  if (!c.stored.empty()) {
    Utils::GetUserSetting("View", c.group, kApp, "");
    // Saves the case's text under the group the dialog reads for this modality; DX, for example,
    // is stored under CR.
    Utils::SaveUserSetting("View", c.group, c.stored, kApp);
  }
  RecordingTarget target;
  frmWindowing dialog(target, kApp);
  dialog.SetWindow(Image(12, 0, 4095, 512, c.modality), 0, 0, 6000, 8000);
  // Item 0 is the first preset and item 7 is "Auto", so seven presets come before it.
  EXPECT_EQ(dialog.cmbWPresets.List(0), c.firstName);
  EXPECT_EQ(dialog.cmbWPresets.List(7), "Auto");
  // Called after SetWindow so that choosing item 0 fills the fields, as it does for a user.
  dialog.ClearLoaded();
  platform::Simulate::ChooseItem(dialog.cmbWPresets, 0);
  // A zero width in the store shows as 1000 and a non-numeric centre as 0. A store value that is
  // too long, or has too few fields, gives the built-in list.
  EXPECT_EQ(dialog.txtCenter.Text(), std::to_string(c.firstCentre));
  EXPECT_EQ(dialog.txtWidth.Text(), std::to_string(c.firstWidth));
}

INSTANTIATE_TEST_SUITE_P(WindowDialog, DialogPresets, ::testing::ValuesIn(kPresets),
                         [](const auto& info) { return std::string(info.param.name); });

// --- opening and applying ---------------------------------------------------------------

class WindowingDialogTest : public ::testing::Test {
 public:
  void SetUp() override { platform::Application::Ensure(); }

  // Fills the dialog as the image window does before showing it.
  void Open(const WindowImageFacts& image, int32_t centre, int32_t width, double gamma = 1.0) {
    // Same order as the image window: load, image ranges and presets, path, pane 2's window, then
    // ClearLoaded. The log is then cleared, so each test sees only the calls its own actions
    // cause.
    dialog.Load();
    dialog.SetWindow(image, 0, 0, 6000, 8000);
    dialog.CurrImagePath("/disc/IM1");
    dialog.SetValues(2, centre, width, gamma);
    dialog.ClearLoaded();
    target.calls.clear();
  }

  testing::PresetStoreScope scope;
  platform::ScriptedResponder responder;
  platform::ResponderScope responderScope{responder};
  RecordingTarget target;
  frmWindowing dialog{target, kApp};
};

TEST_F(WindowingDialogTest, CentreSnapsToTheBarAndOkAppliesIt) {
  Open(Image(12, 0, 4095), 41, 400);
  // On the 12-bit bar, 41 snaps to 40 at step 16. OK then applies 40 because it differs from the
  // 41 given.
  EXPECT_EQ(dialog.txtCenter.Text(), "40");
  EXPECT_EQ(dialog.scrCenter.Value(), 16);
  EXPECT_EQ(dialog.txtWidth.Text(), "400");
  responder.DriveModalForm([this](platform::Form&) { dialog.plcOK.PerformClick(); });
  dialog.Show(platform::ShowMode::Modal);
  // OK applies centre, width and gamma to pane 2, then reloads.
  EXPECT_EQ(Joined(target.calls), "C2=40 W2=400 G2=1.00 Reload");
  EXPECT_FALSE(dialog.Visible());
}

TEST_F(WindowingDialogTest, WidthAboveTheBarOpensAt100) {
  Open(Image(12, 0, 4095), 40, 5000);
  // 5000 is above the 4096 top of the width bar, so field and bar open at 100. OK applies it
  // because it differs from the 5000 given.
  EXPECT_EQ(dialog.txtWidth.Text(), "100");
  EXPECT_EQ(dialog.scrWidth.Value(), 100);
  dialog.plcOK_Click();
  EXPECT_EQ(Joined(target.calls), "C2=40 W2=100 G2=1.00 Reload");
}

TEST_F(WindowingDialogTest, OkWithTheOpeningValuesAppliesNothing) {
  Open(Image(12, 0, 4095), 40, 400);
  dialog.plcOK_Click();
  // Values equal to the ones given at opening produce no calls.
  EXPECT_TRUE(target.calls.empty()) << Joined(target.calls);
}

TEST_F(WindowingDialogTest, NothingAppliesWhileFilling) {
  dialog.Load();
  dialog.SetWindow(Image(12, 0, 4095), 0, 0, 6000, 8000);
  // No ClearLoaded here, so even the values that get snapped (41 and 5000) trigger no calls during
  // filling.
  dialog.SetValues(0, 41, 5000, 1.0);
  EXPECT_TRUE(target.calls.empty()) << Joined(target.calls);
}

TEST_F(WindowingDialogTest, LargeImagesAlsoRefreshTextsAndFollowingPanes) {
  Open(Image(12, 0, 4095, 512), 40, 400);
  dialog.txtCenter.SetText("100");
  dialog.plcSet_Click();
  EXPECT_EQ(Joined(target.calls), "C2=100 W2=400 G2=1.00 Reload");

  Open(Image(12, 0, 4095, 2048), 40, 400);
  dialog.txtCenter.SetText("100");
  dialog.plcSet_Click();
  // At 2048 rows, Set also refreshes pane 2's texts and the following panes.
  EXPECT_EQ(Joined(target.calls), "C2=100 W2=400 G2=1.00 Reload PutInfo2 PutNext");
  target.calls.clear();
  dialog.plcOK_Click();
  // OK on the large image redisplays pane 2 from the path given by CurrImagePath instead of
  // reloading.
  EXPECT_EQ(Joined(target.calls), "C2=100 W2=400 G2=1.00 Disp2:/disc/IM1 PutInfo2");
}

TEST_F(WindowingDialogTest, BarsApplyAtOnceAndWriteTheirFields) {
  Open(Image(12, 0, 4095), 40, 400);
  platform::Simulate::Scroll(dialog.scrCenter, platform::ScrollAction::PageUp);
  // The bar writes the field through CentreFromBar and applies at once, ending with a reload.
  EXPECT_EQ(dialog.txtCenter.Text(), std::to_string(WindowDialogRules::CentreFromBar(dialog.scrCenter.Value())));
  ASSERT_FALSE(target.calls.empty());
  EXPECT_EQ(target.calls.back(), "Reload");
}

TEST_F(WindowingDialogTest, GammaStepShowsOnlyDragApplies) {
  Open(Image(12, 0, 4095), 40, 400);
  // Setting the value only updates the label and GetGamma. A thumb drag is what applies it.
  dialog.scrGamma.SetValue(51);
  EXPECT_EQ(dialog.lblGamma.Caption(), GammaText("1.05"));
  EXPECT_TRUE(target.calls.empty()) << Joined(target.calls);
  EXPECT_DOUBLE_EQ(dialog.GetGamma(), 1.05);
  platform::Simulate::DragThumb(dialog.scrGamma, 53);
  ASSERT_FALSE(target.calls.empty());
  EXPECT_EQ(target.calls.back(), "Reload");
}

// The gamma bar opens at the step nearest the gamma given; the gamma itself
// stays the given one until the bar moves, so OK right away applies nothing.
struct OpeningGammaCase {
  const char* name;
  double gamma;
  // The bar step expected at opening; the label shows the given gamma itself.
  int position;
  const char* label;
};

void PrintTo(const OpeningGammaCase& c, std::ostream* os) { *os << c.name; }

// 1.17 lies between steps, so the bar sits at 53 while the label keeps 1.17. 20.0 is past the top,
// so the bar sits at 100 and the label reads 20.00.
const OpeningGammaCase kOpeningGammas[] = {
    {"OnAStep", 1.15, 53, "1.15"},
    {"BetweenSteps", 1.17, 53, "1.17"},
    {"LowestStep", 0.1, 0, "0.10"},
    {"AboveTheScale", 20.0, 100, "20.00"},
};

class OpeningGamma : public WindowingDialogTest, public ::testing::WithParamInterface<OpeningGammaCase> {};

TEST_P(OpeningGamma, PlacesTheBarAndKeepsTheGamma) {
  Open(Image(12, 0, 4095), 40, 400, GetParam().gamma);
  EXPECT_EQ(dialog.scrGamma.Value(), GetParam().position);
  EXPECT_EQ(dialog.lblGamma.Caption(), GammaText(GetParam().label));
  EXPECT_DOUBLE_EQ(dialog.GetGamma(), GetParam().gamma);
  dialog.plcOK_Click();
  EXPECT_TRUE(target.calls.empty()) << Joined(target.calls);
}

INSTANTIATE_TEST_SUITE_P(WindowDialog, OpeningGamma, ::testing::ValuesIn(kOpeningGammas),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowingDialogTest, EscClosesWithoutApplying) {
  Open(Image(12, 0, 4095), 40, 400);
  // The changed centre is never applied, because Escape closes the dialog with no calls.
  dialog.txtCenter.SetText("900");
  responder.DriveModalForm([this](platform::Form&) { platform::Simulate::Key(dialog.txtCenter, platform::KeyEscape); });
  dialog.Show(platform::ShowMode::Modal);
  EXPECT_TRUE(target.calls.empty()) << Joined(target.calls);
  EXPECT_FALSE(dialog.Visible());
}

TEST_F(WindowingDialogTest, AutoEntryAppliesTheImagesOwnWindow) {
  Open(Image(12, 0, 4095), 40, 400);
  // Item 7 applies the image's own 300/900 from Image.
  platform::Simulate::ChooseItem(dialog.cmbWPresets, 7);
  EXPECT_EQ(Joined(target.calls), "C2=300 W2=900 G2=1.00 Reload");
}

}  // namespace
}  // namespace viewer
