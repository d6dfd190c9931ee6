/*
 * Checks OverlayBurnIn::PutInfoForPrint, which draws the info tables, a grey scale and a line
 * scale onto a print surface, against RecordingSurface, a fake that logs every draw call. The
 * layout test loads square 8-bit images of 512 and 1024 columns with 0.5 mm pixel spacing, then
 * compares where the texts, boxes and lines land. The other tests cover the font factor, a failing
 * call with no tables, and the data-off switch. Each test builds its own OverlayFixture and
 * surface, so no state is shared between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "OverlayBurnIn.h"
#include "OverlayFixture.h"

namespace viewer {
namespace {

using overlay_testing::Attr;
using overlay_testing::ImageSpec;
using overlay_testing::OverlayFixture;

// A surface with fixed font metrics that records what is drawn. The
// surface's own font starts at 10 points and one line is 1.5 times its
// size; a measured text is 0.5 x size wide per character and 1.5 x size high.
class RecordingSurface : public IOverlaySurface {
 public:
  // One logged call. Text records hold "text:" plus the string at (x1, y1), with x2 and y2 set to
  // zero; lines and boxes hold both corners. The defaulted == lets a test compare a whole record
  // in one step.
  struct Drawn {
    std::string what;
    double x1, y1, x2, y2;
    int32_t colour;
    bool operator==(const Drawn&) const = default;
  };
  void Prepare(int columns, int rows, const std::string& file) override {
    width_ = columns;
    height_ = rows;
    preparedWith = file;
  }
  double ScaleWidth() const override { return width_; }
  double ScaleHeight() const override { return height_; }
  void ClearDrawing() override { drawn.clear(); }
  double FontSize() const override { return fontSize; }
  void SetFontSize(double size) override { fontSize = size; }
  void SetDrawColour(int32_t colour) override { colour_ = colour; }
  void SetMeasureFont(const std::string&, double size) override { measureSize_ = size; }
  // The size comes from SetMeasureFont, not from FontSize. At 512 columns, the expected bottom
  // rows fit a measure size of 9.6: "r2" is 0.5 × 9.6 × 2 = 9.6 wide and ends at 500.4 + 9.6 =
  // 510, and b1 sits one 14.4-high row above b2.
  Extent Measure(const std::string& text) override {
    return {measureSize_ * 0.5 * static_cast<double>(text.size()), measureSize_ * 1.5};
  }
  // Returns 1.5 × the current font size as the line height. The expected upper rows follow this:
  // at 512 columns the font is 10 × 1.2 = 12, so a line is 18 and L2 sits at 2 + 18 = 20; at 1024
  // it is 36, giving 38.
  double DrawText(double x, double y, const std::string& text) override {
    drawn.push_back({"text:" + text, x, y, 0, 0, colour_});
    return fontSize * 1.5;
  }
  void DrawLine(double x1, double y1, double x2, double y2, int32_t colour) override {
    drawn.push_back({"line", x1, y1, x2, y2, colour});
  }
  void FillBox(double x1, double y1, double x2, double y2, int32_t colour) override {
    drawn.push_back({"box", x1, y1, x2, y2, colour});
  }
  void Commit() override { ++commits; }

  // nth counts from zero. It is decremented on each match, so the record returned is the match
  // seen while nth is 0. Gives nullptr when there are fewer matches.
  const Drawn* Find(const std::string& what, size_t nth = 0) const {
    for (const auto& d : drawn) {
      if (d.what == what && nth-- == 0) return &d;
    }
    return nullptr;
  }
  size_t Count(const std::string& what) const {
    size_t n = 0;
    for (const auto& d : drawn) n += d.what == what;
    return n;
  }

  // Starts at 10; the tests check that printing leaves it back at 10.
  double fontSize = 10;
  std::vector<Drawn> drawn;
  std::string preparedWith;
  int commits = 0;

 private:
  // Stay 0 until Prepare is called, so ScaleWidth and ScaleHeight report 0 before that.
  double width_ = 0, height_ = 0, measureSize_ = 0;
  // -1 until SetDrawColour is called; each text takes the colour current when it is drawn.
  int32_t colour_ = -1;
};

struct Expected {
  std::string what;
  double x, y;
};

struct LayoutCase {
  int columns;
  std::vector<Expected> texts;
  RecordingSurface::Drawn firstBox;
  RecordingSurface::Drawn scaleLine;
  double lastTickY;
};

// PrintToStringParamName builds the case names from this, giving Columns512 and Columns1024, which
// have no blanks as gtest names need.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << "Columns" << c.columns; }

class OverlayBurnInLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(OverlayBurnInLayout, PlacesEveryTableAndBothAidsForTheImageWidth) {
  const auto& c = GetParam();
  OverlayFixture fx;
  // Seven tables, each with an empty first entry that is not drawn. " cd  " is expected as "cd ",
  // trimmed with one trailing blank added. At 512, the all-empty second table still yields an
  // empty text at the middle top (256, 2).
  fx.state.InfoTables = {std::vector<std::string>{"", "L1", "L2"}, {"", ""}, {"", "ab", " cd  "}, {"", "b1", "b2"},
                         {"", "P"}, {"", "r1", "r2"}, {"", "R"}};
  ImageSpec spec;
  spec.rows = static_cast<uint16_t>(c.columns);
  spec.columns = static_cast<uint16_t>(c.columns);
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  spec.attributes = {Attr(0x0028, 0x0030, "0.5\\0.5")};
  auto image = fx.Load(spec);
  std::vector<std::string> messages;
  OverlayBurnIn burn(fx.state, [&](const std::string& text, const std::string&) { messages.push_back(text); });
  RecordingSurface surface;
  BurnInOptions options;
  options.greyScale = options.lineScale = true;
  burn.PutInfoForPrint(*image, "/tmp/picture.bmp", surface, options);

  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(surface.preparedWith, "/tmp/picture.bmp");
  for (const auto& e : c.texts) {
    const auto* d = surface.Find("text:" + e.what);
    ASSERT_NE(d, nullptr) << e.what;
    EXPECT_NEAR(d->x1, e.x, 1e-4) << e.what;
    EXPECT_NEAR(d->y1, e.y, 1e-4) << e.what;
    EXPECT_EQ(d->colour, OverlayBurnIn::kWhite);
  }
  // The grey scale is 16 boxes, running from white in the first to 0x101010 in the sixteenth.
  EXPECT_EQ(surface.Count("box"), 16u);
  ASSERT_NE(surface.Find("box"), nullptr);
  EXPECT_EQ(*surface.Find("box"), c.firstBox);
  EXPECT_EQ(surface.Find("box", 15)->colour, 0x101010);
  ASSERT_NE(surface.Find("line"), nullptr);
  EXPECT_EQ(*surface.Find("line"), c.scaleLine);
  EXPECT_EQ(surface.Count("line"), 12u);  // the scale line and 11 ticks, 10 cm at most
  // Index 11 is the twelfth line, the last tick, which lies at the scale line's lower end.
  EXPECT_EQ(surface.Find("line", 11)->y1, c.lastTickY);
  EXPECT_EQ(surface.fontSize, 10);
  EXPECT_EQ(surface.commits, 1);
}

// Only the texts listed are checked; the 1024 case does not list r1 or the empty middle text.
INSTANTIATE_TEST_SUITE_P(
    Widths, OverlayBurnInLayout,
    ::testing::Values(
        LayoutCase{512,
                   {{"L1", 5, 2}, {"L2", 5, 20}, {"ab ", 490, 2}, {"cd ", 490, 20}, {"", 256, 2},
                    {"b2", 5, 495.6}, {"b1", 5, 481.2}, {"r2", 500.4, 495.6}, {"r1", 500.4, 481.2},
                    {"P", 253, 495.6}, {"R", 5, 250.8}},
                   {"box", 478, 46, 502, 70, 0xFFFFFF},
                   {"line", 470, 46, 470, 246, 0xFFFFFF},
                   246},
        LayoutCase{1024,
                   {{"L1", 5, 2}, {"L2", 5, 38}, {"ab ", 988, 2}, {"cd ", 988, 38}, {"b2", 5, 993.2},
                    {"b1", 5, 964.4}, {"r2", 1002.8, 993.2}, {"P", 507, 993.2}, {"R", 5, 499.6}},
                   {"box", 964, 82, 1014, 132, 0xFFFFFF},
                   {"line", 956, 82, 956, 282, 0xFFFFFF},
                   282}),
    ::testing::PrintToStringParamName());

// Both expected factors equal columns / 512 × 1.2.
TEST(OverlayBurnInFontMul, GrowsWithTheImageWidth) {
  EXPECT_FLOAT_EQ(OverlayBurnIn::GetFontMul(512), 1.2f);
  EXPECT_FLOAT_EQ(OverlayBurnIn::GetFontMul(1024), 2.4f);
}

// With no tables, the call reports one message titled with the method's name, restores the surface
// font to 10 and does not commit.
TEST(OverlayBurnInFailure, ATableWithoutElementsIsReportedAndTheFontRestored) {
  OverlayFixture fx;
  fx.state.InfoTables = {};  // no elements at all
  std::vector<std::pair<std::string, std::string>> messages;
  OverlayBurnIn burn(fx.state, [&](const std::string& text, const std::string& title) {
    messages.emplace_back(text, title);
  });
  RecordingSurface surface;
  ImageSpec spec;
  burn.PutInfoForPrint(*fx.Load(spec), "x.bmp", surface, {});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].second, "PutInfoForPrint");
  EXPECT_EQ(surface.fontSize, 10);
  EXPECT_EQ(surface.commits, 0);
}

// With dataDisplayOff set, nothing is drawn at all. With it cleared, the texts appear but no line
// scale is drawn, because the image has no pixel spacing, even though lineScale is set.
TEST(OverlayBurnInDataOff, ThePictureStaysPlainAndNoSpacingMeansNoScale) {
  OverlayFixture fx;
  fx.state.InfoTables = {std::vector<std::string>{"", "L1"}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""},
                         {"", ""}};
  OverlayBurnIn burn(fx.state, {});
  ImageSpec spec;  // no pixel spacing
  auto image = fx.Load(spec);
  RecordingSurface off;
  BurnInOptions options;
  options.lineScale = true;
  options.dataDisplayOff = true;
  burn.PutInfoForPrint(*image, "x.bmp", off, options);
  EXPECT_TRUE(off.drawn.empty());
  RecordingSurface on;
  options.dataDisplayOff = false;
  burn.PutInfoForPrint(*image, "x.bmp", on, options);
  EXPECT_NE(on.Find("text:L1"), nullptr);
  EXPECT_EQ(on.Count("line"), 0u);
}

}  // namespace
}  // namespace viewer
