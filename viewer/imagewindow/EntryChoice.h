#pragma once

#include <functional>
#include <string>

#include "IEntryChoiceView.h"
#include "IImageWindowView.h"
#include "IInfoOverlay.h"
#include "IMouseTools.h"
#include "INavigationView.h"
#include "IPaneRenderer.h"
#include "SeriesNavigation.h"
#include "ViewerState.h"

namespace viewer {

class clsDICOMPatients;

// Opening the selected entries in the image window and choosing the entry
// on show from the patient list.
class EntryChoice {
 public:
  EntryChoice(ViewerState& state, IImageWindowView& view, INavigationView& nav, IPaneRenderer& renderer,
              IInfoOverlay& overlay, SeriesNavigation& navigation, SeriesNavigation::TextSource text,
              std::function<void(int format)> applyDisplayFormat, IEntryChoiceView* choice = nullptr,
              IMouseTools* tools = nullptr);

  // Shows noOfStudies entries of `selected` (0: all), entry studyNo first
  // (0 counts as 1), and, when seriesInst names one of its series, that
  // series alone. newPath is the disc folder, stored as the configured DICOM
  // folder ("" takes the configured one).
  // Returns the number of entries shown. An entry number outside the list
  // is reported and the first entry shown instead.
  int RefreshID(const clsDICOMPatients& selected, const std::string& newPath, const std::string& seriesInst,
                int noOfStudies, int studyNo);

  // The patient list's choice: shows the entry at that position from the
  // first image of its first series; the entry already on show is only
  // refreshed.
  void cmbPatients_Click(int position);

  // The patient list's item of an entry: name and modality with the
  // characters unfit for file names blanked.
  static std::string PatientItem(const std::string& patientName, const std::string& modality);
  // The window caption for a patient.
  static std::string PatientCaption(const std::string& patientName, const std::string& patientId);

 private:
  ViewerState& state_;
  IImageWindowView& view_;
  INavigationView& nav_;
  IPaneRenderer& renderer_;
  IInfoOverlay& overlay_;
  SeriesNavigation& navigation_;
  SeriesNavigation::TextSource text_;
  std::function<void(int)> applyDisplayFormat_;
  IEntryChoiceView* choice_;
  IMouseTools* tools_;

  void ResetForNewStudies();
  void AddFrameRecords(clsWin& first);
  void ApplyLutState();
};

}  // namespace viewer
