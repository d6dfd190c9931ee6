#pragma once

// The window's controls that the pane renderer and the display handlers
// reach, as plain values: what a test sets is read back by the handler, and
// what the handler asks for is recorded for the test to read.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <platform/Picture.h>

#include "IPaneRenderView.h"

namespace viewer::testing {

class FakePaneRenderView : public IPaneRenderView {
 public:
  // Set by the test.
  int area = 9000;  // image area, twips each way
  bool noLut = false;
  bool fullRes = false;
  bool runDelay = true;
  std::string windowTag = "False";

  // Recorded.
  std::map<int, platform::Picture> shown;
  std::map<int, int> showCount;
  std::map<int, std::string> labels;
  std::vector<int> infoPanes;
  std::vector<bool> runDelayCalls;
  struct Refill {
    bool frames;
    int32_t from;
  };
  std::vector<Refill> refills;
  std::vector<int> layouts;
  bool frameControlsShown = false;
  int framesMax = 0;
  int largeChange = 0;
  std::string zoomText;
  bool busy = false;
  int toolResets = 0;
  int framesDrawn = 0;
  int refPlacements = 0;

  // The last refill went by frames (false when there was none).
  bool LastRefillByFrames() const { return !refills.empty() && refills.back().frames; }

  platform::Picture ShownPicture(int pane) const override {
    auto it = shown.find(pane);
    return it == shown.end() ? platform::Picture() : it->second;
  }
  void ShowPicture(int pane, const platform::Picture& picture) override {
    shown[pane] = picture;
    ++showCount[pane];
  }
  void SetWindowLabel(int pane, const std::string& caption) override { labels[pane] = caption; }
  int ImageAreaWidth() const override { return area; }
  int ImageAreaHeight() const override { return area; }
  bool NoLutChecked() const override { return noLut; }
  bool FullResOn() const override { return fullRes; }
  void SetFrameControls(bool show, int frames, int change) override {
    largeChange = change;
    if (show) {
      frameControlsShown = true;
      framesMax = frames;
    }
  }
  void HideFrameControls(int change) override {
    largeChange = change;
    frameControlsShown = false;
    framesMax = 1;
  }
  void SetRunDelay(bool enabled, int) override {
    runDelay = enabled;
    runDelayCalls.push_back(enabled);
  }
  bool RunDelayEnabled() const override { return runDelay; }
  void LayoutPane(int pane, bool) override { layouts.push_back(pane); }
  void PutInfo(int pane) override { infoPanes.push_back(pane); }
  void SetBusy(bool on) override { busy = on; }
  void SetZoomText(const std::string& text) override { zoomText = text; }
  void RefillPanes(bool frames, int32_t& from) override { refills.push_back({frames, from}); }
  std::string WindowTag() const override { return windowTag; }
  void DrawPaneFrame(int, bool) override { ++framesDrawn; }
  void PlaceRefImage() override { ++refPlacements; }
  void LeaveMeasuringTools() override { ++toolResets; }
};

}  // namespace viewer::testing
