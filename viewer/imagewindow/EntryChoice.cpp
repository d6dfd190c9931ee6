/*
 * Opens a chosen set of patient entries in the image window and switches the entry on show when
 * the patient list is clicked. RefreshID resets the shared ViewerState and tools, fills
 * state_.Studies with one study per list slot, renders the first image of the chosen series into
 * pane 0 and fills the patient list. It then routes through cmbPatients_Click to show the chosen
 * entry in full. cmbPatients_Click reads the same Studies vector and the windowing tree's current
 * study and series, so RefreshID must fill them first. Events stay suppressed while RefreshID
 * runs, and the flag is put back on every way out.
 */
#include "EntryChoice.h"

#include <filesystem>
#include <stdexcept>

#include "Config.h"
#include "ImageSorting.h"
#include "ResumeNext.h"
#include "Utils.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clsStudyRecord.h"
#include "clsWin.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {

namespace {

// Strips spaces only, not tabs, from both ends. For "  Ab  ", first is 2 and last is 3, so
// substr(2, 2) is "Ab". An empty or all-space string returns empty.
std::string Trim(const std::string& text) {
  auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// CR and DX entries get display format 0 applied when chosen in cmbPatients_Click.
bool ProjectionStudy(const std::string& type) { return type == "CR" || type == "DX"; }

// Only the viewer's own files in its private folder are ever deleted here.
void RemoveOwnTempFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string temp = Config::TempDir();
  if (path.empty() || temp.empty()) return;
  // Both paths are resolved first, so links and "." or ".." parts are judged by where they lead.
  auto file = fs::weakly_canonical(path, ec);
  auto folder = fs::weakly_canonical(temp, ec);
  if (ec) return;
  auto relative = file.lexically_relative(folder);
  // lexically_relative is empty when no relative path exists (for example, another root) and
  // starts with ".." when the file lies above the folder; either way nothing is removed.
  if (relative.empty() || relative.native().rfind("..", 0) == 0) return;
  // Only a regular file is removed, so the folder itself (relative path ".") or a subfolder is
  // kept.
  if (fs::is_regular_file(file, ec)) fs::remove(file, ec);
}

}  // namespace

EntryChoice::EntryChoice(ViewerState& state, IImageWindowView& view, INavigationView& nav, IPaneRenderer& renderer,
                         IInfoOverlay& overlay, SeriesNavigation& navigation, SeriesNavigation::TextSource text,
                         std::function<void(int)> applyDisplayFormat, IEntryChoiceView* choice, IMouseTools* tools)
    : state_(state), view_(view), nav_(nav), renderer_(renderer), overlay_(overlay), navigation_(navigation),
      text_(std::move(text)), applyDisplayFormat_(std::move(applyDisplayFormat)), choice_(choice), tools_(tools) {
  // An empty text source is replaced by one returning "", so calling text_ never meets an empty
  // std::function.
  if (!text_) text_ = [](int) { return std::string(); };
}

std::string EntryChoice::PatientItem(const std::string& patientName, const std::string& modality) {
  return Utils::ReplaceInvalidChars(patientName + " (" + modality + ")", " ", "");
}

std::string EntryChoice::PatientCaption(const std::string& patientName, const std::string& patientId) {
  // The name is trimmed of surrounding spaces after the replacement, the ID is not; the result
  // reads "Pacjent: name <ID=id>".
  return "Pacjent: " + Trim(Utils::ReplaceInvalidChars(patientName, " ", "")) + " <ID=" +
         Utils::ReplaceInvalidChars(patientId, " ", "") + ">";
}

