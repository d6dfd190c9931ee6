// The image window's three icon menus as a user meets them: the display
// formats, the turns and mirrors and the graphic tools open from their tool
// buttons, show their items with pictures, follow the mouse and act on a
// click; a key or a click elsewhere closes them.

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Color.h>
#include <platform/KeyCode.h>
#include <platform/Screenshot.h>
#include <platform/Simulate.h>

#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"

namespace viewer {
namespace {

using namespace platform;
using testing::SampleCt;

class IconMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    // Setup needs the sample CT to read with status 0 and open at least one image. The window is
    // then sized to 12000 by 9000 and left to settle.
    const auto ct = SampleCt::Read(list_);
    ASSERT_EQ(ct.status, 0);
    ASSERT_GE(ct.Open(assembly_, list_), 1);
    window_.Move(0, 0, 12000, 9000);
    SampleCt::Settle(window_);
  }
  void TearDown() override {
    // All three menus are hidden after each test, so no menu stays open after a failed check.
    for (IcoMenu* menu : {&window_.SelectionMenu, &window_.SelRotMenu, &window_.SelGraphMenu}) menu->HideMenu();
  }

  // What the menu tells its owner, besides the click the window acts on.
  void Listen(IcoMenu& menu) {
    // Any Closed or MouseMove handler set before is replaced by these recorders.
    menu.Closed = [this] { events_.push_back("Closed"); };
    menu.MouseMove = [this](int32_t item, const std::string&) {
      events_.push_back("MouseMove " + std::to_string(item));
    };
  }
  static std::string ItemText(IcoMenu& menu, int item) {
    const std::string caption = menu.LBLmenu(item).Caption();
    // Captions carry padding, so "  1x1 " gives "1x1", and a caption of only spaces gives an empty
    // text.
    const size_t first = caption.find_first_not_of(' ');
    return first == std::string::npos ? "" : caption.substr(first, caption.find_last_not_of(' ') - first + 1);
  }
  // The six numbers of an orientation text, whatever their decimals.
  static std::vector<double> Orientation(const std::string& text) {
    std::vector<double> numbers;
    // The text is split on backslashes and each part read with from_chars, so "1.0" and "1.000000"
    // both give 1. A part that does not parse stays 0, and a trailing backslash adds one more 0.
    for (size_t at = 0; at <= text.size();) {
      const size_t end = std::min(text.find('\\', at), text.size());
      double value = 0;
      std::from_chars(text.data() + at, text.data() + end, value);
      numbers.push_back(value);
      at = end + 1;
    }
    return numbers;
  }
  static int Marked(IcoMenu& menu, Color colour) {
    int marked = -1;
    for (int i = 0; i < menu.LBLmenu.Count(); ++i)
      if (menu.LBLmenu(i).BackColor() == colour) marked = marked == -1 ? i : -2;
    return marked;
  }

  testing::EnvironmentScope env_;
  clsDICOMPatients list_;
  ImageWindowAssembly assembly_{ImageWindowSettings("KavrinLite", env_.Program(), env_.Temp())};
  frmImageNew& window_ = assembly_.Window();
  std::vector<std::string> events_;
};

TEST_F(IconMenus, FormatMenuOpensBelowItsButtonAndAnItemChangesTheFormat) {
  IcoMenu& menu = window_.SelectionMenu;
  Simulate::Click(window_.CommandX);
  ASSERT_TRUE(menu.Visible());
  ASSERT_EQ(menu.LBLmenu.Count(), 11);
  const char* const texts[] = {"1x1", "2x1", "2x2", "3x2", "3x3", "2x4", "3x4", "4x4", "4x5", "4x6", "2x6(D)"};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(ItemText(menu, i), texts[i]);
    EXPECT_FALSE(menu.IMenu(i).Picture().IsEmpty()) << texts[i];
  }
  // Just right of and below the button, with the format in use marked.
  EXPECT_NEAR(menu.Left(), window_.CommandX.ScreenLeft() + window_.CommandX.Width(), 15);
  EXPECT_NEAR(menu.Top(), window_.CommandX.ScreenTop() + window_.CommandX.Height(), 15);
  EXPECT_EQ(Marked(menu, colors::Green), 0);
  // The image is saved under KAVRIN_BIN_DIR; nothing in the test reads it back.
  Screenshot::Of(menu).SavePng(std::string(KAVRIN_BIN_DIR) + "/image-window-format-menu.png");

  // Item 4, "3x3", gives nine panes and moves the green mark to Command8(5).
  Simulate::Click(menu.LBLmenu(4));
  EXPECT_FALSE(menu.Visible());
  EXPECT_EQ(window_.State().GetPanesCount(), 9);
  EXPECT_EQ(window_.Command8(5).BackColor(), colors::Green);

  // From the window's menu it opens at the mouse, the new format marked.
  Simulate::ChooseMenu(window_.mnuDispForm);
  ASSERT_TRUE(menu.Visible());
  EXPECT_EQ(Marked(menu, colors::Green), 4);
  // A click on an item's picture chooses it, just as a click on its text does.
  Simulate::Click(menu.IMenu(10));
  EXPECT_FALSE(menu.Visible());
  EXPECT_EQ(window_.State().GetPanesCount(), 18);
}

