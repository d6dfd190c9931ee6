/*
 * Sets the image window's state to its starting values when it loads, and removes what the window
 * left behind when it closes. Load stores the temporary folder that Close later sweeps. Close
 * deletes the known temporary files, then every file in that folder with this process's extension.
 * It then releases the panes, deletes the folders the window created, and last drops the study
 * records whose files the window made and which no longer exist. The extension is computed once so
 * that the sweep and the record pruning agree. File errors go into error_code values and are
 * ignored, so a missing file or folder does not stop the clean-up.
 */
#include "WindowLifecycle.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "DecimalText.h"
#include "ImageWindowSettings.h"
#include "Utils.h"
#include "ViewerState.h"
#include "clsImageRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {

namespace fs = std::filesystem;

namespace {
// Only regular files are removed. An empty path, a directory or a missing file is passed over, and
// a failed removal lands in ec instead of throwing.
void RemoveFile(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
}
}  // namespace

WindowLifecycle::WindowLifecycle(ViewerState& state, const ImageWindowSettings& settings)
    : state_(state), settings_(settings) {}

// Close relies on this value. While it is empty, KillTempFiles deletes nothing and MadeByTheWindow
// recognises no temporary file by its extension.
void WindowLifecycle::Load(const std::string& tempFolder) {
  tempFolder_ = tempFolder;
  state_.bMeasureBusy = false;
  state_.bLineWarningDone = false;
  // Whether the user's number format writes decimals with a point; strtod
  // would read "100.00" as 100 under a comma locale too (it stops at the point).
  state_.bDecimalPoint = DecimalText::SystemSeparator() == '.';
  // Set before the settings are read, so that a read that throws part-way leaves these colours for
  // whatever it did not reach.
  state_.lFontColor = 65535;
  state_.lGraphicColor = 255;
  state_.lActiveGColor = 255;
  try {
    settings_.ReadDisplaySettings(state_);
  } catch (const std::exception&) {
    // The built-in colours stand.
  }
  state_.CreatedFolders.clear();
  // Close deletes this prefix plus ".bmp" and plus ".dcm".
  state_.sTempPrefix = tempFolder + "frmImageNew";
  // Each info table becomes exactly two empty strings.
  for (auto& table : state_.InfoTables) table.assign(2, std::string());
  state_.bBlindMode = false;
  state_.SharedPaneDCM(state_.iActivePane)->isExpansion(true);
  state_.Deferred.SetEnabled(false);
  // Both set to -1, below the 1-based series and image numbers set just after.
  state_.lLastSeries = -1;
  state_.lLastImage = -1;
  state_.CWindowing().CurrentSeries(1);
  state_.lCurrImage = 1;
  state_.lCurrFrame = 1;
  state_.sLastFile.clear();
  try {
    settings_.LoadWindowSize(state_);
  } catch (const std::exception&) {
    // No stored size: the geometry keeps its values.
  }
}

void WindowLifecycle::Close() {
  // The reference pictures live under their names plus ".bmp"; an empty name means none was made.
  if (!state_.sRefLargeTempName.empty()) RemoveFile(state_.sRefLargeTempName + ".bmp");
  if (!state_.sRefTempName.empty()) RemoveFile(state_.sRefTempName + ".bmp");
  for (const auto& file : state_.MaskedFiles) RemoveFile(file);
  // The cine list keeps a single empty picture.
  state_.CinePictures.assign(1, platform::Picture());
  RemoveFile(state_.sLastFile);
  if (!state_.sTempPrefix.empty()) {
    RemoveFile(state_.sTempPrefix + ".bmp");
    RemoveFile(state_.sTempPrefix + ".dcm");
  }
  state_.Deferred.SetEnabled(false);
  state_.Deferred.Clear();
  // Asked once: the same number names the files and the records they leave.
  const std::string extension = ProcessExtension();
  // The sweep runs before the records are pruned, since pruning keeps every record whose file
  // still exists.
  KillTempFiles(extension);
  // Every pane slot up to kMaxPanes is released, not only the panes in use.
  for (int i = 0; i < ViewerState::kMaxPanes; ++i) {
    state_.ReleasePaneDCM(i);
    state_.PanePicture(i) = platform::Picture();
  }
  // Deleting the created folders before pruning makes the records of files inside them fail the
  // existence check, so those records are dropped.
  for (const auto& folder : state_.CreatedFolders)
    if (!folder.empty()) Utils::DeleteFolder(folder);
  DropRecordsOfDeletedFiles(extension);
}

std::string WindowLifecycle::ProcessExtension() const {
  // For example, process 4312 gives ".4312", while 0 or -1 gives "".
  const int32_t process = settings_.ProcessNumber();
  // "-1" is no process: a pattern made of it, or of the "dcm" that stands in
  // for it in crop names, would take files that are not this run's.
  return process > 0 ? "." + std::to_string(process) : std::string();
}

// Three tests in turn: the path starts with the text of a created folder; it equals a masked file;
// or its parent equals the parent path of tempFolder_ and its extension is the process extension.
bool WindowLifecycle::MadeByTheWindow(const std::string& path, const std::string& extension) const {
  if (path.empty()) return false;
  for (const auto& folder : state_.CreatedFolders)
    if (!folder.empty() && path.starts_with(folder)) return true;
  for (const auto& file : state_.MaskedFiles)
    if (file == path) return true;
  const fs::path file(path);
  return !tempFolder_.empty() && !extension.empty() && file.parent_path() == fs::path(tempFolder_).parent_path() &&
         file.extension() == extension;
}

// Series and images are walked from the last index down, so removing one does not shift the
// indices still to visit. A series is removed only when this pass emptied it; a series that was
// empty already stays.
void WindowLifecycle::DropRecordsOfDeletedFiles(const std::string& extension) {
  for (const auto& study : state_.Studies) {
    if (!study) continue;
    for (int32_t s = study->SeriesCount(); s >= 1; --s) {
      const auto series = study->SeriesRecord(s);
      bool dropped = false;
      for (int32_t i = series->ImagesCount(); i >= 1; --i) {
        const auto record = series->ImageRecord(i);
        const std::string& path = record->FilePath.empty() ? record->ObjectFile : record->FilePath;
        std::error_code ec;
        // An existence check that fails with an error returns false, so that file counts as gone.
        if (!MadeByTheWindow(path, extension) || fs::exists(path, ec)) continue;
        series->RemoveImageRecord(i);
        dropped = true;
      }
      if (dropped && series->ImagesCount() == 0) study->RemoveSeriesRecord(s);
    }
  }
}

void WindowLifecycle::KillTempFiles(const std::string& extension) const {
  // Without a folder or a process extension nothing is deleted, so files of another run are never
  // swept.
  if (tempFolder_.empty() || extension.empty()) return;
  std::error_code ec;
  // Only the folder itself is read, not its subfolders. An error opening or advancing the iterator
  // ends the loop, while a failed removal is ignored and the sweep goes on.
  for (fs::directory_iterator it(tempFolder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (it->is_regular_file(fileEc) && it->path().extension() == extension) fs::remove(it->path(), fileEc);
  }
}

}  // namespace viewer
