/*
 * Keeps a centre and width for each preset of the current modality, moves them between the preset
 * editor, the menu captions and a table, and applies a chosen one, or the image's automatic
 * window, to the active pane. SetPresets fills the captions and the table from the editor's stored
 * values. mnuSetWindowing_Click hands the current captions and table to the editor, shows it
 * modally and takes back what it returns. The clicks set the renderer's centre and width, then
 * apply the window. Without an editor, loading and editing do nothing, while choosing a preset
 * applies whatever the table holds.
 */
#include "WindowPresets.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <limits>

#include <platform/Services.h>

#include "DCMclass.h"
#include "PaneRenderer.h"
#include "ViewerState.h"
#include "clsSeriesRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

// Each byte goes through unsigned char, so bytes above 127 never reach toupper as negative values.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Clamps before narrowing: a width of 40000 reaches the editor as 32767, and -40000 as -32768.
int16_t To16(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

}  // namespace

WindowPresets::WindowPresets(ViewerState& state, PaneRenderer& renderer, IPresetMenuView& view,
                             IPresetEditor* editor)
    : state_(state), renderer_(renderer), view_(view), editor_(editor) {}

// For example, "dx" gives "CR" and "ct" gives "CT".
std::string WindowPresets::ReaderModality(const std::string& modality) {
  const std::string upper = Upper(modality);
  // DX images are shown with the CR presets.
  return upper == "DX" ? std::string("CR") : upper;
}

// step records how far the load got, for the message. The caller's modality is rewritten before
// the editor check, so it becomes "CR" even without an editor. A false result from
// GetValuesFromReg leaves the captions and the table as they were.
void WindowPresets::SetPresets(std::string& modality) {
  int step = 1;
  try {
    if (Upper(modality) == "DX") modality = "CR";
    if (!editor_) return;
    step = 2;
    PresetList list;
    if (!editor_->GetValuesFromReg(list, ReaderModality(modality))) return;
    step = 3;
    for (int k = 0; k < PresetList::kCount; ++k) view_.SetPresetCaption(k, list.names[static_cast<size_t>(k)]);
    step = 4;
    for (int b = 0; b < PresetList::kCount; ++b) {
      step = 5;
      presets_[static_cast<size_t>(b)].Center = list.centres[static_cast<size_t>(b)];
      presets_[static_cast<size_t>(b)].Width = list.widths[static_cast<size_t>(b)];
    }
  } catch (const std::exception& failure) {
    // The message is the exception text followed by the step reached.
    platform::MsgBox(std::string(failure.what()) + "at iErr = " + std::to_string(step), platform::OkOnly,
                     "SetPresets");
  }
}

// Indices outside the preset range are ignored. If setting the centre or the width throws, nothing
// is applied, though the centre may already have been set.
void WindowPresets::mnuWindow1_Click(int Index) {
  if (Index < 0 || Index >= PresetList::kCount) return;
  const int pane = state_.iActivePane;
  try {
    renderer_.ValueCenter(pane, presets_[static_cast<size_t>(Index)].Center);
    renderer_.ValueWidth(pane, presets_[static_cast<size_t>(Index)].Width);
  } catch (const std::exception&) {
    return;
  }
  renderer_.ApplyWindow(pane, false);
}

void WindowPresets::mnuWAuto_Click() {
  const int pane = state_.iActivePane;
  try {
    DCMclass& object = state_.PaneDCM(pane);
    renderer_.ValueCenter(pane, object.GetAutoCenter());
    renderer_.ValueWidth(pane, object.GetAutoWidth());
  } catch (const std::exception&) {
    return;
  }
  renderer_.ApplyWindow(pane, false);
}

// The editor gets the captions and the clamped table. Captions and table are replaced only when
// GetValues returns true, and the window is enabled again either way.
void WindowPresets::mnuSetWindowing_Click() {
  if (!editor_) return;
  PresetList list;
  for (int k = 0; k < PresetList::kCount; ++k) {
    const auto i = static_cast<size_t>(k);
    list.names[i] = view_.PresetCaption(k);
    list.centres[i] = To16(presets_[i].Center);
    list.widths[i] = To16(presets_[i].Width);
  }
  std::string modality;
  const int32_t study = state_.CWindowing().CurrentStudy();
  // CurrentStudy counts from 1, hence study - 1. Zero, out-of-range or null studies, or a study
  // without series, leave the modality empty.
  if (study >= 1 && static_cast<size_t>(study) <= state_.Studies.size() && state_.Studies[study - 1] &&
      state_.Studies[study - 1]->SeriesCount() > 0) {
    if (auto series = state_.Studies[study - 1]->SeriesRecord(1)->SeriesRec()) modality = series->Modality;
  }
  editor_->SetNames(list, modality);
  view_.SaveGeometry();
  editor_->ShowModal(view_.Owner());
  if (editor_->GetValues(list)) {
    for (int j = 0; j < PresetList::kCount; ++j) {
      const auto i = static_cast<size_t>(j);
      view_.SetPresetCaption(j, list.names[i]);
      presets_[i].Center = list.centres[i];
      presets_[i].Width = list.widths[i];
    }
  }
  view_.EnableWindow();
}

}  // namespace viewer
