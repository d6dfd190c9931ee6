/*
 * Carries the tree's selection over to the windows that show images, and replaces the open
 * DICOMDIR with another. Most actions first rebuild the shared DICOM::SelectedPatients list from
 * the checked entries of state_.AllPatients, or from the current entry when none is checked. They
 * then find the current entry's 1-based position in that list and hand both to the image or
 * thumbnail window, together with state_.ImagesPath. A double-click on an image node instead
 * parses that one file and passes it to the header window. Reading another DICOMDIR touches the
 * tree, the path and AllPatients only after the new file has been read.
 */
#include "ImageHandOver.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <platform/Application.h>
#include <platform/Form.h>
#include <platform/Paths.h>
#include <platform/Services.h>
#include <platform/Text.h>
#include <platform/TreeView.h>

#include "Config.h"
#include "DCMclass.h"
#include "DICOM.h"
#include "DicomdirCodes.h"
#include "IHeaderDumpWindow.h"
#include "IImageWindow.h"
#include "IThumbnailWindow.h"
#include "MediumImagePath.h"
#include "PatViewKey.h"
#include "PatientTree.h"
#include "Utils.h"
#include "clsFileDialogue.h"
#include "clsINI.h"
#include "clsImageRecord.h"
#include "clsWindowing.h"
#include "clstDICOMStudy.h"
#include "frmHelpInfo.h"
#include "modDICOMDIR_READ.h"
#include "modStrInfos.h"

