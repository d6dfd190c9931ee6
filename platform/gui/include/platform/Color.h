#pragma once

#include <cstdint>

namespace platform {

// A colour in the Windows order: red in the low byte, then green, then blue
// (255 is red, 65535 yellow). Values with the top bit set name a system colour
// (0x8000000F is the button face), resolved by the layer when drawn.
using Color = std::uint32_t;

constexpr Color Rgb(int red, int green, int blue) {
  return static_cast<Color>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr bool IsSystemColor(Color c) { return (c & 0x80000000u) != 0; }

namespace colors {
constexpr Color Black = Rgb(0, 0, 0);
constexpr Color White = Rgb(255, 255, 255);
constexpr Color Red = Rgb(255, 0, 0);
constexpr Color Green = Rgb(0, 255, 0);
constexpr Color Blue = Rgb(0, 0, 255);
constexpr Color Yellow = Rgb(255, 255, 0);
constexpr Color ButtonFace = 0x8000000Fu;
constexpr Color ButtonText = 0x80000012u;
constexpr Color WindowBackground = 0x80000005u;
constexpr Color WindowText = 0x80000008u;
}  // namespace colors

}  // namespace platform
