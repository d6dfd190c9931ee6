#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "IReferenceImageView.h"
#include "PaneRenderer.h"
#include "ReferenceImage.h"
#include "ViewerState.h"

namespace viewer {

// A segment in a picture's pixels.
struct PixelSegment {
  float X1 = 0;
  float Y1 = 0;
  float X2 = 0;
  float Y2 = 0;
};

// What decides the drag factor of the reference picture.
struct RefDragInputs {
  int BitsStored = 0;
  int BitsAllocated = 0;
  int64_t Range = 0;  // largest less smallest pixel value
  bool ModalityCR = false;
  bool WindowUsesLUT = false;  // the window's isUseLUT
  bool ObjectUsesLUT = false;  // the reference object's isLUTTable
  double ScaleHeightPixels = 0;
  double TwipsPerPixelY = 15;
  double HeightTwips = 0;  // outer height of the picture
};

// The reference picture as a small tool: its yellow line, windowing the
// reference by dragging, the right button for the reference menu or the next
// candidate, and the large view on a double click.
class ReferenceImageBox {
 public:
  // One drag step on the reference picture (pane -1); sets start to current.
  using DragStep = std::function<void(const MousePoint& current, MousePoint& start, float factor)>;

  ReferenceImageBox(ViewerState& state, IReferenceImageView& view, ReferenceImage& reference, DragStep drag);

  void PaintRefLine();
  void PaintRefLineLarge();

  void picReferenceImg_DblClick();
  void picReferenceImg_MouseDown(int button, int shift, float x, float y);
  void picReferenceImg_MouseMove(int button, int shift, float x, float y);
  void picReferenceImg_MouseUp();
  void plcRefImage_Click();

  // The stored line (in the picture's pixels) carried to the picture's
  // edges: a vertical or horizontal line spans the picture, another one
  // starts at the left edge (or the top edge when it would start above it)
  // and ends at the right edge (or the bottom edge when it would end below
  // it). None when both ends coincide.
  static std::optional<PixelSegment> ExtendToEdges(float x1, float y1, float x2, float y2, float width,
                                                    float height);
  // Window units per pixel of drag.
  static float DragFactor(const RefDragInputs& in);

 private:
  ViewerState& state_;
  IReferenceImageView& view_;
  ReferenceImage& reference_;
  DragStep drag_;
};

}  // namespace viewer
