#include "HistogramButton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "Config.h"
#include "DCMclass.h"
#include "DecimalText.h"
#include "MeasurementPlacement.h"
#include "PaneMeasurements.h"
#include "ResumeNext.h"
#include "SaveDialogueFolder.h"
#include "ViewerState.h"
#include "clsWin.h"
#include "clsWindowing.h"

namespace viewer {

namespace {

constexpr int kLeft = 1;
constexpr int kAllZeros = 277;
constexpr int64_t kMostBins = 1 << 20;

int32_t Nearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

}  // namespace

HistogramButton::HistogramButton(ViewerState& state, IHistogramView& view) : state_(state), view_(view) {}

std::string HistogramButton::SizeText(float size, char separator) {
  return DecimalText::Fixed(size, size >= 0.1f ? 4 : 5, separator);
}

std::vector<ProfileRow> HistogramButton::Profile(const PanePixels& pixels, int32_t x1, int32_t y1, int32_t x2,
                                                 int32_t y2) {
  std::vector<ProfileRow> rows;
  auto add = [&](int32_t x, int32_t y) {
    // A point past the right edge would read the next row's pixels.
    const bool inside = x >= 0 && y >= 0 && x < pixels.Columns() && y < pixels.Rows();
    const int32_t v = inside ? pixels.Value(x, y) : PanePixels::kOutside;
    if (v == PanePixels::kOutside) throw std::out_of_range("profile point outside the image");
    rows.push_back({x, y, v + pixels.Offset()});
  };
  if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
    if (x1 == x2) return rows;
    const float k = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    const float q = static_cast<float>(y1) - static_cast<float>(x1) * k;
    const int32_t step = x2 > x1 ? 1 : -1;
    for (int32_t x = x1;; x += step) {
      add(x, Nearest(k * static_cast<float>(x) + q));
      if (x == x2) break;
    }
  } else {
    const float k = static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
    const float q = static_cast<float>(x1) - static_cast<float>(y1) * k;
    const int32_t step = y2 > y1 ? 1 : -1;
    for (int32_t y = y1;; y += step) {
      add(Nearest(k * static_cast<float>(y) + q), y);
      if (y == y2) break;
    }
  }
  return rows;
}

std::string HistogramButton::ProfileText(const std::vector<ProfileRow>& rows, float sizeX, float sizeY,
                                         char separator) {
  std::string text = "Rozmiar piksela\tx=\t" + SizeText(sizeX, separator) + "\tmm\r\n";
  text += "Rozmiar piksela\ty=\t" + SizeText(sizeY, separator) + "\tmm\r\n";
  text += "X\tY\tValue\r\n";
  for (const ProfileRow& row : rows)
    text += std::to_string(row.x) + "\t" + std::to_string(row.y) + "\t" + std::to_string(row.value) + "\r\n";
  return text;
}

HistogramTable HistogramButton::RegionHistogram(const std::vector<int32_t>& values) {
  HistogramTable table;
  table.Bars = true;
  if (values.empty()) return table;
  const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  const int32_t smallest = *lowest;
  // Pixels are stored in at most 16 bits: a wider span is no image's and is
  // refused rather than allocated.
  if (int64_t{*highest} - smallest >= kMostBins) throw std::length_error("region values too far apart");
  table.FirstX = smallest;
  // Counted in 32 bits: a region may hold many pixels of one value.
  table.Entries.assign(static_cast<size_t>(int64_t{*highest} - smallest + 1), 0);
  for (int32_t v : values) ++table.Entries[static_cast<size_t>(int64_t{v} - smallest)];
  return table;
}

float HistogramButton::Zoom() {
  auto record =
      state_.CWindowing().CurrentWin(state_.iActivePane + state_.lCurrImage, state_.lCurrFrame);
  if (!record || record->sZoom < 1) return 1;
  return record->sZoom;
}

// --- the button -------------------------------------------------------------------------------

void HistogramButton::plcHistogram_MouseDown(int button) {
  if (view_.FullResOn()) return;
  Skip([&] { view_.SaveGeometry(); });
  bool done = false;
  try {
    done = LineBranch(button == kLeft);
  } catch (const std::exception&) {
    done = false;
  }
  if (!done) Skip([&] { RegionBranch(); });
}

