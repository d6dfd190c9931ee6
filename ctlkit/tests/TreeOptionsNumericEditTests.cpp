#include <ctlkit/CTreeOptionsNumericEdit.h>

#include <gtest/gtest.h>

namespace ctlkit {
namespace {

NumericLocale Grouped() {
  NumericLocale l;
  l.decimal = ".";
  l.thousand = ",";
  l.grouping = "3";
  l.digits = "2";
  l.negativeNumber = "1";
  return l;
}

TEST(TreeNumericEdit, LargeValueComesBackUnchanged) {
  CTreeOptionsCtrl tree;
  const HTREEITEM item = tree.AddNumericEditBox("Rozmiar", "1500");
  CTreeOptionsNumericEdit* editor = tree.CreateNewChildControl(item, Grouped());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetStringContents(), "1,500");
  editor->OnKillFocus(TreeFocus::Elsewhere);
  EXPECT_EQ(tree.GetEditControl(), nullptr);
  EXPECT_EQ(tree.GetItemValue(item), "1500");
  int value = 0;
  DDX_TreeNumericEdit(true, tree, item, value);
  EXPECT_EQ(value, 1500);
}

TEST(TreeNumericEdit, TypingEditsWholeNumbers) {
  CTreeOptionsCtrl tree;
  const HTREEITEM item = tree.AddNumericEditBox("Ilosc", "12");
  auto* editor = tree.CreateNewChildControl(item, Grouped());
  editor->Window()->SetSel(2, 2);
  for (char c : std::string("a.3-")) editor->OnChar(static_cast<unsigned char>(c));
  EXPECT_EQ(editor->GetStringContents(), "-123");
  editor->OnChar('\t');
  EXPECT_EQ(tree.Focus(), TreeFocus::Tree);
  EXPECT_EQ(tree.GetItemValue(item), "-123");
}

TEST(TreeNumericEdit, SignedItemTextIsRefusedAndStartsAtZero) {
  CTreeOptionsCtrl tree;
  const HTREEITEM item = tree.AddNumericEditBox("x", "-42");
  auto* editor = tree.CreateNewChildControl(item, Grouped());
  EXPECT_EQ(editor->GetStringContents(), "0");
}

TEST(TreeNumericEdit, BrowseButtonKeepsTheEditorOpen) {
  CTreeOptionsCtrl tree;
  const HTREEITEM item = tree.AddNumericEditBox("x", "7", true);
  auto* editor = tree.CreateNewChildControl(item, Grouped());
  editor->OnChar('\t');
  EXPECT_EQ(tree.Focus(), TreeFocus::BrowseButton);
  EXPECT_NE(tree.GetEditControl(), nullptr);
  editor->OnKillFocus(TreeFocus::Tree);
  EXPECT_EQ(tree.GetEditControl(), nullptr);
  EXPECT_EQ(tree.GetItemValue(item), "7");
}

TEST(TreeNumericEdit, ItsOwnSettings) {
  CTreeOptionsNumericEdit editor(Grouped());
  EXPECT_EQ(editor.FormControlText("first\rsecond"), "first...");
  EXPECT_EQ(editor.FormControlText("one line"), "one line");
  EXPECT_EQ(editor.GetHeight(16), 20);
  EXPECT_EQ(editor.GetHeight(24), 24);
  EXPECT_EQ(editor.GetWindowStyle() & 0x80u, 0x80u);
}

}  // namespace
}  // namespace ctlkit
