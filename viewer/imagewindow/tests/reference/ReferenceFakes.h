#pragma once

#include <functional>
#include <string>
#include <vector>

#include "IReferenceImageView.h"

namespace viewer::testing {

// The reference picture's controls as plain values; the bar's change
// handler runs when its value changes, as the real bar's does.
class FakeReferenceView : public IReferenceImageView {
 public:
  struct Segment {
    double x1, y1, x2, y2;
  };

  // The placing cases that hide the picture expect it still at left 60 and top 3600, the values
  // given here.
  PaneRect picture{60, 3600, 3195, 3195};
  bool pictureVisible = false;
  platform::Picture shown;
  // The picture tests expect 213 columns and compute row 22 as 22 * 213 / 64 from this width.
  int widthPixels = 213;
  int heightPixels = 213;
  std::vector<Segment> lines;
  ScrollPosition bar{1, 1, 1};
  bool barVisible = false;
  std::function<void()> onBarChange;
  bool refImageChecked = true;
  bool inCornerChecked = true;
  bool chooseNextEnabled = false;
  int popups = 0;
  // Equal to the OnePaneCorner case; the placing tests overwrite it per case.
  PaneRect firstPane{4590, 630, 7000, 7000};
  // BelowTheToolPanel expects a top of 600 + 8000 + 150 from this box.
  PaneRect toolPanel{0, 600, 4500, 8000};
  bool frameVisible = true;
  bool fullRes = false;
  // A text the code never writes, so a test can tell an info text set to "" from one never
  // touched.
  std::string info = "(untouched)";
  bool largeVisible = false;
  std::vector<Segment> largeLines;
  std::vector<std::string> largeCaptions;

  PaneRect RefPictureBox() const override { return picture; }
  void MoveRefPicture(double left, double top) override {
    picture.Left = left;
    picture.Top = top;
  }
  bool RefPictureVisible() const override { return pictureVisible; }
  void SetRefPictureVisible(bool visible) override { pictureVisible = visible; }
  void SetRefPicture(const platform::Picture& p) override { shown = p; }
  int RefPictureWidthPixels() const override { return widthPixels; }
  int RefPictureHeightPixels() const override { return heightPixels; }
  void DrawRefLine(double x1, double y1, double x2, double y2) override { lines.push_back({x1, y1, x2, y2}); }
  ScrollPosition RefBar() const override { return bar; }
  void SetRefBarValue(int value) override {
    // Compared before the store, since afterwards the old value is gone and no change could be
    // seen.
    const bool changed = value != bar.Value;
    bar.Value = value;
    // Skipped when no handler is set, so tests that leave onBarChange empty can still move the
    // bar.
    if (changed && onBarChange) onBarChange();
  }
  void SetRefBarMax(int max) override { bar.Max = max; }
  void SetRefBarVisible(bool visible) override { barVisible = visible; }
  bool RefImageChecked() const override { return refImageChecked; }
  void SetRefImageChecked(bool checked) override { refImageChecked = checked; }
  bool RefInCornerChecked() const override { return inCornerChecked; }
  void SetRefInCornerChecked(bool checked) override { inCornerChecked = checked; }
  void SetChooseNextEnabled(bool enabled) override { chooseNextEnabled = enabled; }
  void PopupRefMenu() override { ++popups; }
  PaneRect FirstPane() const override { return firstPane; }
  PaneRect ToolPanelBox() const override { return toolPanel; }
  bool NavigationFrameVisible() const override { return frameVisible; }
  bool FullResOn() const override { return fullRes; }
  void SetInfoText(const std::string& text) override { info = text; }
  void SetDefaultPointer() override {}
  bool LargeViewVisible() const override { return largeVisible; }
  // DoubleClickOpensTheLargeViewWithCaptionAndLine scales its expected line by 600 / 64 from this
  // size.
  int LargeViewWidthPixels() const override { return 600; }
  int LargeViewHeightPixels() const override { return 600; }
  // The picture is dropped; large-view tests check only lines and captions.
  void SetLargeViewPicture(const platform::Picture&) override {}
  void DrawLargeViewLine(double x1, double y1, double x2, double y2) override {
    largeLines.push_back({x1, y1, x2, y2});
  }
  void ShowLargeView(const std::string& caption) override { largeCaptions.push_back(caption); }
};

}  // namespace viewer::testing
