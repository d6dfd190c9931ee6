#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/PictureBox.h>
#include <platform/Screenshot.h>
#include <testing/ScratchDir.h>

namespace platform {
namespace {

class Canvas : public Form {
 public:
  PictureBox pic{*this};
  Canvas() {
    Move(0, 0, 3000, 3000);
    pic.Move(0, 0, 1500, 1500);  // 100 x 100 pixels
    pic.SetBorderStyle(false);
    pic.SetBackColor(colors::Black);
    pic.Cls();
  }
};

struct ScaleCase {
  const char* name;
  ScaleMode mode;
  double x;  // the point of pixel (10, 5) in that scale
  double y;
  double width;  // ScaleWidth of 100 pixels
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
// Pixel (10, 5) at 15 twips a pixel is (150, 75) twips. At 96 pixels an inch and 72 points an inch
// a pixel is 0.75 point, giving (7.5, 3.75). Inches are pixels / 96, and millimetres are that
// times 25.4.
const ScaleCase kScales[] = {
    {"Twips", ScaleMode::Twips, 150, 75, 1500},
    {"Pixels", ScaleMode::Pixels, 10, 5, 100},
    {"Points", ScaleMode::Points, 7.5, 3.75, 75},
    {"Inches", ScaleMode::Inches, 10.0 / 96, 5.0 / 96, 100.0 / 96},
    {"Millimeters", ScaleMode::Millimeters, 10.0 / 96 * 25.4, 5.0 / 96 * 25.4, 100.0 / 96 * 25.4},
};

class DrawingScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DrawingScale, CoordinatesAreInTheBoxScale) {
  const ScaleCase& c = GetParam();
  Canvas form;
  form.pic.SetScaleMode(c.mode);
  EXPECT_NEAR(form.pic.ScaleWidth(), c.width, 1e-9);
  form.pic.PSet(c.x, c.y, colors::Yellow);
  const Screenshot shot = Screenshot::Of(form.pic);
  EXPECT_EQ(shot.PixelAt(10, 5), colors::Yellow);
  // The black neighbour shows PSet lit one pixel only, with no spill from rounding the scaled
  // point.
  EXPECT_EQ(shot.PixelAt(11, 5), colors::Black);
  EXPECT_EQ(form.pic.Point(c.x, c.y), colors::Yellow);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingScale, ::testing::ValuesIn(kScales),
                         [](const auto& info) { return std::string(info.param.name); });

struct PersistCase {
  const char* name;
  bool autoRedraw;
  void (*after)(PictureBox&);
  bool kept;
};

void PrintTo(const PersistCase& c, std::ostream* os) { *os << c.name; }
const PersistCase kPersist[] = {
    {"AutoRedrawSurvivesRefresh", true, [](PictureBox& p) { p.Refresh(); }, true},
    {"PlainDrawingGoneAfterRefresh", false, [](PictureBox& p) { p.Refresh(); }, false},
    {"AutoRedrawGoneAfterCls", true, [](PictureBox& p) { p.Cls(); }, false},
    {"AutoRedrawSurvivesGrowing", true, [](PictureBox& p) { p.SetWidth(3000); }, true},
    {"NewPictureReplacesDrawing", true, [](PictureBox& p) { p.SetPicture(Picture::Create24Bit(5, 5)); }, false},
    {"AutoRedrawSurvivesANewPenColour", true, [](PictureBox& p) { p.SetForeColor(colors::Yellow); }, true},
    {"PlainDrawingSurvivesANewPenColour", false, [](PictureBox& p) { p.SetForeColor(colors::Yellow); }, true},
    {"NewBackColourRepaints", true, [](PictureBox& p) { p.SetBackColor(colors::Blue); }, false},
    {"PlainDrawingSurvivesGrowing", false, [](PictureBox& p) { p.SetWidth(3000); }, true},
    // Turning AutoRedraw on makes what shows the persistent image.
    {"TurningAutoRedrawOnKeepsPlainDrawing", false,
     [](PictureBox& p) {
       p.SetAutoRedraw(true);
       p.Refresh();
     },
     true},
    {"AutoRedrawOffAndOnAgainKeepsItsDrawing", true,
     [](PictureBox& p) {
       p.SetAutoRedraw(false);
       p.SetAutoRedraw(true);
       p.Refresh();
     },
     true},
    // Drawing without AutoRedraw over drawing made with it goes at a refresh.
    {"PlainDrawingOverAutoRedrawGoneAfterRefresh", true,
     [](PictureBox& p) {
       // The green box was drawn with AutoRedraw on, so it stays: the red box drawn over it
       // without AutoRedraw covers (25, 25) until the refresh wipes it, and green shows again.
       p.SetAutoRedraw(false);
       p.Box(20, 20, 30, 30, colors::Red, true);
       p.Refresh();
     },
     true},
};

class DrawingPersistence : public ::testing::TestWithParam<PersistCase> {};

TEST_P(DrawingPersistence, FollowsAutoRedraw) {
  const PersistCase& c = GetParam();
  Canvas form;
  form.Show();
  // Set after Show and before the green box is drawn, so each case's drawing is made in the mode
  // it names.
  form.pic.SetAutoRedraw(c.autoRedraw);
  form.pic.SetScaleMode(ScaleMode::Pixels);
  form.pic.Box(20, 20, 30, 30, colors::Green, true);
  // What shows, read as painted, through Point and through Image.
  auto green = [&form](const char* when) {
    // All three reads must agree: the screenshot, Point and the persistent Image report the same
    // colour at (25, 25).
    const bool painted = Screenshot::Of(form.pic).PixelAt(25, 25) == colors::Green;
    EXPECT_EQ(form.pic.Point(25, 25) == colors::Green, painted) << "Point " << when;
    EXPECT_EQ(form.pic.Image().PixelAt(25, 25) == colors::Green, painted) << "Image " << when;
    return painted;
  };
  EXPECT_TRUE(green("before"));
  c.after(form.pic);
  EXPECT_EQ(green("after"), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingPersistence, ::testing::ValuesIn(kPersist),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture in a box of 100 x 100 pixels with a blue back colour: the
// picture's pixels from the top left corner, the back colour beside it,
// whatever the picture's size and depth, and new bits after a refresh.
struct ShownCase {
  const char* name;
  int width, height;
  bool eightBits;
};
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }
// At a sample step of 7 the last column checked is 98: a 120-pixel-wide picture leaves no blue
// there, while a 60 by 40 one gives blue from column 63 and from row 42.
const ShownCase kShown[] = {
    {"FillsTheBox8Bit", 100, 100, true},      {"FillsTheBox24Bit", 100, 100, false},
    {"SmallerThanTheBox", 60, 40, true},      {"WiderThanTheBox", 120, 100, true},
    {"SameWidthShorter", 100, 50, false},
};

class PictureShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(PictureShown, PictureThenBackColour) {
  const ShownCase& c = GetParam();
  Canvas form;
  form.pic.SetBackColor(colors::Blue);
  form.Show();
  // Pixel (x, y) has palette entry (x + y) % 4: red, green, yellow, white.
  const std::vector<Color> palette = {colors::Red, colors::Green, colors::Yellow, colors::White};
  Picture picture = c.eightBits ? Picture::Create8Bit(c.width, c.height, palette)
                                : Picture::Create24Bit(c.width, c.height);
  const BitmapInfo info = picture.GetObject();
  // Zero-filled bytes sized by the picture itself; each row starts at a multiple of
  // info.WidthBytes rather than width times pixel size, so padded rows are written where the
  // picture reads them.
  std::vector<std::uint8_t> bits(picture.ByteCount(), 0);
  auto fill = [&](int shift) {
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const Color colour = palette[static_cast<size_t>((x + y + shift) % 4)];
        std::uint8_t* at = bits.data() + static_cast<size_t>(y) * info.WidthBytes;
        if (c.eightBits) {
          at[x] = static_cast<std::uint8_t>((x + y + shift) % 4);
        } else {
          // 24-bit pixels are stored blue, green, red.
          at[3 * x] = static_cast<std::uint8_t>(BlueOf(colour));
          at[3 * x + 1] = static_cast<std::uint8_t>(GreenOf(colour));
          at[3 * x + 2] = static_cast<std::uint8_t>(RedOf(colour));
        }
      }
    }
    picture.SetBitmapBits(bits.data(), bits.size());
  };
  fill(0);
  // The picture is set once; after the second fill only Refresh runs, so the box must read the
  // bits now in picture rather than keep a copy of the first fill.
  form.pic.SetPicture(picture);
  auto expectShown = [&](int shift) {
    const Screenshot shot = Screenshot::Of(form.pic);
    for (int y = 0; y < 100; y += 7) {
      for (int x = 0; x < 100; x += 7) {
        const Color expected =
            x < c.width && y < c.height ? palette[static_cast<size_t>((x + y + shift) % 4)] : colors::Blue;
        ASSERT_EQ(shot.PixelAt(x, y), expected) << x << "," << y;
      }
    }
  };
  expectShown(0);
  // The box shows the picture's own bits: new ones show after a refresh.
  fill(1);
  form.pic.Refresh();
  expectShown(1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureShown, ::testing::ValuesIn(kShown),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingModes, XorBoxAndCircleDrawnTwiceLeaveNoTrace) {
  Canvas form;
  form.pic.SetAutoRedraw(true);
  form.pic.SetScaleMode(ScaleMode::Pixels);
  form.pic.Box(0, 0, 99, 99, Rgb(40, 80, 120), true);
  form.pic.Line(0, 50, 99, 50, colors::White);
  const Screenshot before = Screenshot::Of(form.pic);
  form.pic.SetDrawMode(DrawMode::XorPen);
  form.pic.SetDrawWidth(2);
  form.pic.Box(10, 10, 60, 40, colors::Red);
  form.pic.Circle(50, 50, 20, colors::Yellow, 0.5);
  // The 2-pixel red outline runs along x = 10 here; red (255, 0, 0) XORed over (40, 80, 120)
  // changes only the red channel.
  EXPECT_EQ(Screenshot::Of(form.pic).PixelAt(10, 20), Rgb(40 ^ 255, 80, 120));
  // XOR applied twice restores each pixel, so the shapes are drawn again with the same pens,
  // circle and box in reverse order, and every pixel must match the first screenshot.
  form.pic.Circle(50, 50, 20, colors::Yellow, 0.5);
  form.pic.Box(10, 10, 60, 40, colors::Red);
  const Screenshot after = Screenshot::Of(form.pic);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(after.PixelAt(x, y), before.PixelAt(x, y)) << x << "," << y;
}

TEST(DrawingText, PrintAdvancesByTheTextHeight) {
  Canvas form;
  form.pic.SetFont({"Arial", 10.0f});
  form.pic.SetForeColor(colors::White);
  const double line = form.pic.TextHeight("Ag");
  // Two lines measure exactly twice one.
  EXPECT_NEAR(form.pic.TextHeight("a\r\nb"), 2 * line, 1e-9);
  form.pic.SetCurrentX(150);
  form.pic.SetCurrentY(150);
  form.pic.Print("WWW");
  // Print ends the line: CurrentX goes back to 0 and CurrentY moves down by one line height.
  EXPECT_EQ(form.pic.CurrentX(), 0);
  EXPECT_NEAR(form.pic.CurrentY(), 150 + line, 1e-9);
  // Text landed right of and below (10,10), within its measured width.
  const Screenshot shot = Screenshot::Of(form.pic);
  // 150 twips is pixel 10, so the text may light columns 10 up to 10 plus its measured width in
  // pixels, rounded up.
  const int right = 10 + static_cast<int>(std::ceil(form.pic.TextWidth("WWW") / 15));
  int lit = 0, outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (shot.PixelAt(x, y) != colors::Black) (x >= 10 && x <= right && y >= 10 ? lit : outside) += 1;
  EXPECT_GT(lit, 20);
  EXPECT_EQ(outside, 0);
}

// A bitmap file states a resolution of its own (a medical image's pixel
// spacing, say 2.5 mm, is 400 pixels a metre); text printed over it in
// points must keep its size on the screen, not shrink to a pixel or two.
TEST(DrawingText, PrintOverALoadedBitmapKeepsItsSize) {
  const testing_fixtures::ScratchDir folder("picture-box");
  const int side = 100;
  const int row = side * 3;
  std::vector<unsigned char> file(54 + static_cast<size_t>(row) * side, 0);
  auto put32 = [&file](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  // A bare 24-bit bitmap: a 14-byte file header and a 40-byte info header, then black pixel data.
  // Each row of 300 bytes is a multiple of 4, so no padding is needed.
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, side);
  put32(22, side);
  file[26] = 1;
  file[28] = 24;
  put32(34, static_cast<std::uint32_t>(row * side));
  // Horizontal and vertical resolution, in pixels per metre.
  put32(38, 400);
  put32(42, 400);
  const std::string path = (folder / "no-resolution.bmp").string();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);

