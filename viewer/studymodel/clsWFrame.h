#pragma once

#include <cstdint>
#include <memory>

#include "clsWin.h"

namespace viewer {

// A frame node of the display-state tree: one display record, created on
// first access. The setters marked below also mark the record as loaded.
class clsWFrame {
 public:
  clsWFrame();

  int32_t Center() const { return Rec().Center; }
  void Center(int32_t value);  // sets bLoaded
  int32_t Width() const { return Rec().Width; }
  void Width(int32_t value);  // sets bLoaded
  int16_t Filter() const { return Rec().Filter; }
  void Filter(int16_t value) { CurWin()->Filter = value; }
  float GaussLevel() const { return Rec().GaussLevel; }
  void GaussLevel(float value) { CurWin()->GaussLevel = value; }
  double Gamma() const { return Rec().Gamma; }
  void Gamma(double value);  // sets bLoaded
  int32_t offsetX() const { return Rec().offsetX; }
  void offsetX(int32_t value);  // sets bLoaded
  int32_t offsetY() const { return Rec().offsetY; }
  void offsetY(int32_t value);  // sets bLoaded
  float sZoom() const { return Rec().sZoom; }
  void sZoom(float value);  // sets bLoaded
  float PixelZoom() const { return Rec().PixelZoom; }
  void PixelZoom(float value);  // sets bLoaded
  int32_t lMin() const { return Rec().lMin; }
  void lMin(int32_t value);  // sets bLoaded
  int32_t lMax() const { return Rec().lMax; }
  void lMax(int32_t value);  // sets bLoaded
  bool Inverse() const { return Rec().Inverse; }
  void Inverse(bool value);  // sets bLoaded
  bool Loaded() const { return Rec().bLoaded; }
  void Loaded(bool value) { CurWin()->bLoaded = value; }

  // The record itself (live), created when missing.
  std::shared_ptr<clsWin> CurWin();
  // Shares `record`, not a copy.
  void CurWin(std::shared_ptr<clsWin> record) { win_ = std::move(record); }
  // Sixteen values from `source`; the mirror flags through the capping properties.
  void SetData(const clsWin& source);
  // Sixteen values from `source` as stored (the rotation through Rotate).
  void Copy(const clsWin& source);

 private:
  const clsWin& Rec() const;
  clsWin& Loading();

  std::shared_ptr<clsWin> win_;
};

}  // namespace viewer
