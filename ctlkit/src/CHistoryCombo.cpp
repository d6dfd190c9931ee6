/*
 * Keeps a most-recent-first history list for a combo box and stores it in the user's
 * registry-style settings as numbered values plus an optional current-value entry. The items,
 * selection and text live in this object, and Show copies them into the attached control. The
 * showing_ flag stops the control's own events from echoing back while it is refilled. LoadHistory
 * sets the section and prefix that AddString, SaveHistory and ClearHistory rely on.
 */
#include <ctlkit/CHistoryCombo.h>

#include <orvane/FileFunctions.h>
#include <orvane/RegistryFunctions.h>

#include <platform/ComboBox.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace ctlkit {

namespace {

// Upper bound on the numbered values read or blanked, so the scans stop even if no value is empty.
constexpr int kMaxStoredEntries = 1000;

std::string Trimmed(const std::string& text) {
  const char* ws = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(ws);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(ws) - first + 1);
}

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Prefix followed by a 4-digit number; e.g. "Hist" and 7 give "Hist0007".
std::string EntryName(const std::string& prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", n);
  return prefix + buf;
}

// A value that cannot be read counts as empty.
std::string ReadValue(const std::string& section, const std::string& name) {
  char buffer[1024] = {};
  if (orvane::GetRegKeyString(orvane::HKEY_CURRENT_USER, section.c_str(), name.c_str(), buffer) != 0) return {};
  return buffer;
}

void WriteValue(const std::string& section, const std::string& name, const std::string& value) {
  orvane::SetRegKeyString(orvane::HKEY_CURRENT_USER, section.c_str(), name.c_str(), value.c_str());
}

bool PathExists(const std::string& path) { return ::access(orvane::LocalPath(path.c_str()).c_str(), F_OK) == 0; }

}  // namespace

CHistoryCombo::CHistoryCombo(bool allowSort) : allowSort_(allowSort) {}

CHistoryCombo::~CHistoryCombo() = default;

// The click and change handlers copy the user's choice into the model unless Show is repopulating
// the control.
void CHistoryCombo::Attach(platform::ComboBox& combo) {
  combo_ = &combo;
  combo_->OnClick = [this] {
    if (showing_) return;
    selection_ = combo_->ListIndex();
    text_ = combo_->Text();
  };
  combo_->OnChange = [this] {
    if (!showing_) text_ = combo_->Text();
  };
  combo_->OnDropDown = [this] { OnDropdown(); };
  Show();
}

void CHistoryCombo::Show() {
  if (!combo_) return;
  showing_ = true;
  combo_->Clear();
  for (const auto& item : items_) combo_->AddItem(item);
  combo_->SetListIndex(selection_);
  // Only an editable combo with no selection gets free text; a drop-down list shows just its
  // selection.
  if (selection_ < 0 && combo_->Style() != platform::ComboStyle::DropdownList) combo_->SetText(text_);
  showing_ = false;
}

std::string CHistoryCombo::GetLBText(int index) const {
  return index >= 0 && index < GetCount() ? items_[index] : std::string();
}

void CHistoryCombo::SetCurSel(int index) {
  selection_ = index >= 0 && index < GetCount() ? index : -1;
  text_ = selection_ >= 0 ? items_[selection_] : std::string();
  Show();
}

void CHistoryCombo::SetWindowText(const std::string& text) {
  text_ = text;
  selection_ = -1;
  Show();
}

// Searches from start + 1, ignoring case, so passing -1 searches the whole list.
int CHistoryCombo::FindStringExact(int start, const std::string& text) const {
  for (int i = start + 1; i < GetCount(); ++i)
    if (SameText(items_[i], text)) return i;
  return -1;
}

void CHistoryCombo::DeleteString(int index) {
  if (index < 0 || index >= GetCount()) return;
  items_.erase(items_.begin() + index);
  if (selection_ == index) selection_ = -1;
  else if (selection_ > index) --selection_;
  Show();
}

void CHistoryCombo::ResetContent() {
  items_.clear();
  selection_ = -1;
  text_.clear();
  Show();
}

// Before a section and prefix are set, the raw text is appended. After that, the trimmed text goes
// to the top, an older copy is removed, and the list is cut to maxItems_ (a negative value means
// no limit). E.g. [b, a] plus "A" gives [A, b, a] and then [A, b]. Returns 0, or -1 for text that
// is empty after trimming.
int CHistoryCombo::AddString(const char* text) {
  const std::string raw = text ? text : "";
  if (section_.empty() || keyPrefix_.empty()) {
    items_.push_back(raw);
    Show();
    return GetCount() - 1;
  }
  const std::string entry = Trimmed(raw);
  if (entry.empty()) return -1;
  items_.insert(items_.begin(), entry);
  if (selection_ >= 0) ++selection_;
  const int older = FindStringExact(0, entry);
  if (older > 0) {
    items_.erase(items_.begin() + older);
    if (selection_ == older) selection_ = -1;
    else if (selection_ > older) --selection_;
  }
  while (GetCount() > maxItems_ && maxItems_ >= 0) items_.erase(items_.begin() + maxItems_);
  // A list kept at no entries at all has nothing to select.
  selection_ = items_.empty() ? -1 : 0;
  text_ = items_.empty() ? std::string() : items_[0];
  Show();
  return 0;
}

