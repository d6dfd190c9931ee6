/*
 * Holds lines, regions and cursors in three lists, in the order they were added, and draws,
 * hit-tests, relabels and deletes them. Drawing places any label not yet placed and records the
 * label's measured size, which inLabel later uses as its hit box, so a label not yet drawn is hit
 * only at its corner. Hit codes count from 1 in list order, so a deletion shifts the codes of
 * later entries.
 */
#include "clsGraphManage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace viewer {

namespace {

// Under the default rounding mode, nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
int32_t Round(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

template <class T>
bool OnImage(const T& m, int32_t study, int32_t series, int32_t image) {
  return m.StudyNo == study && m.SeriesNo == series && m.ImageNo == image;
}

// Deletes the first entry that matches; (-1, -1) empties the list.
template <class T, class Match>
int32_t DeleteFirst(std::vector<std::shared_ptr<T>>& list, int32_t x, int32_t y, Match match) {
  // Returns 1 only when the list held something before.
  if (x == -1 && y == -1) {
    const bool any = !list.empty();
    list.clear();
    return any ? 1 : 0;
  }
  // Only the earliest added match is erased, and returning at once means the erased iterator is
  // never used again.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (match(**it)) {
      list.erase(it);
      return 1;
    }
  }
  return 0;
}

bool InBox(double x, double y, double left, double top, double width, double height) {
  // Edges count as inside, so a box of zero size, as before the first drawing, holds only its
  // corner.
  return left <= x && x <= left + width && top <= y && y <= top + height;
}

// Keeps the surface's font size and text colour around one label.
class KeptText {
 public:
  // Captures the size and colour on construction and restores them when the scope ends, so one
  // label's settings reach neither the next label nor the caller.
  explicit KeptText(IGraphSurface& s) : s_(s), size_(s.FontSize()), colour_(s.TextColour()) {}
  ~KeptText() {
    s_.SetFontSize(size_);
    s_.SetTextColour(colour_);
  }
  KeptText(const KeptText&) = delete;
  KeptText& operator=(const KeptText&) = delete;

 private:
  IGraphSurface& s_;
  float size_;
  int32_t colour_;
};

}  // namespace

void clsGraphManage::MoveLabel(int32_t code, float x, float y) {
  const int32_t left = Round(x);
  const int32_t top = Round(y);
  auto place = [&](auto& list, int32_t n) {
    if (n < 1 || n > static_cast<int32_t>(list.size())) return;  // no such measurement (any more)
    list[static_cast<size_t>(n - 1)]->LabelLeft = left;
    list[static_cast<size_t>(n - 1)]->LabelTop = top;
  };
  // Codes above 2000000 are cursors, codes up to 1000000 are lines, and the rest are regions:
  // 1000003 is region 3, at index 2. Code 0 falls to the lines, where place refuses it.
  if (code > kCursorCodes)
    place(cursors_, code - kCursorCodes);
  else if (code <= kRegionCodes)
    place(lines_, code);
  else
    place(rois_, code - kRegionCodes);
}

int32_t clsGraphManage::inLabel(int pane, float x, float y) {
  (void)pane;  // labels of every stored measurement are tested
  const double px = x;
  const double py = y;
  int32_t code = 0;
  // Lines are tried first, then regions, then cursors, and each loop stops at the first hit, so an
  // earlier list wins where labels overlap.
  for (size_t i = 0; i < lines_.size() && code == 0; ++i) {
    const clsLine& l = *lines_[i];
    if (InBox(px, py, l.LabelLeft, l.LabelTop, l.LabelWidth, l.LabelHeight)) code = static_cast<int32_t>(i + 1);
  }
  // With LabelTop 1000 and LabelHeight 195, a region's band runs from 800 to 1585 twips.
  for (size_t i = 0; i < rois_.size() && code == 0; ++i) {
    const clsROI& r = *rois_[i];
    // A region's label has up to three lines; its band reaches higher too.
    if (r.LabelLeft <= px && px <= r.LabelLeft + r.LabelWidth && r.LabelTop - 200.0 <= py &&
        py <= r.LabelTop + 3.0 * r.LabelHeight)
      code = kRegionCodes + static_cast<int32_t>(i + 1);
  }
  for (size_t i = 0; i < cursors_.size() && code == 0; ++i) {
    const clsCursor& c = *cursors_[i];
    if (InBox(px, py, c.LabelLeft, c.LabelTop, c.LabelWidth, c.LabelHeight))
      code = kCursorCodes + static_cast<int32_t>(i + 1);
  }
  // Written even on a miss, so a miss clears the code of the previous hit.
  LineInLabel = code;
  // The label jumps so that its top-left corner sits under the point.
  if (code != 0) MoveLabel(code, x, y);
  return code;
}

