/*
 * Tests CTreeOptionsNumericEdit both as the in-place editor that a CTreeOptionsCtrl opens for a
 * numeric item and on its own with its browse dialogs. The tree tests open an editor with
 * CreateNewChildControl, type into it or move the focus, and read the value written back to the
 * item. The browse tests use a ScriptedResponder to answer the folder picker or file dialogue, and
 * they restore XDG_CONFIG_HOME and remove their temporary folders afterwards.
 */
#include <ctlkit/CTreeOptionsNumericEdit.h>
#include <ctlkit/FolderPickerForm.h>

#include <platform/ScriptedResponder.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

namespace ctlkit {
namespace {

// Grouping by three with ',' makes 1500 show as "1,500", while the value written back to the item
// carries no separator.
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
  // Losing the focus elsewhere closes the editor, so GetEditControl becomes null and the item
  // keeps 1500, which DDX_TreeNumericEdit then reads as the integer 1500.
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
  // From caret 2 in "12", the letter and the point are ignored, 3 is appended and minus makes the
  // value negative, giving -123.
  for (char c : std::string("a.3-")) editor->OnChar(static_cast<unsigned char>(c));
  EXPECT_EQ(editor->GetStringContents(), "-123");
  // Tab on an item without a browse button gives the focus back to the tree and stores -123 in the
  // item.
  editor->OnChar('\t');
  EXPECT_EQ(tree.Focus(), TreeFocus::Tree);
  EXPECT_EQ(tree.GetItemValue(item), "-123");
}

TEST(TreeNumericEdit, SignedItemTextIsRefusedAndStartsAtZero) {
  CTreeOptionsCtrl tree;
  const HTREEITEM item = tree.AddNumericEditBox("x", "-42");
  auto* editor = tree.CreateNewChildControl(item, Grouped());
  // An item text that carries a sign is not taken, so the editor starts at 0.
  EXPECT_EQ(editor->GetStringContents(), "0");
}

TEST(TreeNumericEdit, BrowseButtonKeepsTheEditorOpen) {
  CTreeOptionsCtrl tree;
  // The third argument true gives the item a browse button. Tab then moves the focus to that
  // button and keeps the editor open, and only losing the focus to the tree closes the editor and
  // stores 7.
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
  // FormControlText cuts the text at a carriage return and appends three dots. GetHeight turns 16
  // into 20 and passes 24 through, and bit 0x80 of the window style is set.
  EXPECT_EQ(editor.FormControlText("first\rsecond"), "first...");
  EXPECT_EQ(editor.FormControlText("one line"), "one line");
  EXPECT_EQ(editor.GetHeight(16), 20);
  EXPECT_EQ(editor.GetHeight(24), 24);
  EXPECT_EQ(editor.GetWindowStyle() & 0x80u, 0x80u);
}

// Classes derived for paths keep the chosen text as it is.
class PathEditor : public CTreeOptionsNumericEdit {
 public:
  // text starts as "unchanged", so a browse that never calls SetWindowText can be seen.
  std::string text = "unchanged";

 protected:
  // This override captures whatever BrowseForFolder and BrowseForFile hand over.
  void SetWindowText(const std::string& chosen) override { text = chosen; }
};

class TreeBrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps concurrent test processes from sharing a folder.
    root_ = std::filesystem::temp_directory_path() / ("ctlkit-browse-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "Zdjęcia" / "2024");
    // The old value is saved, including whether it was set at all, so TearDown can either restore
    // it or unset it.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    saved_ = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  void TearDown() override {
    if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
  std::optional<std::string> saved_;
  platform::ScriptedResponder responder_;
  // scope_ is declared after responder_, so it is constructed after responder_ and destroyed
  // before it.
  platform::ResponderScope scope_{responder_};
};

TEST_F(TreeBrowseTest, TheFolderPickerStartsAtTheTextAndHandsTheChoiceOver) {
  PathEditor editor;
  const std::string start = (root_ / "Zdjęcia").string(), chosen = (root_ / "Zdjęcia" / "2024").string();
  // The scripted form checks the picker's caption, types the chosen folder and clicks Open, so
  // BrowseForFolder returns true and hands that path to SetWindowText.
  responder_.DriveModalForm([&](platform::Form& form) {
    auto& picker = dynamic_cast<FolderPickerForm&>(form);
    EXPECT_EQ(picker.Caption(), "Please specify a folder");
    picker.txtFileName.SetText(chosen);
    picker.cmdOpen.PerformClick();
  });
  EXPECT_TRUE(editor.BrowseForFolder(start));
  EXPECT_EQ(editor.text, chosen);
  // Cancel makes BrowseForFolder return false without touching the text.
  responder_.DriveModalForm([](platform::Form& form) { dynamic_cast<FolderPickerForm&>(form).cmdCancel.PerformClick(); });
  editor.text = "kept";
  EXPECT_FALSE(editor.BrowseForFolder(start));
  EXPECT_EQ(editor.text, "kept");
  EXPECT_TRUE(responder_.Errors().empty());
}

TEST_F(TreeBrowseTest, TheFileDialogueHandsTheChoiceOver) {
  PathEditor editor;
  // The answered path, which contains a space, arrives unchanged. An answer of nullopt acts as a
  // cancel: BrowseForFile returns false and the text is kept.
  responder_.AnswerFileDialog("/dane/skan 1.bmp");
  EXPECT_TRUE(editor.BrowseForFile("stary.bmp"));
  EXPECT_EQ(editor.text, "/dane/skan 1.bmp");
  ASSERT_EQ(responder_.Asked().size(), 1u);
  EXPECT_EQ(responder_.Asked()[0].Title, "Please specify a file");
  responder_.AnswerFileDialog(std::nullopt);
  EXPECT_FALSE(editor.BrowseForFile("stary.bmp"));
  EXPECT_EQ(editor.text, "/dane/skan 1.bmp");
}

TEST_F(TreeBrowseTest, ANumericEditorTakesOnlyANumberFromTheDialogue) {
  CTreeOptionsCtrl tree;
  // This editor is opened by the tree on a numeric item, so it is a plain CTreeOptionsNumericEdit,
  // not a PathEditor.
  CTreeOptionsNumericEdit& editor = *tree.CreateNewChildControl(tree.AddNumericEditBox("Ilosc", "12"), Grouped());
  responder_.AnswerFileDialog("250");
  EXPECT_TRUE(editor.BrowseForFile(""));
  EXPECT_EQ(editor.GetWindowText(), "250");
  // BrowseForFile still returns true for a path, but the editor keeps 250.
  responder_.AnswerFileDialog("/dane/x.bmp");
  EXPECT_TRUE(editor.BrowseForFile(""));
  EXPECT_EQ(editor.GetWindowText(), "250") << "a path is no number: the editor keeps its own";
}

}  // namespace
}  // namespace ctlkit
