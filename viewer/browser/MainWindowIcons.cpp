/*
 * Builds the main window's button pictures from character art kept in code. Each icon's 16 rows of
 * 16 letters become palette indices, which are copied row by row into an 8-bit picture. The
 * palette lists the button face first, so every space comes out in the face colour.
 */
#include "MainWindowIcons.h"

#include <cstdint>
#include <vector>

#include <platform/Color.h>

namespace viewer {

namespace {

// Width and height of every glyph and picture; each row string holds exactly this many characters
// before its terminator.
constexpr int kSize = 16;

// One character per pixel: ' ' the button face, then the palette below.
const char* const kGlyphs[][kSize] = {
    // Exit: a red cross
    {"                ", " rr          rr ", " rrr        rrr ", "  rrr      rrr  ", "   rrr    rrr   ",
     "    rrr  rrr    ", "     rrrrrr     ", "      rrrr      ", "      rrrr      ", "     rrrrrr     ",
     "    rrr  rrr    ", "   rrr    rrr   ", "  rrr      rrr  ", " rrr        rrr ", " rr          rr ",
     "                "},
    // Open: a yellow folder
    {"                ", "                ", " kkkkk          ", " kyyyyk         ", " kyyyyykkkkkkkk ",
     " kyyyyyyyyyyyyk ", " kyyyyyyyyyyyyk ", " kyyyyyyyyyyyyk ", " kyyyyyyyyyyyyk ", " kyyyyyyyyyyyyk ",
     " kyyyyyyyyyyyyk ", " kyyyyyyyyyyyyk ", " kyyyyyyyyyyyyk ", " kkkkkkkkkkkkkk ", "                ",
     "                "},
    // Select all: a ticked box
    {"                ", " kkkkkkkkkkkkk  ", " kwwwwwwwwwwwk  ", " kwwwwwwwwwwgk  ", " kwwwwwwwwwggk  ",
     " kwwwwwwwwggwk  ", " kwgwwwwwggwwk  ", " kwggwwwggwwwk  ", " kwwggwggwwwwk  ", " kwwwgggwwwwwk  ",
     " kwwwwgwwwwwwk  ", " kwwwwwwwwwwwk  ", " kkkkkkkkkkkkk  ", "                ", "                ",
     "                "},
    // Send: a blue arrow to the right
    {"                ", "                ", "         b      ", "         bb     ", "         bbb    ",
     "  bbbbbbbbbbb   ", "  bbbbbbbbbbbb  ", "  bbbbbbbbbbbbb ", "  bbbbbbbbbbbb  ", "  bbbbbbbbbbb   ",
     "         bbb    ", "         bb     ", "         b      ", "                ", "                ",
     "                "},
    // Thumbnails: four small pictures
    {"                ", " kkkkkk kkkkkk  ", " kggggk kggggk  ", " kggggk kggggk  ", " kggggk kggggk  ",
     " kggggk kggggk  ", " kkkkkk kkkkkk  ", "                ", " kkkkkk kkkkkk  ", " kggggk kggggk  ",
     " kggggk kggggk  ", " kggggk kggggk  ", " kggggk kggggk  ", " kkkkkk kkkkkk  ", "                ",
     "                "},
    // Display: a screen
    {"                ", " kkkkkkkkkkkkkk ", " kbbbbbbbbbbbbk ", " kbbwwbbbbbbbbk ", " kbbwwwbbbbbbbk ",
     " kbbbwwwbbbbbbk ", " kbbbbwwwbbbbbk ", " kbbbbbwwbbbbbk ", " kbbbbbbbbbbbbk ", " kbbbbbbbbbbbbk ",
     " kkkkkkkkkkkkkk ", "      kkkk      ", "      kkkk      ", "   kkkkkkkkkk   ", "                ",
     "                "},
    // Help: a question mark
    {"                ", "     bbbbbb     ", "    bbbbbbbb    ", "   bbb    bbb   ", "   bbb    bbb   ",
     "          bbb   ", "         bbb    ", "        bbb     ", "       bbb      ", "       bbb      ",
     "       bbb      ", "                ", "       bbb      ", "       bbb      ", "                ",
     "                "},
    // Save: a diskette
    {"                ", " kkkkkkkkkkkkk  ", " kbwwwwwwwwwbk  ", " kbwwwwwwwwwbk  ", " kbwwwwwwwwwbk  ",
     " kbwwwwwwwwwbk  ", " kbbbbbbbbbbbk  ", " kbbkkkkkkbbbk  ", " kbbkwwkkkbbbk  ", " kbbkwwkkkbbbk  ",
     " kbbkkkkkkbbbk  ", " kkkkkkkkkkkkk  ", "                ", "                ", "                ",
     "                "},
    // Stop: a red square
    {"                ", "                ", "                ", "   rrrrrrrrrr   ", "   rrrrrrrrrr   ",
     "   rrrrrrrrrr   ", "   rrrrrrrrrr   ", "   rrrrrrrrrr   ", "   rrrrrrrrrr   ", "   rrrrrrrrrr   ",
     "   rrrrrrrrrr   ", "   rrrrrrrrrr   ", "   rrrrrrrrrr   ", "                ", "                ",
     "                "},
};

// Maps a glyph letter to its palette slot. Slots 1 to 6 follow the order of the palette built in
// Of, and any other character, the space included, falls to slot 0.
uint8_t IndexOf(char c) {
  switch (c) {
    case 'k': return 1;
    case 'r': return 2;
    case 'y': return 3;
    case 'g': return 4;
    case 'b': return 5;
    case 'w': return 6;
    default: return 0;
  }
}

}  // namespace

platform::Picture MainWindowIcons::Of(Icon icon) {
  // The slot order must stay in step with IndexOf: slot 0 for spaces, then one slot per letter in
  // the same sequence.
  const std::vector<platform::Color> palette = {
      platform::Rgb(212, 208, 200), platform::Rgb(0, 0, 0),     platform::Rgb(200, 0, 0),
      platform::Rgb(240, 200, 40),  platform::Rgb(0, 150, 0),   platform::Rgb(0, 60, 170),
      platform::Rgb(255, 255, 255),
  };
  platform::Picture picture = platform::Picture::Create8Bit(kSize, kSize, palette);
  // Rows are laid out WidthBytes apart rather than kSize apart, and any bytes past the 16th of a
  // row stay 0.
  const int stride = picture.GetObject().WidthBytes;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * kSize, 0);
  // The glyphs are listed in the order of MainWindowIcons::Icon, so the enum value indexes them
  // directly. A new icon needs its glyph at the same position.
  const auto& glyph = kGlyphs[static_cast<int>(icon)];
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) bits[static_cast<size_t>(y) * stride + x] = IndexOf(glyph[y][x]);
  picture.SetBitmapBits(bits.data(), bits.size());
  return picture;
}

}  // namespace viewer
