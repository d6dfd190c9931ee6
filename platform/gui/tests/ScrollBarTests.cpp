/*
 * Checks the scroll bar's value rules through a table of cases and its focus rules through a table
 * of visibility states. Each value case sets Min, Max and a starting Value, clears the change
 * counter, runs one action, and compares the error number, the final Value and the count of
 * OnChange calls. The Bars form's handler records Value, so the test can tell the change was
 * raised after the new value was stored.
 */
#include <gtest/gtest.h>

#include <functional>

#include <platform/Form.h>
#include <platform/Frame.h>
#include <platform/GuiError.h>
#include <platform/ScrollBar.h>
#include <platform/Simulate.h>

namespace platform {
namespace {

class Bars : public Form {
 public:
  ScrollBar scrSeries{*this, Orientation::Horizontal};
  int changes = 0;
  int seenInHandler = 0;
  Bars() {
    scrSeries.Move(0, 0, 3000, 255);
    scrSeries.OnChange = [this] {
      ++changes;
      seenInHandler = scrSeries.Value();
    };
  }
};

struct ValueCase {
  const char* name;
  int min, max, start;
  std::function<void(ScrollBar&)> act;
  int error;  // GuiError number, 0 for none
  // Value expected after the action, whether or not it threw.
  int value;
  // Number of OnChange calls the action alone should cause.
  int changes;
};

// Names each instantiated case in test output by its name field.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// A failing set leaves Value and the change count as they were. With Min 10 and Max 1 the bar runs
// downward, so LineDown goes from 10 to 9. Going past 16 bits, as 40000 or a Max of 32768, is an
// Overflow rather than an out-of-range error.
const ValueCase kValues[] = {
    {"InRange", 1, 10, 1, [](ScrollBar& b) { b.SetValue(5); }, 0, 5, 1},
    {"SameValueNoChange", 1, 10, 3, [](ScrollBar& b) { b.SetValue(3); }, 0, 3, 0},
    {"BelowMin", 1, 10, 3, [](ScrollBar& b) { b.SetValue(0); }, GuiError::InvalidPropertyValue, 3, 0},
    {"AboveMax", 1, 10, 3, [](ScrollBar& b) { b.SetValue(11); }, GuiError::InvalidPropertyValue, 3, 0},
    {"MinAboveMax", 10, 1, 10, [](ScrollBar& b) { b.SetValue(3); }, 0, 3, 1},
    {"MinAboveMaxOutside", 10, 1, 10, [](ScrollBar& b) { b.SetValue(11); }, GuiError::InvalidPropertyValue, 10, 0},
    {"Beyond16Bits", 1, 10, 3, [](ScrollBar& b) { b.SetValue(40000); }, GuiError::Overflow, 3, 0},
    {"MaxBeyond16Bits", 1, 10, 3, [](ScrollBar& b) { b.SetMax(32768); }, GuiError::Overflow, 3, 0},
    {"ShrinkingMaxMovesValue", 1, 10, 8, [](ScrollBar& b) { b.SetMax(5); }, 0, 5, 1},
    {"RaisingMinMovesValue", 1, 10, 2, [](ScrollBar& b) { b.SetMin(4); }, 0, 4, 1},
    {"ZeroLargeChange", 1, 10, 2, [](ScrollBar& b) { b.SetLargeChange(0); }, GuiError::InvalidPropertyValue, 2, 0},
    {"ArrowAtEndStays", 1, 10, 10, [](ScrollBar& b) { Simulate::Scroll(b, ScrollAction::LineDown); }, 0, 10, 0},
    {"ArrowOnDownwardBar", 10, 1, 10, [](ScrollBar& b) { Simulate::Scroll(b, ScrollAction::LineDown); }, 0, 9, 1},
    {"PageOnDownwardBar", 10, 1, 10,
     [](ScrollBar& b) {
       b.SetLargeChange(3);
       // 10 - 3 = 7 on this downward bar.
       Simulate::Scroll(b, ScrollAction::PageDown);
     },
     0, 7, 1},
    {"PageStopsAtMax", 1, 10, 9,
     [](ScrollBar& b) {
       b.SetLargeChange(8);
       // 9 + 8 = 17 is cut to Max 10 instead of failing.
       Simulate::Scroll(b, ScrollAction::PageDown);
     },
     0, 10, 1},
    {"DragOnDownwardBar", 10, 1, 10, [](ScrollBar& b) { Simulate::DragThumb(b, 7); }, 0, 7, 1},
};

class ScrollValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ScrollValue, ChangesRangeChecksAndRaisesChangeBeforeReturning) {
  const ValueCase& c = GetParam();
  Bars form;
  form.scrSeries.SetMin(c.min);
  form.scrSeries.SetMax(c.max);
  form.scrSeries.SetValue(c.start);
  // Setup itself may raise OnChange, so only the calls caused by the action are counted.
  form.changes = 0;
  int error = 0;
  try {
    c.act(form.scrSeries);
  } catch (const GuiError& e) {
    error = e.Number();
  }
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(form.scrSeries.Value(), c.value);
  EXPECT_EQ(form.changes, c.changes);
  // The handler saw the final value, so Value was stored before OnChange ran.
  if (c.changes > 0) {
    EXPECT_EQ(form.seenInHandler, c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollValue, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollValue, HandlerThatMovesTheBarAgainSeesEachValue) {
  Bars form;
  form.scrSeries.SetMin(1);
  form.scrSeries.SetMax(10);
  std::vector<int> seen;
  form.scrSeries.OnChange = [&] {
    seen.push_back(form.scrSeries.Value());
    if (form.scrSeries.Value() < 4) form.scrSeries.SetValue(form.scrSeries.Value() + 1);
  };
  // Each SetValue made inside the handler raises its own OnChange: 2 sets 3, 3 sets 4, and 4 ends
  // the chain.
  form.scrSeries.SetValue(2);
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4}));
}

// A bar in a frame, as the image window's bars sit in its navigation frame.
class FramedBar : public Form {
 public:
  Frame frame{*this};
  ScrollBar bar{frame, Orientation::Horizontal};
  FramedBar() {
    frame.Move(0, 0, 4000, 1000);
    bar.Move(0, 0, 3000, 255);
  }
};

struct FocusCase {
  const char* name;
  // Which of the form, frame and bar are shown, and whether the bar is enabled.
  bool formShown, frameShown, barShown, barEnabled;
  bool canTake;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

// Focus is possible only when the form is shown, the frame and the bar are visible, and the bar is
// enabled; each case but the first breaks exactly one of these.
const FocusCase kFocus[] = {
    {"AllShown", true, true, true, true, true},
    {"FrameHidden", true, false, true, true, false},
    {"BarHidden", true, true, false, true, false},
    {"BarDisabled", true, true, true, false, false},
    {"FormNotShown", false, true, true, true, false},
};

class Focus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(Focus, CanTakeFocusTellsWhetherSetFocusSucceeds) {
  const auto& c = GetParam();
  FramedBar form;
  form.frame.SetVisible(c.frameShown);
  form.bar.SetVisible(c.barShown);
  form.bar.SetEnabled(c.barEnabled);
  if (c.formShown) form.Show();
  // CanTakeFocus must agree with SetFocus: where it says no, SetFocus throws GuiError.
  EXPECT_EQ(form.bar.CanTakeFocus(), c.canTake);
  if (c.canTake) {
    EXPECT_NO_THROW(form.bar.SetFocus());
  } else {
    EXPECT_THROW(form.bar.SetFocus(), GuiError);
  }
}

INSTANTIATE_TEST_SUITE_P(States, Focus, ::testing::ValuesIn(kFocus),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