  // The same text with the same settings on both canvases; the count of non-black pixels measures
  // how large it came out.
  auto litPixels = [](Canvas& form) {
    form.pic.SetScaleMode(ScaleMode::Pixels);
    form.pic.SetAutoRedraw(true);
    form.pic.SetFont({"Arial", 10.0f});
    form.pic.SetForeColor(colors::White);
    form.pic.SetCurrentX(5);
    form.pic.SetCurrentY(5);
    form.pic.Print("WWW 123");
    const Screenshot shot = Screenshot::Of(form.pic);
    int lit = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) lit += shot.PixelAt(x, y) != colors::Black ? 1 : 0;
    return lit;
  };
  Canvas bare;
  Canvas overPicture;
  overPicture.pic.SetPicture(Picture::Load(path));
  overPicture.pic.Cls();
  const int expected = litPixels(bare);
  ASSERT_GT(expected, 40);
  // With, say, 200 pixels lit on the bare canvas, the text over the picture must light more than
  // 150.
  EXPECT_GT(litPixels(overPicture), expected * 3 / 4);
}

// The forms are laid out for Windows fonts; the stand-ins must measure alike.
struct FontCase {
  const char* name;
  const char* windowsName;
  const char* standIn;
};
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }
const FontCase kFonts[] = {
    {"Arial", "Arial", "Liberation Sans"},
    {"TimesNewRoman", "Times New Roman", "Liberation Serif"},
    {"CourierNew", "Courier New", "Liberation Mono"},
    {"MsSansSerif", "MS Sans Serif", "Liberation Sans"},
};

