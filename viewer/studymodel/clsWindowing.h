#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "NodeSlots.h"
#include "clsWStudy.h"
#include "clsWin.h"

namespace viewer {

class clsDICOMPatients;
class clsImageRecord;

// The display-state tree: one display record per frame of every image of
// the entries the image window shows, addressed by the study model's 1-based
// entry, series, image and frame numbers. Nodes and records handed out are
// live: what a caller changes in them changes the tree.
class clsWindowing {
 public:
  // Frame counts above this are not believed (frame scroll bars stop here).
  static constexpr int32_t kMaxFrames = 32767;
  // The real number of frames of an image's file, or 0 when it is not known.
  using FrameCounter = std::function<int32_t(const clsImageRecord&)>;

  clsWindowing();

  int32_t CurrentStudy() const { return currentStudy_; }
  void CurrentStudy(int32_t value) { currentStudy_ = value; }
  int32_t CurrentSeries() const { return currentSeries_; }
  void CurrentSeries(int32_t value) { currentSeries_ = value; }
  int32_t CurrentImage() const { return currentImage_; }
  void CurrentImage(int32_t value) { currentImage_ = value; }
  int32_t CurrentFrame() const { return currentFrame_; }
  void CurrentFrame(int32_t value) { currentFrame_ = value; }

  int32_t CreateStudies(int32_t n);
  int32_t AddStudy(int32_t n);
  // Clamped into 1..CountStudies (1 when there is none).
  std::shared_ptr<clsWStudy> CurWin(int32_t index) const;
  int32_t CountStudies() const { return countStudies_; }
  void Delete();
  // Builds the tree for `list`; an empty list leaves the tree as it was. An
  // empty frame count is written back as "1". A frame count that is not a
  // number, below 1 or above kMaxFrames is taken from `frames` when given,
  // else read as 1 (or kMaxFrames when too large).
  int32_t Create(clsDICOMPatients& list, const FrameCounter& frames = nullptr);
  // The current record after taking the indexes above 0; none when no study
  // is there. Never throws.
  std::shared_ptr<clsWin> CurrentWin(int32_t image, int32_t frame);
  // Throws std::out_of_range when CurrentStudy names no study position.
  void CopyCurrentWin(int32_t image, int32_t frame, const clsWin& source);
  // Gives image `image` of the current series at least `frames` frame
  // records (at most kMaxFrames), the new ones empty. A tree built from a
  // DICOMDIR, which need not state frame counts, may hold only one, and
  // every frame would share it. An image the tree does not hold is left.
  void HoldFrames(int32_t image, int32_t frames);
  void Clear();

  // The frame count Create gives an image record (see Create).
  static int32_t FramesOf(clsImageRecord& record, const FrameCounter& frames);

 private:
  std::shared_ptr<clsWin> LookupWin(int32_t study, int32_t series) const;

  NodeSlots<clsWStudy> studies_;
  int32_t countStudies_ = 0;
  int32_t currentStudy_ = 1;
  int32_t currentSeries_ = 1;
  int32_t currentImage_ = 1;
  int32_t currentFrame_ = 1;
};

}  // namespace viewer
