/*
 * Drives IcoMenu, a popup list of captions with optional icons, through simulated mouse moves,
 * clicks and keys. It checks layout, hover marking, click reporting and the ways the menu closes.
 * The fixture fills three items, the second with an empty Picture, and logs the Click, Closed and
 * MouseMove callbacks as text, so each test compares the exact order of events. Dismissing a
 * modeless menu must log Closed once. A click on an item hides the menu before Click runs and logs
 * no Closed. The modal case acts through responder_.DriveModalForm while ShowMenu is showing the
 * menu modally.
 */
#include <gtest/gtest.h>

#include <platform/KeyCode.h>
#include <platform/Screenshot.h>
#include <platform/Simulate.h>

#include "IcoMenu.h"
#include "IconPictures.h"
#include "UiFixture.h"

namespace viewer {
namespace {

// The image window's use: three items, the second without icon.
class IcoMenuTest : public testing::UiFixture {
 protected:
  // The callbacks are installed before any item is set, so every event from here on reaches log_.
  void SetUp() override {
    UiFixture::SetUp();
    menu_.Click = [this](int32_t i, const std::string& key) { log_.push_back("Click " + std::to_string(i) + " " + key); };
    menu_.Closed = [this] { log_.push_back("Closed"); };
    menu_.MouseMove = [this](int32_t i, const std::string& key) {
      log_.push_back("MouseMove " + std::to_string(i) + " " + key);
    };
    const platform::Picture icon = IconPictures::MessageIcon(5);
    menu_.SetItem(0, "1 x 1", icon, "f1");
    menu_.SetItem(1, "2 x 2", platform::Picture(), "f2");
    menu_.SetItem(2, "4 x 4", icon, "f4");
  }
  // The menu is hidden even after a failed check, so no window is left open for the next test.
  void TearDown() override {
    menu_.Hide();
    UiFixture::TearDown();
  }

  IcoMenu menu_;
  std::vector<std::string> log_;
};

// The colour ShowMenu's last argument paints on the selected item.
const platform::Color kChoice = platform::Rgb(255, 255, 192);

TEST_F(IcoMenuTest, FillsAndMarksTheChoice) {
  // Item 2 is selected. The third argument is 0 here and 1 in the modal test, which is the one
  // that blocks.
  menu_.ShowMenu(1500, 1500, 0, 2, kChoice);
  ASSERT_TRUE(menu_.Visible());
  // The window is as high as the rows and a margin; its frame is inside that.
  EXPECT_NEAR(menu_.Height(), 3 * 285 + 90, 15);
  EXPECT_GE(menu_.ScaleHeight(), 3 * 285);
  // The item without an icon starts at 15, inside the icon column, with more leading spaces than
  // the icon items that start at 300.
  EXPECT_EQ(menu_.LBLmenu(1).Caption(), "       2 x 2     ");
  EXPECT_EQ(menu_.LBLmenu(0).Caption(), " 1 x 1     ");
  EXPECT_DOUBLE_EQ(menu_.LBLmenu(1).Left(), 15);
  EXPECT_DOUBLE_EQ(menu_.LBLmenu(2).Left(), 300);
  EXPECT_EQ(menu_.LBLmenu(2).BackColor(), kChoice);
  EXPECT_EQ(menu_.LBLmenu(1).BackColor(), menu_.BackColor());
  // Every row is as wide as the widest.
  EXPECT_DOUBLE_EQ(menu_.LBLmenu(0).Width(), menu_.LBLmenu(1).Width());
  // ShowMenu puts the hover on item 0 (SetItem left it on the last one).
  EXPECT_EQ(log_, (std::vector<std::string>{"MouseMove 0 f1"}));
  EXPECT_EQ(menu_.Hovered(), 0);
}

// Entering item 2 on its label, moving within it, then moving onto its icon must log MouseMove
// only once for that item.
TEST_F(IcoMenuTest, HighlightsTheItemUnderTheMouseOnce) {
  menu_.ShowMenu(1500, 1500, 0, -1, kChoice);
  log_.clear();
  platform::Simulate::MouseMove(menu_.LBLmenu(2), 0);
  platform::Simulate::MouseMove(menu_.LBLmenu(2), 0, 0, 5, 5);
  platform::Simulate::MouseMove(menu_.IMenu(2), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"MouseMove 2 f4"}));
  EXPECT_EQ(menu_.LBLmenu(2).BackColor(), menu_.BackColorOver);
  EXPECT_EQ(menu_.LBLmenu(2).ForeColor(), menu_.ForeColorOver);
  EXPECT_EQ(menu_.LBLmenu(0).BackColor(), menu_.BackColor());
  EXPECT_TRUE(menu_.IMup(2).Visible());
  EXPECT_FALSE(menu_.IMup(0).Visible());
  // On screen the hovered row stands out from the others and its caption shows.
  const platform::Screenshot hovered = platform::Screenshot::Of(menu_.LBLmenu(2));
  // A pixel near the right edge in row 1 is taken as the background and compared with the same
  // spot on the unhovered item 0.
  const platform::Color back = hovered.PixelAt(hovered.Width() - 2, 1);
  EXPECT_NE(back, platform::Screenshot::Of(menu_.LBLmenu(0)).PixelAt(hovered.Width() - 2, 1));
  // Pixels that differ from the background are counted; more than 20 means the caption was
  // painted.
  int text = 0;
  for (int y = 0; y < hovered.Height(); ++y)
    for (int x = 0; x < hovered.Width(); ++x) text += hovered.PixelAt(x, y) != back ? 1 : 0;
  EXPECT_GT(text, 20) << "the hovered caption is not drawn";
  // An item without icon gets no hover frame.
  platform::Simulate::MouseMove(menu_.LBLmenu(1), 0);
  EXPECT_EQ(menu_.LBLmenu(1).BackColor(), menu_.BackColorOver);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(menu_.IMup(i).Visible()) << i;
}