namespace viewer {

namespace {

// The module number passed with every text number to modStrInfos::GetStrInfo.
constexpr int16_t kModule = 39;

std::string Text(int16_t number) { return modStrInfos::GetStrInfo(number, kModule); }

// The hourglass for the life of the object.
class BusyPointer {
 public:
  explicit BusyPointer(platform::Form& form) : form_(form) { form_.SetMousePointer(platform::MousePointer::Hourglass); }
  // Restoring in the destructor puts the default pointer back on every exit, early returns and
  // exceptions included.
  ~BusyPointer() { form_.SetMousePointer(platform::MousePointer::Default); }
  // A copy would restore the pointer twice, the first time too early.
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  platform::Form& form_;
};

// Recursive match: a '*' tries every split of the rest of the name, from taking nothing up to
// taking all of it. For example, "*.dcm" against "a.dcm" fails at skip 0 and succeeds at skip 1.
// Every other pattern character uses up exactly one name character, compared after
// platform::FoldCase.
bool Matches(std::string_view pattern, std::string_view name) {
  // An exhausted pattern matches only an exhausted name.
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    for (size_t skip = 0; skip <= name.size(); ++skip)
      if (Matches(pattern.substr(1), name.substr(skip))) return true;
    return false;
  }
  if (name.empty()) return false;
  const bool one = pattern.front() == '?' || pattern.front() == '%';
  if (!one && platform::FoldCase(pattern.substr(0, 1)) != platform::FoldCase(name.substr(0, 1))) return false;
  return Matches(pattern.substr(1), name.substr(1));
}

// Keeps the path up to and including its last separator, passed through platform::ToSlashes, so
// "D:\\disc\\DICOMDIR" gives the ToSlashes form of "D:\\disc\\". A path without any separator is
// returned unchanged.
std::string FolderOf(const std::string& path) {
  const size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : platform::ToSlashes(path.substr(0, sep + 1));
}

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768, and the cast drops
// any fraction.
int16_t Clamp16(double value) {
  return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

}  // namespace

ImageHandOver::ImageHandOver(platform::Form& mainWindow, platform::TreeView& tree, MainWindowState& state,
                             PatientTree& patients, HandOverWindows windows)
    : mainWindow_(mainWindow), tree_(tree), state_(state), patients_(patients), windows_(windows) {}

std::string ImageHandOver::CurrentSeriesUid() const {
  auto entry = state_.AllPatients.PatientData(static_cast<int16_t>(state_.iCurrEntry));
  // Both callers reach this only while a series is current (iCurrSeries != -1).
  if (!entry) throw std::runtime_error("No study entry " + std::to_string(state_.iCurrEntry));
  return entry->SeriesRecord(state_.iCurrSeries)->SeriesRec()->SeriesInst;
}

// Rebuilds SelectedPatients from every checked entry that AllPatients holds, in the order
// CheckedEntries gives. Only when none is checked does it use the entry named by the current tree
// key, or entry 1 when there is no current node or its key does not parse.
void ImageHandOver::AppendCheckedOrCurrent() {
  auto& selected = DICOM::SelectedPatients();
  selected.Clear();
  patients_.CollapseAll();
  for (int32_t n : patients_.CheckedEntries())
    if (auto entry = state_.AllPatients.PatientData(static_cast<int16_t>(n))) selected.InsertPATDAT(entry);
  if (selected.count() > 0) return;
  int32_t fallback = 1;
  if (state_.HasCurrentNode()) {
    if (const auto key = PatViewKey::Parse(state_.sCurrKey)) fallback = key->Entry;
  }
  if (auto entry = state_.AllPatients.PatientData(static_cast<int16_t>(fallback))) selected.InsertPATDAT(entry);
}

// A single selected entry is always position 1. Otherwise the result is the first i at which
// SelectedPatients.PatientData(i) compares equal (==) to the current entry's data, and 1 when
// there is none.
int16_t ImageHandOver::CurrentPosition() const {
  auto& selected = DICOM::SelectedPatients();
  if (selected.count() == 1) return 1;
  auto current = state_.AllPatients.PatientData(static_cast<int16_t>(state_.iCurrEntry));
  for (int32_t i = 1; current && i <= selected.count(); ++i)
    if (selected.PatientData(static_cast<int16_t>(i)) == current) return static_cast<int16_t>(i);
  return 1;
}

// With a current series, SelectedPatients is left as it stands and only the series UID is taken.
// NoOfStudies is 1 only when a series is current and exactly one entry is selected; otherwise it
// is 0, which the image window reads as all entries.
ImageRequest ImageHandOver::SelectForDisplay() {
  ImageRequest request;
  if (state_.iCurrSeries != -1) {
    // The current series is shown; the check boxes do not count here.
    request.SeriesInst = CurrentSeriesUid();
  } else {
    AppendCheckedOrCurrent();
  }
  const int32_t selected = DICOM::SelectedPatients().count();
  request.NoOfStudies = state_.iCurrSeries != -1 && selected == 1 ? 1 : 0;
  request.StudyNo = CurrentPosition();
  return request;
}

void ImageHandOver::SelectForThumbnails() { AppendCheckedOrCurrent(); }

// The calls follow a fixed order. The windowing tree is built from SelectedPatients before
// LoadWindow, and RefreshID comes only after Load1 and SetUp. Maximising and hiding graphics is
// repeated between each of these steps.
void ImageHandOver::DisplayImages() {
  if (windows_.image == nullptr || state_.AllPatients.count() == 0) return;
  BusyPointer busy(mainWindow_);
  const ImageRequest request = SelectForDisplay();
  IImageWindow& window = *windows_.image;
  window.CWindowing().Create(DICOM::SelectedPatients());
  window.LoadWindow();
  auto maximiseBare = [&window] {
    window.SetMaximised();
    window.HideGraphics();
  };
  maximiseBare();
  // The hint is shown modally, so the image window's loading waits until the user closes it.
  if (frmHelpInfo::Wanted()) ShowHelpHint();
  maximiseBare();
  Utils::Wait(50);
  window.Load1(1);
  maximiseBare();
  window.SetUp();
  maximiseBare();
  window.RefreshID(state_.ImagesPath, request.SeriesInst, request.NoOfStudies, request.StudyNo, 0);
  // Read from the configuration file in the Viewer folder below the main path, with "no" as the
  // default. Only a case-insensitive "yes" switches lookup tables off.
  const std::string noLut =
      clsINI().GetFromIni("Tavrel", "NoLUT", "KavrinLite.inf", Config::GetMainPath() + "Viewer/", "no", false);
  if (platform::EqualsIgnoringCase(noLut, "yes")) window.SetNoLUT();
  window.ShowModeless();
}

void ImageHandOver::ShowHelpHint() {
  frmHelpInfo hint;
  hint.Load();
  // Centres the hint over the main window. For example, a 9000-wide main window at left 1000 with
  // a 3000-wide hint gives 1000 + (9000 - 3000) / 2 = 4000.
  hint.Move(mainWindow_.Left() + (mainWindow_.OnScreenWidth() - hint.OnScreenWidth()) / 2,
            mainWindow_.Top() + (mainWindow_.OnScreenHeight() - hint.OnScreenHeight()) / 2);
  hint.Show(platform::ShowMode::Modal);
  hint.Unload();
}

// Visibility is read before ShowMiniImages, so a shown window that displays a selection is closed
// and a hidden one is opened. The thumbnails take focus only when just opened over a maximised
// main window; the tree then takes focus whenever the main window is visible.
void ImageHandOver::ToggleThumbnails() {
  if (windows_.thumbnails == nullptr || state_.AllPatients.count() == 0) return;
  SelectForThumbnails();
  const bool wasVisible = windows_.thumbnails->Visible();
  ShowMiniImages(wasVisible, CurrentPosition());
  if (!mainWindow_.Visible()) return;
  if (!wasVisible && mainWindow_.WindowState() == platform::WindowState::Maximized) windows_.thumbnails->SetFocus();
  tree_.SetFocus();
}

// When the window already displays a selection, Recall(entry) comes before the refresh. The window
// is then placed from the main window's geometry, clamped to 16 bits.
void ImageHandOver::ShowMiniImages(bool closeWhenShown, int16_t entry) {
  IThumbnailWindow* thumbnails = windows_.thumbnails;
  if (thumbnails == nullptr) return;
  try {
    if (closeWhenShown && thumbnails->DispMini()) {
      thumbnails->SetDispMini(false);
      thumbnails->Unload();
      return;
    }
    // Without a current series the empty UID lets the window start at its first series.
    const std::string seriesInst = state_.iCurrSeries != -1 ? CurrentSeriesUid() : std::string();
    if (thumbnails->DispMini()) thumbnails->Recall(entry);
    thumbnails->SetDispMini(true);
    thumbnails->RefreshID(state_.ImagesPath, seriesInst, 0, entry);
    thumbnails->SetPosition(Clamp16(mainWindow_.Top()), Clamp16(mainWindow_.Left()),
                            Clamp16(mainWindow_.OnScreenHeight()), Clamp16(mainWindow_.OnScreenWidth()));
    thumbnails->ShowModeless();
  } catch (const std::exception&) {
    // The thumbnails are a convenience: a failure leaves them as they are.
  }
}

// Only a key that parses as an image node leads to the header dump; any other key, or one that
// does not parse, opens the image window.
void ImageHandOver::NodeDoubleClick() {
  if (state_.iCurrEntry < 1) return;
  const auto key = PatViewKey::Parse(state_.sCurrKey);
  if (!key || !key->IsImageNode()) {
    DisplayImages();
    return;
  }
  if (windows_.headerDump == nullptr) return;
  auto entry = state_.AllPatients.PatientData(static_cast<int16_t>(key->Entry));
  if (!entry) return;
  auto record = entry->SeriesRecord(key->Series)->ImageRecord(key->Image);
  const std::string file = ImageFile(*record, state_.ImagesPath);
  DCMclass image;
  // An empty resolved path or a non-zero AnalyzeDICOM result ends in a message. It names the
  // resolved file, or ImagesPath plus ObjectFile when no path was resolved, and LoadData is never
  // reached.
  if (file.empty() || image.AnalyzeDICOM(file, false, true) != 0) {
    platform::MsgBox(Text(36) + "\n" + (file.empty() ? state_.ImagesPath + record->ObjectFile : file),
                     platform::OkOnly | platform::Exclamation);
    return;
  }
  windows_.headerDump->LoadData(image);
}

void ImageHandOver::ReadNewDICOMDIR() {
  clsFileDialogue dialogue;
  dialogue.SetDialogTitle(Text(4));
  dialogue.SetInitDir(state_.ImagesPath.empty() ? Config::GetMainPath() : state_.ImagesPath);
  dialogue.SetFilter(Text(11));
  dialogue.SetFileName("DICOMDIR");
  if (dialogue.ShowOpen().empty() || dialogue.FileName().empty()) return;
  std::string path = dialogue.FilePath() + dialogue.FileName();
  // A name holding '%' or '*' is a pattern. It is replaced by the first matching file of the
  // folder, and nothing happens when none matches.
  if (path.find_first_of("%*") != std::string::npos) {
    const std::string match = FirstMatch(dialogue.FilePath(), dialogue.FileName());
    if (match.empty()) return;
    path = dialogue.FilePath() + match;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  if (!OpenDICOMDIR(path))
    platform::MsgBox(Text(37) + "\n" + path, platform::OkOnly | platform::Exclamation);
}

// Reads into a local list first, so a failed read leaves the tree, the path and AllPatients
// untouched. On success the tree is cleared while hidden and AllPatients takes every read entry.
// SelectedPatients is then emptied before the tree is refilled and its first node clicked.
bool ImageHandOver::OpenDICOMDIR(const std::string& path) {
  BusyPointer busy(mainWindow_);
  platform::DoEvents();
  auto& selected = DICOM::SelectedPatients();
  modDICOMDIR_READ reader;
  clsDICOMPatients read;
  if (reader.ReadDICOMDIR(path, "DICOMDIR", read) != DicomdirCode::kOk) return false;
  tree_.SetVisible(false);
  tree_.Clear();
  tree_.SetVisible(true);
  state_.SetPath(FolderOf(path));
  state_.AllPatients.Clear();
  for (int32_t i = 1; i <= read.count(); ++i) state_.AllPatients.InsertPATDAT(read.PatientData(static_cast<int16_t>(i)));
  selected.Clear();
  patients_.Fill();
  patients_.ClickFirstNode();
  return true;
}

// Passes MediumImagePath whether the record's FileStatus is anything other than NotChecked.
std::string ImageHandOver::ImageFile(const clsImageRecord& record, const std::string& imagesPath) {
  return MediumImagePath(record.FilePath, record.ObjectFile, imagesPath,
                         record.FileStatus != MediumFileStatus::NotChecked);
}

// Lists only regular files, ignoring errors, and sorts them so the result does not depend on
// directory order. Sorting is by bytes, so "IM*" over IM2 and IM10 gives IM10.
std::string ImageHandOver::FirstMatch(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(folder, ec))
    if (item.is_regular_file(ec)) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    if (Matches(pattern, name)) return name;
  return {};
}

}  // namespace viewer
