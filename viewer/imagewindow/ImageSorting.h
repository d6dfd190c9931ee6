#pragma once

#include <string>

#include "ViewerState.h"

namespace viewer {

class clsWindowing;
class clstDICOMSeries;

// Orders the image records of a series. Records change contents, never
// identity; records with equal keys keep their order.
class ImageSorting {
 public:
  // The number an image number text begins with: blanks skipped, "." as the
  // decimal point, an exponent allowed; 0 when it begins with no number.
  static double ImageNumberKey(const std::string& text);

  // The current series of the state by image number: the highest number
  // first, the lowest first with reverse. withWindows moves the frame-1
  // display records with their images. Sorts the first lImagesCount images;
  // false (nothing done) below two.
  static bool SortByNumber(ViewerState& state, bool reverse, bool withWindows);

  // The menu's own sort: image numbers read as whole numbers, the highest
  // first; the frame-1 display records of `tree` (the series' own) move with
  // their images. Throws std::invalid_argument, changing nothing, when an
  // image number is not a number.
  static void SortByWholeNumber(clstDICOMSeries& series, clsWindowing& tree);

  // By acquisition date, then time, read as whole numbers. Throws
  // std::invalid_argument, changing nothing, when one is not a number.
  static void SortByTime(clstDICOMSeries& series, bool descending);
};

}  // namespace viewer
