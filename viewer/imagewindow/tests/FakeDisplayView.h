#pragma once

// The window's controls that the filter, export and colour handlers reach,
// as plain values, and an image options dialog that records its calls.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "DCMclass.h"
#include "IDisplayMenuView.h"
#include "IImageOptions.h"
#include "IPaneRenderView.h"

namespace viewer::testing {

class FakeDisplayView : public IPaneRenderView, public IDisplayMenuView {
 public:
  std::map<int, platform::Picture> shown;
  std::map<int, int> showCount;
  std::vector<int> infoPanes;
  bool runDelay = true;
  std::vector<bool> runDelayCalls;
  bool noLut = false;
  bool expansion = true;
  bool expansionUnreadable = false;
  bool colour = false;
  bool separatorVisible = true;
  int frameBar = 1;
  struct Refill {
    bool frames;
    int32_t from;
  };
  std::vector<Refill> refills;

  // IPaneRenderView
  platform::Picture ShownPicture(int pane) const override {
    auto it = shown.find(pane);
    return it == shown.end() ? platform::Picture() : it->second;
  }
  void ShowPicture(int pane, const platform::Picture& picture) override {
    shown[pane] = picture;
    ++showCount[pane];
  }
  void SetWindowLabel(int, const std::string&) override {}
  int ImageAreaWidth() const override { return 9000; }
  int ImageAreaHeight() const override { return 9000; }
  bool NoLutChecked() const override { return noLut; }
  void SetRunDelay(bool enabled, int) override {
    runDelay = enabled;
    runDelayCalls.push_back(enabled);
  }
  bool RunDelayEnabled() const override { return runDelay; }
  void PutInfo(int pane) override { infoPanes.push_back(pane); }
  void RefillPanes(bool frames, int32_t& from) override { refills.push_back({frames, from}); }

  // IDisplayMenuView
  bool ExpansionChecked() const override {
    if (expansionUnreadable) throw std::runtime_error("menu state unreadable");
    return expansion;
  }
  void SetExpansionChecked(bool checked) override { expansion = checked; }
  bool ColourChecked() const override { return colour; }
  bool GreyChecked() const override { return !colour; }
  void CheckDisplayMode(bool on) override { colour = on; }
  void SetColourSeparatorVisible(bool visible) override { separatorVisible = visible; }
  int FrameBarValue() const override { return frameBar; }
};

class RecordingOptions : public IImageOptions {
 public:
  std::vector<std::string> calls;
  const DCMclass* object = nullptr;

  void Load() override { calls.push_back("Load"); }
  void LoadData(DCMclass& given) override {
    calls.push_back("LoadData");
    object = &given;
  }
  void Reload() override { calls.push_back("Reload"); }
  void ShowModal() override { calls.push_back("ShowModal"); }
};

}  // namespace viewer::testing
