#pragma once

#include <platform/Picture.h>

namespace viewer {

// The 16 x 16 pictures of the image window's tool buttons and icon menus,
// drawn in code in the palette of the main window's buttons.
class ToolIcons {
 public:
  static constexpr int kSize = 16;

  enum class Icon {
    FormatMenu, TurnMenu, MeasureMenu, FullRes, Blind, Cine, Zoom, Options, PrintDicom, Exit,
    Previous, Next, Invert, Lut, Reference, Mpr, KeepWindow,
    RotateLeft, RotateRight, Rotate180, MirrorHorizontal, MirrorVertical,
    MoveGraphics, Cursor, Line, Roi, Angle, RemoveGraphic, UnsetGraphics, Histogram, Pan, AutoWindow,
  };
  static constexpr int kIcons = static_cast<int>(Icon::AutoWindow) + 1;

  static platform::Picture Of(Icon icon);
  // The grid of panes of a display format (0..10); an empty picture outside.
  static platform::Picture Format(int formatIndex);
};

}  // namespace viewer
