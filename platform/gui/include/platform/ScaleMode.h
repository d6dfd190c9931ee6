#pragma once

namespace platform {

// Units of a picture box's coordinates and of the controls inside it.
enum class ScaleMode : int { Twips = 1, Points = 2, Pixels = 3, Inches = 5, Millimeters = 6, Centimeters = 7 };

}  // namespace platform
