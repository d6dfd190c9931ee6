/*
 * Provides fakes that record drawing calls and hold measurement shapes and pixels in public
 * fields, so tests can set inputs and read results directly. FakeSurface appends every line,
 * ellipse and printed string to vectors and keeps a text cursor that each Print moves down one
 * line. FakeShapes keeps one set of maps per pane, keyed by shape line or label. Reads of keys
 * never set return a default instead of adding an entry. FakePixels stores its values row by row
 * in one vector and answers each lookup by a flat index.
 */
#pragma once

// Plain-value stand-ins for what the mouse tools draw on and read: a pane
// picture that records its drawing, the live shapes of the panes, and a
// pixel table.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "IGraphSurface.h"
#include "IMeasurementShapes.h"
#include "PaneMeasurements.h"

namespace viewer::testing {

// Text is 100 twips wide a character and 200 twips high a line.
class FakeSurface : public IGraphSurface {
 public:
  // One Print call, with the text cursor, font size and colour in force at that moment, so tests
  // can check where and how a label was printed.
  struct Printed {
    double x, y;
    std::string text;
    float size;
    int32_t colour;
  };
  // Line ends in call order; the colour argument of DrawLine is dropped.
  std::vector<LineEnds> lines;
  struct Ellipse {
    double x, y, radius, aspect;
  };
  std::vector<Ellipse> ellipses;
  std::vector<Printed> printed;
  // Current text cursor, font size and colour. Tests check that size 8 and colour 0 are back after
  // drawing, so code under test must restore what it changes.
  double x = 0, y = 0;
  float size = 8;
  int32_t colour = 0;

  void DrawLine(double x1, double y1, double x2, double y2, int32_t) override { lines.push_back({x1, y1, x2, y2}); }
  void DrawEllipse(double cx, double cy, double radius, int32_t, double aspect) override {
    ellipses.push_back({cx, cy, radius, aspect});
  }
  void SetTextPosition(double px, double py) override {
    x = px;
    y = py;
  }
  double TextY() const override { return y; }
  // Records at the cursor, then moves to x 0 and 200 twips down, so successive prints stack. For
  // example, SetTextPosition(700, 400) followed by three prints records y 400, 600 and 800, and x
  // 700 only for the first print.
  void Print(const std::string& text) override {
    printed.push_back({x, y, text, size, colour});
    x = 0;
    y += 200;
  }
  float FontSize() const override { return size; }
  void SetFontSize(float points) override { size = points; }
  int32_t TextColour() const override { return colour; }
  void SetTextColour(int32_t c) override { colour = c; }
  // Counts characters per line, splitting on CRLF, and returns the longest line times 100. The
  // extra ++i steps over the '\n'. For example, "ab\r\ncde" gives lines of 2 and 3 characters, so
  // the width is 300. A lone '\r' or '\n' counts as a character.
  double TextWidth(const std::string& text) const override {
    size_t widest = 0, current = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\r\n") == 0) {
        widest = std::max(widest, current);
        current = 0;
        ++i;
      } else {
        ++current;
      }
    }
    return 100.0 * static_cast<double>(std::max(widest, current));
  }
  // One line plus one for each CRLF found, times 200, so "a\r\nb\r\nc" gives 600 and an empty
  // string still gives 200.
  double TextHeight(const std::string& text) const override {
    size_t lines = 1;
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++lines;
    return 200.0 * static_cast<double>(lines);
  }
};

// Holds the per-pane state of the mouse tools' lines, oval and labels as plain data that tests can
// read after a tool runs.
class FakeShapes : public IMeasurementShapes {
 public:
  struct PaneShapes {
    std::map<ShapeLine, LineEnds> lines;
    std::map<ShapeLine, bool> lineShown;
    std::map<ShapeLine, int32_t> lineColour;
    PaneRect oval;
    bool ovalShown = false;
    int32_t ovalColour = 0;
    std::map<ShapeLabel, PaneRect> labels;
    std::map<ShapeLabel, std::string> captions;
    std::map<ShapeLabel, bool> labelShown;
  };
  // There are 24 panes; at() throws std::out_of_range for any pane index outside 0..23.
  std::array<PaneShapes, 24> panes{};
  // PaneArea returns this same box for every pane, and tpp is the twips per pixel for both axes.
  PaneRect pane{0, 0, 400, 400};
  int tpp = 15;

