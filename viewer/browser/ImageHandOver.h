#pragma once

#include <cstdint>
#include <string>

#include "MainWindowState.h"

namespace platform {
class Form;
class TreeView;
}  // namespace platform

namespace viewer {

class IHeaderDumpWindow;
class IImageWindow;
class IThumbnailWindow;
class PatientTree;
class clsImageRecord;

// The windows the main window hands a selection to; any may be missing
// (its button then does nothing).
struct HandOverWindows {
  IImageWindow* image = nullptr;
  IThumbnailWindow* thumbnails = nullptr;
  IHeaderDumpWindow* headerDump = nullptr;
};

// What the image window is asked to show.
struct ImageRequest {
  std::string SeriesInst;
  int16_t NoOfStudies = 0;
  int16_t StudyNo = 1;
};

// From the tree to the windows that show images: the selection, the image
// window, the thumbnail window, the header of one image, and reading
// another DICOMDIR in place of the open one.
class ImageHandOver {
 public:
  ImageHandOver(platform::Form& mainWindow, platform::TreeView& tree, MainWindowState& state, PatientTree& patients,
                HandOverWindows windows);

  // Fills SelectedPatients for the display button and tells what to open.
  ImageRequest SelectForDisplay();
  // Fills SelectedPatients from the checked patients for the thumbnails.
  void SelectForThumbnails();
  // The display button (and a double-click on a patient or series node).
  void DisplayImages();
  // The thumbnail button: opens, or closes when shown.
  void ToggleThumbnails();
  // Refreshes the thumbnail window when it is shown (or closes it when
  // `closeWhenShown` and it displays a selection).
  void ShowMiniImages(bool closeWhenShown, int16_t entry);
  // A double-click: an image node shows its header, others open the image window.
  void NodeDoubleClick();
  // Asks for another DICOMDIR and shows it; a file that cannot be read keeps
  // the open one (and says so).
  void ReadNewDICOMDIR();
  // Reads `path` in place of the open DICOMDIR; false (nothing changed) when
  // it cannot be read.
  bool OpenDICOMDIR(const std::string& path);

  // The file of an image record as every window takes it (MediumImagePath).
  static std::string ImageFile(const clsImageRecord& record, const std::string& imagesPath);
  // The first file of `folder` whose name matches `pattern` ("*" any run,
  // "%" or "?" one character, letter case ignored), or "".
  static std::string FirstMatch(const std::string& folder, const std::string& pattern);

 private:
  void AppendCheckedOrCurrent();
  // The current entry's position within SelectedPatients, 1 when absent.
  int16_t CurrentPosition() const;
  std::string CurrentSeriesUid() const;
  void ShowHelpHint();

  platform::Form& mainWindow_;
  platform::TreeView& tree_;
  MainWindowState& state_;
  PatientTree& patients_;
  HandOverWindows windows_;
};

}  // namespace viewer
