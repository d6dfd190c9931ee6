/*
 * Sends the current image or the whole current series to the current DICOM node through
 * DicomSender and reports each outcome in a message box. The current series and the 1-based
 * `lCurrImage` come from `state_`. Box texts come from `hooks_.text` by number, falling back to
 * the built-in text. Both click handlers set the busy state before sending and clear it after. A
 * series send first splits the files into readable and unreadable ones with `SeriesPaths`, sends
 * the readable ones, and then names the rest.
 */
#include "ImageWindowSending.h"

#include <platform/Services.h>

#include "ImagePath.h"
#include "ViewerState.h"
#include "clsImageRecord.h"
#include "clstDICOMSeries.h"

namespace viewer {

ImageWindowSending::ImageWindowSending(ViewerState& state, Hooks hooks) : state_(state), hooks_(std::move(hooks)) {}

std::string ImageWindowSending::Text(int number, const char* designed) const {
  const std::string text = hooks_.text ? hooks_.text(number) : std::string();
  // An empty result, whether the hook is unset or has no text for that number, falls back to the
  // built-in text.
  return text.empty() ? designed : text;
}

int ImageWindowSending::ImagesCount() const {
  auto series = state_.LookupCurrentSeries();
  return series ? series->ImagesCount() : 0;
}

std::string ImageWindowSending::CurrentImagePath() const {
  auto series = state_.LookupCurrentSeries();
  // Image numbers are 1-based, so both 0 and anything past the count give an empty path.
  if (!series || state_.lCurrImage < 1 || state_.lCurrImage > series->ImagesCount()) return {};
  return ImageFilePath(*series->ImageRecord(state_.lCurrImage), state_.MainPath);
}

std::vector<std::string> ImageWindowSending::SeriesPaths(std::vector<std::string>* left) const {
  std::vector<std::string> files;
  auto series = state_.LookupCurrentSeries();
  if (!series) return files;
  for (int32_t i = 1; i <= series->ImagesCount(); ++i) {
    const auto record = series->ImageRecord(i);
    std::string path = ImageFilePath(*record, state_.MainPath);
    if (DicomSender::Readable(path))
      files.push_back(std::move(path));
    else if (left)
      left->push_back(path.empty() ? record->ObjectFile : path);
  }
  return files;
}

void ImageWindowSending::TellUnreadable(const std::vector<std::string>& names, std::size_t notSent, std::size_t total,
                                        int titleNumber, const char* title) const {
  platform::MsgBox(DicomSender::UnreadableText(names, notSent, total), platform::OkOnly | platform::Exclamation,
                   Text(titleNumber, title));
}

void ImageWindowSending::Tell(SendResult result, int titleNumber, const char* title,
                              const std::string& failedFile) const {
  const std::string caption = Text(titleNumber, title);
  // This advice is added only to the no-node box and to the general failure box.
  const std::string advice = Text(52, "Sprawdź ustawienia serwera DICOM.");
  if (result == Sent)
    platform::MsgBox(Text(17, "Dane zostały wysłane."), platform::OkOnly | platform::Information, caption);
  else if (result == SyntaxRefused)
    platform::MsgBox(DicomSender::RefusedSyntaxText(DicomSender::FileTransferSyntax(failedFile)),
                     platform::OkOnly | platform::Exclamation, caption);
  else if (result == NoCurrentNode)
    platform::MsgBox(Text(51, "Nie wybrano serwera DICOM.") + "\r\n" + advice,
                     platform::OkOnly | platform::Exclamation, caption);
  else
    platform::MsgBox(Text(61, "Nie udało się wysłać danych.") + "\r\n" + advice,
                     platform::OkOnly | platform::Exclamation, caption);
}

void ImageWindowSending::mnuSendDCMImage_Click() {
  // An empty series returns before the busy state is set, so there is nothing to clear.
  if (ImagesCount() == 0) return;
  hooks_.setBusy(true);
  const std::string path = CurrentImagePath();
  const SendResult result = DicomSender::SendFile(path);
  if (result == Unreadable) {
    auto series = state_.LookupCurrentSeries();
    const bool current = series && state_.lCurrImage >= 1 && state_.lCurrImage <= series->ImagesCount();
    // A single image counts as 1 of 1 not sent; an empty path is replaced by the record's file
    // name when the image number is in range.
    TellUnreadable({path.empty() && current ? series->ImageRecord(state_.lCurrImage)->ObjectFile : path}, 1, 1, 53,
                   "Wysyłanie obrazu");
  } else {
    Tell(result, 53, "Wysyłanie obrazu", path);
  }
  hooks_.setBusy(false);
}

void ImageWindowSending::mnuSendDCMSeries_Click() {
  if (ImagesCount() == 0) return;
  hooks_.setBusy(true);
  // Lets the busy state show before the whole series is scanned.
  hooks_.doEvents();
  std::vector<std::string> left;
  const std::vector<std::string> files = SeriesPaths(&left);
  // The readable files go; those the disc does not give are named after,
  // counted with any the send did not reach.
  std::size_t stored = 0;
  if (!files.empty()) {
    const SendResult result = DicomSender::SendSeries(files, &stored);
    // `stored` counts the files accepted before the failure, so `files[stored]` is the one
    // refused. For example, with 3 files and stored = 1 it names `files[1]`; when stored reaches
    // the size, no file is named.
    if (result != Sent) Tell(result, 62, "Wysyłanie serii", stored < files.size() ? files[stored] : std::string());
    hooks_.doEvents();
    // Success is reported only when every file was readable; otherwise the unreadable box below
    // gives the outcome.
    if (result == Sent && left.empty()) Tell(result, 62, "Wysyłanie serii", {});
  }
  const std::size_t total = files.size() + left.size();
  // For example, 4 readable files all sent plus 2 unreadable give total 6 and 2 not sent; had the
  // send stopped at stored = 1, it would be 5. With no readable files, stored stays 0 and every
  // file counts as not sent.
  if (!left.empty()) TellUnreadable(left, total - stored, total, 62, "Wysyłanie serii");
  hooks_.setBusy(false);
  hooks_.doEvents();
}

}  // namespace viewer
