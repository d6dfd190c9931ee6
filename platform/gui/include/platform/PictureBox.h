#pragma once

#include <string>

#include <platform/Container.h>
#include <platform/Control.h>
#include <platform/Picture.h>
#include <platform/ScaleMode.h>

namespace platform {

// How drawing combines with what the box shows.
enum class DrawMode : int { Invert = 6, XorPen = 7, NotXorPen = 10, CopyPen = 13 };
// The pen of lines, boxes and circles.
enum class DrawStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Transparent = 5 };

// A picture box: a container that shows a Picture over its back colour and
// that code draws on, in the box's ScaleMode (twips unless set). Drawing with
// AutoRedraw persists (it is part of Image and survives Refresh); without it,
// drawing shows until the next Refresh or Cls. Drawing with DrawMode XorPen
// twice in the same place leaves the box as before.
//
// Mouse events give x and y in the box's scale; the wheel arrives in
// OnMouseWheel when the box does not pass it to its form (PassWheelToForm).
class PictureBox : public Control, public Container {
 public:
  explicit PictureBox(Container& parent);
  ~PictureBox() override;

  // The picture is shown at the top left corner, at its size.
  const platform::Picture& Picture() const;
  void SetPicture(const platform::Picture& picture);
  // What the box shows now (back colour, picture and drawing) as a 24-bit
  // picture of the inside size.
  platform::Picture Image() const;
  bool AutoRedraw() const;
  void SetAutoRedraw(bool value);
  // With AutoSize the box takes the size of its picture.
  bool AutoSize() const;
  void SetAutoSize(bool value);
  bool BorderStyle() const;
  void SetBorderStyle(bool border);

  platform::ScaleMode ScaleMode() const;
  void SetScaleMode(platform::ScaleMode mode);
  double ScaleWidth() const;
  double ScaleHeight() const;

  // Drawing state.
  double CurrentX() const;
  double CurrentY() const;
  void SetCurrentX(double x);
  void SetCurrentY(double y);
  platform::DrawMode DrawMode() const;
  void SetDrawMode(platform::DrawMode mode);
  platform::DrawStyle DrawStyle() const;
  void SetDrawStyle(platform::DrawStyle style);
  int DrawWidth() const;
  void SetDrawWidth(int pixels);
  // Text printed on a transparent box leaves what is under it.
  bool FontTransparent() const;
  void SetFontTransparent(bool value);

  // Drawing; a colour of kForeColor draws in ForeColor. Each call leaves
  // CurrentX and CurrentY at its end point (Print at the next line).
  static constexpr Color kForeColor = 0xFFFFFFFFu;
  void Cls();
  void PSet(double x, double y, Color color = kForeColor);
  Color Point(double x, double y) const;
  void Line(double x1, double y1, double x2, double y2, Color color = kForeColor);
  void Box(double x1, double y1, double x2, double y2, Color color = kForeColor, bool filled = false);
  // An ellipse of the given radius (the wider axis) around (x, y); aspect is
  // height / width.
  void Circle(double x, double y, double radius, Color color = kForeColor, double aspect = 1.0,
              bool filled = false);
  void Print(const std::string& text);
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text) const;
  // Draws a picture (or part of it: source rectangle in its pixels) into the
  // rectangle x, y, width, height in the box's scale, stretching as needed.
  // A width or height of -1 takes the picture's own size.
  void PaintPicture(const platform::Picture& picture, double x, double y, double width = -1,
                    double height = -1, int srcX = 0, int srcY = 0, int srcWidth = -1,
                    int srcHeight = -1);

  void Refresh() override;

  bool PassWheelToForm() const;
  void SetPassWheelToForm(bool pass);
  WheelHandler OnMouseWheel;
  ClickHandler OnPaint;
  ClickHandler OnResize;

  double ScaleToPixelsX(double value) const override;
  double ScaleToPixelsY(double value) const override;
  double PixelsToScaleX(double pixels) const override;
  double PixelsToScaleY(double pixels) const override;
  Form& ParentForm() override { return Control::ParentForm(); }
  ClientArea& Client() override;
};

}  // namespace platform
