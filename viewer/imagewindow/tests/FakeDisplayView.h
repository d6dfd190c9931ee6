/*
 * Extends the pane renderer's fake with the display menu's ticks, the colour separator and the
 * frame bar, all as plain fields. A separate options dialog fake keeps the names of its calls in
 * order and the object it was given.
 */
#pragma once

// The window's controls that the filter, export and colour handlers reach,
// as plain values, and an image options dialog that records its calls.

#include <stdexcept>
#include <string>
#include <vector>

#include "DCMclass.h"
#include "FakePaneRenderView.h"
#include "IDisplayMenuView.h"
#include "IImageOptions.h"

namespace viewer::testing {

class FakeDisplayView : public FakePaneRenderView, public IDisplayMenuView {
 public:
  bool expansion = true;
  bool expansionUnreadable = false;
  bool colour = false;
  bool separatorVisible = true;
  int frameBar = 1;

  // IDisplayMenuView
  bool ExpansionChecked() const override {
    // Lets a test make reading the expansion tick throw, to see how a handler copes with an
    // unreadable menu.
    if (expansionUnreadable) throw std::runtime_error("menu state unreadable");
    return expansion;
  }
  void SetExpansionChecked(bool checked) override { expansion = checked; }
  bool ColourChecked() const override { return colour; }
  // Derived from colour, so the grey and colour ticks are never on together.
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
    // Keeps the address of the object handed over, so a test can check which object the dialog was
    // given.
    object = &given;
  }
  void Reload() override { calls.push_back("Reload"); }
  void ShowModal() override { calls.push_back("ShowModal"); }
  // The line scale always reads as off.
  bool LineScaleOn() override { return false; }
};

}  // namespace viewer::testing
