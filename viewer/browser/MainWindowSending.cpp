#include "MainWindowSending.h"

#include <platform/Services.h>

#include "DICOM.h"
#include "DicomSender.h"
#include "MediumImagePath.h"
#include "PatientTree.h"
#include "clsDICOMPatients.h"
#include "clstDICOMStudy.h"
#include "modStrInfos.h"

namespace viewer {

namespace {

constexpr int16_t kModule = 39;

std::string Text(int16_t number) { return modStrInfos::GetStrInfo(number, kModule); }

}  // namespace

MainWindowSending::MainWindowSending(MainWindowState& state, PatientTree& tree, Hooks hooks)
    : state_(state), tree_(tree), hooks_(std::move(hooks)) {}

std::string MainWindowSending::ImagePath(int32_t entry, int32_t series, int32_t image) const {
  if (entry < 1 || entry > state_.AllPatients.count()) return {};
  auto study = state_.AllPatients.PatientData(static_cast<int16_t>(entry));
  if (!study || series < 1 || series > study->SeriesCount()) return {};
  auto records = study->SeriesRecord(series);
  if (!records || image < 1 || image > records->ImagesCount()) return {};
  const auto record = records->ImageRecord(image);
  return record ? MediumImagePath(record->FilePath, record->ObjectFile, state_.ImagesPath) : std::string();
}

std::vector<std::string> MainWindowSending::SeriesPaths(int32_t entry, int32_t series) const {
  std::vector<std::string> files;
  if (entry < 1 || entry > state_.AllPatients.count()) return files;
  auto study = state_.AllPatients.PatientData(static_cast<int16_t>(entry));
  if (!study || series < 1 || series > study->SeriesCount()) return files;
  const int32_t count = study->SeriesRecord(series)->ImagesCount();
  for (int32_t i = 1; i <= count; ++i) {
    std::string path = ImagePath(entry, series, i);
    if (!path.empty()) files.push_back(std::move(path));
  }
  return files;
}

std::vector<std::string> MainWindowSending::EntryPaths(int32_t entry) const {
  std::vector<std::string> files;
  if (entry < 1 || entry > state_.AllPatients.count()) return files;
  auto study = state_.AllPatients.PatientData(static_cast<int16_t>(entry));
  if (!study) return files;
  for (int32_t s = 1; s <= study->SeriesCount(); ++s)
    for (std::string& path : SeriesPaths(entry, s)) files.push_back(std::move(path));
  return files;
}

void MainWindowSending::TellFailure(int16_t result, const std::string& title, const std::string& path) const {
  if (result == SyntaxRefused) {
    platform::MsgBox(DicomSender::RefusedSyntaxText(DicomSender::FileTransferSyntax(path)),
                     platform::OkOnly | platform::Exclamation, title);
    return;
  }
  const std::string first = result == NoCurrentNode ? Text(20) : Text(23);
  platform::MsgBox(first + "\r\n" + Text(21), platform::OkOnly | platform::Exclamation, title);
}

int16_t MainWindowSending::SendOneFileWithMessages(const std::string& path) {
  hooks_.setBusy(true);
  const SendResult result = DicomSender::SendFile(path);
  if (result == Sent)
    platform::MsgBox(Text(19), platform::OkOnly | platform::Information, Text(22));
  else
    TellFailure(result, Text(22), path);
  hooks_.setBusy(false);
  return result;
}

bool MainWindowSending::SendFileList(const std::vector<std::string>& files, bool showEnd) {
  const size_t n = files.size();
  if (n == 0) return false;
  hooks_.setBusy(true);
  const std::string prefix = hooks_.status();
  hooks_.doEvents();
  bool whole = true;
  for (size_t i = 1; i <= n; ++i) {
    hooks_.doEvents();
    if (state_.bBreak) {
      whole = false;
      break;
    }
    const SendResult result = DicomSender::SendFile(files[i - 1]);
    hooks_.setStatus(prefix + " (" + std::to_string(i) + " / " + std::to_string(n) + ")");
    if (result != Sent) {
      TellFailure(result, Text(24), files[i - 1]);
      whole = false;
      break;
    }
  }
  hooks_.doEvents();
  if (whole && showEnd) platform::MsgBox(Text(19), platform::OkOnly | platform::Information, Text(24));
  hooks_.setBusy(false);
  hooks_.doEvents();
  return whole;
}

void MainWindowSending::SendSelectedViaDICOM() {
  const std::string& key = state_.sCurrKey;
  if (key.find("_i") != std::string::npos) {
    const std::string path = ImagePath(state_.iCurrEntry, state_.iCurrSeries, state_.iCurrImage);
    // An image record without a file has nothing to send; the box says so.
    SendOneFileWithMessages(path);
  } else if (key.find("_s") != std::string::npos) {
    SendFileList(SeriesPaths(state_.iCurrEntry, state_.iCurrSeries), true);
  } else {
    auto& selected = DICOM::SelectedPatients();
    selected.Clear();
    tree_.CollapseAll();
    const std::vector<int32_t> ticked = tree_.CheckedEntries();
    for (int32_t entry : ticked)
      if (entry <= state_.AllPatients.count())
        selected.InsertPATDAT(state_.AllPatients.PatientData(static_cast<int16_t>(entry)));
    auto sendEntry = [&](int32_t entry, bool showEnd) {
      auto study = state_.AllPatients.PatientData(static_cast<int16_t>(entry));
      if (!study) return;
      hooks_.setStatus("Przesyłanie danych pacjenta " + study->DStudy()->PatientNam);
      SendFileList(EntryPaths(entry), showEnd);
    };
    if (!ticked.empty()) {
      for (int32_t entry : ticked)
        if (entry <= state_.AllPatients.count()) sendEntry(entry, false);
    } else if (state_.iCurrEntry >= 1) {
      sendEntry(state_.iCurrEntry, true);
    }
  }
  hooks_.beep();
  hooks_.setStatus("Przesyłanie danych zakończone");
}

}  // namespace viewer
