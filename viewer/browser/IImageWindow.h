#pragma once

#include <cstdint>
#include <string>

namespace viewer {

class clsWindowing;

// The image window as the main window hands a selection to it.
class IImageWindow {
 public:
  virtual ~IImageWindow() = default;
  // The display-state tree of the studies the window shows.
  virtual clsWindowing& CWindowing() = 0;
  // Runs the window's load handler when it is not loaded yet.
  virtual void LoadWindow() = 0;
  virtual void SetMaximised() = 0;
  virtual void HideGraphics() = 0;
  virtual void Load1(int32_t mode) = 0;
  virtual void SetUp() = 0;
  // Opens the window on the first `noOfStudies` entries of SelectedPatients
  // (all when 0), files resolved against `newPath`, at entry `studyNo`
  // (1-based) and series `seriesInst` (the first when empty).
  virtual void RefreshID(const std::string& newPath, const std::string& seriesInst, int16_t noOfStudies,
                         int16_t studyNo, int16_t step2) = 0;
  // Switches lookup tables off.
  virtual void SetNoLUT() = 0;
  virtual void ShowModeless() = 0;
  virtual bool Visible() const = 0;
};

}  // namespace viewer
