/*
 * Holds the image window's shared state and creates its owned objects on first use: the windowing
 * tree, the graph manager, each pane's image object and the reference object. Pane accessors
 * accept only 0 to 23 and throw std::out_of_range otherwise. The overlay tables record a pane
 * together with a weak pointer to that pane's object, so that a later check can tell whether the
 * texts still belong to the image the pane holds.
 */
#include "ViewerState.h"

#include <stdexcept>

namespace viewer {

ViewerState::ViewerState() {
  // Each of the seven overlay tables starts with two empty strings, and the cine list starts with
  // one empty picture.
  for (auto& table : InfoTables) table.assign(2, std::string());
  CinePictures.resize(1);
}

clsWindowing& ViewerState::CWindowing() {
  if (!windowing_) windowing_ = std::make_shared<clsWindowing>();
  return *windowing_;
}

clsGraphManage& ViewerState::GraphManage() {
  if (!graphManage_) graphManage_ = std::make_unique<clsGraphManage>();
  return *graphManage_;
}

void ViewerState::CheckPane(int pane) const {
  if (pane < 0 || pane >= kMaxPanes) throw std::out_of_range("no pane " + std::to_string(pane));
}

DCMclass& ViewerState::PaneDCM(int pane) { return *SharedPaneDCM(pane); }

std::shared_ptr<DCMclass> ViewerState::SharedPaneDCM(int pane) {
  CheckPane(pane);
  auto& slot = paneDCM_[static_cast<size_t>(pane)];
  if (!slot) slot = std::make_shared<DCMclass>();
  return slot;
}

void ViewerState::SetPaneDCM(int pane, std::shared_ptr<DCMclass> object) {
  CheckPane(pane);
  paneDCM_[static_cast<size_t>(pane)] = std::move(object);
}

// Replacing the object rather than clearing it keeps HasPaneDCM true and makes InfoTablesHold
// false for that pane.
void ViewerState::ReleasePaneDCM(int pane) { SetPaneDCM(pane, std::make_shared<DCMclass>()); }

bool ViewerState::HasPaneDCM(int pane) const {
  CheckPane(pane);
  return paneDCM_[static_cast<size_t>(pane)] != nullptr;
}

void ViewerState::InfoTablesWrittenFor(int pane) {
  // A pane number outside 0 to 23 clears the record, so InfoTablesHold then answers false for
  // every pane.
  if (pane < 0 || pane >= kMaxPanes) {
    infoTablesPane_ = -1;
    infoTablesObject_.reset();
    return;
  }
  infoTablesPane_ = pane;
  // SharedPaneDCM makes an object when the slot is empty, so the recorded pointer here is never
  // empty. Holding it weakly keeps the record from keeping a released object alive.
  infoTablesObject_ = SharedPaneDCM(pane);
}

bool ViewerState::InfoTablesHold(int pane) const {
  if (pane < 0 || pane >= kMaxPanes || pane != infoTablesPane_) return false;
  // A pane given another object since (another image, or an empty one)
  // holds other texts.
  const auto written = infoTablesObject_.lock();
  // For example, after texts are written for pane 3 and then ReleasePaneDCM(3) runs, the weak
  // pointer has expired or differs from the new object, so the answer is false.
  return written && written == paneDCM_[static_cast<size_t>(pane)];
}

platform::Picture& ViewerState::PanePicture(int pane) {
  CheckPane(pane);
  return panePicture_[static_cast<size_t>(pane)];
}

std::shared_ptr<clstDICOMSeries> ViewerState::LookupCurrentSeries() {
  clsWindowing& tree = CWindowing();
  const int32_t study = tree.CurrentStudy();
  // Study numbers start at 1: study 3 needs at least three entries and reads Studies[2], while 0
  // or a number past the list's size yields null.
  if (study < 1 || static_cast<int32_t>(Studies.size()) < study) return nullptr;
  const auto& entry = Studies[static_cast<size_t>(study - 1)];
  return entry ? entry->SeriesRecord(tree.CurrentSeries()) : nullptr;
}

void ViewerState::ResetForOpening() {
  lSeriesCount = 0;
  lImagesCount = 0;
  bCineRunning = false;
  isNotDispInfo = false;
  bRemovePending = false;
}

}  // namespace viewer

namespace viewer {

DCMclass& ViewerState::RefDCM() {
  if (!refDCM_) refDCM_ = std::make_shared<DCMclass>();
  return *refDCM_;
}

// Unlike RefDCM, this always replaces the object, even when one exists already.
void ViewerState::ResetReference() {
  refDCM_ = std::make_shared<DCMclass>();
  bRefLoaded = false;
}

}  // namespace viewer
