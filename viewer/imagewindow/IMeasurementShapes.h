#pragma once

#include <cstdint>
#include <string>

#include "IImageWindowView.h"

namespace viewer {

// The live shapes of a pane that show a measurement while it is drawn.
enum class ShapeLine {
  Line1,     // the distance line being drawn
  Line2,     // horizontal arm of the cross-hair
  Line3,     // vertical arm of the cross-hair
  LineAng1,  // first leg of an angle, from the vertex (X1, Y1)
  LineAng2,  // second leg, from the same vertex
};
enum class ShapeLabel { labLine, labROI, labCross, labAngle };

struct LineEnds {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The measurement shapes of the panes as the mouse tools see them: the form
// implements it over its controls, tests over plain fields. Positions in
// twips of the pane; labels size themselves to their text.
class IMeasurementShapes {
 public:
  virtual ~IMeasurementShapes() = default;

  virtual LineEnds Line(int pane, ShapeLine line) const = 0;
  virtual void SetLine(int pane, ShapeLine line, const LineEnds& ends) = 0;
  virtual bool LineVisible(int pane, ShapeLine line) const = 0;
  virtual void SetLineVisible(int pane, ShapeLine line, bool visible) = 0;
  virtual void SetLineColour(int pane, ShapeLine line, int32_t colour) = 0;

  // The ellipse outline being drawn (the one inscribed in the box).
  virtual PaneRect Oval(int pane) const = 0;
  virtual void SetOval(int pane, const PaneRect& box) = 0;
  virtual bool OvalVisible(int pane) const = 0;
  virtual void SetOvalVisible(int pane, bool visible) = 0;
  virtual void SetOvalColour(int pane, int32_t colour) = 0;

  virtual PaneRect LabelBox(int pane, ShapeLabel label) const = 0;
  virtual void MoveLabel(int pane, ShapeLabel label, double left, double top) = 0;
  virtual std::string Caption(int pane, ShapeLabel label) const = 0;
  virtual void SetCaption(int pane, ShapeLabel label, const std::string& caption) = 0;
  virtual bool LabelShown(int pane, ShapeLabel label) const = 0;
  virtual void ShowLabel(int pane, ShapeLabel label, bool visible) = 0;
  virtual void SetLabelColour(int pane, ShapeLabel label, int32_t colour) = 0;

  // The pane itself.
  virtual PaneRect PaneArea(int pane) const = 0;
  virtual int TwipsX() const = 0;
  virtual int TwipsY() const = 0;
};

}  // namespace viewer
