#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace viewer {

class ViewerState;

// Saves the series the image window shows as a new DICOM series: every
// image copied into a new folder of the private temporary folder with the
// filter and the window of its display record, one new Series Instance UID
// and Series Number for all copies and a new SOP Instance UID for each. The
// copies become a new series of the current study entry, in the model and
// in the display-state tree. JPEG-coded sources are decompressed first.
class NewDicomSeries {
 public:
  struct Outcome {
    int32_t count = 0;        // images of the source series
    int32_t saved = 0;        // copies written (and records made)
    int32_t seriesIndex = 0;  // the new series in the study entry; 0 when none was made
    std::string folder;       // ending in "/"
    std::string seriesUid;
    // Each source that was not copied, with the reason.
    std::vector<std::string> skipped;
  };
  // Called after each source image with its number and the count.
  using Progress = std::function<void(int32_t image, int32_t count)>;

  // Throws std::runtime_error when no copy can be made at all (no series
  // shown, no folder); a source that cannot be read or written is skipped.
  // When no image was copied no series is added.
  static Outcome Make(ViewerState& state, const Progress& progress = {});
};

}  // namespace viewer
