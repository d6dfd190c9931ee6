#pragma once

// The window's controls as plain fields for the lookup tables, overlay,
// subtraction and masking tests.

#include <map>
#include <string>
#include <vector>

#include <platform/Picture.h>

#include "DCMclass.h"
#include "IPaneRenderView.h"
#include "ViewerState.h"
#include "LookupTables.h"

namespace viewer::testing {

class FakeRenderView : public IPaneRenderView {
 public:
  std::map<int, platform::Picture> shown;
  std::map<int, std::string> windowLabels;
  bool noLut = false;
  bool fullRes = false;
  std::string windowTag = "False";
  int layouts = 0;
  int toolResets = 0;
  int refPlacements = 0;

  platform::Picture ShownPicture(int pane) const override {
    auto it = shown.find(pane);
    return it == shown.end() ? platform::Picture() : it->second;
  }
  void ShowPicture(int pane, const platform::Picture& picture) override { shown[pane] = picture; }
  void SetWindowLabel(int pane, const std::string& caption) override { windowLabels[pane] = caption; }
  int area = 9000;  // twips
  int ImageAreaWidth() const override { return area; }
  int ImageAreaHeight() const override { return area; }
  bool NoLutChecked() const override { return noLut; }
  bool FullResOn() const override { return fullRes; }
  void LayoutPane(int, bool) override { ++layouts; }
  std::string WindowTag() const override { return windowTag; }
  void LeaveMeasuringTools() override { ++toolResets; }
  void PlaceRefImage() override { ++refPlacements; }
};

class FakeTablesView : public ILookupTablesView {
 public:
  FakeRenderView& render;
  std::string noLutTag;
  bool colour = false;
  int popups = 0;

  explicit FakeTablesView(FakeRenderView& r) : render(r) {}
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
