/*
 * Builds the output toolbar's icons from 16 × 16 character art. Draw maps each letter to a fixed
 * palette entry and writes the indices into an 8-bit picture, and Of picks the art for an Icon.
 */
#include "OutputIcons.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <platform/Color.h>

namespace viewer {
namespace {

// Every art grid has N rows of N characters; Draw reads exactly N per row, so a shorter row would
// be read out of range.
constexpr int N = 16;
using Art = std::array<std::string_view, N>;

// '.' face, 'k' black, 'b' blue, 'w' white, 'g' grey, 'y' yellow, 'r' red, 'e' green.
constexpr Art kSaveImage = {
    "................", ".bbbbbbbbbbbbb..", ".bwwwwwwwwwwwbb.", ".bwkkkkkkkkkwbb.",
    ".bwkggkkkkkkwbb.", ".bwkgwgkkkkkwbb.", ".bwkkgkkkkkkwbb.", ".bwwwwwwwwwwwbb.",
    ".bbbbbbbbbbbbbb.", ".bbgggggggggbbb.", ".bbggbbggggggbb.", ".bbggbbggggggbb.",
    ".bbggbbggggggbb.", ".bbgggggggggbbb.", "..bbbbbbbbbbbb..", "................"};
constexpr Art kSaveSeries = {
    "kkkkkkkkkkkkkkkk", "kwkwkwkwkwkwkwkk", "kkkkkkkkkkkkkkkk", "kggggkggggkggggk",
    "kgwwgkgwwgkgwwgk", "kggggkggggkggggk", "kkkkkkkkkkkkkkkk", "kwkwkwkwkwkwkwkk",
    "kkkkkkkkkkkkkkkk", "........rr......", "........rr......", "......rrrrrr....",
    ".......rrrr.....", "........rr......", "................", "................"};
constexpr Art kNewSeries = {
    "................", ".....gggggg.....", "...gg......gg...", "..g..........g..",
    ".g....yyyy....g.", ".g...y....y...g.", "g...y..kk..y...g", "g...y.kwwk.y...g",
    "g...y.kwwk.y...g", "g...y..kk..y...g", ".g...y....y...g.", ".g....yyyy....g.",
    "..g..........g..", "...gg......gg...", ".....gggggg.....", "................"};
constexpr Art kDescription = {
    "..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkwk...", "..kwbbbbwwkkkk..",
    "..kwwwwwwwwwwk..", "..kwbbbbbbbbwk..", "..kwwwwwwwwwwk..", "..kwbbbbbbbbwk..",
    "..kwwwwwwwwwwk..", "..kwbbbbbbbwwk..", "..kwwwwwwwwwwk..", "..kwbbbbbbbbwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................"};

constexpr Art kPrint = {
    "................", "....kkkkkkkk....", "....kwwwwwwk....", "....kwbbbbwk....",
    "....kwwwwwwk....", "..kkkkkkkkkkkk..", ".kggggggggggggk.", ".kggggggggggggk.",
    ".kggggggggggeek.", ".kggggggggggggk.", ".kkkkkkkkkkkkkk.", "..kwwwwwwwwwwk..",
    "..kwbbbbbbbbwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................"};
constexpr Art kConfirm = {
    "................", "................", "............ee..", "...........eee..",
    "..........eee...", ".........eee....", "..ee....eee.....", "..eee..eee......",
    "...eeeeee.......", "....eeee........", ".....ee.........", "................",
    "................", "................", "................", "................"};
constexpr Art kCancel = {
    "................", "................", "..rr........rr..", "..rrr......rrr..",
    "...rrr....rrr...", "....rrr..rrr....", ".....rrrrrr.....", "......rrrr......",
    "......rrrr......", ".....rrrrrr.....", "....rrr..rrr....", "...rrr....rrr...",
    "..rrr......rrr..", "..rr........rr..", "................", "................"};

platform::Picture Draw(const Art& art) {
  // The palette order matches the legend above: 0 face, 1 black, 2 blue, 3 white, 4 grey, 5
  // yellow, 6 red, 7 green; the switch gives each letter that index.
  const std::vector<platform::Color> palette = {
      platform::Rgb(212, 208, 200), platform::Rgb(0, 0, 0),       platform::Rgb(0, 60, 170),
      platform::Rgb(255, 255, 255), platform::Rgb(128, 128, 128), platform::Rgb(240, 200, 40),
      platform::Rgb(200, 0, 0),     platform::Rgb(0, 150, 40),
  };
  platform::Picture picture = platform::Picture::Create8Bit(N, N, palette);
  // Bitmap rows are WidthBytes apart, which may be more than N; the padding bytes stay 0.
  const int stride = picture.GetObject().WidthBytes;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * N, 0);
  for (int y = 0; y < N; ++y) {
    for (int x = 0; x < N; ++x) {
      // '.' and any character not in the switch get index 0, the face colour.
      uint8_t ink = 0;
      switch (art[static_cast<size_t>(y)][static_cast<size_t>(x)]) {
        case 'k': ink = 1; break;
        case 'b': ink = 2; break;
        case 'w': ink = 3; break;
        case 'g': ink = 4; break;
        case 'y': ink = 5; break;
        case 'r': ink = 6; break;
        case 'e': ink = 7; break;
        default: break;
      }
      // Row y of the art is row y of the buffer; e.g. the pixel at x 3 in row 2 is byte 2 × stride
      // + 3.
      bits[static_cast<size_t>(y) * stride + x] = ink;
    }
  }
  // The whole buffer, padding included, is handed over at once.
  picture.SetBitmapBits(bits.data(), bits.size());
  return picture;
}

}  // namespace

// Each call draws a new picture; a value outside the listed icons gives a default-constructed
// picture.
platform::Picture OutputIcons::Of(Icon icon) {
  switch (icon) {
    case Icon::SaveImage: return Draw(kSaveImage);
    case Icon::SaveSeries: return Draw(kSaveSeries);
    case Icon::NewSeries: return Draw(kNewSeries);
    case Icon::Description: return Draw(kDescription);
    case Icon::Print: return Draw(kPrint);
    case Icon::Confirm: return Draw(kConfirm);
    case Icon::Cancel: return Draw(kCancel);
  }
  return {};
}

}  // namespace viewer