class FontMatching : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontMatching, WindowsNamesMeasureAsTheirStandIns) {
  const FontCase& c = GetParam();
  Canvas form;
  const std::string text = "Pacjent: KOWALSKI Jan 1234567890";
  form.pic.SetFont({c.windowsName, 9.0f});
  const double asked = form.pic.TextWidth(text);
  form.pic.SetFont({c.standIn, 9.0f});
  EXPECT_DOUBLE_EQ(asked, form.pic.TextWidth(text));
  form.pic.SetFont({"DejaVu Sans", 9.0f});
  // A different font has to measure differently, or the equality above would prove nothing.
  EXPECT_NE(asked, form.pic.TextWidth(text));
}

INSTANTIATE_TEST_SUITE_P(Cases, FontMatching, ::testing::ValuesIn(kFonts),
                         [](const auto& info) { return std::string(info.param.name); });

class Labels : public Form {
 public:
  PictureBox pane{*this};
  // The label is a child of the pane, so its Move is in the pane's coordinates.
  Label lblInfoTL{pane};
  Labels() {
    pane.Move(0, 0, 4500, 4500);
    lblInfoTL.Move(60, 30);
    lblInfoTL.SetAutoSize(true);
    lblInfoTL.SetTransparent(true);
    lblInfoTL.SetFont({"Arial", 8.0f});
  }
};

