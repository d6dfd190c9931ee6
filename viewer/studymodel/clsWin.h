#pragma once

#include <cstdint>

namespace viewer {

// How one image or frame is to be shown: window, gamma, pan, zoom, pixel range,
// inversion, filter, and the pending rotation and mirror requests. Plain data;
// whoever changes a field re-renders the pane itself.
class clsWin {
 public:
  int32_t Center = 0;
  int32_t Width = 0;  // Center 0 with Width 0: no window chosen yet, the renderer picks one
  double Gamma = 1.0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  float sZoom = 1.0f;
  float PixelZoom = 1.0f;
  int32_t lMin = 0;
  int32_t lMax = 0;
  bool Inverse = false;
  bool bLoaded = false;  // the record holds settings of its own
  int16_t Filter = 0;
  float GaussLevel = 1.0f;
  // Quarter turns clockwise asked for; 4 and -4 are legal until the renderer
  // folds them, so that 3 -> 4 reads as one more turn and not as -3.
  int16_t lRotate = 0;
  int16_t RotPos = 0;  // orientation the pane's pixel data already has
  int16_t hFlip = 0;   // non-zero: mirror once at the next rendering
  int16_t vFlip = 0;
  bool bObrot = false;  // a rotate or mirror command is re-rendering the pane

  int16_t Rotate() const { return lRotate; }
  void Rotate(int16_t value);
  int16_t MakeRotate(int16_t ldir);
  void RotateCW();
  void Rotate180();
  void RotateCCW();

  int16_t HorizontalFlip() const { return hFlip; }
  void HorizontalFlip(int16_t value);
  void FlipHorizontal();
  int16_t VerticalFlip() const { return vFlip; }
  void VerticalFlip(int16_t value);
  void FlipVertical();

  // The pan offsets count in steps of 1 / PixelZoom pixels of the image
  // itself, PixelZoom being the fitting factor they were dragged at. This
  // counts the same pan for another fitting factor (1: in image pixels, as
  // a full load draws it) and makes it the record's factor.
  void PanAtFit(float fit);

  void Clear();
  // Sixteen fields each way, as stored; RotPos and bObrot of the target stay.
  void GetWin(clsWin& target) const;
  void Copy(const clsWin& source);
};

}  // namespace viewer
