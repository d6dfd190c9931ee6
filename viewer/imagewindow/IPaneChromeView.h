#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IImageWindowView.h"

namespace viewer {

// The seven labels over a pane.
enum class PaneLabel { TopLeft, TopRight, BottomLeft, BottomRight, Window, PosLeft, PosBottom };

// Check marks the chrome of the panes reads or sets.
enum class ChromeMenu {
  OffData,     // all pane texts off
  OffPatData,  // patient data off
  DispDinv,    // texts printed inverted
  RefImage,    // reference picture shown
  NoLUT,       // lookup tables not used
  DColor,      // colour display
  DBW,         // grey-scale display
  LUTList,     // lookup-table menu enabled
  PALList,     // palette menu enabled
};

// The labels, lines and menus of the pane chrome as the chrome classes see
// them: the form implements it over its widgets, tests over plain fields.
// Positions in twips, labels relative to their pane, frame lines to the
// window. Labels size themselves to their text with their font, keeping
// their left and top edges; the right-hand corner texts end each line at the
// label's right edge.
class IPaneChromeView {
 public:
  virtual ~IPaneChromeView() = default;

  virtual PaneRect PaneBox(int pane) const = 0;
  virtual double WindowHeight() const = 0;
  virtual int TwipsPerPixelY() const = 0;

  virtual PaneRect Label(int pane, PaneLabel label) const = 0;
  virtual void MoveLabel(int pane, PaneLabel label, double left, double top) = 0;
  virtual float LabelFontSize(int pane, PaneLabel label) const = 0;
  virtual void SetLabelFontSize(int pane, PaneLabel label, float points) = 0;
  virtual void SetLabelFontName(int pane, PaneLabel label, const std::string& name) = 0;
  virtual std::string LabelCaption(int pane, PaneLabel label) const = 0;
  // How wide each line of the caption is in the label's font.
  virtual std::vector<double> LabelLineWidths(int pane, PaneLabel label) const = 0;
  virtual void SetLabelCaption(int pane, PaneLabel label, const std::string& caption) = 0;
  virtual bool LabelVisible(int pane, PaneLabel label) const = 0;
  virtual void SetLabelVisible(int pane, PaneLabel label, bool visible) = 0;
  virtual void SetLabelColor(int pane, PaneLabel label, int32_t colour) = 0;
  virtual void RepaintLabel(int pane, PaneLabel label) = 0;

  // The four red lines of the pane frame (0 top, 1 bottom, 2 left, 3 right).
  virtual void SetFrameLine(int line, double x1, double y1, double x2, double y2) = 0;
  virtual void SetFrameLineVisible(int line, bool visible) = 0;
  // The ruler lines: 12 per pane, pane p owns 12p to 12p + 11.
  virtual void SetScaleLine(int line, double x1, double y1, double x2, double y2) = 0;
  virtual void SetScaleLineVisible(int line, bool visible) = 0;

  virtual bool MenuChecked(ChromeMenu item) const = 0;
  virtual void SetMenuChecked(ChromeMenu item, bool checked) = 0;
  virtual void SetMenuEnabled(ChromeMenu item, bool enabled) = 0;

  // 0 normal, 1 minimised, 2 maximised.
  virtual int WindowStateValue() const = 0;
  virtual void SetWindowStateValue(int state) = 0;
};

}  // namespace viewer
