#pragma once

#include <platform/Picture.h>

namespace viewer {

// The message box's nine 32 x 32 icons, drawn in code: 1 question,
// 2 information, 3 no entry, 4 warning, 5 diskette, 6 ink sheet, 7 printer,
// 8 skull, 9 waste bin. Any other number gives an empty picture.
class IconPictures {
 public:
  static constexpr int kCount = 9;
  static constexpr int kSize = 32;
  static platform::Picture MessageIcon(int index);
};

}  // namespace viewer
