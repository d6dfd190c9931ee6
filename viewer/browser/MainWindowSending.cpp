/*
 * Sends what the main window's tree selects to the current DICOM node through DicomSender, one
 * file per call. Files are found from 1-based entry, series and image indices into
 * state_.AllPatients and resolved with MediumImagePath. A single image reports its own result. A
 * series or entry goes through SendFileList, which checks state_.bBreak before each file, gathers
 * unreadable files into one closing message and stops at the first failure of the node. Status
 * text, busy state, event pumping and the closing beep all come through the caller's hooks.
 */
#include "MainWindowSending.h"

#include <platform/Services.h>

#include "Bramble_DICOM.h"
#include "DICOM.h"
#include "DicomSender.h"
#include "MediumImagePath.h"
#include "PatientTree.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clstDICOMStudy.h"
#include "modStrInfos.h"

namespace viewer {

namespace {

// The module number passed with every text number to modStrInfos::GetStrInfo.
constexpr int16_t kModule = 39;

std::string Text(int16_t number) { return modStrInfos::GetStrInfo(number, kModule); }

// Whether dicomcore, which sends the file, can read it at all.
bool OpensAsDicom(const std::string& path) {
  if (path.empty()) return false;
  Bramble_DICOM set;
  std::string name = path;
  // Tells a damaged file apart from a refusal by the node. A file that AddItem1 adds as at least
  // one item counts as readable, and it is removed again before returning.
  const bool open = set.AddItem1(name) >= 1;
  set.RemoveItem();
  return open;
}

}  // namespace

MainWindowSending::MainWindowSending(MainWindowState& state, PatientTree& tree, Hooks hooks)
    : state_(state), tree_(tree), hooks_(std::move(hooks)) {}

// Each index is range-checked against AllPatients, the entry's series and the series' images. Any
// out-of-range or missing level gives an empty ImageFile instead of throwing.
MainWindowSending::ImageFile MainWindowSending::FileOf(int32_t entry, int32_t series, int32_t image) const {
  if (entry < 1 || entry > state_.AllPatients.count()) return {};
  auto study = state_.AllPatients.PatientData(static_cast<int16_t>(entry));
  if (!study || series < 1 || series > study->SeriesCount()) return {};
  auto records = study->SeriesRecord(series);
  if (!records || image < 1 || image > records->ImagesCount()) return {};
  const auto record = records->ImageRecord(image);
  if (!record) return {};
  return {MediumImagePath(record->FilePath, record->ObjectFile, state_.ImagesPath,
                          record->FileStatus != MediumFileStatus::NotChecked),
          record->ObjectFile};
}

std::string MainWindowSending::ImagePath(int32_t entry, int32_t series, int32_t image) const {
  return FileOf(entry, series, image).path;
}

// Images whose record is missing still add an empty ImageFile, so the list length equals
// ImagesCount and the progress counter counts them.
std::vector<MainWindowSending::ImageFile> MainWindowSending::SeriesFiles(int32_t entry, int32_t series) const {
  std::vector<ImageFile> files;
  if (entry < 1 || entry > state_.AllPatients.count()) return files;
  auto study = state_.AllPatients.PatientData(static_cast<int16_t>(entry));
  if (!study || series < 1 || series > study->SeriesCount()) return files;
  const int32_t count = study->SeriesRecord(series)->ImagesCount();
  for (int32_t i = 1; i <= count; ++i) files.push_back(FileOf(entry, series, i));
  return files;
}

std::vector<MainWindowSending::ImageFile> MainWindowSending::EntryFiles(int32_t entry) const {
  std::vector<ImageFile> files;
  if (entry < 1 || entry > state_.AllPatients.count()) return files;
  auto study = state_.AllPatients.PatientData(static_cast<int16_t>(entry));
  if (!study) return files;
  // Series are appended in order, so the files come series by series.
  for (int32_t s = 1; s <= study->SeriesCount(); ++s)
    for (ImageFile& file : SeriesFiles(entry, s)) files.push_back(std::move(file));
  return files;
}

void MainWindowSending::TellFailure(int16_t result, const std::string& title, const std::string& path) const {
  // A refused syntax names the file's transfer syntax. Any other result shows one of two texts,
  // chosen by whether no current node is set, followed by a common second line.
  if (result == SyntaxRefused) {
    platform::MsgBox(DicomSender::RefusedSyntaxText(DicomSender::FileTransferSyntax(path)),
                     platform::OkOnly | platform::Exclamation, title);
    return;
  }
  const std::string first = result == NoCurrentNode ? Text(20) : Text(23);
  platform::MsgBox(first + "\r\n" + Text(21), platform::OkOnly | platform::Exclamation, title);
}

void MainWindowSending::TellUnreadable(const std::vector<std::string>& names, std::size_t notSent, std::size_t total,
                                       const std::string& title) {
  platform::MsgBox(DicomSender::UnreadableText(names, notSent, total), platform::OkOnly | platform::Exclamation,
                   title);
}

int16_t MainWindowSending::SendOneFileWithMessages(const ImageFile& file) {
  hooks_.setBusy(true);
  // An empty path is never handed to the sender; it is reported as unreadable under the record's
  // name.
  const SendResult result = file.path.empty() ? Unreadable : DicomSender::SendFile(file.path);
  if (result == Sent)
    platform::MsgBox(Text(19), platform::OkOnly | platform::Information, Text(22));
  else if (result == Unreadable || (result == NotSent && !OpensAsDicom(file.path)))
    TellUnreadable({file.path.empty() ? file.name : file.path}, 1, 1, Text(22));
  else
    TellFailure(result, Text(22), file.path);
  hooks_.setBusy(false);
  return result;
}

bool MainWindowSending::SendFileList(const std::vector<ImageFile>& files, bool showEnd) {
  const size_t n = files.size();
  if (n == 0) return false;
  hooks_.setBusy(true);
  // The status text at the start is kept as a prefix, so each step shows "<prefix> (3 / 10)" and
  // so on.
  const std::string prefix = hooks_.status();
  hooks_.doEvents();
  bool whole = true;
  size_t sent = 0;
  std::vector<std::string> unreadable;
  for (size_t i = 1; i <= n; ++i) {
    hooks_.doEvents();
    // Stop requests are only noticed here, before each file, after events have been pumped so that
    // a click on stop has been handled.
    if (state_.bBreak) {
      whole = false;
      break;
    }
    const ImageFile& file = files[i - 1];
    const SendResult result = file.path.empty() ? Unreadable : DicomSender::SendFile(file.path);
    hooks_.setStatus(prefix + " (" + std::to_string(i) + " / " + std::to_string(n) + ")");
    // A file of the disc that is missing or damaged is no fault of the node:
    // the others still go.
    if (result == Unreadable || (result == NotSent && !OpensAsDicom(file.path))) {
      unreadable.push_back(file.path.empty() ? file.name : file.path);
      whole = false;
      continue;
    }
    if (result != Sent) {
      TellFailure(result, Text(24), file.path);
      whole = false;
      break;
    }
    ++sent;
  }
  hooks_.doEvents();
  // The files after a stop or a failure were not sent either.
  if (!unreadable.empty()) TellUnreadable(unreadable, n - sent, n, Text(24));
  // The success box appears only when every file went and the caller asked for it; ticked entries
  // are sent with false.
  if (whole && showEnd) platform::MsgBox(Text(19), platform::OkOnly | platform::Information, Text(24));
  hooks_.setBusy(false);
  hooks_.doEvents();
  return whole;
}

// The current key picks the scope, tested in this order: a key containing "_i" sends one image,
// "_s" one series, and anything else sends the ticked entries or, when none is ticked, the current
// entry.
void MainWindowSending::SendSelectedViaDICOM() {
  const std::string& key = state_.sCurrKey;
  if (key.find("_i") != std::string::npos) {
    // An image record without a file has nothing to send; the box says so.
    SendOneFileWithMessages(FileOf(state_.iCurrEntry, state_.iCurrSeries, state_.iCurrImage));
  } else if (key.find("_s") != std::string::npos) {
    SendFileList(SeriesFiles(state_.iCurrEntry, state_.iCurrSeries), true);
  } else {
    auto& selected = DICOM::SelectedPatients();
    selected.Clear();
    tree_.CollapseAll();
    const std::vector<int32_t> ticked = tree_.CheckedEntries();
    // Entries above AllPatients' count are skipped both when selecting and when sending.
    for (int32_t entry : ticked)
      if (entry <= state_.AllPatients.count())
        selected.InsertPATDAT(state_.AllPatients.PatientData(static_cast<int16_t>(entry)));
    // Each entry is a batch of its own, so a stop or failure ends only that entry's list; only the
    // lone current entry gets the closing success box.
    auto sendEntry = [&](int32_t entry, bool showEnd) {
      auto study = state_.AllPatients.PatientData(static_cast<int16_t>(entry));
      if (!study) return;
      hooks_.setStatus("Przesyłanie danych pacjenta " + study->DStudy()->PatientNam);
      SendFileList(EntryFiles(entry), showEnd);
    };
    if (!ticked.empty()) {
      for (int32_t entry : ticked)
        if (entry <= state_.AllPatients.count()) sendEntry(entry, false);
    } else if (state_.iCurrEntry >= 1) {
      sendEntry(state_.iCurrEntry, true);
    }
  }
  // The beep and final status come whatever happened, even when nothing was sent.
  hooks_.beep();
  hooks_.setStatus("Przesyłanie danych zakończone");
}

}  // namespace viewer
