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

  void SendSelectedViaDICOM();
  // Sends one file and shows its result box; the result.
  int16_t SendOneFileWithMessages(const std::string& path);
  // Sends the files one by one until the end, a failure or a stop request.
  // True when every file was sent.
  bool SendFileList(const std::vector<std::string>& files, bool showEnd);

  // The file of an image of an entry of AllPatients; "" when it names none.
  std::string ImagePath(int32_t entry, int32_t series, int32_t image) const;
  std::vector<std::string> SeriesPaths(int32_t entry, int32_t series) const;
  std::vector<std::string> EntryPaths(int32_t entry) const;

 private:
  void TellFailure(int16_t result, const std::string& title, const std::string& path) const;

  MainWindowState& state_;
  PatientTree& tree_;
  Hooks hooks_;
};

}  // namespace viewer