int32_t clsGraphManage::LineDelete(int32_t x, int32_t y) {
  // An end at (1000, 1000) is hit from (1074, 1000) but not from (1075, 1000). The image numbers
  // are not compared.
  return DeleteFirst(lines_, x, y, [&](const clsLine& l) {
    return (std::abs(l.x1 - x) < kLineHitTwips && std::abs(l.y1 - y) < kLineHitTwips) ||
           (std::abs(l.x2 - x) < kLineHitTwips && std::abs(l.y2 - y) < kLineHitTwips);
  });
}

int32_t clsGraphManage::GetLineDCM_XY(int32_t& n, int32_t& dcmX1, int32_t& dcmY1, int32_t& dcmX2,
                                      int32_t& dcmY2) const {
  if (lines_.empty()) return 0;
  // When n is -1, the count is written back, so the caller learns which line was read.
  if (n == -1) n = GetLinesCount();
  if (n < 1 || n > GetLinesCount()) return 0;
  const clsLine& l = *lines_[static_cast<size_t>(n - 1)];
  dcmX1 = l.dcmX1;
  dcmY1 = l.dcmY1;
  dcmX2 = l.dcmX2;
  dcmY2 = l.dcmY2;
  return n;
}

int32_t clsGraphManage::ROIElementCount(int32_t n) const {
  if (n < 1 || n > GetROIsCount()) return 0;
  const auto& points = rois_[static_cast<size_t>(n - 1)]->Punkty;
  // A region whose point list was never made counts 0 samples.
  return points ? points->GetPointsCount() : 0;
}

int32_t clsGraphManage::ROIElementValue(int32_t n, int32_t sample) const {
  if (n < 1 || n > GetROIsCount()) return 0;
  const auto& points = rois_[static_cast<size_t>(n - 1)]->Punkty;
  // Samples count from 1, and any refused index gives 0, the same result as a stored value of 0.
  if (!points || sample < 1 || sample > points->GetPointsCount()) return 0;
  int32_t x = 0, y = 0, v = 0;
  points->GetPoint(x, y, v, sample);
  return v;
}

int32_t clsGraphManage::ROIDelete(int32_t x, int32_t y) {
  return DeleteFirst(rois_, x, y, [&](const clsROI& r) {
    // The square ignores Aspect: a centre at (2000, 2000) with Radius 300 is hit anywhere from
    // 1700 to 2300 on both axes, edges included.
    const double px = x, py = y, cx = r.x1, cy = r.y1, radius = r.Radius;
    return cx - radius <= px && px <= cx + radius && cy - radius <= py && py <= cy + radius;
  });
}

int32_t clsGraphManage::CursorDelete(int32_t x, int32_t y) {
  return DeleteFirst(cursors_, x, y, [&](const clsCursor& c) {
    // The reach matches the drawn cross, whose arms extend 150 twips each way.
    return std::abs(c.x1 - x) < kCursorHitTwips && std::abs(c.y1 - y) < kCursorHitTwips;
  });
}

int32_t clsGraphManage::AngleDelete(double legX1, double legY1, double legX2, double legY2, int32_t x, int32_t y) {
  const bool first = std::fabs(legX1 - x) < kLineHitTwips && std::fabs(legY1 - y) < kLineHitTwips;
  const bool second = std::fabs(legX2 - x) < kLineHitTwips && std::fabs(legY2 - y) < kLineHitTwips;
  return first || second ? 1 : 0;
}

void clsGraphManage::ClearAll() {
  lines_.clear();
  rois_.clear();
  cursors_.clear();
  bDelete = bMove = isLine = isROI = isCursor = isAngle = false;
  isNothing = true;
  LineInLabel = 0;
}

void clsGraphManage::ClearOnImage(int32_t study, int32_t series, int32_t image) {
  // remove_if keeps the order of the remaining entries, but their hit codes shift down past each
  // removed one.
  auto drop = [&](auto& list) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& m) { return OnImage(*m, study, series, image); }),
               list.end());
  };
  drop(lines_);
  drop(rois_);
  drop(cursors_);
}

// --- drawing ---------------------------------------------------------------------

