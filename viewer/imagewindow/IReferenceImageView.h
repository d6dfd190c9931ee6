#pragma once

#include <optional>
#include <string>

#include <platform/Picture.h>

#include "IImageWindowView.h"

namespace viewer {

// The controls of the reference picture as ReferenceImage and
// ReferenceImageBox see them: the picture (positions in twips, drawing in its
// pixels), the candidate bar, the reference menu, the large view and what
// they read of the rest of the window.
class IReferenceImageView {
 public:
  virtual ~IReferenceImageView() = default;

  // --- the reference picture ---------------------------------------------------
  virtual PaneRect RefPictureBox() const = 0;
  virtual void MoveRefPicture(double left, double top) = 0;
  // A square picture of that side (twips); views of a fixed size ignore it.
  virtual void SetRefPictureSide(double side) { (void)side; }
  virtual bool RefPictureVisible() const = 0;
  virtual void SetRefPictureVisible(bool visible) = 0;
  // An empty picture clears it.
  virtual void SetRefPicture(const platform::Picture& picture) = 0;
  // The window's switch for enlarging small images (`checkExpansion`);
  // false when it cannot be read.
  virtual bool ExpansionOn() const { return false; }
  // Inside size in pixels.
  virtual int RefPictureWidthPixels() const = 0;
  virtual int RefPictureHeightPixels() const = 0;
  // A yellow line in the picture's pixels; gone at its next re-render.
  virtual void DrawRefLine(double x1, double y1, double x2, double y2) = 0;

  // --- the candidate bar scrRef -------------------------------------------------
  virtual ScrollPosition RefBar() const = 0;
  // Runs the bar's change handler when the value changes.
  virtual void SetRefBarValue(int value) = 0;
  virtual void SetRefBarMax(int max) = 0;
  virtual void SetRefBarVisible(bool visible) = 0;

  // --- the reference menu ---------------------------------------------------------
  virtual bool RefImageChecked() const = 0;
  virtual void SetRefImageChecked(bool checked) = 0;
  virtual bool RefInCornerChecked() const = 0;
  virtual void SetRefInCornerChecked(bool checked) = 0;
  virtual void SetChooseNextEnabled(bool enabled) = 0;
  virtual void PopupRefMenu() = 0;

  // --- the rest of the window -------------------------------------------------------
  virtual PaneRect FirstPane() const = 0;
  // The window-value text of the first pane, inside the pane; none while it is hidden.
  virtual std::optional<PaneRect> FirstPaneWindowText() const { return std::nullopt; }
  virtual PaneRect ToolPanelBox() const = 0;
  virtual bool NavigationFrameVisible() const = 0;
  virtual bool FullResOn() const = 0;
  virtual void SetInfoText(const std::string& text) = 0;
  virtual void SetDefaultPointer() = 0;

  // --- the large reference view -------------------------------------------------------
  virtual bool LargeViewVisible() const = 0;
  virtual int LargeViewWidthPixels() const = 0;
  virtual int LargeViewHeightPixels() const = 0;
  virtual void SetLargeViewPicture(const platform::Picture& picture) = 0;
  virtual void DrawLargeViewLine(double x1, double y1, double x2, double y2) = 0;
  // Shows it modally with the caption; returns when it is closed.
  virtual void ShowLargeView(const std::string& caption) = 0;
};

}  // namespace viewer
