/*
 * Runs the same list rules as typed tests on both ComboBox and ListBox. Each test gets a fresh
 * form whose control holds "a", "b", "c" and counts its Click events. The tests check how
 * inserting, removing, clearing and out-of-range indexes change the item texts, the chosen index
 * and per-item data. An index outside the items must raise GuiError and leave the list as it was,
 * while reading a text there gives an empty string.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <platform/ComboBox.h>
#include <platform/Form.h>
#include <platform/GuiError.h>
#include <platform/ListBox.h>

namespace platform {
namespace {

// A form with one list control holding "a", "b", "c", counting its clicks.
template <class Box>
class ListForm : public Form {
 public:
  Box box{*this};
  int clicks = 0;
  ListForm() {
    box.Move(0, 0, 2000, 1500);
    for (const char* text : {"a", "b", "c"}) box.AddItem(text);
    // The handler is attached after the three items are added, so clicks counts only what a test
    // does afterwards.
    box.OnClick = [this] { ++clicks; };
  }
};

template <class Box>
class ListItemsTest : public testing::Test {
 protected:
  ListForm<Box> form_;
  // A reference into form_, declared after it so that form_ is built first by member order.
  Box& box_ = form_.box;

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < box_.ListCount(); ++i) texts.push_back(box_.List(i));
    return texts;
  }
};

using ListControls = testing::Types<ComboBox, ListBox>;
TYPED_TEST_SUITE(ListItemsTest, ListControls);

TYPED_TEST(ListItemsTest, InsertingKeepsTheChosenItemAndItsData) {
  auto& box = this->box_;
  box.SetListIndex(1);
  box.SetItemData(1, 42);
  box.AddItem("x", 0);
  box.AddItem("y");
  EXPECT_EQ(this->Texts(), (std::vector<std::string>{"x", "a", "b", "c", "y"}));
  // "b" was at index 1; "x" inserted at 0 pushes it to 2, and "y" appended after "c" moves
  // nothing.
  EXPECT_EQ(box.ListIndex(), 2);
  EXPECT_EQ(box.Text(), "b");
  EXPECT_EQ(box.ItemData(2), 42);
  // SetListIndex(1) gives the one click; neither insertion adds another.
  EXPECT_EQ(this->form_.clicks, 1);  // only the choice by code
}

TYPED_TEST(ListItemsTest, RemovingFollowsTheChosenItemUntilItGoes) {
  auto& box = this->box_;
  box.SetListIndex(2);
  box.RemoveItem(0);
  // "c" was at 2; removing index 0 shifts it down to 1.
  EXPECT_EQ(box.ListIndex(), 1);
  EXPECT_EQ(box.List(1), "c");
  box.RemoveItem(1);
  // Removing the chosen item itself leaves nothing chosen.
  EXPECT_EQ(box.ListIndex(), -1);
  EXPECT_EQ(this->Texts(), (std::vector<std::string>{"b"}));
}

TYPED_TEST(ListItemsTest, ClearLeavesNothingChosen) {
  auto& box = this->box_;
  box.SetListIndex(0);
  box.Clear();
  EXPECT_EQ(box.ListCount(), 0);
  EXPECT_EQ(box.ListIndex(), -1);
  EXPECT_EQ(box.List(0), "");
}

TYPED_TEST(ListItemsTest, IndexesOutsideTheItemsAreRefused) {
  using Box = TypeParam;
  const std::vector<std::pair<const char*, std::function<void(Box&)>>> refused = {
      {"AddPastTheEnd", [](Box& b) { b.AddItem("x", 4); }},
      {"AddBelowMinusOne", [](Box& b) { b.AddItem("x", -2); }},
      {"RemovePastTheEnd", [](Box& b) { b.RemoveItem(3); }},
      {"RemoveNegative", [](Box& b) { b.RemoveItem(-1); }},
      {"SetListPastTheEnd", [](Box& b) { b.SetList(3, "x"); }},
      {"ItemDataNegative", [](Box& b) { (void)b.ItemData(-1); }},
      {"SetItemDataPastTheEnd", [](Box& b) { b.SetItemData(3, 1); }},
      {"ChoosePastTheEnd", [](Box& b) { b.SetListIndex(3); }},
  };
  auto& box = this->box_;
  // With three items only 0 to 2 exist; each act uses an index just outside. Nothing was chosen in
  // the fixture, so ListIndex stays -1 unless a refused call half-applied.
  for (const auto& [name, act] : refused) {
    SCOPED_TRACE(name);
    try {
      act(box);
      ADD_FAILURE() << "not refused";
    } catch (const GuiError& e) {
      EXPECT_EQ(e.Number(), GuiError::InvalidPropertyValue);
    }
    EXPECT_EQ(this->Texts(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(box.ListIndex(), -1);
  }
  // Reading a text outside the items is no error.
  EXPECT_EQ(box.List(3), "");
  EXPECT_EQ(box.List(-1), "");
}

}  // namespace
}  // namespace platform
