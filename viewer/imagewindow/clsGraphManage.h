#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "IGraphSurface.h"
#include "clsLine.h"
#include "clsROI.h"

namespace viewer {

// The finished measurements of every image shown since the window last
// opened its studies (lines, regions and cursors; angles live on the panes
// only), with the flags of the measurement tools. Each measurement carries
// the study, series and image it was made on; Disp draws those of one image.
//
// Hit codes name one measurement across the lists: line n is n, region n is
// 1000000 + n, cursor n is 2000000 + n (n from 1; valid until a deletion).
class clsGraphManage {
 public:
  static constexpr int32_t kRegionCodes = 1000000;
  static constexpr int32_t kCursorCodes = 2000000;
  // End points of lines and the cross of a cursor count as hit closer than
  // these, in twips, in both directions.
  static constexpr int32_t kLineHitTwips = 75;
  static constexpr int32_t kCursorHitTwips = 150;

  bool bDelete = false;
  bool bMove = false;
  int32_t LineInLabel = 0;
  bool isLine = false;
  bool isROI = false;
  bool isCursor = false;
  bool isAngle = false;
  bool isNothing = true;

  // Puts the top-left corner of the measurement's label at (x, y).
  void MoveLabel(int32_t code, float x, float y);
  void Disp(IGraphSurface& picture, int32_t lCurrStudy, int32_t lCurrSeries, int32_t lCurrImage, int32_t colour);
  // The measurement whose label holds (x, y), whatever its image; its label
  // moves there and its code is kept in LineInLabel. 0 when none.
  int32_t inLabel(int pane, float x, float y);

  void LineAdd(std::shared_ptr<clsLine> line) { lines_.push_back(std::move(line)); }
  int32_t GetLinesCount() const { return static_cast<int32_t>(lines_.size()); }
  // 1 when a line with an end near (x, y) was deleted; (-1, -1) deletes all.
  int32_t LineDelete(int32_t x, int32_t y);
  // Image-pixel ends of line n (-1: the last, written back to n); returns
  // n, or 0 when there are no lines.
  int32_t GetLineDCM_XY(int32_t& n, int32_t& dcmX1, int32_t& dcmY1, int32_t& dcmX2, int32_t& dcmY2) const;

  int32_t GetROIsCount() const { return static_cast<int32_t>(rois_.size()); }
  void ROIAdd(std::shared_ptr<clsROI> roi) { rois_.push_back(std::move(roi)); }
  int32_t ROIElementCount(int32_t n) const;
  int32_t ROIElementValue(int32_t n, int32_t sample) const;
  // 1 when a region whose square of half-side Radius holds (x, y) was
  // deleted; (-1, -1) deletes all.
  int32_t ROIDelete(int32_t x, int32_t y);

  void CursorAdd(std::shared_ptr<clsCursor> cursor) { cursors_.push_back(std::move(cursor)); }
  int32_t GetCursorsCount() const { return static_cast<int32_t>(cursors_.size()); }
  int32_t CursorDelete(int32_t x, int32_t y);

  // 1 when (x, y) is near an end of the angle's first leg (x1, y1)-(x2, y2);
  // deletes nothing, the caller hides the angle.
  static int32_t AngleDelete(double legX1, double legY1, double legX2, double legY2, int32_t x, int32_t y);

  // Back to the state of a new store.
  void ClearAll();
  void ClearOnImage(int32_t study, int32_t series, int32_t image);

  // The measurements themselves, numbered from 0 here.
  const std::vector<std::shared_ptr<clsLine>>& Lines() const { return lines_; }
  const std::vector<std::shared_ptr<clsROI>>& ROIs() const { return rois_; }
  const std::vector<std::shared_ptr<clsCursor>>& Cursors() const { return cursors_; }

 private:
  void DrawLines(IGraphSurface& picture, int32_t study, int32_t series, int32_t image, int32_t colour);
  void DrawROIs(IGraphSurface& picture, int32_t study, int32_t series, int32_t image, int32_t colour);
  void DrawCursors(IGraphSurface& picture, int32_t study, int32_t series, int32_t image, int32_t colour);

  std::vector<std::shared_ptr<clsLine>> lines_;
  std::vector<std::shared_ptr<clsROI>> rois_;
  std::vector<std::shared_ptr<clsCursor>> cursors_;
};

}  // namespace viewer
