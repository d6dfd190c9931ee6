#pragma once

#include <cstdint>
#include <string>

#include "clsDICOMPatients.h"

namespace viewer {

// The main window's own state, shared by its start-up, tree and hand-over.
struct MainWindowState {
  // A send from this window is under way, and its stop request.
  bool bSending = false;
  bool bBreak = false;
  // Where listed components are taken from and registered.
  std::string RegSvrDir;
  std::string ComponentDir;
  // The tree node last clicked: its key and the numbers read from it
  // (series and image -1 where the node has none).
  std::string sCurrKey;
  int32_t iCurrEntry = 0;
  int32_t iCurrSeries = -1;
  int32_t iCurrImage = -1;
  // The folder of the open DICOMDIR (or single file), ending in "/"; image
  // records' object files are joined to it.
  std::string ImagesPath;
  // Every study entry of the open DICOMDIR, in DICOMDIR order; the tree is
  // built from it. Entries are shared with SelectedPatients.
  clsDICOMPatients AllPatients;

  void SetPath(const std::string& imagesPath) { ImagesPath = imagesPath; }
  bool HasCurrentNode() const { return !sCurrKey.empty(); }
};

}  // namespace viewer