  // A line never set reads as a default LineEnds, and its visibility reads as false.
  LineEnds Line(int p, ShapeLine l) const override { return Get(panes.at(p).lines, l, LineEnds{}); }
  void SetLine(int p, ShapeLine l, const LineEnds& e) override { panes.at(p).lines[l] = e; }
  bool LineVisible(int p, ShapeLine l) const override { return Get(panes.at(p).lineShown, l, false); }
  void SetLineVisible(int p, ShapeLine l, bool v) override { panes.at(p).lineShown[l] = v; }
  void SetLineColour(int p, ShapeLine l, int32_t c) override { panes.at(p).lineColour[l] = c; }
  PaneRect Oval(int p) const override { return panes.at(p).oval; }
  void SetOval(int p, const PaneRect& box) override { panes.at(p).oval = box; }
  bool OvalVisible(int p) const override { return panes.at(p).ovalShown; }
  void SetOvalVisible(int p, bool v) override { panes.at(p).ovalShown = v; }
  void SetOvalColour(int p, int32_t c) override { panes.at(p).ovalColour = c; }
  PaneRect LabelBox(int p, ShapeLabel l) const override { return Get(panes.at(p).labels, l, PaneRect{}); }
  // Creates the label's entry if it is absent and sets only Left and Top; the width and height
  // keep whatever was there, zero for a new entry.
  void MoveLabel(int p, ShapeLabel l, double left, double top) override {
    auto& box = panes.at(p).labels[l];
    box.Left = left;
    box.Top = top;
  }
  std::string Caption(int p, ShapeLabel l) const override { return Get(panes.at(p).captions, l, std::string()); }
  void SetCaption(int p, ShapeLabel l, const std::string& c) override { panes.at(p).captions[l] = c; }
  bool LabelShown(int p, ShapeLabel l) const override { return Get(panes.at(p).labelShown, l, false); }
  void ShowLabel(int p, ShapeLabel l, bool v) override { panes.at(p).labelShown[l] = v; }
  // Label colours are ignored, so no test can check them.
  void SetLabelColour(int, ShapeLabel, int32_t) override {}
  PaneRect PaneArea(int) const override { return pane; }
  int TwipsX() const override { return tpp; }
  int TwipsY() const override { return tpp; }

 private:
  // Looks the key up with find, so unlike operator[] a read never inserts an entry into the map.
  template <class Map, class Value>
  static Value Get(const Map& map, typename Map::key_type key, Value fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
  }
};

// A pixel table of columns x rows with the values given row by row (the
// rest 0), an offset and a pixel spacing.
class FakePixels : public PanePixels {
 public:
  int32_t columns = 0, rows = 0, offset = 0;
  float sizeX = 0, sizeY = 0;
  std::vector<int32_t> values;

  // Fills all c*r cells with fill; the product is computed in int32_t before the conversion to
  // size_t.
  FakePixels(int32_t c, int32_t r, int32_t fill = 0) : columns(c), rows(r), values(static_cast<size_t>(c * r), fill) {}
  int32_t Columns() const override { return columns; }
  int32_t Rows() const override { return rows; }
  // Uses the flat index x + columns*y in 64 bits. A negative index gives 0, and an index past the
  // end gives kOutside. An x beyond the last column wraps onto the next row: with 4 columns, (5,
  // 0) reads index 5, which is row 1, column 1.
  int32_t Value(int32_t x, int32_t y) const override {
    const int64_t index = x + int64_t{columns} * y;
    if (index < 0) return 0;
    if (index >= static_cast<int64_t>(values.size())) return kOutside;
    return values[static_cast<size_t>(index)];
  }
  int32_t Offset() const override { return offset; }
  float PixelSizeX() const override { return sizeX; }
  float PixelSizeY() const override { return sizeY; }
};

}  // namespace viewer::testing
