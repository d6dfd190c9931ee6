/*
 * Holds the logic of a file and folder picker that FolderPickerForm displays. It parses a
 * "label|pattern|label|pattern" filter string, keeps the shown folder, the typed name and a
 * history list, and lists the shown folder with folders first and then the files matching the
 * current pattern. A filter whose pattern is "." switches to folder mode, where no files are
 * listed and a selection becomes the name at once. On OK the choice is checked against the
 * selection flags and the disk, then added to the history. DoModal prepares the state, fills the
 * form and shows it modally; ShowDirDlg wraps it for C callers.
 */
#include <ctlkit/CXFolderDialog.h>

#include <ctlkit/FolderPickerForm.h>
#include <ctlkit/WinTypes.h>

#include <orvane/FileFunctions.h>

#include <platform/Services.h>

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ctlkit {

namespace {

namespace fs = std::filesystem;

// The pattern "." marks a folders-only filter and never matches a file.
const CXFolderDialog::Filter kFoldersOnly{"Same katalogi", "."};
const CXFolderDialog::Filter kAllFiles{"Wszystkie pliki (*.*)", "*.*"};

// Backslashes become slashes, so later splitting and drive checks only look for '/'.
std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<CXFolderDialog::Filter> ParseFilter(const char* filter) {
  std::vector<CXFolderDialog::Filter> out;
  if (!filter) return out;
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = filter;; ++p) {
    // The text is split on '|'; the end of the string closes the last part, so "Text|*.txt" gives
    // two parts.
    if (*p == '|' || *p == '\0') {
      parts.push_back(part);
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  // Parts are paired as label and pattern; an odd last part is dropped and an empty label ends the
  // list, so "Text|*.txt||" gives one filter.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    out.push_back({parts[i], parts[i + 1]});
  }
  return out;
}

std::string PathOf(const char* text) {
  if (!text) return std::string();
  char* folder = orvane::ExtractPathName(text);
  if (!folder) return std::string();
  std::string result = folder;
  // ExtractPathName's result is owned by the caller and is released once copied.
  std::free(folder);
  return result;
}

// "C:" alone and "C:/" as a root.
bool IsDriveAlone(const std::string& p) { return p.size() == 2 && p[1] == ':'; }
bool IsDriveRoot(const std::string& p) { return p.size() == 3 && p[1] == ':' && p[2] == '/'; }

bool MatchesPattern(const std::string& name, const std::string& patterns) {
  size_t start = 0;
  for (;;) {
    const size_t semi = patterns.find(';', start);
    const std::string one = patterns.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    // Patterns are separated by ';' and matched case-insensitively: "*.jpg;*.png" matches "A.PNG".
    // "*.*" matches every name, even one without a dot, while empty and "." match none.
    if (one == "*.*" || (!one.empty() && one != "." && fnmatch(one.c_str(), name.c_str(), FNM_CASEFOLD) == 0))
      return true;
    if (semi == std::string::npos) return false;
    start = semi + 1;
  }
}

// The first picker of a process gives its history row the focus.
bool g_firstPicker = true;

}  // namespace

CXFolderDialog::CXFolderDialog(platform::Form* parent, unsigned selectionFlags, const char* initialFolder,
                               const char* filter, unsigned, int, int)
    : parent_(parent),
      initialFolder_(initialFolder ? initialFolder : ""),
      hasInitialFolder_(initialFolder != nullptr),
      selectionFlags_(selectionFlags),
      filters_(ChooseFilters(selectionFlags, filter)) {
  // Folder mode starts on when the first filter is folders-only.
  folderMode_ = !filters_.empty() && SameText(filters_[0].pattern, ".");
  std::error_code ec;
  // The picker starts in the current directory; if that cannot be read, the shown folder is empty.
  shownFolder_ = Slashed(fs::current_path(ec).string());
}

CXFolderDialog::~CXFolderDialog() = default;

std::vector<CXFolderDialog::Filter> CXFolderDialog::ChooseFilters(unsigned flags, const char* filter) {
  auto given = ParseFilter(filter);
  const unsigned kinds = flags & (XFD_FOLDERS | XFD_FILES);
  // Exactly XFD_FOLDERS ignores the given filter; with no kind bit or only files, the fallback is
  // all files; with both, the fallback is folders only; any other mix uses the given filters, even
  // an empty list.
  if (flags == XFD_FOLDERS) return {kFoldersOnly};
  if (flags == XFD_FILES || kinds == 0) return given.empty() ? std::vector<Filter>{kAllFiles} : given;
  if (flags == (XFD_FOLDERS | XFD_FILES)) return given.empty() ? std::vector<Filter>{kFoldersOnly} : given;
  return given;
}

std::optional<std::string> CXFolderDialog::DriveOfLabel(const std::string& label) {
  // The first "(X:)" in a label gives a drive root: "Local Disk (D:)" yields "D:/".
  for (size_t i = label.find('('); i != std::string::npos; i = label.find('(', i + 1)) {
    if (i + 4 <= label.size() && std::isalpha(static_cast<unsigned char>(label[i + 1])) && label[i + 2] == ':' &&
        label[i + 3] == ')')
      return std::string(1, label[i + 1]) + ":/";
  }
  return std::nullopt;
}

std::string CXFolderDialog::PathOfLabel(const std::string& currentFolder, const std::string& label) {
  if (auto drive = DriveOfLabel(label)) return *drive;
  std::string path = Slashed(currentFolder);
  if (path.empty() || path.back() != '/') path += '/';
  return path + label;
}

std::string CXFolderDialog::HistoryTarget(const std::string& entry) {
  std::string text = Slashed(entry);
  // An existing directory leads to its parent, apart from drive forms: "/home/ann/docs/" is
  // trimmed to "/home/ann/docs" and gives "/home/ann/".
  if (orvane::IsDir(entry.c_str())) {
    if (IsDriveAlone(text) || IsDriveRoot(text)) return text;
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    // A leading "//" is not taken as a separator, so "//server" gives "//server/".
    const size_t from = text.rfind("//", 0) == 0 ? 2 : 0;
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash < from) return text + "/";
    return text.substr(0, slash + 1);
  }
  const size_t slash = text.rfind('/');
  // For anything else, such as "/a/b.txt", the folder part "/a/" is used; with no slash the result
  // is empty.
  return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

void CXFolderDialog::SetHistoryData(const char* section, const char* keyPrefix) {
  section_ = section ? section : "";
  keyPrefix_ = keyPrefix ? keyPrefix : "";
}

bool CXFolderDialog::IsWin2000() const { return osVersion_ != XFILEDIALOG_OS_VERSION_4; }

bool CXFolderDialog::OpenFolder(const std::string& folder) {
  std::string path = Slashed(folder);
  if (path.empty() || !orvane::IsDir(path.c_str())) return false;
  // A trailing slash is dropped except on "/" and drive roots like "C:/".
  if (path.size() > 1 && path.back() == '/' && !IsDriveRoot(path)) path.pop_back();
  shownFolder_ = path;
  return true;
}

bool CXFolderDialog::IsFolderEntry(const std::string& label) const {
  return orvane::IsDir(PathOfLabel(shownFolder_, label).c_str());
}

std::vector<std::string> CXFolderDialog::ListEntries() const {
  std::vector<std::string> folders, files;
  std::error_code ec;
  const std::string pattern =
      filterIndex_ >= 1 && filterIndex_ <= static_cast<int>(filters_.size()) ? filters_[filterIndex_ - 1].pattern : "";
  for (fs::directory_iterator it(orvane::LocalPath(shownFolder_.c_str()), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Names starting with '.' are hidden.
    if (name.empty() || name[0] == '.') continue;
    std::error_code typeError;
    // Folders are listed in every mode so the user can navigate; an entry whose type cannot be
    // read is treated as a file.
    if (it->is_directory(typeError)) folders.push_back(name);
    else if (!folderMode_ && MatchesPattern(name, pattern)) files.push_back(name);
  }
  auto byName = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  // The result lists the folders first, then the files, each sorted case-insensitively.
  folders.insert(folders.end(), files.begin(), files.end());
  return folders;
}

void CXFolderDialog::OnInitDialog() {
  history_.LoadHistory(section_.c_str(), keyPrefix_.c_str(), !hasInitialFolder_, nullptr);
  if (hasInitialFolder_) {
    // Only the folder part of the initial path is kept, and it is also opened.
    fileName_ = PathOf(initialFolder_.c_str());
    OpenFolder(fileName_);
  } else {
    // Without an initial folder, the history's current entry decides what is shown.
    OnSelendokMruCombo();
  }
}

void CXFolderDialog::OnTypeChange(int filterIndex) {
  if (filterIndex < 1 || filterIndex > static_cast<int>(filters_.size())) return;
  const bool folders = SameText(filters_[filterIndex - 1].pattern, ".");
  // Switching between folder and file mode drops the typed name, which would belong to the other
  // kind.
  if (folders != folderMode_) fileName_.clear();
  folderMode_ = folders;
  filterIndex_ = filterIndex;
}

void CXFolderDialog::OnSelectionChange(const std::optional<std::string>& label) {
  if (!folderMode_) return;
  std::string path = label ? PathOfLabel(shownFolder_, *label) : shownFolder_;
  // A path that does not exist leaves the name empty, so OnOK rejects it.
  if (!orvane::IfFileExists(path.c_str())) path.clear();
  chosen_ = path;
  fileName_ = path;
}

bool CXFolderDialog::OnOK() {
  std::string path;
  if (folderMode_) {
    path = fileName_;
  } else {
    const std::string name = Slashed(fileName_);
    // A name starting with '/' or with a drive letter is used as typed; any other name is joined
    // to the shown folder.
    const bool absolute = !name.empty() && (name[0] == '/' || (name.size() >= 2 && name[1] == ':'));
    if (absolute) {
      path = fileName_;
    } else {
      path = shownFolder_;
      if (path.empty() || path.back() != '/') path += '/';
      path += fileName_;
    }
  }
  if (path.empty()) return false;
  const bool folder = orvane::IsDir(path.c_str());
  // The chosen kind must be allowed by the selection flags.
  if (folder && !(selectionFlags_ & XFD_FOLDERS)) return false;
  if (!folder && !(selectionFlags_ & XFD_FILES)) return false;
  // A path that cannot be accessed is reported to the user, except a bare drive such as "C:".
  if (::access(orvane::LocalPath(path.c_str()).c_str(), F_OK) != 0 && !IsDriveAlone(path)) {
    std::string message = "The folder '" + path + "' isn't accessible.";
    platform::MsgBox(message, platform::OkOnly);
    return false;
  }
  if (!orvane::IfFileExists(path.c_str())) return false;
  // The path is stored with slashes, and only then added to the history and saved.
  chosen_ = Slashed(path);
  history_.AddString(chosen_.c_str());
  history_.SaveHistory(true);
  return true;
}

void CXFolderDialog::OnSelendokMruCombo() {
  const int selection = history_.GetCurSel();
  // With nothing selected in the history, the view is left as it is.
  if (selection < 0) return;
  const std::string entry = history_.GetLBText(selection);
  if (entry.empty() || !orvane::IfFileExists(entry.c_str())) return;
  const std::string target = HistoryTarget(entry);
  OpenFolder(target);
  fileName_ = target;
  // form_ is set only while DoModal runs, so earlier calls from OnInitDialog skip the refill.
  if (form_) form_->Refill();
}

// ---- running the picker ----

int CXFolderDialog::DoModal() {
  FolderPickerForm form(*this);
  form_ = &form;
  OnInitDialog();
  form.Refill();
  // Only the first picker in the process focuses the history; later ones focus the name field if
  // it can take focus.
  const bool first = g_firstPicker;
  g_firstPicker = false;
  form.OnActivate = [&form, first] {
    if (first) form.cmbHistory.SetFocus();
    else if (form.txtFileName.CanTakeFocus()) form.txtFileName.SetFocus();
  };
  form.Show(platform::ShowMode::Modal);
  // Cleared because the form is local and dies when DoModal returns.
  form_ = nullptr;
  return form.Result();
}

extern "C" int ShowDirDlg(char* out, int size, int selectionFlags, const char* initialFolder, const char* filter,
                          platform::Form* parent, const char* title, const char* historySection,
                          const char* keyPrefix, bool flag) {
  // Return codes: 2 for a missing buffer, 1 for cancel, 0 for a chosen path.
  if (!out) return 2;
  CXFolderDialog dialog(parent, static_cast<unsigned>(selectionFlags), initialFolder, filter, 0, !flag);
  dialog.SetTitle(title);
  dialog.SetMaxHistoryItems(20);
  dialog.SetHistoryData(historySection, keyPrefix);
  if (dialog.DoModal() != IDOK) return 1;
  // The buffer is zeroed, then at most size-1 bytes are copied, so the result is always
  // terminated: size 8 and a 12-character path keep 7 characters. With size 0 or less the buffer
  // is left untouched, yet 0 is still returned.
  if (size > 0) {
    std::memset(out, 0, static_cast<size_t>(size));
    const std::string path = dialog.GetPath();
    std::memcpy(out, path.data(), std::min(path.size(), static_cast<size_t>(size - 1)));
  }
  return 0;
}

}  // namespace ctlkit