int EntryChoice::RefreshID(const clsDICOMPatients& selected, const std::string& newPath,
                           const std::string& seriesInst, int noOfStudies, int studyNo) {
  // Words of the entries shown before must not run on the new ones.
  state_.Deferred.SetEnabled(false);
  state_.Deferred.Clear();
  // A running cine loop is stopped before the studies it walks are replaced; CineStop may hold no
  // function, so it is tested first.
  if (navigation_.CineStop()) navigation_.CineStop()();
  ResetForNewStudies();
  // The Resume guard puts iSuppressEvents back to 0 when RefreshID returns or throws, so an early
  // exit cannot leave events suppressed.
  state_.iSuppressEvents = 1;
  struct Resume {
    ViewerState& state;
    ~Resume() { state.iSuppressEvents = 0; }
  } resume{state_};

  // MainPath falls back to the configured folder; a non-empty newPath replaces both it and the
  // configuration.
  state_.MainPath = Config::PathDICOM();
  if (!newPath.empty()) {
    state_.MainPath = newPath;
    Config::SetPathDICOM(newPath);
  }
  state_.sSeriesInst = seriesInst;
  // With 3 selected, noOfStudies 0 gives 3 slots, while noOfStudies 5 gives 5 slots, with slots 4
  // and 5 holding empty studies. A count below 1 still gives one slot, so Studies is never empty.
  int count = noOfStudies == 0 ? selected.count() : noOfStudies;
  if (count < 1) count = 1;
  state_.Studies.assign(static_cast<size_t>(count), nullptr);
  for (int i = 1; i <= count; ++i) {
    auto entry = i <= selected.count() ? selected.PatientData(static_cast<int16_t>(i)) : nullptr;
    // Each slot holds a study object, never null, so the loops below call it directly.
    state_.Studies[static_cast<size_t>(i - 1)] = entry ? entry : std::make_shared<clstDICOMStudy>();
  }
  // Every caller names one of the entries it hands over (0 for the first).
  if (studyNo < 1 || studyNo > count) studyNo = 1;

  // The tree starts at the chosen study, series 1 and image 1. A seriesInst found among the
  // study's series moves it to that series; otherwise series 1 stays.
  auto& tree = state_.CWindowing();
  tree.CurrentStudy(studyNo);
  tree.CurrentSeries(1);
  state_.lCurrImage = 1;
  auto study = state_.Studies[static_cast<size_t>(studyNo - 1)];
  state_.lSeriesCount = study->SeriesCount();
  if (!seriesInst.empty())
    for (int s = 1; s <= state_.lSeriesCount; ++s)
      if (study->SeriesRecord(s)->SeriesRec()->SeriesInst == seriesInst) {
        tree.CurrentSeries(s);
        break;
      }
  auto series = study->SeriesRecord(tree.CurrentSeries());
  state_.lImagesCount = series->ImagesCount();
  // The current series is put in number order (reversed when bSortReverse) before image 1's path
  // is taken, so sCurrFile names the first image in that order.
  Skip([&] { ImageSorting::SortByNumber(state_, state_.bSortReverse, true); });
  Skip([&] { state_.sCurrFile = navigation_.PathOf(1); });
  state_.sPatientID = study->DStudy()->PatientID;
  state_.sPatientName = study->DStudy()->PatientNam;
  state_.sStudyID = study->DStudy()->StudyID;
  // Presets follow the modality of the series on show and are left as they were when it is empty.
  if (!series->SeriesRec()->Modality.empty()) Skip([&] { renderer_.SetPresets(series->SeriesRec()->Modality); });

  view_.SetPaneVisible(0, true);
  // Pane 0 gets the first image rendered with its window record, and AddFrameRecords spreads that
  // record to the frames.
  Skip([&] {
    clsWin& record = navigation_.Win(1, state_.lCurrFrame);
    auto picture = renderer_.DispImage(0, navigation_.PathOf(1), record, -1, -1);
    state_.PanePicture(0) = picture;
    view_.SetPanePicture(0, picture);
    AddFrameRecords(record);
  });
  view_.RefreshPane(0);
  // A refresh queued before this rendering would only repeat it; one queued
  // later (a resize) must run.
  state_.bStudyJustOpened = state_.Deferred.Contains("PICREFRESH");
  // Lets the pane paint before the bars and patient list are filled.
  view_.DoEvents();

  // For a fixed series, the series bar is ranged and set to it, and the series controls are
  // hidden.
  if (!seriesInst.empty()) {
    // The bar of a window opened afresh has no range yet to hold the series.
    nav_.SetBarMax(NavBar::Series, state_.lSeriesCount);
    view_.SetBarValue(NavBar::Series, tree.CurrentSeries());
    nav_.SetSeriesControlsVisible(false);
  }
  std::vector<std::string> items;
  // The list gets one item per slot, using the modality of each entry's first series, or "" for an
  // entry without series.
  for (int i = 1; i <= count; ++i) {
    auto entry = state_.Studies[static_cast<size_t>(i - 1)];
    std::string modality = entry->SeriesCount() > 0 ? entry->SeriesRecord(1)->SeriesRec()->Modality : "";
    items.push_back(PatientItem(entry->DStudy()->PatientNam, modality));
  }
  nav_.SetPatientItems(items);
  // Study 0 makes the list's click handling show the chosen entry in full.
  tree.CurrentStudy(0);
  nav_.SelectPatient(0);
  // Selecting an item may fire the list's click handler; positions are 0-based, so entry studyNo
  // is item studyNo - 1.
  if (studyNo > 1) nav_.SelectPatient(studyNo - 1);
  // If no handler ran, the tree is still at study 0 and the entry is shown directly; with study 0,
  // cmbPatients_Click always sees a new entry and takes its full path.
  if (tree.CurrentStudy() == 0) cmbPatients_Click(studyNo - 1);
  ApplyLutState();

  view_.DoEvents();
  Skip([&] { overlay_.LoadInfo2Tbl(state_.iActivePane); });
  state_.isLoadedInfo = false;
  Skip([&] { overlay_.PutInfo(0); });
  return count;
}

