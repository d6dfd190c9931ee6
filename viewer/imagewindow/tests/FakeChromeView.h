#pragma once

// The pane chrome's labels, lines and menus as plain fields. A label sizes
// itself to its text like the window's labels: 100 twips wide per character
// and point of its longest line, 20 twips high per point and line.

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "IPaneChromeView.h"

namespace viewer::testing {

// A label as the fake keeps it: 6 points, visible and colour -1 until the handler sets them.
struct FakeLabel {
  double left = 0;
  double top = 0;
  float size = 6;
  std::string font;
  std::string caption;
  bool visible = true;
  int32_t colour = -1;
};

struct FakeLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool visible = false;
};

class FakeChromeView : public IPaneChromeView {
 public:
  // Twenty-four pane boxes; PaneBox uses at(), so pane 24 or more throws.
  std::array<PaneRect, 24> panes{};
  double windowHeight = 7050;
  // Twips per pixel vertically, as TwipsPerPixelY reports it.
  int tpp = 15;
  std::map<std::pair<int, PaneLabel>, FakeLabel> labels;
  std::array<FakeLine, 4> frame{};
  std::array<FakeLine, 288> scale{};
  std::map<ChromeMenu, bool> checked;
  std::map<ChromeMenu, bool> enabled;
  int windowState = 0;

  // This overload inserts a default label on first use, so every setter below creates its label.
  FakeLabel& L(int pane, PaneLabel label) { return labels[{pane, label}]; }
  const FakeLabel& L(int pane, PaneLabel label) const {
    // A function-local default, so a const read of a label never set neither inserts into the map
    // nor fails.
    static const FakeLabel none;
    auto it = labels.find({pane, label});
    return it == labels.end() ? none : it->second;
  }

  PaneRect PaneBox(int pane) const override { return panes.at(pane); }
  double WindowHeight() const override { return windowHeight; }
  int TwipsPerPixelY() const override { return tpp; }
  PaneRect Label(int pane, PaneLabel label) const override {
    const FakeLabel& l = L(pane, label);
    size_t longest = 0;
    int lines = 1;
    size_t start = 0;
    // Splits the caption on "\r\n", counting lines and keeping the longest one before the last
    // separator. For "AB\r\nCDE" at 6 points, longest is 3 and lines is 2, giving 3 * 6 * 100 =
    // 1800 wide and 20 * 6 * 2 = 240 high.
    for (size_t end; (end = l.caption.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines)
      longest = std::max(longest, end - start);
    // The text after the last separator counts as a line too; an empty caption is one line with
    // width 0.
    longest = std::max(longest, l.caption.size() - start);
    return {l.left, l.top, static_cast<double>(longest) * l.size * 100, 20.0 * l.size * lines};
  }
  std::vector<double> LabelLineWidths(int pane, PaneLabel label) const override {
    const FakeLabel& l = L(pane, label);
    std::vector<double> widths;
    size_t start = 0;
    for (size_t end; (end = l.caption.find("\r\n", start)) != std::string::npos; start = end + 2)
      widths.push_back(static_cast<double>(end - start) * l.size * 100);
    widths.push_back(static_cast<double>(l.caption.size() - start) * l.size * 100);
    return widths;
  }
  void MoveLabel(int pane, PaneLabel label, double left, double top) override {
    L(pane, label).left = left;
    L(pane, label).top = top;
  }
  float LabelFontSize(int pane, PaneLabel label) const override { return L(pane, label).size; }
  void SetLabelFontSize(int pane, PaneLabel label, float points) override { L(pane, label).size = points; }
  void SetLabelFontName(int pane, PaneLabel label, const std::string& name) override { L(pane, label).font = name; }
  std::string LabelCaption(int pane, PaneLabel label) const override { return L(pane, label).caption; }
  void SetLabelCaption(int pane, PaneLabel label, const std::string& caption) override {
    L(pane, label).caption = caption;
  }
  bool LabelVisible(int pane, PaneLabel label) const override { return L(pane, label).visible; }
  void SetLabelVisible(int pane, PaneLabel label, bool visible) override { L(pane, label).visible = visible; }
  void SetLabelColor(int pane, PaneLabel label, int32_t colour) override { L(pane, label).colour = colour; }
  void RepaintLabel(int, PaneLabel) override {}
  void SetFrameLine(int line, double x1, double y1, double x2, double y2) override {
    // New coordinates keep the line's current visibility, which only SetFrameLineVisible changes.
    frame.at(line) = {x1, y1, x2, y2, frame.at(line).visible};
  }
  void SetFrameLineVisible(int line, bool visible) override { frame.at(line).visible = visible; }
  void SetScaleLine(int line, double x1, double y1, double x2, double y2) override {
    scale.at(line) = {x1, y1, x2, y2, scale.at(line).visible};
  }
  void SetScaleLineVisible(int line, bool visible) override { scale.at(line).visible = visible; }
  bool MenuChecked(ChromeMenu item) const override {
    auto it = checked.find(item);
    // Items never set read as unchecked.
    return it != checked.end() && it->second;
  }
  void SetMenuChecked(ChromeMenu item, bool value) override { checked[item] = value; }
  void SetMenuEnabled(ChromeMenu item, bool value) override { enabled[item] = value; }
  int WindowStateValue() const override { return windowState; }
  void SetWindowStateValue(int state) override { windowState = state; }
};

}  // namespace viewer::testing
