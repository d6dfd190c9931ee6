/*
 * Draws the reference line over the small reference picture and over the large view, windows the
 * reference image while the mouse drags over it, and opens the large view on a double click. All
 * of it works through the shared ViewerState. RefLine with RefColumns and RefRows places the line,
 * RefDragStart and RefDragFactor carry a drag from MouseDown through each MouseMove, and
 * sRefLargeTempName names the bitmap the large view loads. A drag relies on MouseDown having run
 * first, since only it computes the factor and sets the start point.
 */
#include "ReferenceImageBox.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include <platform/Events.h>
#include <platform/Screen.h>

#include "Config.h"
#include "Utils.h"

namespace viewer {

namespace {

namespace fs = std::filesystem;

// An empty path is never a file. The error_code overload keeps a filesystem failure from throwing,
// so it just gives false.
bool IsFile(const std::string& path) {
  std::error_code ignored;
  return !path.empty() && fs::is_regular_file(path, ignored);
}

// The line counts as absent when any one of its four coordinates still holds the kNoRefLine
// marker.
bool NoLine(const ViewerState::ReferenceLine& line) {
  constexpr float none = ViewerState::kNoRefLine;
  return line.x1 == none || line.x2 == none || line.y1 == none || line.y2 == none;
}

}  // namespace

ReferenceImageBox::ReferenceImageBox(ViewerState& state, IReferenceImageView& view, ReferenceImage& reference,
                                     DragStep drag)
    : state_(state), view_(view), reference_(reference), drag_(std::move(drag)) {}

// --- the line --------------------------------------------------------------------

std::optional<PixelSegment> ReferenceImageBox::ExtendToEdges(float x1, float y1, float x2, float y2, float width,
                                                             float height) {
  if (x1 == x2 && y1 == y2) return std::nullopt;
  if (x1 == x2) return PixelSegment{x1, 0, x2, height - 1};
  if (y1 == y2) return PixelSegment{0, y1, width - 1, y2};
  // Worked example: the line is (10,10)-(20,30) in a 100 by 50 picture. The slope is 2 and the
  // inverse is 0.5. At the left edge y is -10 and at the right edge y is 188. Since -10 < 0 the
  // start moves to the top edge at x = 10 + (-10)*0.5 = 5. Since 188 > 49 the end moves to the
  // bottom edge at x = 10 + 39*0.5 = 29.5. The result is (5,0)-(29.5,49).
  const float slope = (y2 - y1) / (x2 - x1);
  const float inverse = (x2 - x1) / (y2 - y1);
  PixelSegment segment{0, y1 + (0 - x1) * slope, width - 1, y1 + (width - 1 - x1) * slope};
  if (segment.Y1 < 0) {
    segment.X1 = x1 + (0 - y1) * inverse;
    segment.Y1 = 0;
  }
  if (segment.Y2 > height - 1) {
    segment.X2 = x1 + (height - 1 - y1) * inverse;
    segment.Y2 = height - 1;
  }
  return segment;
}

// Without a line, or while the reference shows the active image, drawing is left to
// reference_.RefImageChanged. Otherwise the line, given in reference-image pixels, is scaled into
// picture pixels, extended to the edges and drawn. The large view is redrawn too when it is
// visible.
void ReferenceImageBox::PaintRefLine() {
  const auto& line = state_.RefLine;
  if (NoLine(line) || reference_.ShowsActiveImage()) {
    reference_.RefImageChanged();
    return;
  }
  const float width = static_cast<float>(view_.RefPictureWidthPixels());
  const float height = static_cast<float>(view_.RefPictureHeightPixels());
  if (width <= 0 || height <= 0) return;
  // kx is the number of reference columns per picture pixel. For example, 512 columns in a
  // 256-pixel-wide picture give kx = 2, so a line point at x = 100 lands on picture pixel 50.
  const float kx = state_.RefColumns / width;
  if (kx == 0) return;
  // Rows are scaled by the Columns too: the image keeps its proportions.
  const float ky = state_.RefColumns / height;
  const auto segment = ExtendToEdges(line.x1 / kx, line.y1 / ky, line.x2 / kx, line.y2 / ky, width, height);
  if (!segment) {
    reference_.RefImageChanged();
    return;
  }
  view_.DrawRefLine(segment->X1, segment->Y1, segment->X2, segment->Y2);
  if (view_.LargeViewVisible()) PaintRefLineLarge();
}

void ReferenceImageBox::PaintRefLineLarge() {
  // The large view shows the bitmap written by the double click. Nothing is drawn when the name is
  // empty or the file is gone, for example after a failed load removed it.
  const std::string bitmap = state_.sRefLargeTempName + ".bmp";
  if (state_.sRefLargeTempName.empty() || !IsFile(bitmap)) return;
  view_.SetLargeViewPicture(platform::Picture::Load(bitmap));
  const auto& line = state_.RefLine;
  if (NoLine(line) || (line.x1 == line.x2 && line.y1 == line.y2) || state_.RefColumns <= 0) return;
  PixelSegment segment;
  // This works in reference-image pixels, not picture pixels. A sloped line spans columns 0 to
  // RefColumns-1, and a vertical line spans rows 0 to RefRows-1.
  if (line.x1 != line.x2) {
    const float slope = (line.y2 - line.y1) / (line.x2 - line.x1);
    segment = {0, line.y1 + (0 - line.x1) * slope, state_.RefColumns - 1,
               line.y1 + (state_.RefColumns - 1 - line.x1) * slope};
  } else {
    segment = {line.x1, 0, line.x2, state_.RefRows - 1};
  }
  // A single factor, the large view's width over RefColumns, scales both axes, so the line follows
  // the image's proportions.
  const float k = static_cast<float>(view_.LargeViewWidthPixels()) / state_.RefColumns;
  view_.DrawLargeViewLine(k * segment.X1, k * segment.Y1, k * segment.X2, k * segment.Y2);
}

// --- mouse ------------------------------------------------------------------------

void ReferenceImageBox::picReferenceImg_DblClick() {
  // Nothing happens without an existing reference file.
  if (state_.sRefFile.empty() || !IsFile(state_.sRefFile)) return;
  if (state_.sRefLargeTempName.empty()) {
    const std::string name = Utils::GetUniqueFileName(Config::TempDir(), ".bmp", "");
    // GetUniqueFileName returns a name ending in ".bmp". Its last four characters are cut so the
    // stored name is the stem, and ".bmp" is added back wherever the file is used.
    state_.sRefLargeTempName = name.substr(0, name.size() - 4);
  } else {
    std::error_code ignored;
    // A bitmap left from an earlier opening is removed first, so a failing load cannot leave a
    // stale picture for PaintRefLineLarge to find.
    fs::remove(state_.sRefLargeTempName + ".bmp", ignored);
  }
  state_.RefLargeDCM = std::make_shared<DCMclass>();
  // The window the small picture shows now, dragged or not.
  clsWin shown;
  shown.Center = static_cast<int16_t>(state_.RefDCM().GetCenter());
  shown.Width = static_cast<int16_t>(state_.RefDCM().GetWidth());
  shown.Gamma = 1.0;
  bool useLut = false;
  bool loadPixels = true;
  // The large view's height in pixels is passed as the size to render at.
  int32_t size = view_.LargeViewHeightPixels();
  int32_t width = 0;
  int32_t height = 0;
  const int16_t result = state_.RefLargeDCM->dLoadPicture1(state_.sRefFile, state_.sRefLargeTempName, shown, true,
                                                            true, 1, true, useLut, true, size, width, height, false, 1,
                                                            loadPixels);
  // A failed load leaves a blank bitmap, which the view must not show.
  if (result < 0) {
    std::error_code ignored;
    fs::remove(state_.sRefLargeTempName + ".bmp", ignored);
  }
  state_.bRefLoaded = true;
  PaintRefLineLarge();
  view_.ShowLargeView(reference_.GetReferenceString());
  // The large object is needed only while the bitmap is written and shown, so it is released
  // afterwards.
  state_.RefLargeDCM.reset();
}

// Example with ScaleHeightPixels 200: 12 stored bits in a non-CR image with a range of 3000 give
// 100/200 = 0.5, and a range of 5000 gives 1.0. 8 stored bits in 16 allocated give 0.6, and other
// images of 8 or fewer bits give 0.3. When the window and the object both use a LUT, the factor is
// halved, so 0.5 becomes 0.25. A height of 0 or less gives 0.
float ReferenceImageBox::DragFactor(const RefDragInputs& in) {
  const double s = in.ScaleHeightPixels;
  if (s <= 0) return 0;
  const double byRange = in.Range <= 4000 ? 100.0 / s : 200.0 / s;
  double factor;
  if (in.BitsStored >= 13) {
    factor = byRange;
  } else if (in.BitsStored == 8 && in.BitsAllocated == 16) {
    factor = 120.0 / s;
  } else if (in.BitsStored <= 8) {
    factor = 60.0 / s;
  } else if (in.ModalityCR && !in.WindowUsesLUT && !in.ObjectUsesLUT) {
    // For CR without a LUT the factor ignores the scale height. For example, 15 twips per pixel
    // and a height of 3000 twips give 400*15/3000 = 2.
    factor = in.HeightTwips > 0 ? 400.0 * in.TwipsPerPixelY / in.HeightTwips : 0.0;
  } else {
    factor = byRange;
  }
  if (in.WindowUsesLUT && in.ObjectUsesLUT) factor /= 2;
  return static_cast<float>(factor);
}

// A right click opens the reference menu, or with a shift key chooses the next reference. It then
// still goes on to record the drag factor and start point like any other button.
void ReferenceImageBox::picReferenceImg_MouseDown(int button, int shift, float x, float y) {
  if (button == platform::RightButton) {
    if (view_.FullResOn()) return;
    if (shift != 0)
      reference_.mnuChooseNextRef_Click();
    else
      view_.PopupRefMenu();
  }
  try {
    DCMclass& object = state_.RefDCM();
    RefDragInputs in;
    in.BitsStored = object.GetBitsStored();
    in.BitsAllocated = object.GetBitsAllocated();
    in.Range = static_cast<int64_t>(object.FindMax()) - object.FindMin();
    in.ModalityCR = object.GetModality() == "CR";
    in.WindowUsesLUT = state_.bUseLUT;
    in.ObjectUsesLUT = object.isLUTTable();
    in.ScaleHeightPixels = view_.RefPictureHeightPixels();
    in.TwipsPerPixelY = platform::Screen::TwipsPerPixelY();
    in.HeightTwips = view_.RefPictureBox().Height;
    state_.RefDragFactor = DragFactor(in);
  } catch (const std::exception&) {
    // An empty reference object: the factor stays as it was.
  }
  // Both points start at the press, so the first move measures from here.
  state_.RefDragStart = {x, y};
  state_.RefDragCurrent = {x, y};
}

void ReferenceImageBox::picReferenceImg_MouseMove(int button, int shift, float x, float y) {
  // Only the window button without shift drags, and a fixed window ignores the drag.
  if (shift != 0 || button != Config::WindowButton() || state_.RefDCM().IsFixedWindow()) return;
  const float factor = state_.RefDragFactor;
  const float dx = (x - state_.RefDragStart[0]) * factor;
  const double dy = std::nearbyint(static_cast<double>(y - state_.RefDragStart[1]) * factor);
  // The step is skipped when x has not moved (or the factor is 0) and the scaled y move rounds to
  // 0. For example, with a factor of 0.5 a 1-pixel y move gives 0.5, which rounds to 0.
  if (dx == 0 && dy == 0) return;
  state_.RefDragCurrent = {x, y};
  MousePoint current{x, y};
  MousePoint start{state_.RefDragStart[0], state_.RefDragStart[1]};
  // The drag callback gets the start by reference and may move it. RefDragStart takes it back, so
  // the next move is measured from where this step left it.
  if (drag_) drag_(current, start, factor);
  state_.RefDragStart = {start.X, start.Y};
}

// The re-rendered picture has lost its line.
void ReferenceImageBox::picReferenceImg_MouseUp() { PaintRefLine(); }

void ReferenceImageBox::plcRefImage_Click() {
  // In full-resolution mode the click does nothing.
  if (!view_.FullResOn()) view_.PopupRefMenu();
}

}  // namespace viewer
