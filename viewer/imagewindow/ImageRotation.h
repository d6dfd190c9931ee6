#pragma once

#include <array>
#include <functional>
#include <string>

namespace viewer {

class DCMclass;
class IPaneRenderView;
class PaneRenderer;
class ViewerState;

// The five turn and mirror buttons (and the rotation icon menu) for the
// image of the active pane: the pixels are turned by the image object, the
// orientation vector of the object follows them, the turn is recorded in the
// pane's display record and the measurements go.
class ImageRotation {
 public:
  enum class Turn { Left, Right, Half, MirrorLeftRight, MirrorTopBottom };

  // What the handlers need of the window besides the pane renderer's view.
  struct Hooks {
    std::function<void()> removeMeasurements;  // every stored line, region and cursor
    std::function<void()> focusImagesBar;      // when the image scroll bar is shown
    std::function<void()> resize;              // the window's resize handler
    std::function<void()> doEvents;
  };

  ImageRotation(ViewerState& state, PaneRenderer& renderer, IPaneRenderView& view, Hooks hooks = {});

  void plcRotateLeft_Click() { TurnActivePane(Turn::Left); }
  void plcRotateRight_Click() { TurnActivePane(Turn::Right); }
  void plcRotate180_Click() { TurnActivePane(Turn::Half); }
  void plcMirrorHorizontal_Click() { TurnActivePane(Turn::MirrorLeftRight); }
  void plcMirrorVertical_Click() { TurnActivePane(Turn::MirrorTopBottom); }
  // Item of the rotation icon menu: 0 left, 1 right, 2 half turn, 3 top-bottom
  // mirror, 4 left-right mirror; any other item does nothing.
  void SelRotMenu_Click(int item);

  void TurnActivePane(Turn turn);

  // Only 16-bit images and 8-bit grey-scale images can be turned by the
  // image object; colour and palette images (and an empty object) cannot.
  static bool CanTurn(const DCMclass& object);

  // Where pixel (row, column) of the turned picture came from in a picture
  // of `rows` x `columns` before the operation.
  struct Index {
    int row;
    int column;
  };
  static Index SourceOf(Turn turn, int rows, int columns, int row, int column);

  // The row and column direction cosines after the operation, derived from
  // SourceOf so that the vector always follows the pixels.
  static std::array<float, 6> TurnVector(const std::array<float, 6>& a, Turn turn);
  // The orientation text after the operation: six numbers with four
  // decimals, joined by "\"; commas in place of points when the system's
  // decimal separator is not a point. An unreadable field counts as 0.
  static std::string TurnOrientation(const std::string& orientation, Turn turn, bool decimalPoint);

 private:
  void ApplyRotation();

  ViewerState& state_;
  PaneRenderer& renderer_;
  IPaneRenderView& view_;
  Hooks hooks_;
};

}  // namespace viewer
