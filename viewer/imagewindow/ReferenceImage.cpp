/*
 * Works out which reference image the active pane's image names, then renders it small beside or
 * over the panes and stores the line where the current plane cuts it. FillCandidates reads the
 * Referenced SOP Instance UIDs from the active image's header into ViewerState::RefCandidates.
 * FindRefImage turns a UID into a file of the current study. LoadRefImage renders that file
 * through RefDCM into a temporary bitmap, and UpdateRefLine stores RefLine. Shared ViewerState
 * fields carry the results between methods: bRefLoaded, sRefFile, sRefTempName and RefLine.
 * PlaceRefImage sizes the picture and reloads it when the box's size changed. The menu handlers
 * save their check marks to the ini file.
 */
#include "ReferenceImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <platform/Services.h>

#include "Config.h"
#include "DecimalText.h"
#include "ToolPanel.h"
#include "ImagePath.h"
#include "Utils.h"
#include "clsStudyRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {

namespace {

namespace fs = std::filesystem;

// DICOM group and element numbers passed to FindTag and GetTagValue1 below.
constexpr int16_t kGroupIdentity = 0x0008;
constexpr int16_t kReferencedImageSequence = 0x1140;
constexpr int16_t kReferencedSopClass = 0x1150;
constexpr int16_t kReferencedSopInstance = 0x1155;
constexpr int16_t kSopInstance = 0x0018;

// The error_code overload swallows failures, so removing a file that does not exist is not an
// error.
void RemoveFile(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

// An empty path is refused before the filesystem is asked, and a filesystem error counts as no
// file.
bool IsFile(const std::string& path) {
  std::error_code ignored;
  return !path.empty() && fs::is_regular_file(path, ignored);
}

// A UID as the records and headers hold it: one trailing NUL off, trimmed.
std::string Uid(std::string text) {
  // Only one trailing NUL is dropped before trimming: "1.2.3\0" gives "1.2.3", " 1.2 " gives
  // "1.2", and text of only blanks gives "".
  if (!text.empty() && text.back() == '\0') text.pop_back();
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Rows or Columns as the header holds them (unsigned 16 bits).
float HeaderCount(const TagValue& value) {
  // A 16-bit value is read as unsigned, so a stored -1 (0xFFFF) gives 65535. Any other value kind
  // throws, and UpdateRefLine's catch then leaves the line as it was.
  if (const auto* small = std::get_if<int16_t>(&value)) return static_cast<float>(static_cast<uint16_t>(*small));
  if (const auto* large = std::get_if<int32_t>(&value)) return static_cast<float>(*large);
  throw std::runtime_error("no Rows or Columns in the reference image");
}

// Runs the statement and drops any std::exception, for steps whose failure should just leave
// earlier values in place.
template <class F>
void Skip(F&& statement) {
  try {
    statement();
  } catch (const std::exception&) {
  }
}

}  // namespace

ReferenceImage::ReferenceImage(ViewerState& state, IReferenceImageView& view, UserIniFile ini)
    : state_(state), view_(view), ini_(std::move(ini)) {}

// The bar is 1-based. With 2 candidates, a value of 2 gives index 1, while 0 or 3 give -1.
int ReferenceImage::CandidateIndex() const {
  const int value = view_.RefBar().Value;
  if (value < 1 || value > static_cast<int>(state_.RefCandidates.size())) return -1;
  return value - 1;
}

// With inPlace, FindRefImage overwrites the list entry with the found path, so later lookups of
// that index start from a path. Otherwise a copy is resolved and the entry keeps its text.
std::string ReferenceImage::LookUp(size_t index, bool inPlace) {
  if (index >= state_.RefCandidates.size()) throw std::out_of_range("no reference candidate " + std::to_string(index + 1));
  if (inPlace) return FindRefImage(state_.RefCandidates[index]);
  std::string copy = state_.RefCandidates[index];
  return FindRefImage(copy);
}

// --- choosing and loading ------------------------------------------------------

void ReferenceImage::ShowRefImage() {
  // In show-as-reference mode the list holds the active image's own UID, set by mnuDispRef_Click,
  // and is not rebuilt.
  if (state_.bShowAsRef) {
    if (!state_.RefCandidates.empty()) LoadRefImage(LookUp(0, true));
    return;
  }
  // FillCandidates clears the list first, so a failure part way leaves only the candidates found
  // before it.
  Skip([&] { FillCandidates(); });
  const int count = static_cast<int>(state_.RefCandidates.size());
  if (count == 0) {
    view_.SetRefBarVisible(false);
    view_.SetRefPictureVisible(false);
    // The previous image's reference must not come back with the next placing.
    state_.bRefLoaded = false;
    state_.RefLine = {};
    return;
  }
  // The value is pulled back into 1..count before the new maximum is set. For example, a value of
  // 5 with 3 candidates becomes 1.
  if (view_.RefBar().Value < 1) view_.SetRefBarValue(1);
  if (view_.RefBar().Value > count) view_.SetRefBarValue(1);
  view_.SetRefBarMax(count);
  if (count >= 2) {
    view_.SetChooseNextEnabled(true);
    view_.SetRefBarVisible(true);
  } else {
    view_.SetRefBarVisible(false);
  }
  const int index = std::max(CandidateIndex(), 0);
  // The first entry is resolved on a copy and keeps its UID. A different entry at the bar's index
  // is resolved in place.
  const bool differs = state_.RefCandidates[index] != state_.RefCandidates[0];
  const std::string found = LookUp(static_cast<size_t>(index), differs);
  // Visibility is set from bRefLoaded as it stood before the load below sets it again.
  ApplyVisibility();
  LoadRefImage(found);
}

// Every Referenced SOP Class UID of the header, inside the Referenced Image
// Sequence or not, names a candidate by the instance UID that follows it;
// only images of the current study with a file pass.
void ReferenceImage::FillCandidates() {
  // Cleared first, so an image without the sequence leaves no candidates.
  state_.RefCandidates.clear();
  DCMclass& image = state_.PaneDCM(state_.iActivePane);
  // FindTag returns a position greater than 0 when the tag is present, and only then is the header
  // scanned.
  if (image.FindTag(kGroupIdentity, kReferencedImageSequence, false, true, 1) <= 0) return;
  int32_t from = 1;
  while (true) {
    // Searching again from at + 1 finds each class UID once. The loop ends when FindTag returns 0
    // or less.
    const int32_t at = image.FindTag(kGroupIdentity, kReferencedSopClass, false, false, from);
    if (at <= 0) break;
    // The instance UID is read at the position of the class UID just found. Duplicates are not
    // filtered, and the UID is stored rather than the path.
    const std::string uid = image.GetTagValue1(kGroupIdentity, kReferencedSopInstance, "string", false, at);
    std::string found = uid;
    FindRefImage(found);
    // A text that no image matched comes back unchanged: never taken for a file.
    if (found != uid && IsFile(found)) state_.RefCandidates.push_back(uid);
    from = at + 1;
  }
}

std::string ReferenceImage::FindRefImage(std::string& text) {
  try {
    // The trailing NUL is removed from the caller's text too, even when no image matches.
    if (!text.empty() && text.back() == '\0') text.pop_back();
    const std::string wanted = Uid(text);
    if (wanted.empty()) return text;
    const int32_t current = state_.CWindowing().CurrentStudy();
    // CurrentStudy is 1-based into Studies. An index out of range or an empty slot returns the
    // text unchanged.
    if (current < 1 || current > static_cast<int32_t>(state_.Studies.size()) || !state_.Studies[current - 1])
      return text;
    clstDICOMStudy& study = *state_.Studies[current - 1];
    for (int32_t s = 1; s <= study.SeriesCount(); ++s) {
      auto series = study.SeriesRecord(s);
      if (!series) continue;
      for (int32_t i = 1; i <= series->ImagesCount(); ++i) {
        auto record = series->ImageRecord(i);
        if (record && Uid(record->SOPInstanc) == wanted) {
          // The first matching image wins, and its path replaces the caller's text.
          text = ImageFilePath(*record, state_.MainPath);
          return text;
        }
      }
    }
    return text;
  } catch (const std::exception&) {
    // On a failure the caller's text may already have lost its NUL, but the result is "".
    return std::string();
  }
}

void ReferenceImage::ClearPicture() {
  view_.SetRefPicture(platform::Picture());
  state_.bRefLoaded = false;
  view_.SetRefPictureVisible(false);
}

void ReferenceImage::LoadRefImage(const std::string& path) {
  try {
    state_.bRefLoaded = false;
    // The temporary name is made once and reused. The old bitmap is deleted before each load, so
    // the file check below only sees this load's output.
    if (state_.sRefTempName.empty())
      state_.sRefTempName = Utils::GetUniqueFileName(Config::TempDir(), "", "");
    else
      RemoveFile(state_.sRefTempName + ".bmp");
    // An empty path still deletes the old bitmap before the picture is cleared.
    if (path.empty()) {
      ClearPicture();
      RefImageChanged();
      return;
    }
    state_.sRefFile = path;
    clsWin automatic;  // centre and width 0: the image's own window
    bool useLut = false;
    bool loadPixels = true;
    // The picture box's height in pixels is passed as the render size. The width and height
    // variables are filled by the call.
    int32_t size = view_.RefPictureHeightPixels();
    int32_t width = 0;
    int32_t height = 0;
    // The reference object follows the window's enlargement switch.
    state_.RefDCM().isExpansion(view_.ExpansionOn());
    const int16_t result = state_.RefDCM().dLoadPicture1(path, state_.sRefTempName, automatic, true, true, 1, true,
                                                          useLut, true, size, width, height, false, 1, loadPixels);
    const std::string bitmap = state_.sRefTempName + ".bmp";
    // A failed load leaves a blank bitmap behind, which is no reference.
    if (result < 0) RemoveFile(bitmap);
    // Only the bitmap's existence decides whether the reference counts as loaded.
    if (IsFile(bitmap)) {
      state_.bRefLoaded = true;
      view_.SetRefPicture(platform::Picture::Load(bitmap));
      // The line is computed only after a successful render.
      UpdateRefLine();
    } else {
      ClearPicture();
      RefImageChanged();
    }
  } catch (const std::exception& failure) {
    // The picture already shown is left in place and only the flag is reset.
    state_.bRefLoaded = false;
    platform::MsgBox(std::string("Błąd: ") + failure.what(), platform::OkOnly, "LoadRefImage");
  }
}

void ReferenceImage::UpdateRefLine() {
  try {
    DCMclass& reference = state_.RefDCM();
    // Columns come from (0028,0011) and rows from (0028,0010). The column count is rounded before
    // it goes to the line computation.
    const float columns = HeaderCount(reference.GetDCMelementValue(0x0028, 0x0011, "integer", true));
    const float rows = HeaderCount(reference.GetDCMelementValue(0x0028, 0x0010, "integer", true));
    ReferencePoint first;
    ReferencePoint second;
    // Takes the active pane's file and the reference file. A negative status means no line, and 1
    // marks planes that are not perpendicular.
    const int16_t status =
        geometry_.CalcReferenceLine(state_.PaneDCM(state_.iActivePane).FileName(), reference.FileName(),
                                    static_cast<int32_t>(std::nearbyint(columns)), first, second);
      if (status < 0) {
      // With no line, the stored line and the reference sizes are zeroed.
      state_.RefLine = {};
      state_.RefRows = 0;
      state_.RefColumns = 0;
    } else {
      state_.RefColumns = columns;
      state_.RefRows = rows;
      // Columns map to x and rows to y, in the reference image's pixels.
      state_.RefLine.x1 = static_cast<float>(first.Column);
      state_.RefLine.y1 = static_cast<float>(first.Row);
      state_.RefLine.x2 = static_cast<float>(second.Column);
      state_.RefLine.y2 = static_cast<float>(second.Row);
    }
    // The painter runs in both cases, so a cleared line is repainted too.
    if (paintLine_) paintLine_();
    view_.SetInfoText(status == 1 ? kNotPerpendicular : "");
  } catch (const std::exception&) {
    // The line keeps what was stored before.
  }
}

// --- placing ----------------------------------------------------------------------

void ReferenceImage::ApplyVisibility() { view_.SetRefPictureVisible(view_.RefImageChecked() && state_.bRefLoaded); }

// For a 4000 × 3000 pane, floor(3000 / 3) = 1000, which is below 3195, so the side is 1000. The
// max with 0 keeps a degenerate pane from giving a negative side.
double ReferenceImage::CornerSide(const PaneRect& pane) {
  const double share = std::floor(std::min(pane.Width, pane.Height) * kCornerShare);
  return std::max(0.0, std::min(kPictureSide, share));
}

// The room below the tools is floored, then clamped to 1500..3195. For example, 1200.6 becomes
// 1200 and then 1500.
double ReferenceImage::PanelSide(const PaneRect& panel) {
  const double room = panel.Height - ToolPanel::kToolsHeight - 2 * kBelowTools;
  return std::clamp(std::floor(room), kSmallestPanelSide, kPictureSide);
}

void ReferenceImage::PlaceRefImage() {
  constexpr double kAbovePaneBottom = 45;
  constexpr double kAboveWindowText = 30;
  const PaneRect pane = view_.FirstPane();
  const bool corner = view_.RefInCornerChecked();
  const int panes = state_.GetPanesCount();
  // In a corner the picture takes only the corner's share of the pane, so
  // that the image stays in view; beside the panes it has its full size.
  const PaneRect panel = view_.ToolPanelBox();
  const double side = corner ? CornerSide(pane) : PanelSide(panel);
  const double before = view_.RefPictureBox().Height;
  // The picture is resized and reloaded only when its box's height differs from the wanted side.
  if (before != side) {
    view_.SetRefPictureSide(side);
    // The bitmap was fitted to the old size. The box keeps whole pixels, so
    // the side it takes need not be the one asked for; a view of a fixed
    // size keeps its own.
    if (state_.bRefLoaded && view_.RefPictureBox().Height != before) LoadRefImage(state_.sRefFile);
  }
  const PaneRect picture = view_.RefPictureBox();
  // The bottom edge stays above the window-value text in the same corner.
  auto cornerTop = [&] {
    // Example: a pane with Top 0 and Height 3000 and a picture 1000 high gives a top of 1955. A
    // window text at Top 2500 that is beside the picture caps the bottom at 2470, so the top
    // becomes max(0, 1470) = 1470.
    double top = pane.Top + pane.Height - kAbovePaneBottom - picture.Height;
    if (auto text = view_.FirstPaneWindowText()) {
      const bool besideText = text->Left < picture.Width;
      if (besideText && top + picture.Height > pane.Top + text->Top - kAboveWindowText)
        top = std::max(pane.Top, pane.Top + text->Top - kAboveWindowText - picture.Height);
    }
    return top;
  };
  // With a single pane, the picture is placed with no check against the pane's height.
  if (corner && panes == 1) {
    view_.MoveRefPicture(pane.Left, cornerTop());
    ApplyVisibility();
  } else if (corner) {
    // A pane count of 0 or less returns without touching visibility.
    if (panes < 2) return;
    // A picture taller than the pane is hidden instead of overlapping the panes below.
    if (picture.Height <= pane.Height) {
      ApplyVisibility();
      const double top = std::max(0.0, std::nearbyint(cornerTop()));
      view_.MoveRefPicture(pane.Left, top);
    } else {
      view_.SetRefPictureVisible(false);
    }
  } else if (view_.NavigationFrameVisible()) {
    ApplyVisibility();
    view_.MoveRefPicture(60, panel.Top + ToolPanel::kToolsHeight + kBelowTools);
  } else {
    view_.SetRefPictureVisible(false);
  }
}

std::string ReferenceImage::GetReferenceString() {
  std::string position = state_.PaneDCM(state_.iActivePane).GetBedPosition();
  if (position.empty()) return std::string();
  // A leading decimal with '.' or ',' is read, and text that does not parse gives 0. With
  // bDecimalPoint off, -35.5 is shown as "-35,5".
  const double millimetres = DecimalText::Leading(position, ".,").value_or(0);
  const std::string shown = DecimalText::Fixed(millimetres, 1, state_.bDecimalPoint ? '.' : ',');
  std::string patient;
  // The patient name stays empty if the study or its record cannot be read.
  Skip([&] {
    const int32_t current = state_.CWindowing().CurrentStudy();
    if (current < 1 || current > static_cast<int32_t>(state_.Studies.size()) || !state_.Studies[current - 1]) return;
    if (auto record = state_.Studies[current - 1]->DStudy()) patient = record->PatientNam;
  });
  return "Reference: " + patient + " Pos: " + shown + "mm";
}

bool ReferenceImage::ShowsActiveImage() {
  DCMclass& active = state_.PaneDCM(state_.iActivePane);
  const int index = CandidateIndex();
  if (index >= 0) {
    // This match holds only while the entry still holds the UID. Once an in-place lookup has
    // replaced it with a path, the file comparison below decides.
    const std::string uid = Uid(active.GetTagValue1(kGroupIdentity, kSopInstance, "string", true, 0));
    if (!uid.empty() && state_.RefCandidates[static_cast<size_t>(index)] == uid) return true;
  }
  // A candidate once looked up holds its path: the same file is the same image.
  return !state_.sRefFile.empty() && state_.sRefFile == active.FileName();
}

// --- menu and bar -------------------------------------------------------------------

void ReferenceImage::SaveCheck(const char* key, bool checked) {
  // A failed save is ignored, and the check mark keeps its new state.
  Skip([&] { ini_.Save("Display", key, checked ? "yes" : "no"); });
}

void ReferenceImage::mnuRefImage_Click() {
  if (view_.RefImageChecked()) {
    view_.SetRefPictureVisible(false);
    view_.SetRefImageChecked(false);
  } else {
    std::string modality;
    Skip([&] {
      auto series = state_.LookupCurrentSeries();
      if (series && series->SeriesRec()) modality = Uid(series->SeriesRec()->Modality);
    });
    // Projection radiographs have no plane to cut a localizer with.
    if (modality != "DX" && modality != "CR") {
      view_.SetRefPictureVisible(true);
      view_.SetRefImageChecked(true);
      state_.bShowAsRef = false;
      ShowRefImage();
      PlaceRefImage();
    }
  }
  // The stored setting follows the view's check, so a DX or CR series leaves it as it was.
  state_.bShowReference = view_.RefImageChecked();
  SaveCheck("ShowReference", state_.bShowReference);
}

void ReferenceImage::mnuDispRef_Click() {
  // Choosing the item again leaves show-as-reference mode and rebuilds the candidates from the
  // header.
  if (state_.bShowAsRef) {
    state_.bShowAsRef = false;
    ShowRefImage();
    return;
  }
  state_.bShowAsRef = true;
  DCMclass& active = state_.PaneDCM(state_.iActivePane);
  // The list becomes the active image's own UID, and the lookup in place then replaces it with
  // that image's path.
  state_.RefCandidates.assign(1, active.GetTagValue1(kGroupIdentity, kSopInstance, "string", true, 0));
  view_.SetRefBarVisible(false);
  LoadRefImage(LookUp(0, true));
  view_.SetRefBarVisible(false);
  view_.SetDefaultPointer();
}

void ReferenceImage::mnuDispOnImage_Click() {
  if (!view_.RefImageChecked()) return;
  // Switching between corner and side placement only applies while the reference picture is on.
  view_.SetRefInCornerChecked(!view_.RefInCornerChecked());
  PlaceRefImage();
  state_.bRefInCorner = view_.RefInCornerChecked();
  SaveCheck("RefInCorner", state_.bRefInCorner);
}

void ReferenceImage::mnuChooseNextRef_Click() {
  const int count = static_cast<int>(state_.RefCandidates.size());
  // Nothing to step through.
  if (count == 0) return;
  // step records how far the code got and is shown in the failure message.
  int step = 0;
  try {
    step = 1;
    const int value = view_.RefBar().Value;
    step = 2;
    // The bar wraps: count goes to 1, a value below Max goes up by one, and Max goes to 1. A value
    // of 0 or less is left alone, so index becomes -1, at() throws and the message shows step 5.
    if (value == count) {
      step = 3;
      view_.SetRefBarValue(1);
    } else {
      step = 4;
      if (value > 0) {
        step = 41;
        if (value < view_.RefBar().Max) {
          step = 42;
          view_.SetRefBarValue(value + 1);
        } else {
          step = 43;
          view_.SetRefBarValue(1);
        }
      }
    }
    step = 5;
    const int index = view_.RefBar().Value - 1;
    std::string copy = state_.RefCandidates.at(static_cast<size_t>(index));
    step = 6;
    if (count < 2) {
      step = 9;
      view_.SetRefBarVisible(false);
    } else {
      step = 7;
      view_.SetChooseNextEnabled(true);
      step = 8;
      view_.SetRefBarVisible(true);
    }
    step = 10;
    std::string found;
    // An entry changed since the copy was taken is resolved in place. Otherwise the copy is
    // resolved and the list keeps its text.
    if (state_.RefCandidates.at(static_cast<size_t>(index)) != copy) {
      step = 11;
      found = LookUp(static_cast<size_t>(index), true);
    } else {
      step = 12;
      found = FindRefImage(copy);
    }
    step = 13;
    // Visibility follows bRefLoaded from the previous load, before LoadRefImage sets it again.
    const bool shown = view_.RefImageChecked() && state_.bRefLoaded;
    step = shown ? 14 : 15;
    view_.SetRefPictureVisible(shown);
    step = 16;
    LoadRefImage(found);
  } catch (const std::exception& failure) {
    platform::MsgBox(std::string("Błąd: ") + failure.what() + " przy iErr = " + std::to_string(step), platform::OkOnly,
                     "mnuChooseNextRef");
  }
}

void ReferenceImage::scrRef_Change() {
  // A bar value outside the candidates loads nothing. Otherwise the chosen entry is resolved in
  // place.
  const int index = CandidateIndex();
  if (index < 0) return;
  LoadRefImage(LookUp(static_cast<size_t>(index), true));
}

}  // namespace viewer