TEST_F(IconMenus, RotationMenuMarksNothingAndTurnsTheActivePane) {
  IcoMenu& menu = window_.SelRotMenu;
  // This is pane 0's orientation before any turn; it must hold six numbers to be compared.
  const std::vector<double> upright = Orientation(window_.State().PaneDCM(0).PositionVector());
  ASSERT_EQ(upright.size(), 6u);
  Simulate::Click(window_.Picture4);
  ASSERT_TRUE(menu.Visible());
  ASSERT_EQ(menu.LBLmenu.Count(), 5);
  EXPECT_EQ(ItemText(menu, 1), "Obrót w prawo 90 stopni");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(menu.LBLmenu(i).BackColor(), menu.BackColor()) << "item " << i << " is marked";
    EXPECT_FALSE(menu.IMenu(i).Picture().IsEmpty()) << i;
  }
  EXPECT_NEAR(menu.Left(), window_.Picture4.ScreenLeft() + window_.Picture4.Width(), 15);

  // Item 1 turns the pane right and changes the orientation. Item 0, chosen next by its picture,
  // must restore the exact numbers.
  Simulate::Click(menu.LBLmenu(1));
  EXPECT_FALSE(menu.Visible());
  EXPECT_NE(Orientation(window_.State().PaneDCM(0).PositionVector()), upright);
  Simulate::Click(window_.Picture4);
  Simulate::Click(menu.IMenu(0));
  EXPECT_EQ(Orientation(window_.State().PaneDCM(0).PositionVector()), upright) << "a quarter turn back";
}

TEST_F(IconMenus, GraphicToolMenuChoosesATool) {
  IcoMenu& menu = window_.SelGraphMenu;
  auto& mouse = assembly_.MouseTools();
  Simulate::Click(window_.CommandGraph);
  ASSERT_TRUE(menu.Visible());
  ASSERT_EQ(menu.LBLmenu.Count(), 10);
  // The tool button is red while its menu is open, and it stays red once a tool is chosen.
  EXPECT_EQ(window_.CommandGraph.BackColor(), colors::Red);
  EXPECT_EQ(ItemText(menu, 3), "Obszar (ROI)");
  // The histogram items have no button picture.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(menu.IMenu(i).Picture().IsEmpty(), i == 5 || i == 6) << i;

  Simulate::Click(menu.LBLmenu(3));
  EXPECT_FALSE(menu.Visible());
  EXPECT_EQ(mouse.plcROI->BackColor(), colors::Red);
  EXPECT_EQ(window_.CommandGraph.BackColor(), colors::Red);

  // Opened again from the window's menu, the chosen tool is marked.
  Simulate::ChooseMenu(window_.mnuGraphicMeas);
  ASSERT_TRUE(menu.Visible());
  // This menu marks the chosen tool in the graphic colour, not in green.
  EXPECT_EQ(Marked(menu, static_cast<Color>(window_.State().lGraphicColor)), 3);
  // Item 9 turns the ROI tool's button back to ButtonFace.
  Simulate::Click(menu.LBLmenu(9));
  EXPECT_EQ(mouse.plcROI->BackColor(), colors::ButtonFace);
}

TEST_F(IconMenus, HoverFrameFollowsTheMouse) {
  IcoMenu& menu = window_.SelGraphMenu;
  Listen(menu);
  Simulate::Click(window_.CommandGraph);
  ASSERT_TRUE(menu.Visible());
  events_.clear();
  // Moving from an item's text to its picture raises one MouseMove 2, not two. The IMup frame
  // shows only over the item under the mouse, and the item left behind returns to the plain
  // colour.
  Simulate::MouseMove(menu.LBLmenu(2), 0);
  Simulate::MouseMove(menu.IMenu(2), 0);
  EXPECT_TRUE(menu.IMup(2).Visible());
  EXPECT_EQ(menu.LBLmenu(2).BackColor(), menu.BackColorOver);
  Simulate::MouseMove(menu.IMenu(4), 0);
  EXPECT_TRUE(menu.IMup(4).Visible());
  EXPECT_FALSE(menu.IMup(2).Visible());
  EXPECT_EQ(menu.LBLmenu(2).BackColor(), menu.BackColor());
  // An item without a picture is highlighted without a frame.
  Simulate::MouseMove(menu.LBLmenu(5), 0);
  EXPECT_EQ(menu.LBLmenu(5).BackColor(), menu.BackColorOver);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(menu.IMup(i).Visible()) << i;
  EXPECT_EQ(events_, (std::vector<std::string>{"MouseMove 2", "MouseMove 4", "MouseMove 5"}));
  EXPECT_TRUE(menu.Visible());
}