void clsGraphManage::Disp(IGraphSurface& picture, int32_t lCurrStudy, int32_t lCurrSeries, int32_t lCurrImage,
                          int32_t colour) {
  // Regions are drawn over lines, and cursors over both.
  DrawLines(picture, lCurrStudy, lCurrSeries, lCurrImage, colour);
  DrawROIs(picture, lCurrStudy, lCurrSeries, lCurrImage, colour);
  DrawCursors(picture, lCurrStudy, lCurrSeries, lCurrImage, colour);
}

void clsGraphManage::DrawLines(IGraphSurface& s, int32_t study, int32_t series, int32_t image, int32_t colour) {
  for (const auto& line : lines_) {
    clsLine& l = *line;
    if (!OnImage(l, study, series, image)) continue;
    s.DrawLine(l.x1, l.y1, l.x2, l.y2, colour);
    // The default label sits at the first end, 240 twips higher, and never below 0, so an end at
    // y1 100 puts its top at 0.
    if (l.LabelLeft == 0 && l.LabelTop == 0) {
      l.LabelLeft = std::max(l.x1, 0);
      l.LabelTop = std::max(l.y1 - 240, 0);
    }
    KeptText kept(s);
    s.SetTextPosition(l.LabelLeft, l.LabelTop);
    s.SetFontSize(12);
    s.SetTextColour(colour);
    s.Print(l.sCaption);
    // Measured while font size 12 is still set, before KeptText restores the old size.
    l.LabelWidth = Round(s.TextWidth(l.sCaption));
    l.LabelHeight = Round(s.TextHeight(l.sCaption));
  }
}

void clsGraphManage::DrawROIs(IGraphSurface& s, int32_t study, int32_t series, int32_t image, int32_t colour) {
  for (const auto& roi : rois_) {
    clsROI& r = *roi;
    if (!OnImage(r, study, series, image)) continue;
    s.DrawEllipse(r.x1, r.y1, r.Radius, colour, r.Aspect);
    if (r.LabelLeft == 0 && r.LabelTop == 0) {
      r.LabelLeft = std::max(r.Left, 0);
      r.LabelTop = std::max(r.Top - 240, 0);
    }
    KeptText kept(s);
    s.SetTextPosition(r.LabelLeft, r.LabelTop);
    s.SetFontSize(10);
    s.SetTextColour(colour);
    // Line by line, each starting at the label's left edge; the character
    // after a line break (a space in the captions made here) is dropped.
    std::string rest = r.sCaption;
    while (!rest.empty()) {
      const auto p = rest.find("\r\n");
      if (p == std::string::npos) {
        s.Print(rest);
        break;
      }
      s.Print(rest.substr(0, p));
      // Each following line starts at the label's left edge, at whatever height the surface
      // reports after the print.
      s.SetTextPosition(r.LabelLeft, s.TextY());
      // p + 3 skips the break and the character after it: A, break, space, B prints A and then B.
      // A break at the end, or one followed by a single character, ends the label.
      if (p + 3 < rest.size())
        rest = rest.substr(p + 3);
      else
        break;
    }
    r.LabelWidth = Round(s.TextWidth(r.sCaption));
    r.LabelHeight = Round(s.TextHeight(r.sCaption));
  }
}

void clsGraphManage::DrawCursors(IGraphSurface& s, int32_t study, int32_t series, int32_t image, int32_t colour) {
  for (const auto& cursor : cursors_) {
    clsCursor& c = *cursor;
    if (!OnImage(c, study, series, image)) continue;
    s.DrawLine(c.x1 - 150.0, c.y1, c.x1 + 150.0, c.y1, colour);
    s.DrawLine(c.x1, c.y1 - 150.0, c.x1, c.y1 + 150.0, colour);
    if (c.LabelLeft == 0 && c.LabelTop == 0) {
      // The default label sits 180 twips above the centre, not below 0, and 60 twips to its right.
      c.LabelTop = std::max(c.y1 - 180, 0);
      c.LabelLeft = c.x1 + 60;
    }
    KeptText kept(s);
    s.SetTextPosition(c.LabelLeft, c.LabelTop);
    s.SetTextColour(colour);
    s.SetFontSize(10);
    // Rebuilt from value on every draw, so a changed value shows the next time the cursor is
    // drawn.
    c.sCaption = std::to_string(c.value);
    s.Print(c.sCaption);
    c.LabelWidth = Round(s.TextWidth(c.sCaption));
    c.LabelHeight = Round(s.TextHeight(c.sCaption));
  }
}

}  // namespace viewer
