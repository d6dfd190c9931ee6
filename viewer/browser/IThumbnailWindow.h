#pragma once

#include <cstdint>
#include <string>

namespace viewer {

// The thumbnail window (one image of one series at a time) as the main
// window opens, refreshes and closes it.
class IThumbnailWindow {
 public:
  virtual ~IThumbnailWindow() = default;
  // True while it displays a selection.
  virtual bool DispMini() const = 0;
  virtual void SetDispMini(bool value) = 0;
  virtual bool Visible() const = 0;
  virtual void RefreshID(const std::string& newPath, const std::string& seriesInst, int16_t noOfStudies,
                         int16_t studyNo) = 0;
  virtual void Recall(int16_t entry) = 0;
  // The main window's top, left, height and width in twips.
  virtual void SetPosition(int16_t top, int16_t left, int16_t height, int16_t width) = 0;
  virtual void ShowModeless() = 0;
  virtual void SetFocus() = 0;
  virtual void Unload() = 0;
};

}  // namespace viewer
