#pragma once

#include <string>

#include "EntryChoice.h"
#include "IEntryChoiceView.h"
#include "IImageWindowView.h"
#include "INavigationView.h"
#include "SeriesNavigation.h"
#include "ViewerState.h"

namespace viewer {

// The series list that opens over the series bar, naming each series of the
// entry on show by its protocol, and the command that shows every image of
// every entry as one series.
class SeriesChoice {
 public:
  SeriesChoice(ViewerState& state, IImageWindowView& view, INavigationView& nav, IEntryChoiceView& choice,
               EntryChoice& entries, SeriesNavigation& navigation);

  // A click on the series line: fills the list and opens it on the series
  // on show.
  void lblSeria_Click();
  // A choice in the list, or the list losing the focus: shows the chosen
  // series (nothing when it is the one on show) and closes the list.
  void cmbSeries_Click();
  // Merges all entries and all their series into one entry of one series:
  // the first entry's patient and study, every image in the order entry,
  // series, image, with the window of its first frame. A failure is shown
  // in a message box; what was changed before it stays.
  void mnuDispAsOneGroup_Click();

  // The list item of series `number`: its protocol name, or the plain
  // number when its first file cannot be opened.
  static std::string SeriesItem(int number, bool opened, const std::string& protocolName);
  // Protocol Name (0018,1030) of a DICOM file; none when it cannot be opened.
  static bool ReadProtocolName(const std::string& path, std::string& protocolName);

 private:
  void Group();

  ViewerState& state_;
  IImageWindowView& view_;
  INavigationView& nav_;
  IEntryChoiceView& choice_;
  EntryChoice& entries_;
  SeriesNavigation& navigation_;
};

}  // namespace viewer
