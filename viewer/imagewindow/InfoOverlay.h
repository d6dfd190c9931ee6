#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DCMclass.h"
#include "IInfoOverlay.h"
#include "OverlayNumbers.h"
#include "ViewerState.h"

namespace viewer {

// The seven overlay text tables of ViewerState::InfoTables, by place.
enum class OverlayPlace { LT = 0, MT = 1, RT = 2, LB = 3, MB = 4, RB = 5, LM = 6 };

// What the tables need from the window besides its state.
struct OverlaySources {
  // Language text n of the image window's module; "" when unknown.
  std::function<std::string(int number)> text;
  // Whether the pane's window label is shown (it is hidden for panes without
  // an image and while the data display is switched off).
  std::function<bool(int pane)> windowLabelVisible;
  // The "hide the patient's data" menu item carries its check mark.
  std::function<bool()> patientDataHidden;
};

// Fills the window's one set of overlay text tables for one pane from the
// pane's image object, by modality. Element k of a table is its line k;
// element 0 is never shown. Each line is computed on its own: a bad header
// value leaves only its own line empty.
class InfoOverlay {
 public:
  InfoOverlay(ViewerState& state, OverlaySources sources);

  // Fills the tables for the pane from its own image object by its modality;
  // a file without one gets the general overlay. A pane outside 0..23 or one
  // whose object holds no file leaves the tables as they are.
  void LoadInfo2Tbl(int pane);
  // As above, but with the modality given and `object` put into the pane.
  void LoadInfo2Tbl(int pane, const std::string& modality, std::shared_ptr<DCMclass> object);
  void LoadInfo2TblCT(int pane);
  void LoadInfo2TblMR(int pane);
  void LoadInfo2TblCR(int pane);
  void LoadInfo2TblOther(int pane);
  // The texts shown for a file that gives no picture; they belong to no
  // pane until the caller says whose they are (InfoTablesWrittenFor).
  void ResetInfoTables();
  // Fills the tables for the pane unless they already hold the texts of its
  // image; a pane with nothing to fill them from gets empty tables rather
  // than another pane's texts.
  void FillUnlessHeld(int pane);

  std::vector<std::string>& Table(OverlayPlace place);
  // Numbers written with the user's decimal separator, as the window
  // learnt it when it was loaded.
  OverlayNumbers Numbers() const;

 private:
  struct Fill;
  void Dispatch(int pane, const std::string& modality);
  void Dim(OverlayPlace place, int upper);
  // Every table emptied: the top corners to the lines given, the rest to one.
  void DimAll(int leftTop, int rightTop);
  void Grow(OverlayPlace place, int upper);
  void Set(OverlayPlace place, int line, const std::string& text);
  int Upper(OverlayPlace place);
  bool LabelVisible(int pane) const;
  std::string Text(int number) const;
  void FinishOrientation();
  std::shared_ptr<clsSeriesRecord> CurrentSeriesRecord();

  ViewerState& state_;
  OverlaySources sources_;
};

}  // namespace viewer
