#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "IPaneRenderer.h"
#include "UserIniFile.h"
#include "IReferenceImageView.h"
#include "ViewerState.h"
#include "modReferencja.h"

namespace viewer {

// The reference picture of the image window: a reference image of the
// current study (as a rule a localizer) that the active pane's image names in
// its header, rendered small beside or over the panes with the line where the
// current plane cuts it. Chooses the candidates, loads and renders the
// chosen one, computes the line, places the picture and answers the
// reference menu. The system clipboard is never touched here: a path put
// there would be visible to every program and destroy what the user copied.
class ReferenceImage : public IPaneRenderer {
 public:
  // ini: the display settings that keep the menu's check marks.
  ReferenceImage(ViewerState& state, IReferenceImageView& view, UserIniFile ini);

  // Draws the stored line; ReferenceImageBox plugs its painter in here.
  void SetLinePainter(std::function<void()> paint) { paintLine_ = std::move(paint); }

  // Rebuilds the candidates of the active pane's image and loads the chosen one.
  void ShowRefImage() override;
  // The file of the current study's image with this SOP Instance UID; the
  // text itself when no image has it, "" on a failure. The text is replaced
  // by the result.
  std::string FindRefImage(std::string& text);
  // Renders the file into the reference picture and computes its line; an
  // empty path clears the reference.
  void LoadRefImage(const std::string& path);
  void UpdateRefLine();
  void PlaceRefImage() override;
  // The picture's side beside the panes, and its share of the first pane's
  // shorter side when it stands in the pane's corner.
  static constexpr double kPictureSide = 3195;
  static constexpr double kCornerShare = 1.0 / 3.0;
  static double CornerSide(const PaneRect& pane);
  // Below the tool panel's tools the picture takes the room left down to the
  // window's bottom, up to its full side.
  static constexpr double kBelowTools = 150;
  static constexpr double kSmallestPanelSide = 1500;
  static double PanelSide(const PaneRect& panel);
  // Caption of the large view: "Reference: <patient> Pos: -35.5mm", or ""
  // when the active image has no position.
  std::string GetReferenceString();
  // Called whenever the picture was cleared or not rendered.
  void RefImageChanged() {}

  // Menu items and the candidate bar.
  void mnuRefImage_Click();
  void mnuDispRef_Click();
  void mnuDispOnImage_Click();
  void mnuChooseNextRef_Click();
  void scrRef_Change();

  // Whether the candidate at the bar's value is the active pane's own image.
  bool ShowsActiveImage();
  // The candidate bar's value as an index into RefCandidates, none outside.
  int CandidateIndex() const;

  // Shown in lblInfo when the line comes from planes that are not perpendicular.
  static constexpr const char* kNotPerpendicular =
      "Obrazy nie są prostopadłe do siebie. Obraz linii na topogramie może być zafałszowany";

 private:
  void ApplyVisibility();
  void ClearPicture();
  void FillCandidates();
  // Looks candidate `index` up, on the list entry itself when inPlace.
  std::string LookUp(size_t index, bool inPlace);
  void SaveCheck(const char* key, bool checked);

  ViewerState& state_;
  IReferenceImageView& view_;
  UserIniFile ini_;
  std::function<void()> paintLine_;
  modReferencja geometry_;
};

}  // namespace viewer
