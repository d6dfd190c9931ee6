#pragma once

#include <cstdint>
#include <string>

#include "UserIniFile.h"

namespace viewer {

class IMeasurementShapes;
class PaneMeasurements;
class PaneMouse;
class ViewerState;

// What drawing a measurement needs of the window besides the pane shapes.
class IMeasurementDrawingView {
 public:
  virtual ~IMeasurementDrawingView() = default;
  // A message box with the critical-error icon and an OK button.
  virtual void CriticalBox(const std::string& text, const std::string& title) = 0;
  // Language text n of the image window's module.
  virtual std::string LanguageText(int number) const = 0;
};

// The INI files the measurements read their display keys from: ShowPixels
// of [Display] in the viewer's own file and DecimalPoint of [Display] in the
// suite's file.
struct MeasurementIniFiles {
  UserIniFile viewer;
  UserIniFile suite;
};

// Drawing a measurement live while the left button is held over a pane, and
// completing it on the release: lines, cursors and regions go to the
// measurement store with the study, series and image they were made on and
// are drawn again from there; an angle stays on the pane only.
class MeasurementDrawing {
 public:
  MeasurementDrawing(ViewerState& state, IMeasurementShapes& shapes, PaneMeasurements& measurements,
                     PaneMouse& mouse, IMeasurementDrawingView& view, MeasurementIniFiles files);

  void MM_Graphics(int pane, float x, float y);
  void MU_Graphics(int pane, float x, float y);

  // Length of the pane's live line: millimetres when the image has a pixel
  // size or spacing on both axes, else the negated length in image pixels.
  // Divided by the zoom of what the pane shows.
  float CalcLineLength(int pane, int32_t image);
  void ShowLiveLineLabel(int pane, float length);
  // Direction in degrees (0 to 360, counter-clockwise from the right, as the
  // screen shows it) of a leg from (x1, y1) to (x2, y2), rounded by `format`.
  static float CalcAngle(int16_t x2, int16_t x1, int16_t y2, int16_t y1, const std::string& format);
  // The angle between two directions, at most 180.
  static float AngleBetween(float a1, float a2);

  // A number by a pattern of the kinds "0.0", "#0.00", "###0" or "0." (a
  // trailing separator), with the given decimal separator.
  static std::string FormatNumber(double value, const std::string& pattern, char separator);
  // The stored caption of a line of `length` (see CalcLineLength).
  static std::string LineCaption(float length, bool showPixels, char separator);
  // Digits after the separator in region captions from the DecimalPoint
  // text: 1 when it is no whole number, limited to 0 .. 4.
  static int RegionDecimals(const std::string& text);
  // "Av:..", " Ar:.." (only for an area above 0) and " SD:.." in lines.
  static std::string RegionCaption(float average, float area, float sd, int decimals, char separator);

 private:
  void CompleteLine(int pane, float x, float y);
  void CompleteCursor(int pane, float x, float y);
  void CompleteRegion(int pane);
  void CompleteAngle(int pane);
  void PlaceRegionLabel(int pane);
  bool ShowPixels() const;
  int DecimalsFromIni() const;
  char Separator() const;

  ViewerState& state_;
  IMeasurementShapes& shapes_;
  PaneMeasurements& measurements_;
  PaneMouse& mouse_;
  IMeasurementDrawingView& view_;
  MeasurementIniFiles files_;
};

}  // namespace viewer