// Drops references, drawn graphics and measurements of the studies being replaced, and sets pane
// 0's table use. The table is on only for a CR image with the no-LUT choice unchecked; expansion
// is always turned on.
void EntryChoice::ResetForNewStudies() {
  state_.ResetReference();
  if (tools_) Skip([&] { tools_->DeleteAllGraphics(); });
  // Measurements belong to the studies they were made on.
  state_.GraphManage().ClearAll();
  // Only a computed-radiography image in pane 0 renders with its own table.
  auto& image = state_.PaneDCM(0);
  // Without a choice view, the no-LUT choice counts as unchecked.
  const bool noLut = choice_ && choice_->NoLutChecked();
  const bool useLut = !noLut && image.GetModality() == "CR";
  state_.bUseLUT = useLut;
  image.isLUTTable(useLut);
  image.isExpansion(true);
}

// A 10-frame image makes the tree hold frames 1 to 10 and copies frame 1's record into frames 2 to
// 10. A single-frame image copies first into the current image's record, frame 1.
void EntryChoice::AddFrameRecords(clsWin& first) {
  const int frames = state_.PaneDCM(0).GetFramesNo();
  auto& tree = state_.CWindowing();
  if (frames > 1) {
    tree.HoldFrames(1, frames);
    auto node = tree.CurWin(tree.CurrentStudy())->CurWin(tree.CurrentSeries())->CurWin(1);
    const clsWin record = *node->CurWin(1)->CurWin();
    for (int f = 2; f <= frames; ++f) node->CurWin(f)->Copy(record);
  } else {
    const clsWin record = first;
    tree.CopyCurrentWin(state_.lCurrImage, 1, record);
  }
}

// Mirrors pane 0's table flag into the state. With a table, the LUT controls are shown and its use
// follows the no-LUT choice; without one, both flags are off.
void EntryChoice::ApplyLutState() {
  if (state_.PaneDCM(0).isLUTTable()) {
    state_.bLUTActive = true;
    if (choice_) choice_->ShowLutControls();
    state_.bUseLUT = !(choice_ && choice_->NoLutChecked());
  } else {
    state_.bLUTActive = false;
    state_.bUseLUT = false;
  }
}

