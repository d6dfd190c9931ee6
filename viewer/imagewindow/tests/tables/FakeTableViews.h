#pragma once

// The window's controls as plain fields for the lookup tables, overlay,
// subtraction and masking tests.

#include <string>
#include <vector>

#include "DCMclass.h"
#include "../FakePaneRenderView.h"
#include "ViewerState.h"
#include "LookupTables.h"

namespace viewer::testing {

class FakeTablesView : public ILookupTablesView {
 public:
  FakePaneRenderView& render;
  std::string noLutTag;
  bool colour = false;
  int popups = 0;

  explicit FakeTablesView(FakePaneRenderView& r) : render(r) {}
  bool NoLutChecked() const override { return render.noLut; }
  void SetNoLutChecked(bool checked) override { render.noLut = checked; }
  std::string NoLutTag() const override { return noLutTag; }
  void SetNoLutTag(const std::string& tag) override { noLutTag = tag; }
  std::vector<bool> modeClicks;
  bool ColourChecked() const override { return colour; }
  bool GreyChecked() const override { return !colour; }
  void SetColourChecked(bool c) override { colour = c; }
  // As the "Kolor" and "BW" handlers: a checked item changes nothing.
  void ClickDisplayMode(bool c) override {
    modeClicks.push_back(c);
    if (colour == c) return;
    colour = c;
    if (state) state->PaneDCM(state->iActivePane).isForce16Colors(c);
  }
  ViewerState* state = nullptr;
  bool FullResOn() const override { return render.fullRes; }
  void PopupDisplayMenu() override { ++popups; }
  std::string Text(int number) const override { return "text" + std::to_string(number); }
};

}  // namespace viewer::testing
