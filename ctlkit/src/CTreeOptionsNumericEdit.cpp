/*
 * A numeric edit box for a tree of options that can browse for a folder or a file, plus a small
 * tree control that stores one label, value and browse flag per item. CreateNewChildControl builds
 * the editor for an item and fills it with the stored value. When focus leaves for anywhere but
 * the editor's button or frame, HandleChildControlLosingFocus writes the text back and destroys
 * the editor and its button. DDX_TreeNumericEdit moves item values to and from strings or ints.
 */
#include <ctlkit/CTreeOptionsNumericEdit.h>

#include <ctlkit/CXFolderDialog.h>
#include <ctlkit/WinTypes.h>
#include <platform/FileDialog.h>

#include <algorithm>
#include <cstdlib>

namespace ctlkit {

CTreeOptionsNumericEdit::CTreeOptionsNumericEdit() = default;
CTreeOptionsNumericEdit::CTreeOptionsNumericEdit(const NumericLocale& locale) : CXrNumericEdit(locale) {}

unsigned CTreeOptionsNumericEdit::GetWindowStyle() const { return WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL; }

// The editor is never less than 20 units tall.
int CTreeOptionsNumericEdit::GetHeight(int itemHeight) const { return std::max(itemHeight, 20); }

bool CTreeOptionsNumericEdit::BrowseForFolder(const std::string& current) {
  CXFolderDialog dialog(nullptr, XFD_FOLDERS, current.empty() ? nullptr : current.c_str());
  dialog.SetTitle(GetBrowseForFolderCaption().c_str());
  // A cancelled dialog or an empty path leaves the text unchanged.
  if (dialog.DoModal() != IDOK || dialog.GetPath().empty()) return false;
  SetWindowText(dialog.GetPath());
  return true;
}

bool CTreeOptionsNumericEdit::BrowseForFile(const std::string& current) {
  platform::FileDialogRequest request;
  request.Kind = platform::FileDialogKind::Open;
  request.Title = GetBrowseForFileCaption();
  // The dialogue's filter has no closing "||".
  std::string filter = GetFileExtensionFilter();
  while (!filter.empty() && filter.back() == '|') filter.pop_back();
  request.Filter = filter;
  request.FileName = current;
  request.OverwritePrompt = true;
  request.FileMustExist = false;
  const std::optional<std::string> chosen = platform::ShowFileDialog(request);
  if (!chosen) return false;
  SetWindowText(*chosen);
  return true;
}

std::string CTreeOptionsNumericEdit::FormControlText(const std::string& text) const {
  const size_t cr = text.find('\r');
  // Only the first line is shown, followed by "...": "12\r\n34" becomes "12...".
  return cr == std::string::npos ? text : text.substr(0, cr) + "...";
}

void CTreeOptionsNumericEdit::OnChar(unsigned character, unsigned repeat, unsigned flags) {
  if (character == '\t') {
    // Tab moves focus to the browse button if there is one, otherwise back to the tree, and runs
    // the same focus-loss handling.
    if (tree_) tree_->SetFocus(button_ ? TreeFocus::BrowseButton : TreeFocus::Tree);
    OnKillFocus(button_ ? TreeFocus::BrowseButton : TreeFocus::Tree);
    return;
  }
  CXrNumericEdit::OnChar(character, repeat, flags);
}

void CTreeOptionsNumericEdit::OnKillFocus(TreeFocus newFocus) {
  // Moving to the editor's own button or frame keeps the editor open.
  if (newFocus == TreeFocus::BrowseButton && button_) return;
  if (newFocus == TreeFocus::Frame && frame_) return;
  if (tree_) tree_->HandleChildControlLosingFocus();
}

CTreeOptionsCtrl::CTreeOptionsCtrl() = default;
CTreeOptionsCtrl::~CTreeOptionsCtrl() = default;

HTREEITEM CTreeOptionsCtrl::AddNumericEditBox(const std::string& label, const std::string& value, bool browseButton) {
  items_.push_back({label, value, browseButton});
  // The handle is the item's index; items are never removed, so handles stay valid.
  return static_cast<HTREEITEM>(items_.size() - 1);
}

std::string CTreeOptionsCtrl::GetItemValue(HTREEITEM item) const {
  return item >= 0 && item < static_cast<int>(items_.size()) ? items_[item].value : std::string();
}

void CTreeOptionsCtrl::SetItemValue(HTREEITEM item, const std::string& value) {
  if (item >= 0 && item < static_cast<int>(items_.size())) items_[item].value = value;
}

CTreeOptionsNumericEdit* CTreeOptionsCtrl::CreateNewChildControl(HTREEITEM item, const NumericLocale& locale) {
  if (item < 0 || item >= static_cast<int>(items_.size())) return nullptr;
  // An open editor is committed before a new one replaces it.
  if (editor_) HandleChildControlLosingFocus();
  editor_ = std::make_unique<CTreeOptionsNumericEdit>(locale);
  editor_->SetTreeBuddy(this);
  editor_->SetTreeItem(item);
  if (items_[item].browseButton) {
    button_ = std::make_unique<CTreeOptionsBrowseButton>();
    editor_->SetButtonBuddy(button_.get());
  }
  editor_->Attach(std::make_unique<MemoryEditWindow>());
  // The editor takes whole numbers; a value it refuses leaves it at zero.
  editor_->SetCountDigitsAfterDecimals(0);
  editor_->SetNumericInputData(items_[item].value.c_str(), true, true);
  if (autoSelect_) focus_ = TreeFocus::Editor;
  return editor_.get();
}

void CTreeOptionsCtrl::HandleChildControlLosingFocus() {
  if (!editor_) return;
  // editor_ is emptied before the value is written, and the moved editor is destroyed at the end
  // of scope.
  auto editor = std::move(editor_);
  SetItemValue(editor->GetTreeItem(), editor->GetWindowText());
  button_.reset();
}

void DDX_TreeNumericEdit(bool saveAndValidate, CTreeOptionsCtrl& tree, HTREEITEM item, std::string& value) {
  if (saveAndValidate) value = tree.GetItemValue(item);
  else tree.SetItemValue(item, value);
}

void DDX_TreeNumericEdit(bool saveAndValidate, CTreeOptionsCtrl& tree, HTREEITEM item, int& value) {
  // Text that is not a number reads as 0 through atoi.
  if (saveAndValidate) value = std::atoi(tree.GetItemValue(item).c_str());
  else tree.SetItemValue(item, std::to_string(value));
}

}  // namespace ctlkit
