/*
 * Draws a HistogramTable on an IChartSurface. GetPixTab copies the table and clears the extremes
 * and scales. Draw calls CalcScales for the surface's current size, then maps values to heights
 * through Y using min_ and scaleY_. EntryAt and Readout rely on the scaleX_ from the last
 * CalcScales call, so before any drawing EntryAt gives 0.
 */
#include "HistogramChart.h"

#include <algorithm>
#include <cmath>

#include "DecimalText.h"

namespace viewer {

namespace {

int32_t Nearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

}  // namespace

void HistogramChart::GetPixTab(const HistogramTable& table) {
  table_ = table;
  min_ = max_ = 0;
  scaleX_ = scaleY_ = 0;
}

void HistogramChart::CalcScales(double width, double height) {
  const auto& e = table_.Entries;
  if (e.empty()) return;
  const auto [lo, hi] = std::minmax_element(e.begin(), e.end());
  min_ = *lo;
  max_ = *hi;
  double top = max_;
  const int64_t range = int64_t{max_} - min_;
  // For example, bars with counts from 0 to 23 give a range of 23 and a top of 0 + 10 * (2 + 2) =
  // 40.
  if (table_.Bars && range < 70) {
    // Small ranges of counts get headroom in steps of ten.
    top = min_ + 10.0 * static_cast<double>(range / 10 + 2);
  }
  // Equal entries still get a scale: one value unit over the height.
  const double span = std::max(top - min_, 1.0);
  scaleY_ = height / span;
  scaleX_ = width / static_cast<double>(e.size());
}

int32_t HistogramChart::CalcMean() const {
  const auto& e = table_.Entries;
  if (e.empty()) return 0;
  double sum = 0;
  for (int32_t v : e) sum += v;
  return Nearest(sum / static_cast<double>(e.size()));
}

std::string HistogramChart::Caption() const {
  const char separator = table_.DecimalSeparator;
  return "Histogram / Xs = " + DecimalText::Fixed(table_.SizeX, 3, separator) + "mm , Ys = " +
         DecimalText::Fixed(table_.SizeY, 3, separator) + "mm /";
}

void HistogramChart::Draw(IChartSurface& s) {
  const double w = s.ScaleWidth();
  const double h = s.ScaleHeight();
  CalcScales(w, h);
  const auto& e = table_.Entries;
  if (e.empty()) return;
  if (table_.Bars) {
    // Every counter has its bar, the last one too.
    for (size_t i = 0; i < e.size(); ++i)
      s.FilledBox(scaleX_ * static_cast<double>(i), Y(e[i], h), scaleX_ * static_cast<double>(i + 1), h, kGrey);
  } else {
    // Entry i-1 sits at x = i * scaleX, so the polyline starts one step in from the left edge.
    for (size_t i = 1; i < e.size(); ++i)
      s.Line(scaleX_ * static_cast<double>(i), Y(e[i - 1], h), scaleX_ * static_cast<double>(i + 1), Y(e[i], h),
             kGrey);
  }
  auto reference = [&](int32_t value, bool keepInside) {
    const double y = Y(value, h);
    s.Line(1, y, w - 1, y, kRed);
    double top = y - 12;
    // Labels of the thousands lines are kept between 15 and h - 15, while the zero line's label is
    // not clamped.
    if (keepInside) top = std::clamp(top, 15.0, std::max(15.0, h - 15));
    s.Text(5, top, std::to_string(value), kYellow, 8);
  };
  if (min_ < 0 && max_ > 0) reference(0, false);
  for (int32_t v : {1000, 2000, 3000, 4000})
    if (max_ > v) reference(v, true);
  if (min_ < -1000) reference(-1000, true);

  const int32_t mean = CalcMean();
  const double meanY = Y(mean, h);
  s.Line(1, meanY, w - 1, meanY, kBlue);
  s.Text(2, meanY - s.TextHeight("Avg"), "Średnia", kYellow, 8);
  // The half line stands half the range above the minimum; for example, min 100 and max 300 give
  // half 100, drawn at the height of value 200.
  const int32_t half = Nearest((static_cast<double>(max_) - min_) / 2);
  const double halfY = h - half * scaleY_;
  s.Line(1, halfY, w - 1, halfY, kBlue);
  s.Text(2, halfY - s.TextHeight("1/2 Max"), "1/2 Max", kYellow, 8);
}

int32_t HistogramChart::EntryAt(double x) const {
  const auto count = static_cast<int32_t>(table_.Entries.size());
  if (count == 0 || scaleX_ <= 0) return 0;
  // For bars, scaleX 4 and x 10 give floor(2.5) + 1 = 3. For the polyline, the nearest step is
  // taken after a one-unit shift.
  const int32_t a = table_.Bars ? static_cast<int32_t>(std::floor(x / scaleX_)) + 1 : Nearest((x - 1) / scaleX_);
  return std::clamp(a, 1, count);
}

int32_t HistogramChart::Readout(IChartSurface& s, double x) {
  const int32_t a = EntryAt(x);
  // 0 comes back only when there are no entries or no scale yet.
  if (a == 0) return 0;
  const double w = s.ScaleWidth();
  const double h = s.ScaleHeight();
  const int32_t value = table_.Entries[static_cast<size_t>(a - 1)];
  const double yv = Y(value, h);
  s.Line(x, 1, x, h - 1, kYellow);
  s.Line(1, Nearest(yv), w - 1, yv, kYellow);
  // The shown X is the 0-based entry plus FirstX; for example, a region histogram with FirstX -50
  // reads X = -50 at entry 1.
  const std::string text = "W = " + std::to_string(value) + ", X = " + std::to_string(a + table_.FirstX - 1);
  const double tw = s.TextWidth(text);
  const double th = s.TextHeight(text);
  // The box is kept at least 2 units below the top edge.
  const double top = std::max<double>(Nearest(Nearest(yv) - th - 2), 2);
  // Near the right edge the text is put to the left of the line.
  const double left = x + tw + 1 > w ? Nearest(w - 1 - tw) : x + 3;
  s.FilledBox(left, top - 1, left + tw, top + th - 1, kBlack);
  s.Text(left, top, text, kYellow, 8);
  return a;
}

}  // namespace viewer
