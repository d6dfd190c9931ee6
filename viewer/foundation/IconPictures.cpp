/*
 * Draws each message-box icon into a 32 x 32 buffer of colours and converts it to a 24-bit
 * picture. MessageIcon starts every icon from the same background. It paints rectangles and filled
 * discs in order, so later shapes cover earlier ones. Drawing is clipped at the buffer's edges, so
 * shapes may reach past them without harm.
 */
#include "IconPictures.h"

#include <cstdint>
#include <vector>

namespace viewer {
namespace {

using platform::Color;
using platform::Rgb;

class Canvas {
 public:
  explicit Canvas(Color background) : pixels_(IconPictures::kSize * IconPictures::kSize, background) {}

  // Points outside the 32 x 32 area are dropped rather than wrapped into another row.
  void Set(int x, int y, Color c) {
    if (x >= 0 && y >= 0 && x < IconPictures::kSize && y < IconPictures::kSize)
      pixels_[static_cast<size_t>(y * IconPictures::kSize + x)] = c;
  }
  // Both corners are included: Rect(6, 24, 10, 30) fills 5 x 7 pixels.
  void Rect(int x1, int y1, int x2, int y2, Color c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Set(x, y, c);
  }
  // A point belongs to the disc when its squared distance from the centre is at most r squared, so
  // a radius 3 disc is 7 pixels across.
  void Disc(int cx, int cy, int r, Color c) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, c);
  }

  platform::Picture ToPicture() const {
    platform::Picture picture = platform::Picture::Create24Bit(IconPictures::kSize, IconPictures::kSize);
    std::vector<std::uint8_t> bits;
    // Writes three bytes per pixel in the order blue, green, red, following the buffer's row
    // order, for 32 * 32 * 3 = 3072 bytes.
    for (Color c : pixels_) {
      bits.push_back(static_cast<std::uint8_t>(platform::BlueOf(c)));
      bits.push_back(static_cast<std::uint8_t>(platform::GreenOf(c)));
      bits.push_back(static_cast<std::uint8_t>(platform::RedOf(c)));
    }
    picture.SetBitmapBits(bits.data(), bits.size());
    return picture;
  }

 private:
  std::vector<Color> pixels_;
};

constexpr Color kBack = Rgb(192, 192, 160);
constexpr Color kGrey = Rgb(160, 160, 160);
constexpr Color kBlue = Rgb(0, 0, 160);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kRed = Rgb(208, 0, 0);

}  // namespace

platform::Picture IconPictures::MessageIcon(int index) {
  // Numbers outside 1 to 9 give a default-constructed picture.
  if (index < 1 || index > kCount) return {};
  Canvas c(kBack);
  switch (index) {
    case 1:  // question mark in a speech bubble
      c.Disc(15, 14, 13, kGrey);
      c.Rect(6, 24, 10, 30, kGrey);
      c.Rect(11, 7, 19, 9, kBlue);
      c.Rect(18, 9, 20, 14, kBlue);
      c.Rect(14, 14, 18, 16, kBlue);
      c.Rect(14, 17, 16, 19, kBlue);
      c.Rect(14, 22, 16, 24, kBlue);
      break;
    case 2:  // i in a speech bubble
      c.Disc(15, 14, 13, kGrey);
      c.Rect(6, 24, 10, 30, kGrey);
      c.Rect(14, 6, 17, 9, kBlue);
      c.Rect(14, 12, 17, 23, kBlue);
      break;
    case 3:  // no entry
      c.Disc(15, 15, 14, kRed);
      c.Rect(6, 13, 25, 18, kWhite);
      break;
    case 4:  // warning burst
      c.Disc(15, 15, 15, kRed);
      // The yellow disc of radius 11 over the red one of radius 15 leaves a red ring 4 pixels
      // wide.
      c.Disc(15, 15, 11, Rgb(255, 224, 0));
      c.Rect(14, 7, 17, 18, kBlack);
      c.Rect(14, 21, 17, 24, kBlack);
      break;
    case 5:  // diskette above a drive
      c.Rect(8, 2, 23, 17, kBlue);
      c.Rect(11, 2, 20, 7, kWhite);
      c.Rect(2, 21, 29, 29, kGrey);
      c.Rect(6, 24, 25, 25, kBlack);
      break;
    case 6:  // sheet with three ink bottles
      c.Rect(4, 2, 27, 29, Rgb(96, 128, 224));
      // The three bars cover x 7 to 11, 14 to 18 and 21 to 25.
      for (int i = 0; i < 3; ++i) c.Rect(7 + i * 7, 18, 11 + i * 7, 26, kBlack);
      break;
    case 7:  // printer
      c.Rect(8, 2, 23, 12, kWhite);
      c.Rect(2, 12, 29, 24, kGrey);
      c.Rect(8, 20, 23, 29, kWhite);
      break;
    case 8:  // skull
      c.Disc(15, 13, 12, kWhite);
      c.Rect(10, 22, 21, 29, kWhite);
      c.Disc(10, 12, 3, kBlack);
      c.Disc(20, 12, 3, kBlack);
      c.Rect(14, 18, 16, 20, kBlack);
      break;
    case 9:  // waste bin with flowers
      c.Rect(7, 12, 24, 30, kGrey);
      c.Disc(10, 7, 3, kRed);
      c.Disc(16, 5, 3, Rgb(255, 224, 0));
      c.Disc(22, 7, 3, Rgb(224, 0, 224));
      break;
  }
  return c.ToPicture();
}

}  // namespace viewer