TEST(LabelAutoSize, FollowsTextAndFontKeepingTheCorner) {
  Labels form;
  form.lblInfoTL.SetCaption("Kowalski Jan");
  const double width8 = form.lblInfoTL.Width();
  const double height8 = form.lblInfoTL.Height();
  EXPECT_GT(width8, 0);
  form.lblInfoTL.SetFontSize(16.0f);
  // Doubling the size must roughly double the width, within 15%.
  EXPECT_NEAR(form.lblInfoTL.Width(), 2 * width8, 0.15 * width8);
  EXPECT_EQ(form.lblInfoTL.FontSize(), 16.0f);
  form.lblInfoTL.SetFontSize(8.0f);
  form.lblInfoTL.SetCaption("Kowalski Jan\r\nCT 12.03.2024");
  // Two lines at 8 points are about twice one line's height, within 30 twips, which is 2 pixels.
  EXPECT_NEAR(form.lblInfoTL.Height(), 2 * height8, 2 * 15);
  // Auto-sizing grows the label right and down, leaving its corner where Move put it.
  EXPECT_EQ(form.lblInfoTL.Left(), 60);
  EXPECT_EQ(form.lblInfoTL.Top(), 30);
}

// A right-aligned label of two lines: the short line ends where the long one
// does, and the label tells how wide each line is.
TEST(LabelAutoSize, RightAlignedLinesEndAtTheRightEdge) {
  Labels form;
  form.pane.SetBackColor(colors::Black);
  form.lblInfoTL.SetForeColor(colors::Yellow);
  form.lblInfoTL.SetAlignment(Alignment::Right);
  form.lblInfoTL.SetCaption("Szpital Testowy\r\n09:30");
  const std::vector<double> widths = form.lblInfoTL.LineWidths();
  ASSERT_EQ(widths.size(), 2u);
  // The long line sets the label's width.
  EXPECT_EQ(widths[0], form.lblInfoTL.Width());
  EXPECT_LT(widths[1], widths[0] / 2);

  const Screenshot shot = Screenshot::Of(form.pane);
  const int left = static_cast<int>(form.lblInfoTL.Left() / 15), top = static_cast<int>(form.lblInfoTL.Top() / 15);
  const int width = static_cast<int>(form.lblInfoTL.Width() / 15), height = static_cast<int>(form.lblInfoTL.Height() / 15);
  for (int line = 0; line < 2; ++line) {
    int first = -1, last = -1;
    // The middle of the line: no descender of the line above reaches it.
    for (int y = top + line * height / 2 + 3; y < top + (line + 1) * height / 2 - 3; ++y)
      for (int x = left; x < left + width; ++x)
        if (RedOf(shot.PixelAt(x, y)) > 100 && BlueOf(shot.PixelAt(x, y)) < 60) {
          if (first < 0 || x < first) first = x;
          last = std::max(last, x);
        }
    ASSERT_GE(first, 0) << "line " << line;
    // Both lines must reach within 3 pixels of the label's right edge, and the short one must
    // start past its middle.
    EXPECT_GE(last, left + width - 3) << "line " << line;
    if (line == 1) EXPECT_GT(first, left + width / 2) << "the short line starts at the left edge";
  }
}

