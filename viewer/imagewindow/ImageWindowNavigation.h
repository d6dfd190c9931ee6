#pragma once

#include <memory>
#include <string>
#include <vector>

#include <platform/CheckBox.h>
#include <platform/ComboBox.h>
#include <platform/ControlArray.h>
#include <platform/Frame.h>
#include <platform/Label.h>
#include <platform/Menu.h>
#include <platform/PictureButton.h>
#include <platform/ScrollBar.h>
#include <platform/TextBox.h>

#include "CinePlayer.h"
#include "EntryChoice.h"
#include "IEntryChoiceView.h"
#include "ImageRemoval.h"
#include "INavigationView.h"
#include "ISeriesNavigation.h"
#include "NavigationArrows.h"
#include "SeriesChoice.h"
#include "SeriesNavigation.h"
#include "frmImageNew.h"

namespace viewer {

// Series navigation and cine plugged into an image window: give it to the
// window as its navigation part, then Attach it to the window, which adds
// the navigation frame's texts, the counter labels and the cine strip and
// wires the bars, arrows and menu items.
//
//   ImageWindowNavigation navigation(seams);
//   seams.navigation = &navigation;
//   frmImageNew window(seams);
//   navigation.Attach(window, settings.DisplayIni());
class ImageWindowNavigation : public ISeriesNavigation, private INavigationView, private IEntryChoiceView {
 public:
  explicit ImageWindowNavigation(const ImageWindowSeams& parts);
  ~ImageWindowNavigation() override;

  // ini: the display settings the reverse order is stored in.
  void Attach(frmImageNew& window, const UserIniFile& ini);
  bool Attached() const { return navigation_ != nullptr; }
  SeriesNavigation& Navigation() { return *navigation_; }
  CinePlayer& Cine() { return *cine_; }
  ImageRemoval& Removal() { return *removal_; }
  EntryChoice& Entries() { return *entries_; }
  SeriesChoice& Series() { return *seriesChoice_; }
  NavigationArrows& Arrows() { return *arrows_; }

  // Tools of other parts that a playing cine loop takes away: hidden from
  // the start, disabled while it plays, hidden while it plays, or both;
  // each comes back when the loop stops.
  enum class CineRole { HiddenWhileRunning, DisabledWhilePlaying, HiddenWhilePlaying, DisabledAndHiddenWhilePlaying };
  void AddCineControl(platform::Control& control, CineRole role);
  void RemoveCineControl(const platform::Control& control);

  // ISeriesNavigation
  void RunDeferred(const std::string& word) override;
  void PutNextImages(bool isNextFrames, int fromFrame, bool forceReload) override;
  void PutNextImages1() override;
  void RemoveCurrentImage() override;
  void ToggleCine() override;
  void ImageChanged(int value) override;
  void SeriesChanged(int value) override;
  void ScrollUp(int step) override;
  void ScrollDown(int step) override;
  void StopCine() override;
  void ShowArrows() override;

  // The window's navigation controls that this part drives.
  platform::ComboBox* cmbPatients = nullptr;
  platform::TextBox* txtImageInfo = nullptr;
  platform::TextBox* txtFrameInfo = nullptr;
  platform::TextBox* lblSeria = nullptr;
  platform::Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
  // Controls added to the window.
  std::unique_ptr<platform::Frame> Frame2;
  std::unique_ptr<platform::CheckBox> Check2;
  std::unique_ptr<platform::ScrollBar> Szybkosc;
  // Previous (0) and next (1) patient entry, on the tool strip.
  platform::ControlArray<platform::PictureButton> plcPt;
  // The pane menu's removal of the shown image.
  std::unique_ptr<platform::Menu> mnuRemoveImage;

 private:
  // INavigationView
  void SetCaption(const std::string& caption) override;
  void SetBarMax(NavBar bar, int max) override;
  void SetSeriesBarEnabled(bool enabled) override;
  bool BarVisible(NavBar bar) const override;
  void FocusImageBar() override;
  void SetImageStepVisible(bool visible) override;
  void SetPrevImageButtonVisible(bool visible) override;
  void SetArrowsVisible(NavBar bar, bool previous, bool next) override;
  void SetImageText(const std::string& text) override;
  void SetFrameText(const std::string& text) override;
  void SetSeriesText(const std::string& text) override;
  void SetCounterTips(const std::string& patients, const std::string& series, const std::string& images) override;
  int PatientEntryCount() const override;
  void SetPatientItems(const std::vector<std::string>& items) override;
  int SelectedPatient() const override;
  void SelectPatient(int position) override;
  void SetPatientArrowsVisible(bool previous, bool next, bool label) override;
  void PopUpNavigationFrame() override;
  void HideDescriptionMenu() override;
  void SetSeriesControlsVisible(bool visible) override;
  void SetSortReverseChecked(bool checked) override;
  void ShowMessage(const std::string& text, const std::string& title, bool warning) override;
  std::string ZoomText() const override;
  void ApplyZoomText() override;
  bool WindowShown() const override;
  void SetCineLook(bool running) override;
  void SetCinePlayingLook() override;
  void SetProgressText(const std::string& text) override;
  int CineSpeed() const override;
  void SetCineSpeed(int value) override;
  void Sleep(int milliseconds) override;

  // IEntryChoiceView
  void SetSeriesItems(const std::vector<std::string>& items) override;
  int SelectedSeriesItem() const override;
  void SelectSeriesItem(int position) override;
  void SetSeriesListOpen(bool open) override;
  void HidePatientChoice() override;
  bool NoLutChecked() const override;
  void ShowLutControls() override;

  platform::ScrollBar& BarOf(NavBar bar) const;

  ImageWindowSeams parts_;
  IPaneRenderer noRenderer_;
  IInfoOverlay noOverlay_;
  IMouseTools noTools_;
  frmImageNew* window_ = nullptr;
  std::unique_ptr<SeriesNavigation> navigation_;
  std::unique_ptr<ImageRemoval> removal_;
  std::unique_ptr<CinePlayer> cine_;
  std::unique_ptr<NavigationArrows> arrows_;
  std::unique_ptr<EntryChoice> entries_;
  std::unique_ptr<SeriesChoice> seriesChoice_;
  // The speed controls shown and the tools taken away while frames play,
  // or the other way round.
  void ApplyPlayingLook(bool playing);
  struct CineControl {
    platform::Control* control;
    CineRole role;
  };
  std::vector<CineControl> cineControls_;
};

}  // namespace viewer
