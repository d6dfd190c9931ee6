#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HistogramButton.h"

namespace viewer {

// Where the chart is drawn, in pixels from the top-left corner. Colours are
// RGB values with red in the low byte.
class IChartSurface {
 public:
  virtual ~IChartSurface() = default;
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;
  virtual void Line(double x1, double y1, double x2, double y2, int32_t colour) = 0;
  virtual void FilledBox(double x1, double y1, double x2, double y2, int32_t colour) = 0;
  virtual void Text(double x, double y, const std::string& text, int32_t colour, float points) = 0;
  virtual double TextWidth(const std::string& text) const = 0;
  virtual double TextHeight(const std::string& text) const = 0;
};

// The profile or histogram chart: the entries as bars or a polyline over
// the window, red reference lines at 0 and the thousands, a blue mean line
// and a blue half-maximum line, and a readout of the entry under the mouse.
class HistogramChart {
 public:
  static constexpr int32_t kGrey = 0xE0E0E0;
  static constexpr int32_t kRed = 0x0000FF;
  static constexpr int32_t kYellow = 0x00FFFF;
  static constexpr int32_t kBlue = 0xFF0000;
  static constexpr int32_t kBlack = 0;

  void GetPixTab(const HistogramTable& table);
  // Smallest and largest entry, and the scales for a surface of this size.
  void CalcScales(double width, double height);
  void Draw(IChartSurface& surface);
  // The entry under x (1-based) and its readout drawn over the chart.
  int32_t Readout(IChartSurface& surface, double x);
  // The entry under x, 1 .. count.
  int32_t EntryAt(double x) const;
  std::string Caption() const;
  // The mean of the entries, rounded.
  int32_t CalcMean() const;

  const HistogramTable& Table() const { return table_; }
  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  double ScaleX() const { return scaleX_; }
  double ScaleY() const { return scaleY_; }

 private:
  double Y(double value, double height) const { return height - (value - min_) * scaleY_; }

  HistogramTable table_;
  int32_t min_ = 0;
  int32_t max_ = 0;
  double scaleX_ = 0;
  double scaleY_ = 0;
};

}  // namespace viewer
