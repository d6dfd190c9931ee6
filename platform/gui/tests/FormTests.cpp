/*
 * Tests forms and their controls on Qt. A table of input cases drives a shown TestForm with
 * simulated clicks, keys, typing, scrolls, wheel, tree, menu and popup input, closing and timers.
 * Each case compares the handlers' log, in order, with the expected one, and an optional check
 * then reads control state. A ScriptedResponder answers popup menus and must record no errors.
 * Further tests reach the Qt widgets behind forms and menus, and check geometry in twips at 15 per
 * pixel, screenshot pixels, the Controls list and popup activation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <platform/Application.h>
#include <platform/ControlArray.h>
#include <platform/TextBox.h>
#include <platform/KeyCode.h>
#include <platform/Screen.h>
#include <platform/Screenshot.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>
#include <platform/WindowOrder.h>
#include <testing/ScratchDir.h>

#include "TestForm.h"

namespace platform {
namespace {

using testing::TestForm;
using Log = std::vector<std::string>;

struct InputCase {
  const char* name;
  // Drives the form; the responder is passed for cases that script popup answers.
  std::function<void(TestForm&, ScriptedResponder&)> act;
  // Handler calls the form must log, in this order; an empty log means no handler may run.
  Log expected;
  // Optional; left empty when the log alone is checked.
  std::function<void(TestForm&)> check;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

// Entries log handlers with their arguments: key codes with a shift state, button and shift masks
// with positions in twips, or the new text, value or item. Setting a value from code to what it
// already is raises nothing the second time, as the text, check box and combo cases show.
const InputCase kInputCases[] = {
    {"ButtonClick", [](TestForm& f, auto&) { Simulate::Click(f.cmdOK); }, {"cmdOK_Click"}, {}},
    {"EnterPressesDefaultButton", [](TestForm& f, auto&) { Simulate::Key(f.txtName, KeyReturn); },
     {"Form_KeyDown 13 0", "cmdOK_Click"}, {}},
    {"PreviewConsumesKey", [](TestForm& f, auto&) { Simulate::Key(f.txtName, KeyDown); },
     {"Form_KeyDown 40 0"}, {}},
    {"PreviewPassesKeyOn", [](TestForm& f, auto&) { Simulate::Key(f.txtName, KeyHome, ShiftKey); },
     {"Form_KeyDown 36 1", "txtName_KeyDown 36"}, {}},
    {"TypingChangesText", [](TestForm& f, auto&) { Simulate::Type(f.txtName, "ab"); },
     {"Form_KeyDown 65 0", "txtName_KeyDown 65", "txtName_Change a", "Form_KeyDown 66 0", "txtName_KeyDown 66",
      "txtName_Change ab"},
     [](TestForm& f) { EXPECT_EQ(f.txtName.Text(), "ab"); }},
    {"CodeSetsText", [](TestForm& f, auto&) { f.txtName.SetText("x"); f.txtName.SetText("x"); },
     {"txtName_Change x"}, {}},
    {"LabelClick", [](TestForm& f, auto&) { Simulate::Click(f.lblTitle); }, {"lblTitle_Click"}, {}},
    {"CheckBoxClick", [](TestForm& f, auto&) { Simulate::Click(f.chkInvert); Simulate::Click(f.chkInvert); },
     {"chkInvert_Click 1", "chkInvert_Click 0"}, {}},
    {"CheckBoxCodeChange", [](TestForm& f, auto&) { f.chkInvert.SetValue(Checked); f.chkInvert.SetValue(Checked); },
     {"chkInvert_Click 1"}, {}},
    {"OptionClickClearsSibling", [](TestForm& f, auto&) { Simulate::Click(f.optB); }, {"optB_Click"},
     [](TestForm& f) {
       EXPECT_TRUE(f.optB.Value());
       EXPECT_FALSE(f.optA.Value());
     }},
    {"OptionClickOnSetOptionKeepsIt", [](TestForm& f, auto&) { Simulate::Click(f.optA); }, {"optA_Click"},
     [](TestForm& f) { EXPECT_TRUE(f.optA.Value()); }},
    {"ComboUserChoice", [](TestForm& f, auto&) { Simulate::ChooseItem(f.cmbPatients, 1); },
     {"cmbPatients_Click Nowak"}, {}},
    {"ComboCodeChoiceRaisesClickOnce",
     [](TestForm& f, auto&) { f.cmbPatients.SetListIndex(2); f.cmbPatients.SetListIndex(2); },
     {"cmbPatients_Click Wiśniewska"}, {}},
    {"ListUserChoice", [](TestForm& f, auto&) { Simulate::ChooseItem(f.lstSeries, 2); }, {"lstSeries_Click CR"}, {}},
    {"ListCodeChoice", [](TestForm& f, auto&) { f.lstSeries.SetListIndex(1); }, {"lstSeries_Click MR"}, {}},
    {"ListRemovingChosenItemRaisesNothing",
     [](TestForm& f, auto&) { f.lstSeries.SetListIndex(1); f.lstSeries.RemoveItem(1); },
     {"lstSeries_Click MR"}, [](TestForm& f) { EXPECT_EQ(f.lstSeries.ListIndex(), -1); }},
    {"ScrollArrow", [](TestForm& f, auto&) { Simulate::Scroll(f.scrImages, ScrollAction::LineDown); },
     {"scrImages_Change 2"}, {}},
    {"ScrollThumbDrag", [](TestForm& f, auto&) { Simulate::DragThumb(f.scrImages, 4); },
     {"scrImages_Scroll 2", "scrImages_Scroll 3", "scrImages_Scroll 4", "scrImages_Change 4"}, {}},
    {"ScrollCodeSet", [](TestForm& f, auto&) { f.scrImages.SetValue(5); }, {"scrImages_Change 5"}, {}},
    {"PaneRightClickWithCtrl", [](TestForm& f, auto&) { Simulate::Click(f.picPane, RightButton, CtrlKey, 10, 20); },
     {"picPane_MouseDown 2 2 150 300", "picPane_MouseUp 2 2 150 300", "picPane_Click"}, {}},
    {"PaneDoubleClick", [](TestForm& f, auto&) { Simulate::DoubleClick(f.picPane, LeftButton, 4, 4); },
     {"picPane_MouseDown 1 0 60 60", "picPane_MouseUp 1 0 60 60", "picPane_Click", "picPane_DblClick",
      "picPane_MouseUp 1 0 60 60"},
     {}},
    {"PaneMoveReportsHeldButtons",
     [](TestForm& f, auto&) { Simulate::MouseMove(f.picPane, LeftButton | RightButton, ShiftKey, 3, 5); },
     {"picPane_MouseMove 3 1 45 75"}, {}},
    {"PaneInPixelScale",
     [](TestForm& f, auto&) {
       // In pixel scale the position reaches the handler unscaled, 7 and 9, where twips would have
       // given 105 and 135.
       f.picPane.SetScaleMode(ScaleMode::Pixels);
       Simulate::MouseDown(f.picPane, LeftButton, 0, 7, 9);
     },
     {"picPane_MouseDown 1 0 7 9"}, {}},
    {"WheelOverPaneReachesForm", [](TestForm& f, auto&) { Simulate::Wheel(f.picPane, -120, ShiftKey); },
     {"Form_MouseWheel -120 1"}, {}},
    {"WheelOverScrollBarReachesForm", [](TestForm& f, auto&) { Simulate::Wheel(f.scrImages, 120); },
     {"Form_MouseWheel 120 0"}, [](TestForm& f) { EXPECT_EQ(f.scrImages.Value(), 1); }},
    {"TreeNodeClick", [](TestForm& f, auto&) { Simulate::ClickNode(f.tvwStudies.Node("S1")); },
     {"tvwStudies_NodeClick S1"}, {}},
    {"TreeNodeCheckByUser", [](TestForm& f, auto&) { Simulate::ToggleNodeCheck(f.tvwStudies.Node("P1")); },
     {"tvwStudies_NodeCheck P1 1"}, [](TestForm& f) { EXPECT_TRUE(f.tvwStudies.Node("P1").Checked()); }},
    {"TreeNodeCheckByCodeIsQuiet", [](TestForm& f, auto&) { f.tvwStudies.Node("P1").SetChecked(true); }, {},
     [](TestForm& f) { EXPECT_TRUE(f.tvwStudies.Node("P1").Checked()); }},
    {"MenuChoiceTogglesCheck",
     [](TestForm& f, auto&) { Simulate::ChooseMenu(f.mnuInvert); Simulate::ChooseMenu(f.mnuInvert); },
     {"mnuInvert_Click 1", "mnuInvert_Click 0"}, {}},
    {"DisabledMenuIgnored", [](TestForm& f, auto&) { Simulate::ChooseMenu(f.mnuExit); }, {}, {}},
    {"PopupMenuChoice",
     [](TestForm& f, ScriptedResponder& r) {
       // Scripts the popup's answer by caption before PopupMenu shows it, so the menu returns
       // without a user and "Głęboko" raises mnuDeep_Click.
       r.AnswerPopupMenu("Głęboko");
       f.PopupMenu(f.mnuPopup, 100, 100, &f.mnuCopy);
     },
     {"mnuDeep_Click"}, {}},
    {"PopupMenuDismissed",
     [](TestForm& f, ScriptedResponder& r) {
       // No answer means the popup is dismissed, so no handler runs.
       r.AnswerPopupMenu(std::nullopt);
       f.PopupMenu(f.mnuPopup);
     },
     {}, {}},
    {"CloseBoxUnloads", [](TestForm& f, auto&) { Simulate::CloseBox(f); }, {"Form_QueryUnload 0", "Form_Unload"},
     [](TestForm& f) {
       // The close box runs QueryUnload with mode 0, then Unload, leaving the form hidden and
       // unloaded.
       EXPECT_FALSE(f.Visible());
       EXPECT_FALSE(f.IsLoaded());
     }},
    {"QueryUnloadCancels",
     [](TestForm& f, auto&) {
       // With this tag set, QueryUnload cancels both the close box (mode 0) and Unload from code
       // (mode 1), so neither reaches Unload.
       f.SetTag("keep");
       Simulate::CloseBox(f);
       f.Unload();
     },
     {"Form_QueryUnload 0", "Form_QueryUnload 1"},
     [](TestForm& f) {
       EXPECT_TRUE(f.Visible());
       EXPECT_TRUE(f.IsLoaded());
     }},
    {"TimerTicksOnTheLoop",
     [](TestForm& f, auto&) {
       f.tmrRunDelay.SetTag("PUTINFO");
       f.tmrRunDelay.SetInterval(5);
       f.tmrRunDelay.SetEnabled(true);
       // The tick comes from the event loop, so the loop is pumped until the first tick is logged
       // or two seconds pass.
       EXPECT_TRUE(Application::RunUntil([&] { return !f.Log.empty(); }, 2000));
     },
     {"tmrRunDelay_Timer PUTINFO"}, {}},
    {"UnloadStopsTimers",
     [](TestForm& f, auto&) {
       // Unload must leave the timer disabled, so pumping the loop for 30 ms afterwards logs no
       // tick.
       f.tmrRunDelay.SetInterval(1);
       f.Unload();
       Application::RunUntil([] { return false; }, 30);
     },
     {"Form_QueryUnload 1", "Form_Unload"}, [](TestForm& f) { EXPECT_FALSE(f.tmrRunDelay.Enabled()); }},
};

class FormInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(FormInput, RaisesTheHandlersOfAUser) {
  const InputCase& c = GetParam();
  ScriptedResponder responder;
  ResponderScope scope(responder);
  TestForm form;
  form.Show();
  // Handlers raised while loading and showing are dropped, so the log holds only what the action
  // raised.
  form.Log.clear();
  c.act(form, responder);
  EXPECT_EQ(form.Log, c.expected);
  if (c.check) c.check(form);
  // The message is streamed only when the expectation fails, so front() is read only when there is
  // an error.
  EXPECT_TRUE(responder.Errors().empty()) << responder.Errors().front();
  EXPECT_EQ(Application::LastUnhandledFailure(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FormInput, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The action Qt draws for a menu item.
QAction* ActionOf(const Menu& item) {
  // Searches every widget's actions for the one whose "kavrinMenu" property holds this Menu's
  // address; null if none does.
  for (QWidget* widget : QApplication::allWidgets())
    for (QAction* action : widget->actions())
      if (action->property("kavrinMenu").value<void*>() == &item) return action;
  return nullptr;
}

// A "-" item is a plain separator line: Qt draws the text of a separator as
// a section title, so it has none; its caption stays "-" for the forms.
// The user picks an item from a popup menu on screen: its handler runs once.
TEST(PopupMenuOnScreen, AChosenItemRunsOnce) {
  // QTimer::singleShot below needs the Qt application to exist.
  Application::Ensure();
  TestForm f;
  f.Show();
  // Fires after 50 ms inside the popup's own event loop, marks the "Kopiuj" action and presses
  // Return on it, as a user would.
  QTimer::singleShot(50, [] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (popup == nullptr) return;
    for (QAction* action : popup->actions())
      if (action->text() == "Kopiuj") popup->setActiveAction(action);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(popup, &enter);
  });
  // A popup that never came up is closed, so the test ends either way.
  QTimer::singleShot(3000, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  f.Log.clear();
  // Blocks until the popup closes, by the chosen item or by the three-second fallback.
  f.PopupMenu(f.mnuPopup, 100, 100);
  // Exactly one call: a choice must not raise the handler twice.
  EXPECT_EQ(std::count(f.Log.begin(), f.Log.end(), "mnuCopy_Click"), 1);
  f.Unload();
}

TEST(MenuSeparator, IsALineWithoutTextUntilItGetsACaption) {
  TestForm form;
  form.Show();
  QAction* action = ActionOf(form.mnuSep);
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->isSeparator());
  EXPECT_TRUE(action->text().isEmpty());
  EXPECT_EQ(form.mnuSep.Caption(), "-");
  EXPECT_TRUE(form.mnuSep.IsSeparator());

  // A real caption turns the same action into an ordinary item.
  form.mnuSep.SetCaption("Odwróć wszystko");
  EXPECT_FALSE(action->isSeparator());
  EXPECT_EQ(action->text().toStdString(), "Odwróć wszystko");
}

// Disabling and enabling a window (as a long save does) gives every menu
// back the state the program set, submenus with items included.
TEST(MenuEnabled, ADisabledMenuStaysDisabledWhenItsWindowIsEnabledAgain) {
  TestForm form;
  form.Show();
  form.mnuFile.SetEnabled(false);
  form.mnuMore.SetEnabled(false);
  form.SetEnabled(false);
  form.SetEnabled(true);
  for (Menu* item : {&form.mnuFile, &form.mnuMore}) {
    QAction* action = ActionOf(*item);
    ASSERT_NE(action, nullptr) << item->Caption();
    EXPECT_FALSE(action->isEnabled()) << item->Caption();
  }
  // Enabling from code still works after the round trip.
  form.mnuFile.SetEnabled(true);
  EXPECT_TRUE(ActionOf(form.mnuFile)->isEnabled());
}

TEST(FormLifecycle, LoadShowActivateAndResizeRunInOrder) {
  TestForm form;
  Log log;
  form.OnLoad = [&] { log.push_back("Load"); };
  form.OnActivate = [&] { log.push_back("Activate"); };
  form.OnResize = [&] { log.push_back("Resize"); };
  form.Show();
  form.SetWidth(6000);
  // The same width again is no change, so it raises no second Resize.
  form.SetWidth(6000);
  EXPECT_EQ(form.Width(), 6000);
  // The inside is the outer width less the frame, so it cannot exceed 6000.
  EXPECT_LE(form.ScaleWidth(), 6000);
  form.Unload();
  form.Show();
  // Show gives Load, Resize and Activate, and the first SetWidth adds one Resize. After Unload,
  // showing again reloads the form and repeats all three.
  EXPECT_EQ(log, (Log{"Load", "Resize", "Activate", "Resize", "Load", "Resize", "Activate"}));
}

TEST(FormGeometry, TwipsFollowTheScreen) {
  // All the sums below rely on 15 twips per pixel.
  EXPECT_EQ(Screen::TwipsPerPixelX(), 15);
  EXPECT_EQ(Screen::TwipsPerPixelY(), 15);
  TestForm form;
  form.Move(300, 450, 7500, 6000);
  EXPECT_EQ(form.Width(), 7500);
  EXPECT_EQ(form.Height(), 6000);
  // The outer size counts a caption of 19 and borders of 4 pixels around the
  // inside, offscreen as on every desktop; the menu bar takes its height
  // from the inside.
  EXPECT_EQ(form.ScaleWidth(), 7500 - 2 * 4 * 15);
  // The visible menu bar takes more, so the inside is shorter than 6000 − 27 × 15 = 5595.
  EXPECT_LT(form.ScaleHeight(), 6000 - (19 + 2 * 4) * 15);
  form.mnuFile.SetVisible(false);
  // With mnuFile hidden the inside is exactly 5595, so no menu bar height is taken.
  EXPECT_EQ(form.ScaleHeight(), 6000 - (19 + 2 * 4) * 15);
  // A designed inside gives the outer size by the same frame.
  form.SetClientSize(4500, 3000);
  EXPECT_EQ(form.ScaleWidth(), 4500);
  EXPECT_EQ(form.ScaleHeight(), 3000);
  // 4500 + 120 = 4620 wide, and 3000 + 405 = 3405 high.
  EXPECT_EQ(form.Width(), 4500 + 2 * 4 * 15);
  EXPECT_EQ(form.Height(), 3000 + (19 + 2 * 4) * 15);
  // Positions snap to whole pixels, as they are shown.
  form.lblTitle.SetLeft(100);
  // 100 twips is 6.67 pixels, rounded to 7, which reads back as 7 × 15 = 105.
  EXPECT_EQ(form.lblTitle.Left(), 105);
}

TEST(FormScreenshot, ShowsLabelTextLineAndErasesAnXorLine) {
  TestForm form;
  form.Show();
  // A 10-pixel grey square on the black pane, under an XOR line.
  form.picPane.SetAutoRedraw(true);
  // 150 twips is 10 pixels, so the square covers pixels 0–9 of the pane each way.
  form.picPane.Box(0, 0, 150, 150, Rgb(128, 128, 128), true);
  const Screenshot before = Screenshot::Of(form);

  const int labelLeft = 8, labelTop = 8;
  // The label's size is turned from twips into pixels, with the label taken to start at pixel
  // (8,8).
  const int labelRight = labelLeft + static_cast<int>(form.lblTitle.Width() / 15);
  const int labelBottom = labelTop + static_cast<int>(form.lblTitle.Height() / 15);
  int dark = 0, light = 0;
  for (int y = labelTop; y < labelBottom; ++y)
    for (int x = labelLeft; x < labelRight; ++x) {
      const Color c = before.PixelAt(x, y);
      (RedOf(c) < 64 ? dark : light) += 1;
    }
  EXPECT_GT(dark, 50) << "no text drawn in the label";
  EXPECT_GT(light, dark) << "label back colour missing";

  // The line control runs from pixel (10,200) to (110,200).
  EXPECT_EQ(before.PixelAt(60, 200), colors::Red);
  EXPECT_EQ(before.PixelAt(10, 200), colors::Red);
  EXPECT_NE(before.PixelAt(60, 203), colors::Red);
  EXPECT_NE(before.PixelAt(5, 200), colors::Red);

  // The pane starts at pixel (10,220).
  form.picPane.SetDrawMode(DrawMode::XorPen);
  // Drawn 75 twips (5 pixels) down, across 1485 twips, which is 99 pixels.
  form.picPane.Line(0, 75, 1485, 75, colors::White);
  const Screenshot drawn = Screenshot::Of(form);
  // XOR of white over the black pane gives white at x 50, past the grey square.
  EXPECT_EQ(drawn.PixelAt(10 + 50, 220 + 5), Rgb(255, 255, 255));
  // Over the grey square, 128 XOR 255 gives 127 in each channel.
  EXPECT_EQ(drawn.PixelAt(10 + 5, 220 + 5), Rgb(127, 127, 127));
  // The same XOR line drawn a second time restores what lay under it.
  form.picPane.Line(0, 75, 1485, 75, colors::White);
  const Screenshot erased = Screenshot::Of(form);
  // Row 225 is the line's row, compared pixel by pixel with the shot taken before any line.
  for (int x = 0; x < 100; ++x) EXPECT_EQ(erased.PixelAt(10 + x, 225), before.PixelAt(10 + x, 225)) << x;

  const testing_fixtures::ScratchDir folder("form-screenshot");
  // Saved to a scratch folder; only the write succeeding is checked.
  EXPECT_TRUE(erased.SavePng((folder / "TestForm.png").string()));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(FormControls, ListsEveryControlInTheOrderMadeAndForgetsUnloadedOnes) {
  TestForm form;
  // Taken before any array element is loaded, to compare the count after the unload.
  const std::vector<Control*> controls = form.Controls();
  ASSERT_GE(controls.size(), 4u);
  EXPECT_EQ(controls[0], &form.lblTitle);
  EXPECT_EQ(controls[1], &form.txtName);
  // A control inside a frame is the form's too, after its frame.
  const auto at = [&](const Control* c) { return std::find(controls.begin(), controls.end(), c) - controls.begin(); };
  EXPECT_LT(at(&form.fraNav), at(&form.scrImages));
  EXPECT_LT(at(&form.scrImages), static_cast<std::ptrdiff_t>(controls.size()));
  ControlArray<TextBox> boxes;
  // An element loaded into the frame at run time joins the end of the form's list, with its name
  // and array index.
  boxes.Load(3, form.fraNav).SetName("txtLine");
  EXPECT_EQ(form.Controls().back()->Name(), "txtLine");
  EXPECT_EQ(form.Controls().back()->Index(), 3);
  boxes.Unload(3);
  // Unloading it removes it from the list again.
  EXPECT_EQ(form.Controls().size(), controls.size());
}

// A popup window gives the activation up to a press on another window of the
// program, not to one on itself; its frame takes a little of the inside.
TEST(PopupForm, APressOnAnotherWindowTakesTheActivation) {
  TestForm owner;
  owner.Move(300, 300, 7500, 6000);
  owner.Show();
  Form popup;
  Label item(popup);
  item.Move(150, 150, 1500, 300);
  item.SetCaption("1x1");
  popup.SetPopup(true);
  EXPECT_TRUE(popup.IsPopup());
  popup.Move(1500, 1800, 3000, 1500);
  EXPECT_EQ(popup.Width(), 3000);
  EXPECT_EQ(popup.Height(), 1500);
  EXPECT_LT(popup.ScaleWidth(), popup.Width());
  EXPECT_LT(popup.ScaleHeight(), popup.Height());
  // Half the width lost to the frame, used as the border for both the left and top offsets of the
  // inside.
  const double border = (popup.Width() - popup.ScaleWidth()) / 2;
  // The item's screen position adds the popup's position, that border and the item's own offset.
  EXPECT_EQ(item.ScreenLeft(), popup.Left() + border + item.Left());
  EXPECT_EQ(item.ScreenTop(), popup.Top() + border + item.Top());

  Log log;
  popup.OnDeactivate = [&] { log.push_back("popup Deactivate"); };
  owner.OnActivate = [&] { log.push_back("owner Activate"); };
  popup.Show();
  log.clear();
  Simulate::Click(item);
  Simulate::Click(popup, 1, 2, 2);
  // Clicks on the popup's own label and on the popup itself leave the activation where it is.
  EXPECT_EQ(log, Log{});
  Simulate::Click(owner.lblTitle);
  // A press on the owner's label deactivates the popup first, then activates the owner.
  EXPECT_EQ(log, (Log{"popup Deactivate", "owner Activate"}));
  // Only the active popup gives the activation up.
  Simulate::Click(owner.lblTitle);
  EXPECT_EQ(log.size(), 2u);
  popup.Hide();
}

TEST(TextBoxAlignment, IsKeptForOneLineAndMultiLineBoxes) {
  TestForm form;
  TextBox multi(form, true);
  // Both boxes start left-aligned and keep a right alignment once it is set.
  for (TextBox* box : {&form.txtName, &multi}) {
    EXPECT_EQ(box->Alignment(), Alignment::Left);
    box->SetAlignment(Alignment::Right);
    EXPECT_EQ(box->Alignment(), Alignment::Right);
  }
}

// X11 window managers keep a window above its owner only when it is a
// transient (dialog) window of it; a shown window stays shown.
TEST(OwnedForm, IsADialogWindowOfItsOwnerCentredOverIt) {
  TestForm owner;
  TestForm owned;
  owner.SetCaption("Właściciel");
  owned.SetCaption("Okno zależne");
  owner.Move(1500, 1500, 6000, 4500);
  owned.Move(0, 0, 3000, 1500);
  owner.Show();
  owned.Show();
  // Finds the top-level Qt widget whose window title equals the caption, which is why the two
  // forms get different captions.
  auto widget = [](const std::string& caption) -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == QString::fromStdString(caption)) return w;
    return nullptr;
  };
  QWidget* ownedWidget = widget(owned.Caption());
  QWidget* ownerWidget = widget(owner.Caption());
  ASSERT_NE(ownedWidget, nullptr);
  ASSERT_NE(ownerWidget, nullptr);
  // Without an owner the form is an ordinary top-level window.
  EXPECT_EQ(ownedWidget->windowType(), Qt::Window);

  SetOwner(owned, &owner);
  CentreOnOwner(owned);
  EXPECT_EQ(OwnerOf(owned), &owner);
  // With an owner it becomes a dialog window whose transient parent is the owner's window.
  EXPECT_EQ(ownedWidget->windowType(), Qt::Dialog);
  ASSERT_NE(ownedWidget->windowHandle(), nullptr);
  EXPECT_EQ(ownedWidget->windowHandle()->transientParent(), ownerWidget->windowHandle());
  EXPECT_TRUE(owned.Visible());
  const double tx = Screen::TwipsPerPixelX();
  const double ty = Screen::TwipsPerPixelY();
  // The centres match to within one pixel, measured in twips.
  EXPECT_NEAR(owned.Left() + owned.Width() / 2, owner.Left() + owner.Width() / 2, tx);
  EXPECT_NEAR(owned.Top() + owned.Height() / 2, owner.Top() + owner.Height() / 2, ty);

  SetOwner(owned, nullptr);
  EXPECT_EQ(OwnerOf(owned), nullptr);
  // Clearing the owner gives back a plain window, still shown.
  EXPECT_EQ(ownedWidget->windowType(), Qt::Window);
  EXPECT_TRUE(owned.Visible());
  owned.Hide();
  owner.Hide();
}

}  // namespace
}  // namespace platform
