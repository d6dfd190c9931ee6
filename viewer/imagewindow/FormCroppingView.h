/*
 * Declares the ICroppingView adapter that lets the cropping tool work the image window's controls
 * without knowing the form. It keeps references to the frmImageNew window and its
 * ImageWindowNavigation part, so both must outlive it. Each member overrides the interface's,
 * forwarding to a control, a platform service or one of the window's own handlers.
 */
#pragma once

#include "CroppingTool.h"

namespace viewer {

class ImageWindowNavigation;
class frmImageNew;

// The cropping tool's view over the image window's controls and its
// navigation part.
class FormCroppingView : public ICroppingView {
 public:
  // Both are bound by reference, so this view serves one window for its whole life.
  FormCroppingView(frmImageNew& window, ImageWindowNavigation& navigation)
      : window_(window), navigation_(navigation) {}

  // Rectangles are in the form's units; the rubber band is given relative to pane 0, pane boxes
  // relative to the form.
  PaneRect RubberBand() const override;
  void SetRubberBandSize(double width, double height) override;
  void ShowRubberBand(bool visible) override;
  PaneRect PaneBox(int pane) const override;
  double InsideWidth() const override;
  double InsideHeight() const override;
  int TwipsPerPixelX() const override;
  int TwipsPerPixelY() const override;
  void SetBusy(bool busy) override;
  void DoEvents() override;
  void Beep() override;
  void SetStatusText(const std::string& text) override;
  bool AskYesNo(const std::string& prompt, const std::string& title, bool question) override;
  std::string Text(int number) const override;
  void ShowPaneBitmap(int pane, const std::string& bitmapFile) override;
  void ShowWindowLabel(int pane) override;
  void LoadInfo2Tbl(int pane) override;
  void PutInfo(int pane) override;
  void Resize() override;
  void SetDataOffChecked(bool checked) override;
  void SetPatientDataOffChecked(bool checked) override;
  void SetBlindButtonFace() override;
  void ResetActiveWindow() override;
  ScrollPosition Bar(NavBar bar) const override;
  void SetBarMax(NavBar bar, int max) override;
  // Setting a bar to the value it already holds still runs its change handler.
  void SetBarValue(NavBar bar, int value) override;
  bool BarVisible(NavBar bar) const override;
  void ShowBarControls(NavBar bar, bool visible) override;
  void SetArrows(NavBar bar, bool previous, bool next) override;
  void SetSeriesText(const std::string& text) override;

 private:
  frmImageNew& window_;
  ImageWindowNavigation& navigation_;
};

}  // namespace viewer
