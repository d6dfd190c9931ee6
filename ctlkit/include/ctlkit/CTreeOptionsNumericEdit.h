#pragma once

#include <memory>
#include <string>
#include <vector>

#include <ctlkit/CXrNumericEdit.h>

namespace ctlkit {

class CTreeOptionsCtrl;
using HTREEITEM = int;

// The browse button and the multi-line frame a tree item may have beside
// its editor; the editor only needs to tell them apart from other windows.
class CTreeOptionsBrowseButton {};
class CMultiLineEditFrameWnd {};

// Windows the focus can go to while a numeric item is edited.
enum class TreeFocus { Tree, Editor, BrowseButton, Frame, Elsewhere };

// The in-place editor of a numeric item of the tree options control: a
// numeric edit for whole numbers that hands Tab to the item's browse button
// (or the tree) and gives its value back to the tree when it loses the
// focus. Its window text is the plain value ('-' and digits), so the tree
// reads back what it wrote.
class CTreeOptionsNumericEdit : public CXrNumericEdit {
 public:
  static constexpr unsigned WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, ES_AUTOHSCROLL = 0x80;

  CTreeOptionsNumericEdit();
  explicit CTreeOptionsNumericEdit(const NumericLocale& locale);

  void SetTreeBuddy(CTreeOptionsCtrl* tree) { tree_ = tree; }
  void SetButtonBuddy(CTreeOptionsBrowseButton* button) { button_ = button; }
  void SetTreeItem(HTREEITEM item) { item_ = item; }
  void SetMultiLineFrameWndBuddy(CMultiLineEditFrameWnd* frame) { frame_ = frame; }
  HTREEITEM GetTreeItem() const { return item_; }

  virtual unsigned GetWindowStyle() const;
  virtual int GetHeight(int itemHeight) const;
  // The folder picker, starting at the current text; the chosen folder
  // becomes the editor's text. False when the user cancels.
  virtual bool BrowseForFolder(const std::string& current);
  // The open-file dialogue with the current text as its file name; the
  // chosen path becomes the editor's text. False when the user cancels.
  virtual bool BrowseForFile(const std::string& current);
  virtual std::string GetBrowseForFolderCaption() const { return "Please specify a folder"; }
  virtual std::string GetBrowseForFileCaption() const { return "Please specify a file"; }
  virtual std::string GetFileExtensionFilter() const { return "All Files (*.*)|*.*||"; }
  virtual std::string FormControlText(const std::string& text) const;

  // The text the tree reads back.
  std::string GetWindowText() const { return PlainValue(); }

  void OnChar(unsigned character, unsigned repeat = 1, unsigned flags = 0);
  void OnKillFocus(TreeFocus newFocus);

 protected:
  // A numeric editor holds numbers only: a chosen path that is not one
  // leaves the editor's number as it was. Editors of paths override it.
  virtual void SetWindowText(const std::string& text) { SetNumericInputData(text.c_str(), true, true); }

 private:
  CTreeOptionsCtrl* tree_ = nullptr;
  CTreeOptionsBrowseButton* button_ = nullptr;
  HTREEITEM item_ = -1;
  CMultiLineEditFrameWnd* frame_ = nullptr;
};

// What ctlkit needs of the tree options control: items with a value text,
// numeric items edited in place, and the focus among the tree, the editor
// and its buddies.
class CTreeOptionsCtrl {
 public:
  CTreeOptionsCtrl();
  ~CTreeOptionsCtrl();

  HTREEITEM AddNumericEditBox(const std::string& label, const std::string& value, bool browseButton = false);
  std::string GetItemValue(HTREEITEM item) const;
  void SetItemValue(HTREEITEM item, const std::string& value);
  bool GetAutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool on) { autoSelect_ = on; }

  // Opens the item's editor, loaded with the item's value.
  CTreeOptionsNumericEdit* CreateNewChildControl(HTREEITEM item, const NumericLocale& locale = NumericLocale::User());
  CTreeOptionsNumericEdit* GetEditControl() const { return editor_.get(); }
  // Writes the editor's text into its item and closes it.
  void HandleChildControlLosingFocus();

  TreeFocus Focus() const { return focus_; }
  void SetFocus(TreeFocus focus) { focus_ = focus; }
  CTreeOptionsBrowseButton* BrowseButton() const { return button_.get(); }

 private:
  struct Item {
    std::string label;
    std::string value;
    bool browseButton;
  };
  std::vector<Item> items_;
  std::unique_ptr<CTreeOptionsNumericEdit> editor_;
  std::unique_ptr<CTreeOptionsBrowseButton> button_;
  bool autoSelect_ = false;
  TreeFocus focus_ = TreeFocus::Tree;
};

// Exchanges an item's value with a dialog variable.
void DDX_TreeNumericEdit(bool saveAndValidate, CTreeOptionsCtrl& tree, HTREEITEM item, std::string& value);
void DDX_TreeNumericEdit(bool saveAndValidate, CTreeOptionsCtrl& tree, HTREEITEM item, int& value);

}  // namespace ctlkit
