/*
 * Checks that the wheel hook turns each wheel step over the image window into exactly one ScrollUp
 * or ScrollDown call. The step depends on what is held: 1 with no keys, 10 with Shift, -99999 with
 * Ctrl, and 1 when Shift and Ctrl are combined or a mouse button is held. One suite drives the
 * form's simulated wheel after Install, and another feeds packed wheel messages straight to
 * WindowProc with TargetForm set by hand. The remaining tests cover handing other messages to a
 * previous procedure, swallowing target failures, splitting words as signed values and turning the
 * option off.
 */
#include <gtest/gtest.h>

#include <platform/Events.h>
#include <platform/Form.h>
#include <platform/Simulate.h>

#include "Config.h"
#include "UiFixture.h"
#include "modImageNewScroll.h"

namespace viewer {
namespace {

namespace scroll = modImageNewScroll;

// The image window's scrolling members, recording each call.
class FakeImageWindow : public platform::Form, public scroll::IScrollTarget {
 public:
  // Each scroll call is stored as "name step", in order, so a test can compare the whole sequence
  // against one expected entry.
  std::vector<std::string> Calls;
  // When set, every later scroll call throws instead of recording, which shows that WindowProc
  // absorbs a failure in the target.
  bool failNext = false;
  void ScrollUp(int32_t step) override { Record("ScrollUp", step); }
  void ScrollDown(int32_t step) override { Record("ScrollDown", step); }

