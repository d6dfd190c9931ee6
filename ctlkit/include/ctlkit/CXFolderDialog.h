#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <ctlkit/CHistoryCombo.h>

namespace platform {
class Form;
}

namespace ctlkit {

class FolderPickerForm;

// Selection flags of the picker.
enum FolderPickerFlags : unsigned { XFD_FOLDERS = 1, XFD_FILES = 2 };

// A modal picker for a folder, a file or either, with a row of recently
// chosen paths kept in the registry (a CHistoryCombo) and the button
// "Otworz" that confirms the choice. In folder mode (the folders-only
// filter "Same katalogi") the list shows folders only and selecting one
// puts its full path into the file-name box. Paths are written with "/".
class CXFolderDialog {
 public:
  enum XFILEDIALOG_OS_VERSION { XFILEDIALOG_AUTO_DETECT_OS_VERSION = 0, XFILEDIALOG_OS_VERSION_4 = 1,
                                XFILEDIALOG_OS_VERSION_5 = 2 };
  struct Filter {
    std::string description;
    std::string pattern;
  };

  CXFolderDialog(platform::Form* parent = nullptr, unsigned selectionFlags = XFD_FILES,
                 const char* initialFolder = nullptr, const char* filter = "Wszystkie pliki (*.*)|*.*||",
                 unsigned extraFlags = 0, int unused1 = 1, int unused2 = 0);
  ~CXFolderDialog();
  CXFolderDialog(const CXFolderDialog&) = delete;
  CXFolderDialog& operator=(const CXFolderDialog&) = delete;

  // IDOK after a choice, IDCANCEL otherwise.
  int DoModal();
  std::string GetPath() const { return chosen_; }
  void SetTitle(const char* title) { title_ = title ? title : ""; }
  void SetMaxHistoryItems(int count) { history_.SetMaxHistoryItems(count); }
  void SetDropSize(int rows) { history_.SetDropSize(rows); }
  void SetCheckAccess(bool check) { history_.SetCheckAccess(check); }
  void SetHistoryData(const char* section, const char* keyPrefix);
  XFILEDIALOG_OS_VERSION GetOsVersion() const { return osVersion_; }
  void SetOsVersion(XFILEDIALOG_OS_VERSION version) { osVersion_ = version; }

  // What the form shows and hands over.
  const std::vector<Filter>& Filters() const { return filters_; }
  int FilterIndex() const { return filterIndex_; }
  bool FolderMode() const { return folderMode_; }
  std::string Caption() const { return title_.empty() ? "Select Folder" : title_; }
  const std::string& ShownFolder() const { return shownFolder_; }
  // Opens a folder in the list; false when it does not exist.
  bool OpenFolder(const std::string& folder);
  // Folders first, then (outside folder mode) the files of the filter.
  std::vector<std::string> ListEntries() const;
  bool IsFolderEntry(const std::string& label) const;
  std::string FileNameText() const { return fileName_; }
  void SetFileNameText(const std::string& text) { fileName_ = text; }
  CHistoryCombo& History() { return history_; }

  void OnInitDialog();
  // The 1-based filter now chosen.
  void OnTypeChange(int filterIndex);
  // The label of the first selected list item, nullopt when none.
  void OnSelectionChange(const std::optional<std::string>& label);
  // "Otworz": true when the picker ends with the chosen path.
  bool OnOK();
  void OnSelendokMruCombo();

  static std::vector<Filter> ChooseFilters(unsigned selectionFlags, const char* filter);
  // "(C:)" anywhere in a label names a drive root; nullopt when none does.
  static std::optional<std::string> DriveOfLabel(const std::string& label);
  static std::string PathOfLabel(const std::string& currentFolder, const std::string& label);
  // The folder a history entry opens: its parent for a folder, its folder
  // for a file.
  static std::string HistoryTarget(const std::string& entry);

 protected:
  bool IsWin2000() const;

 private:
  platform::Form* parent_;
  CHistoryCombo history_{false};
  std::string title_;
  std::string initialFolder_;
  bool hasInitialFolder_;
  std::string chosen_;
  unsigned selectionFlags_;
  std::string section_;
  std::string keyPrefix_;
  bool folderMode_ = false;
  XFILEDIALOG_OS_VERSION osVersion_ = XFILEDIALOG_AUTO_DETECT_OS_VERSION;
  std::vector<Filter> filters_;
  int filterIndex_ = 1;
  std::string shownFolder_;
  std::string fileName_;
  FolderPickerForm* form_ = nullptr;
  friend class FolderPickerForm;
};

extern "C" {
// Runs one picker and copies the chosen path into out (at most size - 1
// characters and a zero). 0 chosen, 1 cancelled, 2 no buffer.
int ShowDirDlg(char* out, int size, int selectionFlags, const char* initialFolder, const char* filter,
               platform::Form* parent, const char* title, const char* historySection, const char* keyPrefix,
               bool flag);
}

}  // namespace ctlkit
