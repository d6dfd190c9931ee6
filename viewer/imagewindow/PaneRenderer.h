#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <platform/Picture.h>

#include "IPaneRenderView.h"
#include "IPaneRenderer.h"
#include "clsWin.h"

namespace viewer {

class clsWin;
class DCMclass;
class ViewerState;

// A mouse position in the units of the mouse events.
struct MousePoint {
  float X = 0;
  float Y = 0;
};

// Putting images into the panes of the image window: the full load of a file
// (DispImage), the re-render of a loaded image (RenderWindowed, by memory
// into an 8-bit pane bitmap or through the window's bitmap file), the window
// values of a pane, windowing by mouse drag and the reset and reload of the
// active pane.
class PaneRenderer : public IPaneRenderer {
 public:
  PaneRenderer(ViewerState& state, IPaneRenderView& view);

  // --- window values ------------------------------------------------------
  // The display record of what pane `Index` shows (frame rule for
  // multi-frame objects); also makes it the tree's current image and frame.
  // Throws std::out_of_range for a pane outside 0..23 and std::runtime_error
  // when the tree gives no record.
  clsWin& PaneWin(int Index);
  int32_t ValueCenter(int Index) { return PaneWinValue(Index).Center; }
  void ValueCenter(int Index, int32_t vNewValue);
  int32_t ValueWidth(int Index) { return PaneWinValue(Index).Width; }
  void ValueWidth(int Index, int32_t vNewValue);
  double ValueGamma(int Index) { return PaneWinValue(Index).Gamma; }
  void ValueGamma(int Index, double vNewValue);
  platform::Picture Lpicture();
  bool isUseLUT() const;
  void isUseLUT(bool on);
  bool isSubstract() const;
  void isSubstract(bool on);

  // "W: 400 C: 40", or "LUT (W: 400 C: 40)" with a lookup table in use.
  static std::string WindowCaption(int32_t width, int32_t centre, bool lut);
  // " 400" / "-600": a number with its sign place.
  static std::string SignedNumber(int64_t value);

  // --- full load -----------------------------------------------------------
  platform::Picture DispImage(int iPane, std::string& FileIn, clsWin& scWin, int32_t lFrame, int iPicture,
                              int32_t lPicSize, bool bFrameMode, bool bSubstract, bool bUseFile, std::string& pathout,
                              bool bReload, bool bShowLabels);
  // The window shell's entry: the active-pane argument set.
  platform::Picture DispImage(int pane, const std::string& path, clsWin& win, int frame, int pictureSize) override;
  // The refill of the following panes with frames: frame mode, labels placed
  // hidden until the overlay texts are shown.
  platform::Picture DispFrame(int pane, const std::string& path, clsWin& win, int frame) override;
  bool ForcedColour(int pane) override;
  // Number of descriptions in the active pane's image; throws when the value
  // is shorter than two bytes or the count does not fit 16 bits.
  int16_t GetDescriptionCount();

  // --- re-render -------------------------------------------------------------
  platform::Picture RenderWindowed(int pane, int32_t& centre, int32_t& width, clsWin& record, int slot,
                                   bool forceFile, bool frameSource, bool zoomAndPan, bool subtraction);
  void ReloadImage();
  void ApplyWindow(int pane, bool forceFile);

  // --- windowing by drag -------------------------------------------------------
  // One step; the start point becomes the current point.
  void DragWindowing(int pane, const MousePoint& current, MousePoint& start, float factor, bool paneFlag);

  // --- reset and reload ----------------------------------------------------------
  void ResetWindowAndReload(int16_t& Button, int16_t& Shift);

  // The window presets and the turns are kept by classes of their own; the
  // window joins them to this renderer's entries.
  void SetPresets(const std::string& modality) override {
    if (onSetPresets_) onSetPresets_(modality);
  }
  void RotateOrMirror(int item) override {
    if (onRotateOrMirror_) onRotateOrMirror_(item);
  }
  void JoinPresetsAndTurns(std::function<void(const std::string&)> presets, std::function<void(int)> turns) {
    onSetPresets_ = std::move(presets);
    onRotateOrMirror_ = std::move(turns);
  }
  // The reference picture's part, when the window has one: placing and
  // reloading the reference go to it.
  void AttachReference(IPaneRenderer* reference) { reference_ = reference; }
  void PlaceRefImage() override {
    if (reference_) reference_->PlaceRefImage();
  }
  void ShowRefImage() override {
    if (reference_) reference_->ShowRefImage();
  }

  // Bitmap files written by the renders so far (the drag must write none).
  int64_t BitmapFilesWritten() const { return filesWritten_; }

 private:
  const clsWin& PaneWinValue(int Index) { return PaneWin(Index); }
  clsWin& RecordOf(int32_t image, int32_t frame);
  platform::Picture FileRoad(int pane, DCMclass& object, int32_t centre, int32_t width, clsWin& record, int slot,
                             int32_t frame, bool frameSource, bool subtraction, bool eightBits);
  platform::Picture ReferenceRender(int32_t& centre, int32_t& width, clsWin& record);
  void DescriptionCheck(DCMclass& object);

  ViewerState& state_;
  IPaneRenderView& view_;
  int64_t filesWritten_ = 0;
  std::vector<uint8_t> paneBits_;  // the pane bitmap's bytes of a re-render by memory
  std::function<void(const std::string&)> onSetPresets_;
  std::function<void(int)> onRotateOrMirror_;
  IPaneRenderer* reference_ = nullptr;
};

}  // namespace viewer
