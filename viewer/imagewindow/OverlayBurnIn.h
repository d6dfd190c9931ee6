#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DCMclass.h"
#include "ViewerState.h"

namespace viewer {

// The off-screen picture the overlay is burnt into, in pixels.
class IOverlaySurface {
 public:
  struct Extent {
    double width = 0;
    double height = 0;
  };
  virtual ~IOverlaySurface() = default;
  // Sizes the surface to the image and loads the picture file (an empty
  // name: the active pane's picture). Throws std::runtime_error when the
  // file cannot be read.
  virtual void Prepare(int columns, int rows, const std::string& pictureFile) = 0;
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;
  virtual void ClearDrawing() = 0;
  virtual double FontSize() const = 0;
  virtual void SetFontSize(double size) = 0;
  virtual void SetDrawColour(int32_t colour) = 0;
  // The measuring label's font and the size it takes for a text.
  virtual void SetMeasureFont(const std::string& name, double size) = 0;
  virtual Extent Measure(const std::string& text) = 0;
  // Draws the text with its top left corner at (x, y); returns the height
  // of one line of the surface's font.
  virtual double DrawText(double x, double y, const std::string& text) = 0;
  virtual void DrawLine(double x1, double y1, double x2, double y2, int32_t colour) = 0;
  virtual void FillBox(double x1, double y1, double x2, double y2, int32_t colour) = 0;
  // Makes the drawing part of the picture.
  virtual void Commit() = 0;
};

struct BurnInOptions {
  std::string fontName = "Times New Roman";
  double fontSize = 8;
  bool greyScale = false;  // grey-scale bar asked for
  bool lineScale = false;  // centimetre scale asked for
  bool dataDisplayOff = false;
  int twipsPerPixel = 15;
};

// Draws the overlay text tables, the grey-scale bar and the centimetre scale
// into a picture for printing and saving.
class OverlayBurnIn {
 public:
  static constexpr int32_t kWhite = 0xFFFFFF;

  using MessageBox = std::function<void(const std::string& text, const std::string& title)>;

  OverlayBurnIn(ViewerState& state, MessageBox message) : state_(state), message_(std::move(message)) {}

  // The image of `image` with the overlay burnt in, on `surface`. The scale
  // takes the pixel spacing of the image drawn. A failure is reported in a
  // message box titled "PutInfoForPrint"; the surface keeps what was done.
  void PutInfoForPrint(DCMclass& image, const std::string& fileName, IOverlaySurface& surface,
                       const BurnInOptions& options);
  // Draws the seven tables (LT, MT, RT, LB, MB, RB, LM). The surface's font
  // size is the same afterwards, also after a failure.
  void PrintInfo(IOverlaySurface& surface, const std::array<std::vector<std::string>, 7>& tables,
                 float fontSizeMul, int32_t colour, float pixelSizeMm, const BurnInOptions& options);
  static float GetFontMul(int16_t width);

 private:
  ViewerState& state_;
  MessageBox message_;
};

}  // namespace viewer