// Each menu opens from its tool button, twice: the first item, where the
// hover starts, must stay readable on screen.
struct OpenCase {
  const char* name;
  // Member pointers let one test body take the button and the menu from the fixture's window.
  PictureButton frmImageNew::*button;
  IcoMenu frmImageNew::*menu;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

const OpenCase kOpens[] = {
    {"Formats", &frmImageNew::CommandX, &frmImageNew::SelectionMenu},
    {"Turns", &frmImageNew::Picture4, &frmImageNew::SelRotMenu},
    {"GraphicTools", &frmImageNew::CommandGraph, &frmImageNew::SelGraphMenu},
};

class IconMenuFirstItem : public IconMenus, public ::testing::WithParamInterface<OpenCase> {};

// Integer luma with weights of 299, 587 and 114 per thousand, running from 0 for black to 255 for
// white.
int Brightness(Color c) { return (299 * RedOf(c) + 587 * GreenOf(c) + 114 * BlueOf(c)) / 1000; }

TEST_P(IconMenuFirstItem, ReadsClearlyAtEveryOpening) {
  IcoMenu& menu = window_.*GetParam().menu;
  for (int opening = 1; opening <= 2; ++opening) {
    Simulate::Click(window_.*GetParam().button);
    ASSERT_TRUE(menu.Visible());
    const Label& first = menu.LBLmenu(0);
    const Screenshot shot = Screenshot::Of(first);
    // The background is read two pixels in from the label's right edge at mid-height. More than 20
    // pixels differing from it by over 96 count as readable text.
    const int back = Brightness(shot.PixelAt(shot.Width() - 2, shot.Height() / 2));
    int strong = 0;
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) strong += std::abs(Brightness(shot.PixelAt(x, y)) - back) > 96 ? 1 : 0;
    EXPECT_GT(strong, 20) << "opening " << opening << ": \"" << ItemText(menu, 0) << "\" does not stand out";
    // Escape closes the menu between openings, so the second opening starts from a menu already
    // shown once.
    Simulate::Key(menu, KeyEscape);
    ASSERT_FALSE(menu.Visible());
  }
}

INSTANTIATE_TEST_SUITE_P(Menus, IconMenuFirstItem, ::testing::ValuesIn(kOpens),
                         [](const auto& info) { return std::string(info.param.name); });

struct CloseCase {
  const char* name;
  // act is a plain function pointer, so only captureless lambdas fill it.
  void (*act)(frmImageNew& window, IcoMenu& menu);
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

const CloseCase kCloses[] = {
    {"Escape", [](frmImageNew&, IcoMenu& menu) { Simulate::Key(menu, KeyEscape); }},
    {"ArrowKey", [](frmImageNew&, IcoMenu& menu) { Simulate::Key(menu, KeyDown); }},
    {"ClickOnTheWindow", [](frmImageNew& window, IcoMenu&) { Simulate::Click(window.lblInfo); }},
    {"ClickBelowTheItems",
     [](frmImageNew&, IcoMenu& menu) { Simulate::Click(menu, 1, 4, static_cast<int>(menu.ScaleHeight() / 15) - 2); }},
};

class IconMenuClose : public IconMenus, public ::testing::WithParamInterface<CloseCase> {};

// Each way must hide the menu, raise Closed exactly once with no hover event, and leave the
// single-pane format in use.
TEST_P(IconMenuClose, ClosesWithoutAChoice) {
  IcoMenu& menu = window_.SelectionMenu;
  Listen(menu);
  Simulate::Click(window_.CommandX);
  ASSERT_TRUE(menu.Visible());
  events_.clear();
  GetParam().act(window_, menu);
  EXPECT_FALSE(menu.Visible());
  EXPECT_EQ(events_, (std::vector<std::string>{"Closed"}));
  EXPECT_EQ(window_.State().GetPanesCount(), 1) << "no format was chosen";
}

INSTANTIATE_TEST_SUITE_P(Ways, IconMenuClose, ::testing::ValuesIn(kCloses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