TEST(LabelAutoSize, ShowingOrHidingTellsOnceForEachChange) {
  Labels form;
  int told = 0;
  form.lblInfoTL.OnVisibleChange = [&] { ++told; };
  form.lblInfoTL.SetVisible(true);
  // The label starts visible, so making it visible again is no change and raises no event.
  EXPECT_EQ(told, 0) << "already shown";
  form.lblInfoTL.SetVisible(false);
  form.lblInfoTL.SetVisible(false);
  // The second hide changes nothing and is not reported.
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(form.lblInfoTL.Visible());
  form.lblInfoTL.SetVisible(true);
  EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

class Bordered : public Form {
 public:
  PictureBox box{*this};
  Label lbl{box};
  Bordered() {
    box.Move(0, 0, 1500, 1500);
    box.SetBorderStyle(true);
    box.SetScaleMode(ScaleMode::Pixels);
    lbl.Move(0, 0, 10, 10);
    lbl.SetBackColor(colors::Red);
  }
};

// The label at (0, 0) in pixel scale is placed inside the 2-pixel border: it covers pixels 2 to
// 11, pixel 0 is border and pixel 12 lies past it.
TEST(PictureBoxChildren, CountFromInsideTheBorder) {
  Bordered form;
  EXPECT_EQ(form.lbl.Left(), 0);
  EXPECT_EQ(form.lbl.Top(), 0);
  EXPECT_EQ(form.box.ScaleWidth(), 96);  // 100 pixels less a 2-pixel border each side
  const Screenshot shot = Screenshot::Of(form.box);
  EXPECT_NE(shot.PixelAt(0, 0), colors::Red);
  EXPECT_EQ(shot.PixelAt(2, 2), colors::Red);
  EXPECT_EQ(shot.PixelAt(11, 11), colors::Red);
  EXPECT_NE(shot.PixelAt(12, 12), colors::Red);
}

}  // namespace
}  // namespace platform