// True when the line branch finished (also when it showed nothing).
bool HistogramButton::LineBranch(bool toScreen) {
  clsGraphManage& store = state_.GraphManage();
  auto& tree = state_.CWindowing();
  const int32_t image = state_.iActivePane + state_.lCurrImage;
  // The last line drawn on the image the active pane shows: its end points
  // are pixels of that image.
  std::shared_ptr<clsLine> line;
  for (auto it = store.Lines().rbegin(); it != store.Lines().rend(); ++it) {
    const clsLine& l = **it;
    if (l.ImageNo == image && l.StudyNo == tree.CurrentStudy() && l.SeriesNo == tree.CurrentSeries()) {
      line = *it;
      break;
    }
  }
  if (!line) return false;

  std::optional<std::string> path;
  if (!toScreen) {
    path = view_.AskExportFile("Zapis histogramu do pliku", SaveDialogueFolder::Start(Config::TempDir()),
                               "plik tekstowy|*.txt", "histogram1.txt");
    if (!path) return false;
  }
  // The pixels are read from the pane's object as it is after the question:
  // while it is shown the window's deferred refresh may read the image into
  // a new object of the pane's and free the one it had.
  const ProfileSource source = SourceOf(*line, state_.PaneDCM(state_.iActivePane));
  const char separator = state_.bDecimalPoint ? '.' : ',';
  std::ofstream file;
  if (path) {
    file.open(*path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << ProfileText({}, source.sizeX, source.sizeY, separator);
  }
  if (source.x1 == source.x2 && source.y1 == source.y2) return true;
  const std::vector<ProfileRow> rows = Profile(*source.pixels, source.x1, source.y1, source.x2, source.y2);
  if (file.is_open()) {
    const std::string all = ProfileText(rows, 0, 0, separator);
    // The header was written above; the rows follow it.
    file << all.substr(all.find("Value\r\n") + 7);
    file.close();
  }
  const bool alongX = std::abs(source.x2 - source.x1) >= std::abs(source.y2 - source.y1);
  if (alongX && std::all_of(rows.begin(), rows.end(), [](const ProfileRow& r) { return r.value == 0; })) {
    view_.SetStatusText(view_.LanguageText(kAllZeros));
    return true;
  }
  if (!toScreen) return true;
  HistogramTable table;
  for (const ProfileRow& row : rows) table.Entries.push_back(row.value);
  table.FirstX = 0;
  table.Bars = false;
  table.SizeX = source.sizeX;
  table.SizeY = source.sizeY;
  table.DecimalSeparator = state_.bDecimalPoint ? '.' : ',';
  view_.ShowChart(table);
  return true;
}

// The line's ends were tied to the stored image when it was drawn; the
// pane may have been resized, zoomed or panned since, so the ends it was
// drawn with in the picture no longer name the same pixels.
HistogramButton::ProfileSource HistogramButton::SourceOf(const clsLine& line, const DCMclass& object) {
  ProfileSource source;
  if (line.anchored && object.HasStoredFrame()) {
    // One entry a stored pixel, as the region statistics read them.
    source.pixels = std::make_unique<StoredPanePixels>(object);
    source.x1 = Nearest(line.anchorX1);
    source.y1 = Nearest(line.anchorY1);
    source.x2 = Nearest(line.anchorX2);
    source.y2 = Nearest(line.anchorY2);
    source.sizeX = object.GetStoredPixelSizeX();
    source.sizeY = object.GetStoredPixelSizeY();
    return source;
  }
  const float zoom = Zoom();
  source.pixels = std::make_unique<DcmPanePixels>(object);
  source.x1 = line.dcmX1;
  source.y1 = line.dcmY1;
  source.x2 = line.dcmX2;
  source.y2 = line.dcmY2;
  if (line.anchored) {
    // No stored frame to read (a colour or subtracted picture): the ends
    // where the picture now shows them, in its own pixels.
    const PaneRect picture{0, 0, static_cast<double>(object.GetCols()), static_cast<double>(object.GetRows())};
    if (const auto view = MeasurementPlacement::ViewOf(object, picture)) {
      double x = 0, y = 0;
      MeasurementPlacement::ToPane(*view, line.anchorX1, line.anchorY1, x, y);
      source.x1 = Nearest(std::max(x, 0.0));
      source.y1 = Nearest(std::max(y, 0.0));
      MeasurementPlacement::ToPane(*view, line.anchorX2, line.anchorY2, x, y);
      source.x2 = Nearest(std::max(x, 0.0));
      source.y2 = Nearest(std::max(y, 0.0));
    }
  }
  source.sizeX = object.GetPixelSizeX() / zoom;
  source.sizeY = object.GetPixelSizeY() / zoom;
  return source;
}

void HistogramButton::RegionBranch() {
  const clsGraphManage& store = state_.GraphManage();
  auto& tree = state_.CWindowing();
  const int32_t image = state_.iActivePane + state_.lCurrImage;
  const auto& rois = store.ROIs();
  auto found = std::find_if(rois.rbegin(), rois.rend(), [&](const std::shared_ptr<clsROI>& r) {
    return r->ImageNo == image && r->StudyNo == tree.CurrentStudy() && r->SeriesNo == tree.CurrentSeries();
  });
  if (found == rois.rend()) return;
  const int32_t r = static_cast<int32_t>(rois.rend() - found);
  const int32_t n = store.ROIElementCount(r);
  if (n < 1) return;
  std::vector<int32_t> values;
  values.reserve(static_cast<size_t>(n));
  for (int32_t k = 1; k <= n; ++k) values.push_back(store.ROIElementValue(r, k));
  HistogramTable table = RegionHistogram(values);
  const DCMclass& object = state_.PaneDCM(state_.iActivePane);
  const float zoom = Zoom();
  table.SizeX = object.GetPixelSizeX() / zoom;
  table.SizeY = object.GetPixelSizeY() / zoom;
  table.DecimalSeparator = state_.bDecimalPoint ? '.' : ',';
  view_.ShowChart(table);
}

}  // namespace viewer
