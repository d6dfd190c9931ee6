#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MainWindowState.h"

namespace viewer {

class PatientTree;

// Sending what the main window's tree selects to the current DICOM node:
// one image, one series, or each ticked entry (else the selected one) as a
// batch of its own, file by file so that the user can stop between files.
class MainWindowSending {
 public:
  struct Hooks {
    std::function<std::string()> status;                  // the status label's text
    std::function<void(const std::string&)> setStatus;
    std::function<void(bool)> setBusy;
    std::function<void()> doEvents;
    std::function<void()> beep;
  };
  MainWindowSending(MainWindowState& state, PatientTree& tree, Hooks hooks);

  // An image to send: its file ("" when the disc gives none) and the name
  // the disc gives it, which the user is told when the file cannot be read.
  struct ImageFile {
    std::string path;
    std::string name;
  };

  void SendSelectedViaDICOM();
  // Sends one file and shows its result box; the result.
  int16_t SendOneFileWithMessages(const ImageFile& file);
  // Sends the files one by one until the end, a failure of the node or a
  // stop request. A file that cannot be read is passed over and named in a
  // box at the end. True when every file was sent.
  bool SendFileList(const std::vector<ImageFile>& files, bool showEnd);

  // The file of an image of an entry of AllPatients; "" when it names none.
  std::string ImagePath(int32_t entry, int32_t series, int32_t image) const;
  // Every image of the series or entry, those without a file included.
  std::vector<ImageFile> SeriesFiles(int32_t entry, int32_t series) const;
  std::vector<ImageFile> EntryFiles(int32_t entry) const;

 private:
  ImageFile FileOf(int32_t entry, int32_t series, int32_t image) const;
  void TellFailure(int16_t result, const std::string& title, const std::string& path) const;
  static void TellUnreadable(const std::vector<std::string>& names, std::size_t notSent, std::size_t total,
                             const std::string& title);

  MainWindowState& state_;
  PatientTree& tree_;
  Hooks hooks_;
};

}  // namespace viewer
