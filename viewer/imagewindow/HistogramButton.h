#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace viewer {

class DCMclass;
class PanePixels;
struct clsLine;
class ViewerState;

// What the chart window shows: one entry a point along a line (a profile,
// drawn as a polyline) or a value of a region (a histogram, drawn as bars
// of counts). Entry k (0-based) stands at x = k + FirstX.
struct HistogramTable {
  std::vector<int32_t> Entries;
  int32_t FirstX = 0;
  bool Bars = false;
  // Pixel spacing of the measured image divided by its zoom, in mm.
  float SizeX = 0;
  float SizeY = 0;
  // The user's decimal separator, for the sizes in the window's caption.
  char DecimalSeparator = '.';
};

// One point of a profile: image column and row, and the value there with
// the rescale offset.
struct ProfileRow {
  int32_t x = 0;
  int32_t y = 0;
  int32_t value = 0;
};

// What the histogram button needs of the window.
class IHistogramView {
 public:
  virtual ~IHistogramView() = default;
  virtual bool FullResOn() const = 0;
  // Keeps the window's place and size for when it is activated again.
  virtual void SaveGeometry() = 0;
  // The save dialogue of the profile export; nothing when cancelled.
  virtual std::optional<std::string> AskExportFile(const std::string& title, const std::string& folder,
                                                   const std::string& filter, const std::string& name) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual std::string LanguageText(int number) const = 0;
  // The chart window, modal.
  virtual void ShowChart(const HistogramTable& table) = 0;
};

// The histogram button: the profile along the last line drawn on the active
// pane's image (shown with the left button, written to a text file with
// another), else the histogram of the stored values of that image's last
// region.
class HistogramButton {
 public:
  HistogramButton(ViewerState& state, IHistogramView& view);

  void plcHistogram_MouseDown(int button);

  // The points from (x1, y1) to (x2, y2), one a step along the longer axis,
  // the other coordinate rounded to the nearest (halves to even). Throws
  // std::out_of_range for a point the image cannot give.
  static std::vector<ProfileRow> Profile(const PanePixels& pixels, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The export file: three header lines, then "x TAB y TAB value" a point,
  // every line ending in CR LF.
  static std::string ProfileText(const std::vector<ProfileRow>& rows, float sizeX, float sizeY, char separator);
  // One counter for every value from the smallest to the largest.
  static HistogramTable RegionHistogram(const std::vector<int32_t>& values);
  // A pixel size of the header: four decimals from 0.1 up, else five.
  static std::string SizeText(float size, char separator);

 private:
  // Where a line's profile is read: the pixels, the ends in their columns
  // and rows, and the size of one of those pixels in mm.
  struct ProfileSource {
    std::unique_ptr<PanePixels> pixels;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float sizeX = 0, sizeY = 0;
  };
  ProfileSource SourceOf(const clsLine& line, const DCMclass& object);
  bool LineBranch(bool toScreen);
  void RegionBranch();
  float Zoom();

  ViewerState& state_;
  IHistogramView& view_;
};

}  // namespace viewer
