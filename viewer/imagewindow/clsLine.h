#pragma once

#include <cstdint>
#include <string>

namespace viewer {

// One finished distance line. Positions in twips of the pane; the dcm
// fields in image pixels. A label at (0, 0) has not been placed yet.
struct clsLine {
  int32_t x1 = 0, y1 = 0;
  int32_t x2 = 0, y2 = 0;
  int32_t LabelTop = 0, LabelLeft = 0;
  int32_t LabelWidth = 0, LabelHeight = 0;
  int32_t ImageNo = 0, StudyNo = 0, SeriesNo = 0;
  float Length = 0;
  std::string sCaption;
  int32_t dcmX1 = 0, dcmY1 = 0, dcmX2 = 0, dcmY2 = 0;
  // Where the ends lie on the stored image (columns and rows), set when the
  // line is first drawn: later views place it there again.
  bool anchored = false;
  double anchorX1 = 0, anchorY1 = 0, anchorX2 = 0, anchorY2 = 0;
};

// One point-value cursor: the cross at (x1, y1) and the value under it with
// the rescale intercept added.
struct clsCursor {
  int32_t x1 = 0, y1 = 0;
  int32_t value = 0;
  int32_t LabelTop = 0, LabelLeft = 0, LabelWidth = 0, LabelHeight = 0;
  int32_t ImageNo = 0, StudyNo = 0, SeriesNo = 0;
  std::string sCaption;
  int32_t dcmX1 = 0, dcmY1 = 0;
  // Where the centre lies on the stored image, as for a line.
  bool anchored = false;
  double anchorX = 0, anchorY = 0;
};

}  // namespace viewer
