#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "clsPoint.h"

namespace viewer {

// One elliptical region around (x1, y1). With Aspect at most 1 the
// horizontal semi-axis is Radius and the vertical Radius * Aspect; above 1
// the vertical one is Radius and the horizontal Radius / Aspect.
struct clsROI {
  int32_t x1 = 0, y1 = 0;
  // The label's anchor when it has not been placed yet.
  int32_t Top = 0, Left = 0;
  float Radius = 0;
  float Aspect = 1;
  float Area = 0, Average = 0, SD = 0;
  std::shared_ptr<clsPoint> Punkty;
  int32_t LabelTop = 0, LabelLeft = 0, LabelWidth = 0, LabelHeight = 0;
  int32_t ImageNo = 0, StudyNo = 0, SeriesNo = 0;
  std::string sCaption;
  // Centre and radius on the stored image (columns and rows), as for a line.
  bool anchored = false;
  double anchorX = 0, anchorY = 0, anchorRadius = 0;

  void ROIDeletePoints() {
    if (!Punkty) Punkty = std::make_shared<clsPoint>();
    Punkty->RemoveAll();
  }
  void ROIsetPoints(std::shared_ptr<clsPoint> points) { Punkty = std::move(points); }
};

}  // namespace viewer