// position is the list's 0-based index and i the 1-based entry number; a position outside Studies
// is ignored.
void EntryChoice::cmbPatients_Click(int position) {
  const int i = position + 1;
  if (i < 1 || static_cast<size_t>(i) > state_.Studies.size()) return;
  auto& tree = state_.CWindowing();
  auto entry = state_.Studies[static_cast<size_t>(i - 1)];
  // An empty slot is filled with an empty study, so the reads below always have an object.
  if (!entry) entry = state_.Studies[static_cast<size_t>(i - 1)] = std::make_shared<clstDICOMStudy>();
  const std::string type = entry->DStudy()->typ;

  // With one entry, all patient arrows are hidden. Otherwise previous shows unless position is 0,
  // and next only if an item follows; for example, 3 entries at position 2 show previous but not
  // next.
  if (nav_.PatientEntryCount() == 1 || state_.Studies.size() == 1) {
    nav_.SetPatientArrowsVisible(false, false, false);
    // Runs this handling again from inside itself; the inner run shows the
    // entry and this one then finds it on show.
    Skip([&] { nav_.SelectPatient(0); });
  } else {
    // The last entry has none after it, wherever it was chosen from.
    nav_.SetPatientArrowsVisible(position != 0, position + 1 < nav_.PatientEntryCount(), true);
  }
  if (ProjectionStudy(type) && applyDisplayFormat_) Skip([&] { applyDisplayFormat_(0); });

  // The full switch below runs only when the entry differs from the tree's current study; choosing
  // the entry on show goes straight to the counters, arrows and reference image.
  if (i != tree.CurrentStudy()) {
    if (navigation_.CineStop()) navigation_.CineStop()();
    // An image the user made the reference belongs to the entry left behind.
    state_.bShowAsRef = false;
    tree.CurrentStudy(i);
    state_.lCurrImage = 1;
    // A fixed series (sSeriesInst set) keeps the tree's series when it is at least 1; otherwise
    // the entry opens at series 1.
    if (tree.CurrentSeries() < 1 || state_.sSeriesInst.empty()) tree.CurrentSeries(1);
    state_.lCurrFrame = 1;
    state_.lSeriesCount = entry->SeriesCount();
    // The last temporary file of the entry left behind is removed only when it lies in the
    // viewer's temp folder, and the last-image marks are reset to none (-1).
    Skip([&] { RemoveOwnTempFile(state_.sLastFile); });
    state_.sLastFile.clear();
    state_.lLastImage = -1;
    Skip([&] { nav_.HideDescriptionMenu(); });
    state_.sPatientID = entry->DStudy()->PatientID;
    state_.sPatientName = entry->DStudy()->PatientNam;
    state_.sStudyID = entry->DStudy()->StudyID;
    const std::string caption = PatientCaption(state_.sPatientName, state_.sPatientID);
    nav_.SetCaption(caption);
    auto series = entry->SeriesRecord(tree.CurrentSeries());
    state_.lImagesCount = series->ImagesCount();
    Skip([&] { renderer_.SetPresets(series->SeriesRec()->Modality); });
    if (state_.sSeriesInst.empty()) {
      nav_.SetSeriesControlsVisible(true);
      nav_.SetArrowsVisible(NavBar::Series, view_.Bar(NavBar::Series).Value != 1, true);
    }
    nav_.SetBarMax(NavBar::Series, state_.lSeriesCount);
    nav_.SetBarMax(NavBar::Images, state_.lImagesCount);
    navigation_.ShowSeries(0, -1);
    // The shown image's record takes the active pane's window centre and width, and, for
    // MONOCHROME images, its pixel minimum and maximum.
    Skip([&] {
      clsWin& win = navigation_.Win(state_.lCurrImage, state_.lCurrFrame);
      auto& image = state_.PaneDCM(state_.iActivePane);
      win.Center = image.GetCenter();
      win.Width = image.GetWidth();
      if (image.GetPhotometric().find("MONOCHROME") != std::string::npos) {
        win.lMin = image.FindMin();
        win.lMax = image.FindMax();
      }
    });
    Skip([&] { renderer_.SetPresets(entry->SeriesRecord(1)->SeriesRec()->Modality); });
    state_.sCaption = caption;
    // Series controls stay hidden for a fixed series or a single-series entry, and the image step
    // is hidden when the series has one image.
    if (!state_.sSeriesInst.empty() || state_.lSeriesCount == 1) nav_.SetSeriesControlsVisible(false);
    nav_.SetImageStepVisible(state_.lImagesCount != 1);
    view_.SetBusy(false);
    // The series bar is moved to the tree's series, and the frame bar to 1, only when they stand
    // elsewhere.
    if (view_.Bar(NavBar::Series).Value != tree.CurrentSeries()) view_.SetBarValue(NavBar::Series, tree.CurrentSeries());
    if (view_.Bar(NavBar::Frames).Value != 1) view_.SetBarValue(NavBar::Frames, 1);
  }
  Skip([&] { navigation_.PutCounters(); });
  // The bars may already have stood where the entry opens, so no bar's
  // change has put its arrows right.
  navigation_.ShowArrows();
  // The reference flag is cleared before the reference image is shown and placed for this entry.
  state_.bRefLoaded = false;
  Skip([&] { renderer_.ShowRefImage(); });
  Skip([&] { renderer_.PlaceRefImage(); });
  view_.DrawPaneFrame(0, false);
}

}  // namespace viewer
