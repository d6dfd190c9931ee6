#pragma once

#include <string>

#include <platform/Form.h>
#include <platform/Picture.h>
#include <platform/PictureBox.h>

#include "HistogramChart.h"

namespace viewer {

// The profile and histogram window, shown modally: the chart over the whole
// window, the entry under the mouse read out, Esc to close, Ctrl+C to copy
// the chart and Ctrl+S to save it as a BMP file (with Shift as a negative).
class frmHistogram : public platform::Form {
 public:
  frmHistogram();

  // The entries to show; the chart is drawn when the window is shown.
  void GetPixTab(const HistogramTable& table);
  HistogramChart& Chart() { return chart_; }
  // The chart as drawn, optionally as a negative.
  platform::Picture ChartPicture(bool negative) const;

  platform::PictureBox Picture{*this};

 private:
  void DrawChart();
  void ShowReadout(double x);
  void Form_KeyDown(int& keyCode, int shift);

  class Surface;
  HistogramChart chart_;
  platform::Picture saved_;
};

}  // namespace viewer
