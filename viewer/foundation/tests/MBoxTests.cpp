/*
 * Checks the message box reached through MBoxMod. A table of button sets, default-button flags and
 * actions verifies the returned answer code and the captions shown while the box runs modally. The
 * fixture's scripted responder answers the modal form, either by pressing Return or by clicking a
 * button. Further tests cover the modeless call, which returns the stored answer at once; a button
 * that sinks while pressed; colour schemes painting gradient buttons and bevels; and a layout that
 * widens for long captions and limits the prompt's height. MBoxMod::Box() hands back one shared
 * box, so each test that leaves it open hides it before ending.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <platform/KeyCode.h>
#include <platform/Screen.h>
#include <platform/Simulate.h>

#include "AppInfo.h"
#include "MBox.h"
#include "MBoxMod.h"
#include "UiFixture.h"

namespace viewer {
namespace {

// Button indices run from 0 to 2, so -1 cannot be mistaken for a click; an action equal to kEnter
// makes the handler press Return instead.
constexpr int kEnter = -1;

// buttons holds the set number, which some cases OR with default-button flags. code is nullopt
// when the call is expected to give no answer at all. shown lists the captions of the visible
// buttons in slot order, starting at slot 0.
struct AnswerCase {
  const char* name;
  int32_t buttons;
  int action;  // the button clicked, or kEnter
  std::optional<int32_t> code;
  std::vector<std::string> shown;  // captions of the visible buttons
};

// Lets gtest print only the case name, not the whole struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

using MBoxMod::kCancel;
using MBoxMod::kNo;
using MBoxMod::kOk;
using MBoxMod::kYes;

// The answer depends on the set, not only on the slot. For example, slot 1 gives kCancel in set 6
// but kNo in set 7. Enter follows the default flag even when that slot is not shown: set 3 with
// the third button as default returns kCancel with two buttons visible. With one button the flag
// is ignored. Set 20, and 0x404, give no code and show no buttons.
const AnswerCase kAnswers[] = {
    {"OkClicked", 0, 0, kOk, {"OK"}},
    {"AgreeByEnter", 1, kEnter, kOk, {"Zgadzam się!"}},
    {"RejectClicked", 2, 1, kNo, {"Akceptuję", "Odrzucam!"}},
    {"OkCancelCancelled", 3, 1, kCancel, {"OK", "Rezygnuj"}},
    {"YesNoEnterOnSecond", 4 | MBoxMod::kDefaultButton2, kEnter, kNo, {"Tak", "Nie"}},
    {"YesNoYesClickedDespiteDefault", 4 | MBoxMod::kDefaultButton2, 0, kYes, {"Tak", "Nie"}},
    {"YesNoCancelThird", 5, 2, kCancel, {"Tak", "Nie", "Rezygnuj"}},
    {"YesNoCancelEnterOnThird", 5 | MBoxMod::kDefaultButton3, kEnter, kCancel, {"Tak", "Nie", "Rezygnuj"}},
    {"ExitNoGivesCancel", 6, 1, kCancel, {"Wyjście", "Nie!"}},
    {"ExitNoCancelSecond", 7, 1, kNo, {"Wyjście", "Nie!", "Rezygnuj"}},
    {"SaveOrNot", 8, 1, kNo, {"Zapisz", "Nie zapisuj"}},
    {"LongCaptions", 16, 1, kNo, {"Zaakceptuj", "Dodaj do bazy i zaakceptuj", "Rezygnuj z zapisu"}},
    {"SaveOrGiveUp", 17, 1, kCancel, {"Zapisz", "Rezygnuj z zapisu"}},
    {"LoadExisting", 19, 0, kYes, {"Załaduj istniejący", "Utwórz nowy", "Rezygnuj"}},
    {"BothFlagsSecondWins", 5 | 0x300, kEnter, kNo, {"Tak", "Nie", "Rezygnuj"}},
    {"DefaultNotShownStillCounts", 3 | MBoxMod::kDefaultButton3, kEnter, kCancel, {"OK", "Rezygnuj"}},
    {"OneButtonIgnoresTheDefault", 0 | MBoxMod::kDefaultButton2, kEnter, kOk, {"OK"}},
    {"HighBitsWithoutFlagNoSet", 0x404, kEnter, std::nullopt, {}},
    {"SetAboveTable", 20, kEnter, std::nullopt, {}},
};

// Combines the UI fixture, which owns the responder, with the case table.
class MBoxAnswer : public testing::UiFixture, public ::testing::WithParamInterface<AnswerCase> {};

// The lambda is registered before ShowMBox and runs while the modal form is up. It therefore reads
// the captions at that moment, then answers the box. Only slots that are visible and have a
// non-empty label count as shown.
TEST_P(MBoxAnswer, GivesTheCodeOfTheChosenButton) {
  const AnswerCase& c = GetParam();
  // The reference stays valid after the call returns, so the box's state can be checked once it
  // has closed.
  MBox& box = MBoxMod::Box();
  std::vector<std::string> shown;
  responder_.DriveModalForm([&](platform::Form& form) {
    for (int i = 0; i < 3; ++i)
      if (box.But1(i).Visible() && !box.Label1(i).Caption().empty()) shown.push_back(box.Label1(i).Caption());
    if (c.action == kEnter) platform::Simulate::Key(form, platform::KeyReturn);
    else platform::Simulate::Click(box.But1(c.action));
  });
  // With 1 as the last argument the call waits for the responder's answer; the modeless test
  // passes 0 and gets its answer immediately.
  const auto code = MBoxMod::ShowMBox("Usunąć komentarz obrazu?", 0, c.buttons, 1, "Komentarz", 1);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(shown, c.shown);
  EXPECT_FALSE(box.Visible());
  EXPECT_EQ(box.Label3.Caption(), "Komentarz");
  // gtest evaluates the streamed message only when the expectation fails, so front() is called
  // only on a non-empty list.
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
}

// The generated test names are the case names, so each one must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(MBox, MBoxAnswer, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

using MBoxTest = testing::UiFixture;

// The modeless call returns whatever answer is stored, before any click. Here that is kYes, from
// the first button. A click on slot 1 hides the box and stores kNo, which the next call returns. A
// title of nullopt puts the application's title in Label3, while an empty string leaves Label3
// empty.
TEST_F(MBoxTest, ModelessReturnsTheStoredAnswerAtOnce) {
  MBox& box = MBoxMod::Box();
  // Nothing answered yet: the first button.
  EXPECT_EQ(MBoxMod::ShowMBox("a", 0, 4, 2, std::nullopt, 0), kYes);
  EXPECT_TRUE(box.Visible());
  platform::Simulate::Click(box.But1(1));
  EXPECT_FALSE(box.Visible());
  EXPECT_EQ(MBoxMod::ShowMBox("b", 0, 4, 2, std::nullopt, 0), kNo);
  // Without a title the strip shows the application's title; an empty one stays empty.
  EXPECT_EQ(box.Label3.Caption(), AppInfo::Title());
  MBoxMod::ShowMBox("c", 0, 4, 2, std::string(), 0);
  EXPECT_EQ(box.Label3.Caption(), "");
  box.Hide();
}

// A press begins on a button and ends wherever the mouse is let go.
TEST_F(MBoxTest, PressDrawsTheButtonSunkAndTheReleaseAnswers) {
  // The press and the release both land on the label (Label1) that lies over button 1, not on the
  // button picture itself.
  MBox& box = MBoxMod::Box();
  MBoxMod::ShowMBox("a", 0, 4, 1, "t", 0);
  const double top = box.But1(1).Top();
  platform::Simulate::MouseDown(box.Label1(1), platform::LeftButton);
  // Pressing moves the button down, which draws it sunk; the box stays open until the mouse is
  // released.
  EXPECT_GT(box.But1(1).Top(), top);
  EXPECT_TRUE(box.Visible());
  platform::Simulate::MouseUp(box.Label1(1), platform::LeftButton);
  EXPECT_DOUBLE_EQ(box.But1(1).Top(), top);
  EXPECT_FALSE(box.Visible());
  // After the release the stored answer is the index of the released slot, here 1.
  EXPECT_EQ(MBoxMod::MBoxAnswer, 1);
}

// Computes the expected pixel at row r. Each channel moves from the top colour toward the bottom
// colour in 17 steps and is rounded to the nearest integer. For r = 8, red is 208 − 8·144/17 =
// 140.24, giving 140; green is 96 − 8·96/17 = 50.82, giving 51; blue gives 34.
platform::Color Gradient(int r, platform::Color top, platform::Color bottom) {
  auto c = [r](int a, int b) { return static_cast<int>(std::nearbyint(a - r * (a - b) / 17.0)); };
  return platform::Rgb(c(platform::RedOf(top), platform::RedOf(bottom)),
                       c(platform::GreenOf(top), platform::GreenOf(bottom)),
                       c(platform::BlueOf(top), platform::BlueOf(bottom)));
}

// Scheme 3 sets the background, the prompt colour and the caption colour, and paints the button
// picture. Pixels are sampled from the middle column at rows 3, 8 and 12 for the gradient, and
// from the first and last columns for the light and dark bevels.
TEST_F(MBoxTest, SchemeColoursTheButtonsAndLeavesTheStripPlain) {
  MBox& box = MBoxMod::Box();
  MBoxMod::ShowMBox("Zapisać zmiany?", 3, 4, 5, "t", 0);
  EXPECT_EQ(box.BackColor(), platform::Rgb(224, 96, 32));
  EXPECT_EQ(box.Label2.ForeColor(), platform::Rgb(32, 48, 16));
  EXPECT_EQ(box.Label1(0).ForeColor(), platform::Rgb(240, 160, 64));
  const platform::Picture button = box.But1(0).Image();
  const int mid = button.GetObject().Width / 2;
  for (int r : {3, 8, 12})
    EXPECT_EQ(button.PixelAt(mid, r), Gradient(r, platform::Rgb(208, 96, 64), platform::Rgb(64, 0, 0))) << r;
  EXPECT_EQ(button.PixelAt(0, 5), platform::Rgb(208, 144, 112));  // light bevel
  EXPECT_EQ(button.PixelAt(button.GetObject().Width - 1, 5), platform::Rgb(64, 32, 16));
  EXPECT_EQ(box.Pic1.Image().PixelAt(40, 9), platform::Rgb(0, 0, 192));
  EXPECT_EQ(box.BevelLight(), platform::Rgb(208, 144, 112));
  EXPECT_EQ(box.BevelDark(), platform::Rgb(64, 32, 16));
  box.Hide();
  // A scheme outside the table keeps the background and paints in black.
  MBoxMod::ShowMBox("x", 12, 4, 5, "t", 0);
  // The background expected here is the one set by the earlier scheme-3 call, so this check
  // depends on running after it on the same shared box.
  EXPECT_EQ(box.BackColor(), platform::Rgb(224, 96, 32));
  EXPECT_EQ(box.But1(0).Image().PixelAt(mid, 8), platform::colors::Black);
  EXPECT_EQ(box.BevelLight(), platform::colors::Black);
  box.Hide();
}

// t, the twips per pixel, serves as a one-pixel tolerance. The 4605 by 2190 twips are the box's
// designed inside size.
TEST_F(MBoxTest, LayoutFollowsTheCaptionsAndCutsLongPrompts) {
  MBox& box = MBoxMod::Box();
  const double t = platform::Screen::TwipsPerPixelX();
  MBoxMod::ShowMBox("Krótko", 0, 0, 1, "t", 0);
  // The designed sizes are the inside, whatever frame the box gets.
  EXPECT_NEAR(box.ScaleWidth(), 4605, t);
  // One button stands in the middle; the box grows by its height as twips.
  const platform::PictureBox& ok = box.But1(0);
  EXPECT_NEAR(ok.Left() + ok.Width() / 2, 4605 / 2, 2 * t);
  // The button's height is divided by t, which gives pixels, and that number is then added as
  // twips. For example, with t = 15 and a 375-twip button, the expected height is 2190 + 25 =
  // 2215.
  EXPECT_NEAR(box.ScaleHeight(), 2190 + ok.Height() / t, t);
  EXPECT_LE(ok.Top() + ok.Height(), box.ScaleHeight()) << "the button is cut at the bottom";
  box.Hide();

  // Set 16 has the longest captions. The box must grow wider than its designed width, and the
  // three buttons must stay ordered left to right, without overlap, inside the box.
  MBoxMod::ShowMBox("Zapis", 0, 16, 1, "t", 0);
  EXPECT_GT(box.Width(), 4605);
  EXPECT_LT(box.But1(0).Left(), box.But1(1).Left());
  EXPECT_LT(box.But1(1).Left() + box.But1(1).Width(), box.But1(2).Left());
  EXPECT_LE(box.But1(2).Left() + box.But1(2).Width(), box.ScaleWidth());
  box.Hide();

  std::string longPrompt;
  // Sixty repetitions make a prompt of well over a thousand characters. The prompt label must
  // still stay within 78 pixels of height.
  for (int i = 0; i < 60; ++i) longPrompt += "bardzo długi komunikat ";
  MBoxMod::ShowMBox(longPrompt, 0, 0, 1, "t", 0);
  EXPECT_LE(box.Label2.Height(), 78 * t);
  // The icon keeps 10 pixels from the right edge, the title strip 3.
  EXPECT_NEAR(box.Image1.Left() + box.Image1.Width(), box.Pic1.Left() + box.Pic1.Width() - 7 * t, t);
  box.Hide();
}

}  // namespace
}  // namespace viewer
