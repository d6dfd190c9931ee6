#pragma once

namespace platform {

// Key codes of KeyDown and KeyUp: the Windows virtual-key numbers. Letters and
// digits are their upper-case character codes ('A' is 65, '1' is 49).
enum KeyCode : int {
  KeyBack = 8, KeyTab = 9, KeyReturn = 13, KeyShift = 16, KeyControl = 17, KeyMenu = 18,
  KeyPause = 19, KeyEscape = 27, KeySpace = 32, KeyPageUp = 33, KeyPageDown = 34,
  KeyEnd = 35, KeyHome = 36, KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40,
  KeyInsert = 45, KeyDelete = 46,
  KeyNumpad0 = 96, KeyMultiply = 106, KeyAdd = 107, KeySubtract = 109, KeyDecimal = 110,
  KeyDivide = 111, KeyF1 = 112, KeyF12 = 123,
};

}  // namespace platform
