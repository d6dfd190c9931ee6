/*
 * Keeps the series nodes of one study and a count of those in use. Reset keeps one fresh series
 * node at a count of 0, and CreateSeries always goes through Reset first, so the old series are
 * dropped even when n is 0.
 */
#include "clsWStudy.h"

namespace viewer {

clsWStudy::clsWStudy() { Reset(); }

void clsWStudy::Reset() {
  series_.AssignOne(std::make_shared<clsWSeries>());
  seriesCount_ = 0;
}

int32_t clsWStudy::CreateSeries(int32_t n) {
  Reset();
  if (n > 0) {
    series_.Assign(n, NewNode<clsWSeries>);
    seriesCount_ = n;
  }
  return 0;
}

int32_t clsWStudy::AddSeries(int32_t n) {
  if (n <= 0) return seriesCount_;
  series_.FillAfter(seriesCount_, n, NewNode<clsWSeries>);
  seriesCount_ += n;
  return seriesCount_;
}

int32_t clsWStudy::KeepWindow(int32_t center, int32_t width) {
  for (int32_t i = 1; i <= seriesCount_; ++i) CurWin(i)->KeepWindow(center, width);
  return seriesCount_;
}

std::shared_ptr<clsWSeries> clsWStudy::CurWin(int32_t index) const {
  return series_.AtClamped(index, seriesCount_);
}

void clsWStudy::CurWin(int32_t index, std::shared_ptr<clsWSeries> series) {
  series_.AtClamped(index, seriesCount_) = std::move(series);
}

void clsWStudy::Delete(int32_t index) {
  // An index past the end is ignored here; it does not drop the last series.
  if (index < 1 || index > seriesCount_) return;
  if (seriesCount_ == 1) {
    Reset();
    return;
  }
  series_.Erase(index);
  --seriesCount_;
}

}  // namespace viewer
