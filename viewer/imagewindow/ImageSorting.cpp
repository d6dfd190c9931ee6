/*
 * Reorders the image records of a series by a key read from each record. The keys are gathered
 * first, StableOrder turns them into a permutation of old positions, and Reorder copies record
 * contents into their new slots. SortByNumber reads lenient keys and sorts only the state's shown
 * count. The other two read strict whole numbers, which throw while keys are still being gathered,
 * so a bad record leaves the series untouched. Where display records move too, MoveWindows uses
 * the same permutation.
 */
#include "ImageSorting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "SettingText.h"
#include "clsImageRecord.h"
#include "clsWin.h"
#include "clsWindowing.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {

namespace {

// Whole number of a text that holds a number and nothing else, rounded half
// to even.
long long WholeNumber(const std::string& text) {
  // Only spaces are trimmed, not tabs; an all-blank text throws at once.
  auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) throw std::invalid_argument("empty number");
  auto last = text.find_last_not_of(' ');
  std::string trimmed = text.substr(first, last - first + 1);
  double value = 0;
  // ReadNumber returns where parsing stopped, so anything after the number, as in "12a", leaves
  // the end short and throws.
  const char* end = SettingText::ReadNumber(trimmed.data(), trimmed.data() + trimmed.size(), value);
  if (end != trimmed.data() + trimmed.size() || trimmed.empty() || !std::isfinite(value))
    throw std::invalid_argument("not a number: " + text);
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<long long>(std::nearbyint(value));
}

// Puts the first `order.size()` records in the given order of their old
// positions (1-based positions, 0-based order).
void Reorder(clstDICOMSeries& series, const std::vector<int>& order) {
  // Copies are taken before any write. With order {2, 0, 1}, slot 2 reads old record 1 only after
  // slot 1 has been overwritten with old record 3.
  std::vector<clsImageRecord> copies(order.size());
  for (size_t i = 0; i < order.size(); ++i) copies[i].FillRec(*series.ImageRecord(order[i] + 1));
  for (size_t i = 0; i < order.size(); ++i) series.ImageRecord(static_cast<int32_t>(i) + 1)->FillRec(copies[i]);
}

// The frame-1 display records go where their images go: a window set on an
// image stays with that image.
void MoveWindows(clsWindowing& tree, const std::vector<int>& order) {
  const size_t n = order.size();
  // An image with no frame-1 record gets a default clsWin at its new position.
  std::vector<clsWin> windows(n);
  for (size_t i = 0; i < n; ++i)
    if (auto win = tree.CurrentWin(order[i] + 1, 1)) windows[i] = *win;
  for (size_t i = 0; i < n; ++i) tree.CopyCurrentWin(static_cast<int32_t>(i) + 1, 1, windows[i]);
}

// order[i] is the old 0-based index of the key that lands at i. Keys {5, 9, 5} with a > b give {1,
// 0, 2}, and the two fives keep their order.
template <typename Key, typename Before>
std::vector<int> StableOrder(const std::vector<Key>& keys, Before before) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before(keys[a], keys[b]); });
  return order;
}

}  // namespace

double ImageSorting::ImageNumberKey(const std::string& text) {
  const char* start = text.c_str();
  const char* end = start + text.size();
  while (start != end && (*start == ' ' || *start == '\t')) ++start;
  double value = 0;
  // Nothing parsed, or an infinite value, gives 0. Text after the number is ignored, so " 12abc"
  // gives 12.
  if (SettingText::ReadNumber(start, end, value) == start || !std::isfinite(value)) return 0;
  // Only decimal numbers: "0x10" is no image number sixteen.
  if (start + 1 < end && start[0] == '0' && (start[1] == 'x' || start[1] == 'X')) return 0;
  return value;
}

bool ImageSorting::SortByNumber(ViewerState& state, bool reverse, bool withWindows) {
  const int32_t studyIndex = state.CWindowing().CurrentStudy();
  if (studyIndex < 1 || static_cast<size_t>(studyIndex) > state.Studies.size() ||
      !state.Studies[static_cast<size_t>(studyIndex - 1)])
    return false;
  auto series = state.Studies[static_cast<size_t>(studyIndex - 1)]->SeriesRecord(state.CWindowing().CurrentSeries());
  // Images past this count keep their places.
  const int n = std::min(state.lImagesCount, series->ImagesCount());
  if (n < 2) return false;
  std::vector<double> keys(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = ImageNumberKey(series->ImageRecord(i + 1)->ImageNumbe);
  auto order = StableOrder(keys, [reverse](double a, double b) { return reverse ? a < b : a > b; });
  bool moved = false;
  // An order already in place writes nothing, not even the display records.
  for (int i = 0; i < n; ++i) moved |= order[static_cast<size_t>(i)] != i;
  if (!moved) return true;
  if (withWindows) MoveWindows(state.CWindowing(), order);
  Reorder(*series, order);
  return true;
}

void ImageSorting::SortByWholeNumber(clstDICOMSeries& series, clsWindowing& tree) {
  const int n = series.ImagesCount();
  if (n < 2) return;
  std::vector<long long> keys;
  for (int i = 1; i <= n; ++i) keys.push_back(WholeNumber(series.ImageRecord(i)->ImageNumbe));
  const auto order = StableOrder(keys, [](long long a, long long b) { return a > b; });
  MoveWindows(tree, order);
  Reorder(series, order);
}

void ImageSorting::SortByTime(clstDICOMSeries& series, bool descending) {
  const int n = series.ImagesCount();
  if (n < 2) return;
  std::vector<std::pair<long long, long long>> keys;
  for (int i = 1; i <= n; ++i) {
    auto record = series.ImageRecord(i);
    keys.emplace_back(WholeNumber(record->ImageDate), WholeNumber(record->ImageTime));
  }
  // Pairs compare date first, so time decides only between equal dates. No display records move
  // here.
  Reorder(series, StableOrder(keys, [descending](const auto& a, const auto& b) { return descending ? a > b : a < b; }));
}

}  // namespace viewer
