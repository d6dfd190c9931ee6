#pragma once

#include <string>
#include <vector>

#include "IImageWindowView.h"

namespace viewer {

// Controls of the navigation frame, the counters and the cine strip that the
// navigation classes drive beyond IImageWindowView. The form implements it
// over its widgets, tests over plain fields.
class INavigationView {
 public:
  virtual ~INavigationView() = default;

  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetBarMax(NavBar bar, int max) = 0;
  virtual void SetSeriesBarEnabled(bool enabled) = 0;
  // The bar's own flag: a bar in the hidden navigation frame still counts.
  virtual bool BarVisible(NavBar bar) const = 0;
  bool ImageBarVisible() const { return BarVisible(NavBar::Images); }
  virtual void FocusImageBar() = 0;
  // Image bar, image text, both image step buttons, the "Img" label and the
  // reverse-sort menu item: shown together for series of two or more images.
  virtual void SetImageStepVisible(bool visible) = 0;
  virtual void SetPrevImageButtonVisible(bool visible) = 0;
  // The previous and next arrows of one level.
  virtual void SetArrowsVisible(NavBar bar, bool previous, bool next) = 0;
  virtual void SetImageText(const std::string& text) = 0;
  virtual void SetFrameText(const std::string& text) = 0;
  virtual void SetSeriesText(const std::string& text) = 0;
  // Tool tips of the "Pat", "Ser" and "Img" labels.
  virtual void SetCounterTips(const std::string& patients, const std::string& series, const std::string& images) = 0;
  virtual int PatientEntryCount() const = 0;
  // The patient list: its items, and its selection; selecting another
  // position from code runs the list's click handling as a user's choice.
  virtual void SetPatientItems(const std::vector<std::string>& items) = 0;
  virtual int SelectedPatient() const = 0;
  virtual void SelectPatient(int position) = 0;
  // The patient arrows and the "Pat" label.
  virtual void SetPatientArrowsVisible(bool previous, bool next, bool label) = 0;
  // Shows the navigation frame below the "Ser" label, in front of the panes.
  virtual void PopUpNavigationFrame() = 0;
  // The description item of the options menu and its separator.
  virtual void HideDescriptionMenu() = 0;
  // Series bar, series line, "Ser" label and series arrows together.
  virtual void SetSeriesControlsVisible(bool visible) = 0;
  // Check marks of both reverse-sort menu items.
  virtual void SetSortReverseChecked(bool checked) = 0;
  virtual void ShowMessage(const std::string& text, const std::string& title, bool warning) = 0;
  virtual std::string ZoomText() const = 0;
  // Applies the zoom factor typed in the zoom box to the active pane.
  virtual void ApplyZoomText() = 0;

  // Whether the window is on screen; a hidden window ends cine.
  virtual bool WindowShown() const = 0;

  // Cine strip: running look (red button, the line tool hidden) from the
  // start, or idle with every tool restored.
  virtual void SetCineLook(bool running) = 0;
  // Once the pictures are ready: the speed frame shown, the close, save and
  // window tools disabled or hidden while the loop plays.
  virtual void SetCinePlayingLook() = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  // Delay slider: value x 20 ms per picture, 0 to 50.
  virtual int CineSpeed() const = 0;
  virtual void SetCineSpeed(int value) = 0;
  virtual void Sleep(int milliseconds) = 0;
};

}  // namespace viewer