// Falls back from the explicit key to the prefix, and then to "Last".
std::string CHistoryCombo::CurrentValueName() const {
  if (!currentItemKey_.empty()) return currentItemKey_;
  if (!keyPrefix_.empty()) return keyPrefix_;
  return "Last";
}

// Needs a non-empty section. Numbered values are read until the first empty one, and with
// checkAccess_ only paths that exist are kept. A restored value selects an exact match, or becomes
// free text for a drop-down style. Returns the last value read.
std::string CHistoryCombo::LoadHistory(const char* section, const char* keyPrefix, bool restoreCurrent,
                                       const char* currentItemKey) {
  if (!section || !keyPrefix || !*section) return std::string();
  section_ = section;
  keyPrefix_ = keyPrefix;
  restoreCurrent_ = restoreCurrent;
  currentItemKey_ = currentItemKey ? currentItemKey : "";

  std::string last;
  for (int n = 0; n < kMaxStoredEntries && n < maxItems_; ++n) {
    last = ReadValue(section_, EntryName(keyPrefix_, n));
    if (last.empty()) break;
    if (!checkAccess_ || PathExists(last)) items_.push_back(last);
  }
  if (restoreCurrent_) {
    last = ReadValue(section_, CurrentValueName());
    if (!last.empty()) {
      const int match = FindStringExact(-1, last);
      if (match >= 0) {
        selection_ = match;
        text_ = items_[match];
      } else if (style_ & CBS_DROPDOWN) {
        selection_ = -1;
        text_ = last;
      }
    }
  } else {
    selection_ = -1;
    text_.clear();
  }
  Show();
  return last;
}

// Appends the given names without touching stored settings and returns the resulting text.
std::string CHistoryCombo::LoadHistory(const std::vector<std::string>* recentFiles, bool selectFirst) {
  if (!recentFiles) return std::string();
  for (const auto& name : *recentFiles) items_.push_back(name);
  if (selectFirst && !items_.empty()) {
    selection_ = 0;
    text_ = items_[0];
  }
  Show();
  return text_;
}

// After writing the list, later numbered values are blanked up to the first one already empty, so
// a shorter list leaves no old entries for LoadHistory to pick up.
void CHistoryCombo::SaveHistory(bool addCurrentText) {
  if (section_.empty()) return;
  if (addCurrentText) {
    const std::string current = Trimmed(text_);
    if (!current.empty()) AddString(current.c_str());
  }
  const int n = std::max(0, std::min(GetCount(), maxItems_ + 1));
  for (int j = 0; j < n; ++j) WriteValue(section_, EntryName(keyPrefix_, j), items_[j]);
  for (int j = n; j < kMaxStoredEntries; ++j) {
    const std::string name = EntryName(keyPrefix_, j);
    if (ReadValue(section_, name).empty()) break;
    WriteValue(section_, name, "");
  }
  if (restoreCurrent_) WriteValue(section_, CurrentValueName(), text_);
}

// Stored values are blanked only when a section is set and deleteStored is true.
void CHistoryCombo::ClearHistory(bool deleteStored) {
  items_.clear();
  selection_ = -1;
  text_.clear();
  Show();
  if (section_.empty() || !deleteStored) return;
  for (int j = 0; j < kMaxStoredEntries; ++j) {
    const std::string name = EntryName(keyPrefix_, j);
    if (ReadValue(section_, name).empty()) break;
    WriteValue(section_, name, "");
  }
  WriteValue(section_, CurrentValueName(), "");
}

// A negative count means no limit; otherwise items are removed from the end until the list fits.
void CHistoryCombo::SetMaxHistoryItems(int count) {
  maxItems_ = count;
  if (count < 0) return;
  while (GetCount() > count) DeleteString(count);
}

void CHistoryCombo::StoreValue(bool ignoreEmpty) {
  if (ignoreEmpty && text_.empty()) return;
  AddString(text_.c_str());
}

void CHistoryCombo::OnDropdown() {
  if (combo_) combo_->SetVisibleRows(dropSize_);
}

// Removes the sort style unless sorting was allowed, so the list keeps its most-recent-first
// order.
unsigned CHistoryCombo::PreCreateWindow(unsigned style) const { return allowSort_ ? style : (style & ~CBS_SORT); }

}  // namespace ctlkit
