/*
 * Flows the strip's controls from left to right in rows. A group's first control adds kGroupGap
 * and moves the whole group to a new row when the group would overflow but fits a row on its own.
 * Within a group, controls are kGap apart, and any single control past the right edge wraps.
 */
#include "ToolStripLayout.h"

#include <algorithm>

namespace viewer {

ToolStripLayout::Result ToolStripLayout::Flow(const std::vector<Item>& items, double stripWidth) {
  Result result;
  result.places.resize(items.size());
  // The right edge is clamped so that a strip narrower than two margins still gets one: a width of
  // 100 gives 61.
  const double right = std::max(stripWidth - kMargin, kMargin + 1);
  double x = kMargin, top = kMargin, rowHeight = 0;
  auto newRow = [&] {
    top += rowHeight + kRowGap;
    x = kMargin;
    rowHeight = 0;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    const bool groupStart = i == 0 || items[i - 1].group != item.group;
    if (groupStart && x > kMargin) {
      double groupWidth = 0;
      for (size_t j = i; j < items.size() && items[j].group == item.group; ++j)
        groupWidth += items[j].width + (j > i ? kGap : 0);
      x += kGroupGap;
      // A group that would fit on a row of its own starts a new row
      // rather than being broken.
      if (x + groupWidth > right && kMargin + groupWidth <= right) newRow();
    } else if (i > 0) {
      x += kGap;
    }
    // A control already at the start of a row is never wrapped, even when it is wider than the
    // row, so it stays on that row.
    if (x > kMargin && x + item.width > right) newRow();
    double width = item.width;
    if (item.stretch) width = std::max(item.width, right - x);
    result.places[i] = {x, top, width};
    x += width;
    rowHeight = std::max(rowHeight, item.height);
  }
  result.height = top + rowHeight + kMargin;
  return result;
}

}  // namespace viewer