 private:
  void Record(const char* what, int32_t step) {
    if (failNext) throw std::runtime_error("no image");
    Calls.push_back(std::string(what) + " " + std::to_string(step));
  }
};

struct WheelCase {
  const char* name;
  int delta;
  int shift;
  const char* call;
  // Button flags as Simulate::Wheel takes them; in these cases any held button makes the step 1
  // whatever the keys.
  int buttons = 0;  // mouse buttons held
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

// Deltas come in 120 per notch; SeveralNotchesOneStep shows that -360 still gives a single call
// with step 1.
const WheelCase kWheel[] = {
    {"UpPlain", 120, 0, "ScrollUp 1"},
    {"DownPlain", -120, 0, "ScrollDown 1"},
    {"UpShift", 120, platform::ShiftKey, "ScrollUp 10"},
    {"DownShift", -120, platform::ShiftKey, "ScrollDown 10"},
    {"UpCtrl", 120, platform::CtrlKey, "ScrollUp -99999"},
    {"DownCtrl", -120, platform::CtrlKey, "ScrollDown -99999"},
    {"ShiftAndCtrlTogether", -120, platform::ShiftKey | platform::CtrlKey, "ScrollDown 1"},
    {"AltIsNoStepKey", 120, platform::AltKey, "ScrollUp 1"},
    {"SeveralNotchesOneStep", -360, 0, "ScrollDown 1"},
    {"ShiftWithLeftButtonHeld", -120, platform::ShiftKey, "ScrollDown 1", platform::LeftButton},
    {"CtrlWithRightButtonHeld", 120, platform::CtrlKey, "ScrollUp 1", platform::RightButton},
    {"MiddleButtonHeld", 120, 0, "ScrollUp 1", platform::MiddleButton},
};

class WheelHook : public testing::UiFixture, public ::testing::WithParamInterface<WheelCase> {
 protected:
  void TearDown() override {
    // TargetForm is shared by the hook; resetting it stops the next test from reaching a window
    // that went away with this one.
    scroll::TargetForm = nullptr;
    UiFixture::TearDown();
  }
};

TEST_P(WheelHook, TurnsWheelStepsIntoScrollCalls) {
  FakeImageWindow window;
  bool ownHandler = false;
  // If this handler ever runs, the test fails: once installed, the hook alone answers the wheel.
  window.OnMouseWheel = [&](int, int, float, float) { ownHandler = true; };
  ASSERT_TRUE(scroll::Install(window, window));
  window.Show();
  platform::Simulate::Wheel(window, GetParam().delta, GetParam().shift, GetParam().buttons);
  EXPECT_EQ(window.Calls, (std::vector<std::string>{GetParam().call}));
  EXPECT_FALSE(ownHandler) << "one road decides what a wheel step does";
  window.Hide();
}

INSTANTIATE_TEST_SUITE_P(WheelHook, WheelHook, ::testing::ValuesIn(kWheel),
                         [](const auto& info) { return std::string(info.param.name); });

struct MessageCase {
  const char* name;
  int16_t delta;
  int16_t keys;
  const char* call;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

// Key states the window system reports with the wheel, mouse buttons included.
const MessageCase kMessages[] = {
    {"ZeroDeltaCountsAsUp", 0, 0, "ScrollUp 1"},
    {"LeftButtonHeld", -120, scroll::MK_LBUTTON, "ScrollDown 1"},
    {"ShiftWithButtonHeld", 120, scroll::MK_SHIFT | scroll::MK_RBUTTON, "ScrollUp 1"},
    {"CtrlAlone", -1, scroll::MK_CONTROL, "ScrollDown -99999"},
    {"ShiftAlone", 32767, scroll::MK_SHIFT, "ScrollUp 10"},
};

class WheelMessage : public testing::UiFixture, public ::testing::WithParamInterface<MessageCase> {
 protected:
  void TearDown() override {
    scroll::TargetForm = nullptr;
    UiFixture::TearDown();
  }
};

TEST_P(WheelMessage, KeyStateGivesTheStep) {
  FakeImageWindow window;
  scroll::TargetForm = &window;
  const MessageCase& c = GetParam();
  // Packs the message the way the window system does, with the delta in the high 16 bits and the
  // key flags in the low 16. For example, -120 becomes 0xFF88 in the top half and must be read
  // back as signed.
  const int32_t wParam = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(c.delta)) << 16) |
                                              static_cast<uint16_t>(c.keys));
  EXPECT_EQ(scroll::WindowProc(scroll::WM_MOUSEWHEEL, wParam, 0), 0);
  EXPECT_EQ(window.Calls, (std::vector<std::string>{c.call}));
}

INSTANTIATE_TEST_SUITE_P(WheelHook, WheelMessage, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

using WheelHookTest = testing::UiFixture;

// Returns message plus wParam, so the test can see this answer come back through WindowProc:
// 0x0200 with 5 gives 0x0205.
int32_t Previous(uint32_t message, int32_t wParam, int32_t) { return static_cast<int32_t>(message) + wParam; }

TEST_F(WheelHookTest, OtherMessagesGoToThePreviousProcedureAndFailuresAreSwallowed) {
  FakeImageWindow window;
  scroll::TargetForm = &window;
  EXPECT_EQ(scroll::WindowProc(0x0200, 5, 0, Previous), 0x0205);
  EXPECT_TRUE(window.Calls.empty());
  window.failNext = true;
  // The target throws, yet WindowProc answers 0 rather than letting the exception out.
  EXPECT_EQ(scroll::WindowProc(scroll::WM_MOUSEWHEEL, 120 << 16, 0, Previous), 0);
  scroll::TargetForm = nullptr;
}

TEST_F(WheelHookTest, WordsAreSigned) {
  // Both words are read as int16, so 0xFF88 becomes -120 and 0xFFFF becomes -1, while 0x0078 and
  // 0x0008 stay 120 and 8.
  EXPECT_EQ(scroll::HiWord(static_cast<int32_t>(0xFF880000u)), -120);
  EXPECT_EQ(scroll::LoWord(static_cast<int32_t>(0x0001FFFFu)), -1);
  EXPECT_EQ(scroll::HiWord(0x00780008), 120);
  EXPECT_EQ(scroll::LoWord(0x00780008), 8);
}

TEST_F(WheelHookTest, NothingIsHookedWhenTheOptionIsOff) {
  // With the option off, Install reports false, TargetForm stays null and the form's own wheel
  // handler still runs.
  Config::ProcessKey("scrollmouse", "no");
  FakeImageWindow window;
  bool ownHandler = false;
  window.OnMouseWheel = [&](int, int, float, float) { ownHandler = true; };
  EXPECT_FALSE(scroll::Install(window, window));
  window.Show();
  platform::Simulate::Wheel(window, 120, 0);
  EXPECT_TRUE(window.Calls.empty());
  EXPECT_TRUE(ownHandler);
  EXPECT_EQ(scroll::TargetForm, nullptr);
  window.Hide();
}

}  // namespace
}  // namespace viewer
