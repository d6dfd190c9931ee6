#pragma once

#include <cstdint>
#include <memory>
#include "NodeSlots.h"
#include "clsWSeries.h"

namespace viewer {

// A study node of the display-state tree: one series node per series.
class clsWStudy {
 public:
  clsWStudy();

  // Back to the new state, then n new series for n > 0.
  int32_t CreateSeries(int32_t n);
  int32_t AddSeries(int32_t n);
  int32_t KeepWindow(int32_t center, int32_t width);
  // Clamped into 1..SeriesCount (1 when empty).
  std::shared_ptr<clsWSeries> CurWin(int32_t index) const;
  void CurWin(int32_t index, std::shared_ptr<clsWSeries> series);
  int32_t SeriesCount() const { return seriesCount_; }
  void Delete(int32_t index);

 private:
  void Reset();

  NodeSlots<clsWSeries> series_;
  int32_t seriesCount_ = 0;
};

}  // namespace viewer
