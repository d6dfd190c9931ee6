#pragma once

#include <memory>
#include <string>

#include <platform/Label.h>
#include <platform/PictureBox.h>

#include "IInfoOverlay.h"
#include "ImageOverlays.h"
#include "OverlayBurnIn.h"
#include "frmImageNew.h"

namespace viewer {

// The overlay seam handed to the window before the window exists; the
// window's own overlays attach to it once it is built.
class OverlaySeam : public IInfoOverlay {
 public:
  void Attach(IInfoOverlay* target) { target_ = target; }
  void LoadInfo2Tbl(int pane) override {
    if (target_) target_->LoadInfo2Tbl(pane);
  }
  void PutInfo(int pane) override {
    if (target_) target_->PutInfo(pane);
  }
  void ResetInfoTables() override {
    if (target_) target_->ResetInfoTables();
  }
  void SendToClipboard() override {
    if (target_) target_->SendToClipboard();
  }

 private:
  IInfoOverlay* target_ = nullptr;
};

// The pane labels of the image window as the overlay display sees them.
class FormOverlayView : public IOverlayPaneView {
 public:
  explicit FormOverlayView(frmImageNew& form) : form_(form) {}

  // The tick of "Wyłącz wyświetlanie danych" is the state itself.
  bool DataDisplayOff() const override;
  void SetDataDisplayOff(bool off) override;
  // The tick of "Drukuj napisy w inwersji" decides with each pane's
  // inversion whether its texts are drawn black.
  bool InvertedTextsChecked() const override;
  std::string LabelText(int pane, OverlayLabel label) const override { return Of(pane, label).Caption(); }
  bool LabelVisible(int pane, OverlayLabel label) const override { return Of(pane, label).Visible(); }
  void SetLabelText(int pane, OverlayLabel label, const std::string& text) override;
  void SetLabelVisible(int pane, OverlayLabel label, bool visible) override { Of(pane, label).SetVisible(visible); }
  void SetLabelColour(int pane, OverlayLabel label, int32_t colour) override;
  void PlaceLabels(int pane) override;
  void DrawScale(int pane) override { (void)pane; }
  void HideScale(int pane) override { (void)pane; }
  void SetBusy(bool busy) override;

 private:
  platform::Label& Of(int pane, OverlayLabel label) const;

  frmImageNew& form_;
};

// A hidden picture box of the window that pictures are drawn on for
// printing and saving, with a hidden label that measures text.
class PictureBoxSurface : public IOverlaySurface {
 public:
  explicit PictureBoxSurface(platform::Container& parent);

  void Prepare(int columns, int rows, const std::string& pictureFile) override;
  double ScaleWidth() const override { return box_.ScaleWidth(); }
  double ScaleHeight() const override { return box_.ScaleHeight(); }
  void ClearDrawing() override { box_.Cls(); }
  double FontSize() const override { return box_.FontSize(); }
  void SetFontSize(double size) override { box_.SetFontSize(static_cast<float>(size)); }
  void SetDrawColour(int32_t colour) override { box_.SetForeColor(static_cast<platform::Color>(colour)); }
  void SetMeasureFont(const std::string& name, double size) override;
  Extent Measure(const std::string& text) override;
  double DrawText(double x, double y, const std::string& text) override;
  void DrawLine(double x1, double y1, double x2, double y2, int32_t colour) override;
  void FillBox(double x1, double y1, double x2, double y2, int32_t colour) override;
  void Commit() override { box_.SetPicture(box_.Image()); }
  platform::PictureBox& Box() { return box_; }

 private:
  platform::PictureBox box_;
  platform::Label measure_;
};

// The image window's overlays: tables, pane labels and burnt-in pictures.
class FormOverlays {
 public:
  FormOverlays(frmImageNew& form, OverlaySources sources);

  ImageOverlays& Overlays() { return overlays_; }
  FormOverlayView& View() { return view_; }
  OverlayBurnIn& BurnIn() { return burnIn_; }
  PictureBoxSurface& Surface() { return surface_; }
  // Copies the active pane's picture, as drawn, to the clipboard and tells
  // the user (language texts 11, 12 and 13).
  void SendToClipboard();

 private:
  frmImageNew& form_;
  OverlaySources sources_;
  FormOverlayView view_;
  ImageOverlays overlays_;
  OverlayBurnIn burnIn_;
  PictureBoxSurface surface_;
};

}  // namespace viewer
