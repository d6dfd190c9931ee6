/*
 * Fakes for the navigation tests. FakeNavigationView and FakeEntryChoiceView keep each call as
 * plain fields a test reads or sets; their SetItems reset the selection to -1, and their Select
 * calls raise the attached callback only when the position changes, as a real list does.
 * FakeNavigationView writes bar maxima into the window view's scroll positions once it is given
 * them. WiredWindowView turns a bar value set from code into the matching SeriesNavigation
 * handler, and NavigationSeams runs a hook after each rendering so a test can act mid-sequence.
 */
#pragma once

// The navigation frame and cine strip as plain fields, and a window view
// whose scroll bars run the navigation's handlers when set from code, as the
// window's own bars do.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../FakeWindowView.h"
#include "IEntryChoiceView.h"
#include "INavigationView.h"
#include "SeriesNavigation.h"

namespace viewer::testing {

class FakeNavigationView : public INavigationView {
 public:
  std::string caption;
  // Null until a fixture points them at the window view's bars; SetBarMax ignores a null bar.
  ScrollPosition* images = nullptr;  // the window view's bars, for SetBarMax
  ScrollPosition* series = nullptr;
  ScrollPosition* frames = nullptr;
  bool seriesBarEnabled = true;
  bool imageBarVisible = true;
  bool imageStepVisible = true;
  bool prevImageVisible = true;
  std::string imageText, frameText, seriesText;
  std::string patientTip, seriesTip, imagesTip;
  int patientEntries = 1;
  bool sortChecked = false;
  std::vector<std::string> messages;
  std::string zoomText = "1.00";
  int zoomApplied = 0;
  bool cineLook = false;
  std::string progress;
  int speed = 1;
  std::vector<int> sleeps;

  void SetCaption(const std::string& c) override { caption = c; }
  void SetBarMax(NavBar bar, int max) override {
    ScrollPosition* p = bar == NavBar::Images ? images : bar == NavBar::Series ? series : frames;
    if (!p) return;
    p->Max = max;
    // Keeps the value within Min and the new max, e.g. value 5 with max cut to 3 becomes 3; a max
    // below Min leaves Min.
    p->Value = std::clamp(p->Value, p->Min, std::max(p->Min, max));
  }
  void SetSeriesBarEnabled(bool e) override { seriesBarEnabled = e; }
  // Only the image bar can be hidden; the series and frame bars always report visible.
  bool BarVisible(NavBar bar) const override { return bar != NavBar::Images || imageBarVisible; }
  void FocusImageBar() override {}
  // Hiding the image step also hides the previous-image button.
  void SetImageStepVisible(bool v) override { imageStepVisible = prevImageVisible = v; }
  void SetPrevImageButtonVisible(bool v) override { prevImageVisible = v; }
  struct Arrows {
    bool previous = true, next = true;
  } arrows[3];
  void SetArrowsVisible(NavBar bar, bool previous, bool next) override {
    arrows[static_cast<int>(bar)] = {previous, next};
  }
  void SetImageText(const std::string& t) override { imageText = t; }
  void SetFrameText(const std::string& t) override { frameText = t; }
  void SetSeriesText(const std::string& t) override { seriesText = t; }
  void SetCounterTips(const std::string& p, const std::string& s, const std::string& i) override {
    patientTip = p, seriesTip = s, imagesTip = i;
  }
  int PatientEntryCount() const override { return patientEntries; }
  std::vector<std::string> patientItems;
  int selectedPatient = -1;
  std::function<void(int)> onPatientChosen;
  bool patientPrev = true, patientNext = true, patientLabel = true;
  bool seriesControls = true;
  void SetPatientItems(const std::vector<std::string>& items) override {
    patientItems = items;
    // The entry count follows the item count.
    patientEntries = static_cast<int>(items.size());
    selectedPatient = -1;
  }
  int SelectedPatient() const override { return selectedPatient; }
  void SelectPatient(int position) override {
    // Choosing the selected position raises no callback.
    if (position == selectedPatient) return;
    selectedPatient = position;
    if (onPatientChosen) onPatientChosen(position);
  }
  void SetPatientArrowsVisible(bool p, bool n, bool l) override { patientPrev = p, patientNext = n, patientLabel = l; }
  int popUps = 0;
  bool descriptionHidden = false;
  void PopUpNavigationFrame() override { ++popUps; }
  void HideDescriptionMenu() override { descriptionHidden = true; }
  void SetSeriesControlsVisible(bool v) override { seriesControls = v; }
  void SetSortReverseChecked(bool c) override { sortChecked = c; }
  void ShowMessage(const std::string& text, const std::string& title, bool) override {
    messages.push_back(title + ": " + text);
  }
  std::string ZoomText() const override { return zoomText; }
  void ApplyZoomText() override { ++zoomApplied; }
  bool shown = true;
  bool WindowShown() const override { return shown; }
  bool cinePlaying = false;
  // Leaving the cine look also ends the playing look.
  void SetCineLook(bool running) override { cineLook = running, cinePlaying = cinePlaying && running; }
  void SetCinePlayingLook() override { cinePlaying = true; }
  void SetProgressText(const std::string& t) override { progress = t; }
  int CineSpeed() const override { return speed; }
  void SetCineSpeed(int v) override { speed = v; }
  void Sleep(int ms) override { sleeps.push_back(ms); }
};

// The series list, patient choice and lookup-table controls as plain fields.
class FakeEntryChoiceView : public IEntryChoiceView {
 public:
  std::vector<std::string> seriesItems;
  int selectedSeries = -1;
  std::function<void()> onSeriesChosen;
  bool seriesListOpen = false;
  bool patientChoiceShown = true;
  bool noLut = false;
  bool lutControlsShown = false;

