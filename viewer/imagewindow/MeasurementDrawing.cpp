/*
 * Builds measurements from the mouse on one pane and turns them into stored records. While the
 * button is held, MM_Graphics stretches the live line, oval or angle leg, or moves the cross
 * cursor, according to the tool flags in the measurement store. On release, MU_Graphics completes
 * the same tool. Lines, cursors and regions become records tagged with study, series and image
 * number, and are redrawn through PaneMouse::DrawMeasurements, after which their live labels are
 * hidden. An angle is only captioned on the pane. Captions are built from static number helpers
 * that use the viewer's decimal separator and two INI keys.
 */
#include "MeasurementDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "DCMclass.h"
#include "DecimalText.h"
#include "IMeasurementShapes.h"
#include "PaneMeasurements.h"
#include "PaneMouse.h"
#include "ResumeNext.h"
#include "ViewerState.h"
#include "clsWin.h"
#include "clsWindowing.h"

namespace viewer {

namespace {

// The one INI section both files are read from: the viewer's file for ShowPixels and the suite's
// file for DecimalPoint.
constexpr const char* kSection = "Display";

int32_t Nearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// Clamps to the int16_t range before the cast, so an out-of-range pane coordinate becomes 32767 or
// -32768 instead of overflowing.
int16_t Nearest16(double value) {
  const double r = std::nearbyint(value);
  return static_cast<int16_t>(std::clamp(r, double{std::numeric_limits<int16_t>::min()},
                                         double{std::numeric_limits<int16_t>::max()}));
}

constexpr const char* kCrTitle = "Pomiar liniowy na obrazie rentgenowskim";
constexpr const char* kCrText =
    "Wykonany pomiar może być obarczony duzym błędem z powodu nieoznaczoności w pozycji pacjenta w stosunku do "
    "detektorów\r\nUzyskany wynik należy traktować jako przybliżony i nie może być traktowany jako wartośc "
    "diagnostyczna";

}  // namespace

MeasurementDrawing::MeasurementDrawing(ViewerState& state, IMeasurementShapes& shapes,
                                       PaneMeasurements& measurements, PaneMouse& mouse,
                                       IMeasurementDrawingView& view, MeasurementIniFiles files)
    : state_(state),
      shapes_(shapes),
      measurements_(measurements),
      mouse_(mouse),
      view_(view),
      files_(std::move(files)) {}

// The separator follows ViewerState::bDecimalPoint: '.' when it is set, ',' otherwise.
char MeasurementDrawing::Separator() const { return state_.bDecimalPoint ? '.' : ','; }

// --- numbers -------------------------------------------------------------------

std::string MeasurementDrawing::FormatNumber(double value, const std::string& pattern, char separator) {
  // The number of decimals is the count of characters after the pattern's '.'. "#0.00" gives 2,
  // "###0" gives 0, and "0." also gives 0 but keeps a trailing separator. A '#' before the point
  // has no effect.
  const size_t point = pattern.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
  std::string out = DecimalText::Fixed(value, decimals, '.');
  // The text counts as zero when it holds nothing but '-', '0' and '.'. For example, if Fixed
  // returns "-0.0", the minus is dropped and "0.0" is left.
  if (out == "-0" || out.find_first_not_of("-0.") == std::string::npos) {
    // No minus sign before a number that shows as zero.
    if (!out.empty() && out[0] == '-') out.erase(0, 1);
  }
  // Fixed always writes '.', which is swapped here for the caller's separator. For example, 12.5
  // with "0.0" and ',' gives "12,5", and 3 with "0." gives "3,".
  if (point != std::string::npos) {
    const size_t dot = out.find('.');
    if (dot == std::string::npos)
      out += separator;  // "0." keeps its separator with no digits after it
    else
      out[dot] = separator;
  }
  return out;
}

std::string MeasurementDrawing::LineCaption(float length, bool showPixels, char separator) {
  // A positive length is in millimetres. A negative one is a pixel count, and it gets a caption
  // only when showPixels is set. Zero, or a pixel length without showPixels, gives an empty
  // caption.
  if (length > 0) return FormatNumber(length, "0.0", separator) + "mm";
  if (length < 0 && showPixels) return FormatNumber(-length, "0.0", separator) + "pixels";
  return {};
}

// Parses a whole number surrounded by optional spaces. "  3 " gives 3, "7" gives 4, and "-2" gives
// 0. Empty text, "abc", "2.5" or "70000" (outside int16_t) give the default of 1.
int MeasurementDrawing::RegionDecimals(const std::string& text) {
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  const long value = std::strtol(begin, &end, 10);
  if (end == begin) return 1;
  while (*end == ' ') ++end;
  if (*end != '\0' || value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
    return 1;
  return static_cast<int>(std::clamp(value, 0L, 4L));
}

std::string MeasurementDrawing::RegionCaption(float average, float area, float sd, int decimals, char separator) {
  // The decimals count becomes a pattern: 2 gives "0.00" and 0 gives "0.". So with no decimals
  // each value still ends in the separator.
  const std::string pattern = "0." + std::string(static_cast<size_t>(decimals), '0');
  std::string caption = "Av:" + FormatNumber(average, pattern, separator);
  if (area > 0) caption += "\r\n Ar:" + FormatNumber(area, pattern, separator);
  caption += "\r\n SD:" + FormatNumber(sd, pattern, separator);
  return caption;
}

float MeasurementDrawing::CalcAngle(int16_t x2, int16_t x1, int16_t y2, int16_t y1, const std::string& format) {
  // dy is reversed so that upward on the screen is positive. A leg from (0,0) to (10,-10) gives
  // dx=10 and dy=10, so t=45 and the direction is 45.
  const int dx = x2 - x1;
  const int dy = y1 - y2;  // the screen's y grows downwards
  float angle = 0;
  // A vertical leg is 90 going up. Going down, and also for zero length (dx=0, dy=0), it is 270.
  if (dx == 0) {
    angle = dy > 0 ? 90.0f : 270.0f;
  } else {
    const float t = static_cast<float>(std::atan(std::fabs(static_cast<double>(dy) / dx)) * 180.0 / 3.14159265);
    // The quadrant picks the form from the reference angle t. Up-left gives 180-t, down-left
    // 180+t, and down-right 360-t. For example, dx=-10 and dy=-10 give 225.
    if (dx > 0 && dy >= 0)
      angle = t;
    else if (dx < 0 && dy >= 0)
      angle = 180 - t;
    else if (dx < 0)
      angle = 180 + t;
    else
      angle = 360 - t;
  }
  // The rounded text is parsed back through DecimalText::Whole with '.' as its separator. When
  // that gives no value the direction is 0.
  return static_cast<float>(DecimalText::Whole(FormatNumber(angle, format, '.'), ".").value_or(0));
}

float MeasurementDrawing::AngleBetween(float a1, float a2) {
  // Takes the shorter way round the circle. Directions 350 and 10 differ by 340, which becomes 20.
  float d = std::fabs(a1 - a2);
  if (d > 180) d = 360 - d;
  return d;
}

// --- INI keys ---------------------------------------------------------------------

bool MeasurementDrawing::ShowPixels() const {
  // Only the exact text "1" turns pixel captions on. A missing key reads as "" and counts as off.
  return files_.viewer.Get(kSection, "ShowPixels", "") == "1";
}

int MeasurementDrawing::DecimalsFromIni() const {
  // A missing DecimalPoint key reads as "1", so captions get one decimal.
  return RegionDecimals(files_.suite.Get(kSection, "DecimalPoint", "1"));
}

// --- line length --------------------------------------------------------------------

float MeasurementDrawing::CalcLineLength(int pane, int32_t image) {
  // Each axis takes its pixel size, then its pixel spacing, then 1. If either axis falls back to
  // 1, the whole length is reported negated as a pixel count.
  const DCMclass& object = state_.PaneDCM(pane);
  bool pixels = false;
  float px = object.GetPixelSizeX();
  if (px == 0) px = object.GetPixelSpaceX();
  if (px == 0) {
    px = 1;
    pixels = true;
  }
  float py = object.GetPixelSizeY();
  if (py == 0) py = object.GetPixelSpaceY();
  if (py == 0) {
    py = 1;
    pixels = true;
  }
  const LineEnds line = shapes_.Line(pane, ShapeLine::Line1);
  const PaneRect box = shapes_.PaneArea(pane);
  // A pane with no width or height gives 0, which LineCaption and the live label both leave blank.
  if (box.Width <= 0 || box.Height <= 0) return 0;
  // The span of the line as a fraction of the pane, times the image's columns and pixel size. For
  // example, 3000 of 6000 twips on a 512-column image at 0.2 mm is 0.5 × 512 × 0.2 = 51.2 mm.
  const float dx = static_cast<float>((line.X1 - line.X2) / box.Width) * px * static_cast<float>(object.GetCols());
  const float dy = static_cast<float>((line.Y1 - line.Y2) / box.Height) * py * static_cast<float>(object.GetRows());
  float length = std::sqrt(dx * dx + dy * dy);
  float zoom = 1;
  // The zoom comes from the windowing record of image + pane at the current frame. A zoom below 1
  // is written back into that record as 1. With zoom 2, the 51.2 mm above becomes 25.6 mm.
  if (auto record = state_.CWindowing().CurrentWin(image + pane, state_.lCurrFrame)) {
    if (record->sZoom < 1) record->sZoom = 1;
    zoom = record->sZoom;
  }
  length /= zoom;
  return pixels ? -length : length;
}

void MeasurementDrawing::ShowLiveLineLabel(int pane, float length) {
  std::string caption;
  // Without a pixel spacing the live label tells the length in pixels.
  if (length > 0)
    caption = FormatNumber(length, "#0.00", Separator()) + "mm";
  else if (length < 0)
    caption = FormatNumber(-length, "#0.00", Separator()) + "pixels";
  // The label sits at the line's start point, 180 twips higher, with both coordinates kept at 0 or
  // more so it never leaves the pane's top or left edge.
  const LineEnds line = shapes_.Line(pane, ShapeLine::Line1);
  shapes_.SetLabelColour(pane, ShapeLabel::labLine, state_.lGraphicColor);
  shapes_.SetCaption(pane, ShapeLabel::labLine, caption);
  shapes_.MoveLabel(pane, ShapeLabel::labLine, std::max(line.X1, 0.0), std::max(line.Y1 - 180, 0.0));
  shapes_.ShowLabel(pane, ShapeLabel::labLine, true);
}

// --- live drawing ----------------------------------------------------------------------

void MeasurementDrawing::MM_Graphics(int pane, float x, float y) {
  const clsGraphManage& store = state_.GraphManage();
  // The flags are tested in the order line, region, cursor. When none is set the move drags an
  // angle leg, so this path also runs under the move and delete tools.
  if (store.isLine) {
    shapes_.SetLineVisible(pane, ShapeLine::Line1, false);
    LineEnds line = shapes_.Line(pane, ShapeLine::Line1);
    line.X2 = x;
    line.Y2 = y;
    shapes_.SetLine(pane, ShapeLine::Line1, line);
    shapes_.SetLineVisible(pane, ShapeLine::Line1, true);
    // The length is recomputed on every mouse move, using the current image number as the base.
    ShowLiveLineLabel(pane, CalcLineLength(pane, state_.lCurrImage));
    return;
  }
  if (store.isROI) {
    shapes_.SetOvalVisible(pane, false);
    const PaneRect area = shapes_.PaneArea(pane);
    // The pointer is clamped into the pane before the oval is resized, so the oval never reaches
    // past the pane.
    const double px = std::clamp(static_cast<double>(x), 0.0, std::max(area.Width, 0.0));
    const double py = std::clamp(static_cast<double>(y), 0.0, std::max(area.Height, 0.0));
    PaneRect box = shapes_.Oval(pane);
    const int32_t l = Nearest(box.Left);
    // The oval's stored left edge is the fixed side. If the pointer goes left of it, the left edge
    // moves to the pointer and the width becomes the gap. For example, with left 1000 and pointer
    // 600, left becomes 600 and width 400.
    if (px >= l) {
      box.Width = Nearest(px - l);
    } else {
      box.Left = Nearest(px);
      box.Width = Nearest(l - px);
    }
    const int32_t t = Nearest(box.Top);
    if (py >= t) {
      box.Height = Nearest(py - t);
    } else {
      box.Top = Nearest(py);
      box.Height = Nearest(t - py);
    }
    shapes_.SetOval(pane, box);
    shapes_.SetOvalVisible(pane, true);
    return;
  }
  if (store.isCursor) {
    measurements_.ShowCrossCursor(pane, x, y, state_.lGraphicColor);
    return;
  }
  // Once the second leg is visible it follows the pointer. Until then the first leg does.
  const ShapeLine leg = shapes_.LineVisible(pane, ShapeLine::LineAng2) ? ShapeLine::LineAng2 : ShapeLine::LineAng1;
  shapes_.SetLineVisible(pane, leg, false);
  LineEnds ends = shapes_.Line(pane, leg);
  ends.X2 = x;
  ends.Y2 = y;
  shapes_.SetLine(pane, leg, ends);
  shapes_.SetLineVisible(pane, leg, true);
}

// --- completion ----------------------------------------------------------------------------

void MeasurementDrawing::MU_Graphics(int pane, float x, float y) {
  // A release under any tool other than line, cursor or region goes to CompleteAngle, which does
  // nothing unless the second angle leg is visible.
  const clsGraphManage& store = state_.GraphManage();
  if (store.isLine)
    CompleteLine(pane, x, y);
  else if (store.isCursor)
    CompleteCursor(pane, x, y);
  else if (store.isROI)
    CompleteRegion(pane);
  else
    CompleteAngle(pane);
}

void MeasurementDrawing::CompleteLine(int pane, float x, float y) {
  shapes_.SetLineVisible(pane, ShapeLine::Line1, false);
  LineEnds ends = shapes_.Line(pane, ShapeLine::Line1);
  ends.X2 = x;
  ends.Y2 = y;
  shapes_.SetLine(pane, ShapeLine::Line1, ends);
  // The end point is stored before the length is measured, because CalcLineLength reads Line1 from
  // the shapes.
  const float length = CalcLineLength(pane, state_.lCurrImage);

  auto line = std::make_shared<clsLine>();
  line->ImageNo = state_.lCurrImage + pane;
  line->Length = 0;
  // The INI key is read only for a negative pixel length, through the && short-circuit. Length
  // stays 0, and the caption carries the measured value.
  line->sCaption = LineCaption(length, length < 0 && ShowPixels(), Separator());
  auto& tree = state_.CWindowing();
  line->SeriesNo = tree.CurrentSeries();
  line->StudyNo = tree.CurrentStudy();
  line->x1 = Nearest(ends.X1);
  line->y1 = Nearest(ends.Y1);
  line->x2 = Nearest(ends.X2);
  line->y2 = Nearest(ends.Y2);
  // Each end is kept twice: rounded pane twips in x1..y2, and image coordinates from
  // PaneToImageXY.
  measurements_.PaneToImageXY(pane, ends.X1, ends.Y1, line->dcmX1, line->dcmY1);
  measurements_.PaneToImageXY(pane, ends.X2, ends.Y2, line->dcmX2, line->dcmY2);
  state_.GraphManage().LineAdd(line);
  // The stored line is redrawn from the store before the live label is hidden, so the caption
  // stays visible without a gap.
  mouse_.DrawMeasurements(pane, state_.lCurrImage + pane);
  shapes_.ShowLabel(pane, ShapeLabel::labLine, false);

  // bLineWarningDone is set before the modality check. A first line on a non-CR image therefore
  // also uses up the warning, and at most one box is shown while the flag stays set.
  if (!state_.bLineWarningDone) {
    // Only the first line of the opening can warn, whatever it lies on.
    state_.bLineWarningDone = true;
    if (state_.PaneDCM(pane).GetModality() == "CR") view_.CriticalBox(kCrText, kCrTitle);
  }
}

void MeasurementDrawing::CompleteCursor(int pane, float x, float y) {
  // The cross is drawn with colour 0 before its label box is read, so the stored label position is
  // where this call placed it.
  measurements_.ShowCrossCursor(pane, x, y, 0);
  auto cursor = std::make_shared<clsCursor>();
  cursor->ImageNo = state_.lCurrImage + pane;
  auto& tree = state_.CWindowing();
  cursor->SeriesNo = tree.CurrentSeries();
  cursor->StudyNo = tree.CurrentStudy();
  cursor->x1 = Nearest(x);
  cursor->y1 = Nearest(y);
  cursor->value = measurements_.GetCursorValue(pane, *cursor, x, y);
  const PaneRect label = shapes_.LabelBox(pane, ShapeLabel::labCross);
  cursor->LabelLeft = Nearest(label.Left);
  cursor->LabelTop = Nearest(label.Top);
  state_.GraphManage().CursorAdd(cursor);
  mouse_.DrawMeasurements(pane, state_.lCurrImage + pane);
  shapes_.ShowLabel(pane, ShapeLabel::labCross, false);
}

void MeasurementDrawing::PlaceRegionLabel(int pane) {
  const PaneRect box = shapes_.Oval(pane);
  // The region label goes 600 twips above the oval's top edge, clamped at 0 on both axes.
  shapes_.MoveLabel(pane, ShapeLabel::labROI, std::max(box.Left, 0.0), std::max(box.Top - 600, 0.0));
  shapes_.ShowLabel(pane, ShapeLabel::labROI, true);
}

void MeasurementDrawing::CompleteRegion(int pane) {
  const PaneRect box = shapes_.Oval(pane);
  const PaneRect area = shapes_.PaneArea(pane);
  const DCMclass& object = state_.PaneDCM(pane);
  const float columns = static_cast<float>(object.GetCols());
  const float rows = static_cast<float>(object.GetRows());
  // This check comes after the image size is read but before any division by the pane size.
  if (area.Width <= 0 || area.Height <= 0) return;
  // The pane is taken to show the whole image.
  const float left = static_cast<float>(box.Left / area.Width) * columns;
  const float width = columns * static_cast<float>(box.Width / area.Width);
  const float top = static_cast<float>(box.Top / area.Height) * rows;
  const float height = rows * static_cast<float>(box.Height / area.Height);
  // An oval with no width or height gets a placeholder caption. It is not stored, and the oval
  // stays visible.
  if (width == 0 || height == 0) {
    shapes_.SetCaption(pane, ShapeLabel::labROI, "Av:xxxx\r\nAr:xxxx\r\nSD:xxxx");
    PlaceRegionLabel(pane);
    return;
  }
  auto samples = std::make_shared<clsPoint>();
  float regionArea = 0, sd = 0, average = 0;
  // The statistics fill regionArea, sd and average, and put the sampled points into samples, which
  // the record then takes over.
  measurements_.CalcEllipseRoiStats(pane, top, left, width, height, regionArea, sd, *samples, average);

  // From here on a failing step is passed over.
  int decimals = 1;
  // If DecimalsFromIni fails, decimals keeps its 1.
  Skip([&] { decimals = DecimalsFromIni(); });
  std::string caption;
  Skip([&] { caption = RegionCaption(average, regionArea, sd, decimals, Separator()); });
  Skip([&] { shapes_.SetCaption(pane, ShapeLabel::labROI, caption); });
  Skip([&] { PlaceRegionLabel(pane); });
  auto roi = std::make_shared<clsROI>();
  // The record stores the larger half-axis as Radius and height/width as Aspect. Aspect stays 1
  // for a zero width. The centre point is saved clamped to int16_t, and the caption is read back
  // from the label.
  Skip([&] {
    roi->ROIDeletePoints();
    roi->ROIsetPoints(samples);
    roi->Radius = static_cast<float>(box.Width / 2);
    roi->Aspect = 1;
    if (box.Width > 0) roi->Aspect = static_cast<float>(box.Height / box.Width);
    if (roi->Aspect > 1) roi->Radius = static_cast<float>(box.Height / 2);
    roi->x1 = Nearest16(box.Width / 2 + box.Left);
    roi->y1 = Nearest16(box.Height / 2 + box.Top);
    roi->sCaption = shapes_.Caption(pane, ShapeLabel::labROI);
    roi->Area = regionArea;
    roi->Average = average;
    roi->SD = sd;
    const PaneRect label = shapes_.LabelBox(pane, ShapeLabel::labROI);
    roi->LabelLeft = Nearest(label.Left);
    roi->LabelTop = Nearest(label.Top);
    roi->ImageNo = state_.lCurrImage + pane;
    auto& tree = state_.CWindowing();
    roi->SeriesNo = tree.CurrentSeries();
    roi->StudyNo = tree.CurrentStudy();
  });
  Skip([&] { state_.GraphManage().ROIAdd(roi); });
  Skip([&] { mouse_.DrawMeasurements(pane, state_.lCurrImage + pane); });
  // The live oval and its label are hidden only after the stored copy has been redrawn.
  Skip([&] { shapes_.SetOvalVisible(pane, false); });
  Skip([&] { shapes_.ShowLabel(pane, ShapeLabel::labROI, false); });
}

// An angle needs both legs. A release while only the first leg is visible leaves it in place, so
// the second leg can be drawn next.
void MeasurementDrawing::CompleteAngle(int pane) {
  if (!shapes_.LineVisible(pane, ShapeLine::LineAng2)) return;
  auto direction = [&](ShapeLine leg) {
    const LineEnds e = shapes_.Line(pane, leg);
    // The leg ends are rounded to int16_t, and each direction is rounded to one decimal by "##0.0"
    // before the two are compared.
    return CalcAngle(Nearest16(e.X2), Nearest16(e.X1), Nearest16(e.Y2), Nearest16(e.Y1), "##0.0");
  };
  const float d = AngleBetween(direction(ShapeLine::LineAng1), direction(ShapeLine::LineAng2));
  // If language text 91 comes back empty, the degree sign is used instead.
  std::string unit = view_.LanguageText(91);
  if (unit.empty()) unit = "°";
  const LineEnds vertex = shapes_.Line(pane, ShapeLine::LineAng1);
  // The caption is rounded to a whole number by "###0". It is placed 180 twips above the first
  // leg's start point, and it is not clamped.
  shapes_.SetCaption(pane, ShapeLabel::labAngle, FormatNumber(d, "###0", Separator()) + unit);
  shapes_.MoveLabel(pane, ShapeLabel::labAngle, vertex.X1, vertex.Y1 - 180);
  shapes_.SetLabelColour(pane, ShapeLabel::labAngle, state_.lActiveGColor);
  shapes_.ShowLabel(pane, ShapeLabel::labAngle, true);
  shapes_.SetLineColour(pane, ShapeLine::LineAng1, state_.lActiveGColor);
  shapes_.SetLineColour(pane, ShapeLine::LineAng2, state_.lActiveGColor);
}

}  // namespace viewer
