/*
 * Adapts one image window to the interfaces through which the lookup tables, the overlay planes,
 * the subtraction and the masking switch reach the screen. Each of the four adapter classes holds
 * only a reference to the same window and answers its interface's calls from that window's
 * controls, so none keeps state of its own. FormDisplayTools builds all four from one window and
 * hands them out by reference. The window must outlive it, and whatever is given these views must
 * stop using them once it is gone.
 */
#pragma once

#include <string>

#include <platform/Picture.h>

#include "ImageOverlayPlanes.h"
#include "LookupTables.h"
#include "MaskingSwitch.h"
#include "Subtraction.h"

namespace viewer {

class frmImageNew;

// The image window's controls as the lookup tables, the overlay and
// subtraction items and the masking switch see them.
class FormTablesView : public ILookupTablesView {
 public:
  explicit FormTablesView(frmImageNew& form) : form_(form) {}
  bool NoLutChecked() const override;
  void SetNoLutChecked(bool checked) override;
  std::string NoLutTag() const override;
  void SetNoLutTag(const std::string& tag) override;
  bool ColourChecked() const override;
  bool GreyChecked() const override;
  void SetColourChecked(bool colour) override;
  void ClickDisplayMode(bool colour) override;
  bool FullResOn() const override;
  void PopupDisplayMenu() override;
  std::string Text(int number) const override;

 private:
  // Not owned; every call on this view reads or changes this window's controls, so the window must
  // outlive the view.
  frmImageNew& form_;
};

class FormPlanesView : public IOverlayPlanesView {
 public:
  explicit FormPlanesView(frmImageNew& form) : form_(form) {}
  void SetStatusCaption(const std::string& caption) override;
  platform::Picture PanePicture(int pane) const override;
  void RefreshPane(int pane) override;
  std::string Text(int number) const override;

 private:
  frmImageNew& form_;
};

class FormSubtractionView : public ISubtractionView {
 public:
  explicit FormSubtractionView(frmImageNew& form) : form_(form) {}
  bool SubtractChecked() const override;
  void SetSubtractChecked(bool checked) override;
  std::string Text(int number) const override;
  void ShowFramesAgain() override;

 private:
  frmImageNew& form_;
};

class FormMaskingView : public IMaskingView {
 public:
  explicit FormMaskingView(frmImageNew& form) : form_(form) {}
  bool FullResOn() const override;
  // The window has no pan button of its own; pan is off.
  bool PanToolOn() const override { return false; }
  // There is nothing to switch off, since PanToolOn always answers false.
  void SwitchPanOff() override {}
  bool ZoomToolOn() const override;
  void SwitchZoomOff() override;
  void Beep() override;
  void SetStatusText(int number) override;
  void SetBlindButtonRed(bool red) override;
  void PlaceRubberBand() override;
  bool DataOffChecked() const override;
  void SetDataOffChecked(bool checked) override;
  void ClickDataOff() override;
  bool PatientDataOffChecked() const override;
  void ShowWindowLabel(int pane) override;
  void ShowPaneTexts(int pane) override;
  void SetMaskPointer(const std::string& iconFile) override;
  void ResetPointers() override;

 private:
  frmImageNew& form_;
};

// The four views together, owned by the window.
class FormDisplayTools {
 public:
  // All four views are bound to the same window and are built in their declaration order below;
  // none of them takes another as an argument.
  explicit FormDisplayTools(frmImageNew& form) : tables_(form), planes_(form), subtraction_(form), masking_(form) {}
  FormTablesView& Tables() { return tables_; }
  FormPlanesView& Planes() { return planes_; }
  FormSubtractionView& Subtraction() { return subtraction_; }
  FormMaskingView& Masking() { return masking_; }

 private:
  FormTablesView tables_;
  FormPlanesView planes_;
  FormSubtractionView subtraction_;
  FormMaskingView masking_;
};

}  // namespace viewer
