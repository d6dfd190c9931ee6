/*
 * Switches the active pane between grey-scale and colour display. Switch updates the display menu,
 * sets the colour flag on the pane's image object, reloads the pane from its file through
 * PaneRenderer with the current window record, redraws the pane's texts and, with several panes,
 * asks the view to refill them. ViewerState supplies the active pane, the current image and frame,
 * the series records and the windowing records. Every step except the busy cursor runs through
 * Try, so a failing step leaves its outputs at their defaults and the next step still runs.
 */
#include "ColourDisplay.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "DCMclass.h"
#include "IDisplayMenuView.h"
#include "IPaneRenderView.h"
#include "ImagePath.h"
#include "PaneRenderer.h"
#include "SettingText.h"
#include "ViewerState.h"
#include "clsImageRecord.h"
#include "clsWin.h"
#include "clsWindowing.h"
#include "clstDICOMSeries.h"

namespace viewer {
namespace {

// A step that fails is skipped; these handlers report nothing.
template <typename Step>
void Try(Step&& step) {
  SettingText::SkipOnFailure(std::forward<Step>(step));
}

// Only spaces are stripped, not tabs; an empty or all-space text gives an empty string.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

ColourDisplay::ColourDisplay(ViewerState& state, PaneRenderer& renderer, IPaneRenderView& view,
                             IDisplayMenuView& menus)
    : state_(state), renderer_(renderer), view_(view), menus_(menus) {}

void ColourDisplay::Switch(bool colour) {
  Try([&] { menus_.SetColourSeparatorVisible(colour); });
  // Stays false if the query fails, so the switch then goes ahead.
  bool already = false;
  Try([&] { already = colour ? menus_.ColourChecked() : menus_.GreyChecked(); });
  if (already) return;
  Try([&] { menus_.CheckDisplayMode(colour); });

  const int pane = state_.iActivePane;
  bool multi = false;
  Try([&] {
    DCMclass& object = state_.PaneDCM(pane);
    object.isForce16Colors(colour);
    multi = object.GetFramesNo() > 1;
  });
  // What the active pane shows: the next image, or the next frame of a
  // multi-frame image.
  const int32_t image = multi ? state_.lCurrImage : state_.lCurrImage + pane;
  const int32_t frame = multi ? state_.lCurrFrame + pane : state_.lCurrFrame;
  std::string file;
  std::string frames;
  Try([&] {
    auto series = state_.LookupCurrentSeries();
    if (!series) return;
    auto record = series->ImageRecord(image);
    if (!record) return;
    file = ImageFilePath(*record, state_.MainPath);
    frames = Trim(record->NumberOfFr);
  });

  view_.SetBusy(true);
  // The new object of the full load keeps the colour flag and any added
  // table or palette of the pane.
  Try([&] {
    auto record = state_.CWindowing().CurrentWin(image, frame);
    if (!record) return;
    std::string pathout;
    // The frame index is passed only for a multi-frame image; -1 otherwise.
    view_.ShowPicture(pane, renderer_.DispImage(pane, file, *record, multi ? frame : -1, pane, -1, false,
                                                state_.bSubstract, true, pathout, true, true));
  });
  state_.isLoadedInfo = false;
  Try([&] { view_.PutInfo(pane); });

  if (state_.GetPanesCount() > 1) {
    Try([&] {
      // A frame count above 1 refills from the frame bar's value, and an empty count refills from
      // 0; a non-empty count of 1 or less refills nothing.
      if (!frames.empty() && std::strtol(frames.c_str(), nullptr, 10) > 1) {
        int32_t from = menus_.FrameBarValue();
        view_.RefillPanes(true, from);
      } else if (frames.empty()) {
        int32_t from = 0;
        view_.RefillPanes(false, from);
      }
    });
  }
  view_.SetBusy(false);
}

}  // namespace viewer