TEST_F(IcoMenuTest, ReportsTheClickedItemAfterHiding) {
  menu_.ShowMenu(1500, 1500, 0, 0, kChoice);
  log_.clear();
  bool hiddenAtClick = false;
  // The replacement callback records Visible at the moment Click fires, proving the hide comes
  // first.
  menu_.Click = [&](int32_t i, const std::string& key) {
    hiddenAtClick = !menu_.Visible();
    log_.push_back("Click " + std::to_string(i) + " " + key);
  };
  platform::Simulate::Click(menu_.IMenu(2));
  EXPECT_TRUE(hiddenAtClick);
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.back(), "Click 2 f4");
  // An item click is reported only as Click, never also as Closed.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "Closed"), 0);
}

struct CloseCase {
  const char* name;
  void (*act)(IcoMenu& menu, platform::Form& other);
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

// Each case dismisses the menu another way. ArrowKey shows that any key closes a modeless menu,
// not just Escape.
const CloseCase kCloses[] = {
    {"EscapeKey", [](IcoMenu& m, platform::Form&) { platform::Simulate::Key(m, platform::KeyEscape); }},
    {"ArrowKey", [](IcoMenu& m, platform::Form&) { platform::Simulate::Key(m, platform::KeyDown); }},
    {"FocusLost",
     [](IcoMenu&, platform::Form& other) {
       other.Show();
       platform::Simulate::Click(other);
     }},
    {"ClickOnTheFreeArea",
     [](IcoMenu& m, platform::Form&) { platform::Simulate::Click(m, 1, 5, static_cast<int>(m.ScaleHeight() / 15) - 2); }},
};

class IcoMenuClose : public IcoMenuTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(IcoMenuClose, ModelessMenuHidesAndSaysClosedOnce) {
  platform::Form other;
  // The other form is placed far from the menu, so clicking it cannot land on the menu.
  other.Move(6000, 6000, 1500, 1500);
  menu_.ShowMenu(1500, 1500, 0, 0, kChoice);
  log_.clear();
  GetParam().act(menu_, other);
  EXPECT_FALSE(menu_.Visible());
  EXPECT_EQ(log_, (std::vector<std::string>{"Closed"}));
  other.Hide();
}

INSTANTIATE_TEST_SUITE_P(IcoMenu, IcoMenuClose, ::testing::ValuesIn(kCloses),
                         [](const auto& info) { return std::string(info.param.name); });

// A modal menu stays open on a key; only an item (or its owner) closes it.
TEST_F(IcoMenuTest, ModalMenuClosesOnlyByAnItem) {
  bool openAfterKey = false;
  // The callback acts while the modal menu is up. Escape must leave it visible, and only the click
  // on item 1 ends ShowMenu.
  responder_.DriveModalForm([&](platform::Form&) {
    platform::Simulate::Key(menu_, platform::KeyEscape);
    openAfterKey = menu_.Visible();
    platform::Simulate::Click(menu_.LBLmenu(1));
  });
  menu_.ShowMenu(1500, 1500, 1, 0, kChoice);
  EXPECT_TRUE(openAfterKey);
  EXPECT_FALSE(menu_.Visible());
  EXPECT_EQ(log_.back(), "Click 1 f2");
  // The responder must have recorded no errors while driving the modal form.
  EXPECT_TRUE(responder_.Errors().empty());
}

// Indexes -1 and 3 lie outside items 0 to 2 and must recolour nothing. After item 2's caption
// shrinks to "4", showing again must keep every row at its earlier width.
TEST_F(IcoMenuTest, SelectOutsideTheItemsChangesNothingAndRowsNeverShrink) {
  menu_.ShowMenu(1500, 1500, 0, 1, kChoice);
  menu_.SelectMenu(-1, platform::colors::Red);
  menu_.SelectMenu(3, platform::colors::Red);
  for (int i = 0; i < 3; ++i) EXPECT_NE(menu_.LBLmenu(i).BackColor(), platform::colors::Red);
  const double width = menu_.LBLmenu(0).Width();
  menu_.SetItem(2, "4", platform::Picture(), "f4");
  menu_.ShowMenu(1500, 1500, 0, 1, kChoice);
  EXPECT_DOUBLE_EQ(menu_.LBLmenu(0).Width(), width);
  EXPECT_DOUBLE_EQ(menu_.LBLmenu(2).Width(), width);
}

}  // namespace
}  // namespace viewer
