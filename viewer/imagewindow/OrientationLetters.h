#pragma once

#include <array>
#include <functional>
#include <string>

#include "UserIniFile.h"

namespace viewer {

class DCMclass;
class IPaneChromeView;
class ViewerState;

// The two patient-direction letters of a pane: at the middle of its left
// edge the direction the image's rows come from, at the middle of its bottom
// edge the direction its columns go to. Read from Image Orientation
// (Patient), else from Patient Orientation. A wrong letter is a laterality
// error, so every letter comes from one table in which opposite directions
// have opposite letters.
class OrientationLetters {
 public:
  struct Letters {
    bool shown = false;
    std::string left;
    std::string bottom;
  };
  // Language text of module 9 by number; "" keeps the built-in letter.
  using TextSource = std::function<std::string(int number)>;

  // ini: the settings whose [Display] keys "ShowPositionCT" ... switch the
  // letters off per modality.
  OrientationLetters(ViewerState& state, IPaneChromeView& view, UserIniFile ini, TextSource text = {});

  // Six numbers of a backslash-separated orientation text, written with a
  // point or the system's decimal separator. Throws std::invalid_argument
  // for fewer than six fields or a field that is no number; the numbers
  // before that field are stored.
  static void ParseOrientation(const std::string& text, std::array<float, 6>& numbers);
  // The letter of a patient direction: axis 0 x (R/L), 1 y (A/P), 2 z (F/H).
  std::string Letter(int axis, bool positive) const;
  // The opposite of a Patient Orientation value ("L" -> "R", "AF" -> "PH").
  static std::string OppositeLetters(const std::string& letters);

  // The letters of an image; the state's letter texts are emptied first and
  // then hold these.
  Letters Compute(const DCMclass& image);
  // Fills, places, colours and shows the letters of a pane. Positions in
  // twips inside the pane.
  void PutPositionInfo(int pane, double leftL, double topL, double leftB, double topB, float fontSize);

 private:
  bool ShownForModality(const std::string& modality) const;
  bool PaneInverted(int pane, const DCMclass& image) const;

  ViewerState& state_;
  IPaneChromeView& view_;
  UserIniFile ini_;
  TextSource text_;
};

}  // namespace viewer
