#pragma once

namespace platform {

// Pointer shapes by their Windows form numbers; Custom takes the icon file
// given with SetMouseIcon.
enum class MousePointer : int {
  Default = 0, Arrow = 1, Cross = 2, IBeam = 3, SizeAll = 5, SizeNESW = 6, SizeNS = 7,
  SizeNWSE = 8, SizeWE = 9, UpArrow = 10, Hourglass = 11, NoDrop = 12, ArrowHourglass = 13,
  Custom = 99,
};

}  // namespace platform