  void SetSeriesItems(const std::vector<std::string>& items) override {
    seriesItems = items;
    selectedSeries = -1;
  }
  int SelectedSeriesItem() const override { return selectedSeries; }
  void SelectSeriesItem(int position) override {
    if (position == selectedSeries) return;
    selectedSeries = position;
    if (onSeriesChosen) onSeriesChosen();
  }
  void SetSeriesListOpen(bool open) override { seriesListOpen = open; }
  void HidePatientChoice() override { patientChoiceShown = false; }
  bool NoLutChecked() const override { return noLut; }
  void ShowLutControls() override { lutControlsShown = true; }
};

// Bars clamp to their range and run the handler when their value changes;
// DoEvents runs what a test wants to happen meanwhile.
class WiredWindowView : public FakeWindowView {
 public:
  SeriesNavigation* navigation = nullptr;
  std::function<void()> onEvents;
  std::string zoomShown;

  void SetBarValue(NavBar bar, int value) override {
    ScrollPosition& p = bar == NavBar::Images ? images : bar == NavBar::Series ? series : frames;
    // Clamps first, so a value past the end counts as a change only if the clamped value differs.
    value = std::clamp(value, p.Min, std::max(p.Min, p.Max));
    const bool changed = p.Value != value;
    FakeWindowView::SetBarValue(bar, value);
    // Nothing runs when the value is unchanged or no navigation is attached.
    if (!changed || !navigation) return;
    if (bar == NavBar::Images)
      navigation->ImageChanged(value);
    else if (bar == NavBar::Frames)
      navigation->FramesChanged(value);
    else
      navigation->SeriesChanged(value);
  }
  void DoEvents() override {
    if (onEvents) onEvents();
  }
};

// The recording parts of the window, telling a test of each rendering.
class NavigationSeams : public RecordingSeams {
 public:
  std::function<void()> onRender;
  platform::Picture DispImage(int pane, const std::string& path, clsWin& win, int frame, int size) override {
    // Records the call through the base seams first, then runs the hook.
    auto picture = RecordingSeams::DispImage(pane, path, win, frame, size);
    if (onRender) onRender();
    return picture;
  }
};

// Renders a text number as "<n>", so tests see which text was asked for.
inline std::string Text(int number) { return "<" + std::to_string(number) + ">"; }

}  // namespace viewer::testing
