#include "MaskingSwitch.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "DCMclass.h"
#include "ViewerState.h"

namespace viewer {

MaskingSwitch::MaskingSwitch(ViewerState& state, IMaskingView& view, std::string iconFolder)
    : state_(state), view_(view), iconFolder_(std::move(iconFolder)) {}

void MaskingSwitch::plcBlind_Click() {
  if (view_.FullResOn()) return;
  if (view_.PanToolOn()) view_.SwitchPanOff();
  if (view_.ZoomToolOn()) view_.SwitchZoomOff();

  DCMclass& object = state_.PaneDCM(state_.iActivePane);
  if (state_.GetPanesCount() != 1 || object.GetFramesNo() >= 2) {
    view_.Beep();
    view_.SetStatusText(271);
    state_.bBlindMode = false;
    view_.SetBlindButtonRed(false);
    return;
  }
  // A loaded 8-bit grey image holds its pixels widened to 16 bits; its file
  // has 8, and the cut is written back to the file's data set.
  if (object.GetBitsAllocated() != 16 || object.GetOrgBitsAllocated() != 16) return;

  state_.bBlindMode = !state_.bBlindMode;
  view_.PlaceRubberBand();
  if (!state_.bBlindMode) {
    view_.SetDataOffChecked(false);
    state_.isNotDispInfo = false;
    state_.isLoadedInfo = false;
    view_.ShowWindowLabel(state_.iActivePane);
    view_.ShowPaneTexts(state_.iActivePane);
    view_.ResetPointers();
    view_.SetBlindButtonRed(false);
    return;
  }
  view_.SetStatusText(133);
  // A missing or unreadable cursor file gives the size-all pointer.
  const std::string icon = iconFolder_ + "blenda.ico";
  std::error_code ec;
  view_.SetMaskPointer(std::filesystem::is_regular_file(icon, ec) ? icon : std::string());
  state_.iBlindStep = view_.DataOffChecked() ? 0 : 2;
  if (view_.PatientDataOffChecked()) state_.iBlindStep |= 1;
  view_.SetDataOffChecked(false);
  view_.ClickDataOff();
  view_.SetBlindButtonRed(true);
}

}  // namespace viewer
