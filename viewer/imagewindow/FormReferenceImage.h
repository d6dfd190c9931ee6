#pragma once

#include <functional>
#include <memory>
#include <string>

#include <platform/Menu.h>
#include <platform/PictureButton.h>
#include <platform/ScrollBar.h>

#include "IReferenceImageView.h"
#include "ReferenceImage.h"
#include "ReferenceImageBox.h"
#include "frmPicReference.h"

namespace viewer {

class frmImageNew;

// The reference picture plugged into an image window: adds the candidate
// bar, the reference menu and its button, sizes the picture and wires its
// mouse events and the window's reference menu items to ReferenceImage and
// ReferenceImageBox. From then on the window's placing and reloading of the
// reference reach ReferenceImage. Build it after the window and drop it first.
class FormReferenceImage : private IReferenceImageView {
 public:
  // ini keeps the menu's check marks; the captions take the window's
  // language texts.
  FormReferenceImage(frmImageNew& window, const UserIniFile& ini);
  ~FormReferenceImage() override;

  ReferenceImage& Reference() { return reference_; }
  ReferenceImageBox& Box() { return box_; }
  frmPicReference& LargeView() { return largeView_; }

  // Controls added to the window. The popup holds its own items for the
  // reference menu's two check marks, kept in step with the window's.
  std::unique_ptr<platform::ScrollBar> scrRef;
  std::unique_ptr<platform::PictureButton> plcRefImage;
  std::unique_ptr<platform::Menu> mnuRefmnu;
  std::unique_ptr<platform::Menu> mnuRefImageItem;
  std::unique_ptr<platform::Menu> mnuRefSeparator1;
  std::unique_ptr<platform::Menu> mnuDispRef;
  std::unique_ptr<platform::Menu> mnuRefSeparator2;
  std::unique_ptr<platform::Menu> mnuDispOnImageItem;
  std::unique_ptr<platform::Menu> mnuChooseNextRef;

 private:
  // IReferenceImageView
  PaneRect RefPictureBox() const override;
  void MoveRefPicture(double left, double top) override;
  void SetRefPictureSide(double side) override;
  bool RefPictureVisible() const override;
  void SetRefPictureVisible(bool visible) override;
  void SetRefPicture(const platform::Picture& picture) override;
  int RefPictureWidthPixels() const override;
  int RefPictureHeightPixels() const override;
  bool ExpansionOn() const override;
  void DrawRefLine(double x1, double y1, double x2, double y2) override;
  ScrollPosition RefBar() const override;
  void SetRefBarValue(int value) override;
  void SetRefBarMax(int max) override;
  void SetRefBarVisible(bool visible) override;
  bool RefImageChecked() const override;
  void SetRefImageChecked(bool checked) override;
  bool RefInCornerChecked() const override;
  void SetRefInCornerChecked(bool checked) override;
  void SetChooseNextEnabled(bool enabled) override;
  void PopupRefMenu() override;
  PaneRect FirstPane() const override;
  std::optional<PaneRect> FirstPaneWindowText() const override;
  PaneRect ToolPanelBox() const override;
  bool NavigationFrameVisible() const override;
  bool FullResOn() const override;
  void SetInfoText(const std::string& text) override;
  void SetDefaultPointer() override;
  bool LargeViewVisible() const override;
  int LargeViewWidthPixels() const override;
  int LargeViewHeightPixels() const override;
  void SetLargeViewPicture(const platform::Picture& picture) override;
  void DrawLargeViewLine(double x1, double y1, double x2, double y2) override;
  void ShowLargeView(const std::string& caption) override;

  frmImageNew& window_;
  frmPicReference largeView_;
  ReferenceImage reference_;
  ReferenceImageBox box_;
};

}  // namespace viewer
