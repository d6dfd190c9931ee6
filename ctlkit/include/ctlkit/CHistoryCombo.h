#pragma once

#include <string>
#include <vector>

namespace platform {
class ComboBox;
}

namespace ctlkit {

// Combo box styles as the suite's programs set them.
enum ComboBoxStyle : unsigned {
  CBS_SIMPLE = 0x1,
  CBS_DROPDOWN = 0x2,
  CBS_DROPDOWNLIST = 0x3,
  CBS_SORT = 0x100,
};

// A combo box that remembers recently used texts in the current user's
// registry: under the section key, one value per entry named key prefix +
// four digits ("P0000" is the newest), and the text that was current under
// the current-item key (else the key prefix, else "Last"). Until
// LoadHistory names a section it is a plain combo box.
class CHistoryCombo {
 public:
  explicit CHistoryCombo(bool allowSort = false);
  ~CHistoryCombo();
  CHistoryCombo(const CHistoryCombo&) = delete;
  CHistoryCombo& operator=(const CHistoryCombo&) = delete;

  // Shows the list in a platform combo box, follows the user's choices and
  // sizes the list when the user opens it.
  void Attach(platform::ComboBox& combo);

  int AddString(const char* text);
  std::string LoadHistory(const char* section, const char* keyPrefix, bool restoreCurrent = true,
                          const char* currentItemKey = nullptr);
  // From a recent-file list; nullptr gives "".
  std::string LoadHistory(const std::vector<std::string>* recentFiles, bool selectFirst = true);
  void SaveHistory(bool addCurrentText = true);
  void ClearHistory(bool deleteStored = true);
  void SetMaxHistoryItems(int count);
  int GetMaxHistoryItems() const { return maxItems_; }
  void StoreValue(bool ignoreEmpty = true);
  void SetCheckAccess(bool check) { checkAccess_ = check; }
  bool GetCheckAccess() const { return checkAccess_; }
  void SetDropSize(int rows) { dropSize_ = rows; }
  int GetDropSize() const { return dropSize_; }
  // The user opens the list: it shows the drop size's rows.
  void OnDropdown();
  // The style a control created by the program gets.
  unsigned PreCreateWindow(unsigned style) const;

  // The combo box itself.
  int GetCount() const { return static_cast<int>(items_.size()); }
  std::string GetLBText(int index) const;
  int GetCurSel() const { return selection_; }
  void SetCurSel(int index);
  std::string GetWindowText() const { return text_; }
  void SetWindowText(const std::string& text);
  unsigned GetStyle() const { return style_; }
  void SetStyle(unsigned style) { style_ = style; }
  // Case-insensitive exact search after index start (-1: from the top).
  int FindStringExact(int start, const std::string& text) const;
  void DeleteString(int index);
  void ResetContent();

 private:
  std::string CurrentValueName() const;
  void Show();

  std::string section_;
  std::string keyPrefix_;
  std::string currentItemKey_;
  bool restoreCurrent_ = true;
  int maxItems_ = 100;
  bool allowSort_;
  bool checkAccess_ = false;
  int dropSize_ = 10;

  std::vector<std::string> items_;
  int selection_ = -1;
  std::string text_;
  unsigned style_ = CBS_DROPDOWN;
  platform::ComboBox* combo_ = nullptr;
  bool showing_ = false;
};

}  // namespace ctlkit
