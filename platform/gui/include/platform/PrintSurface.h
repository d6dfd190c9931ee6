#pragma once

#include <string>

#include <platform/Color.h>
#include <platform/Font.h>
#include <platform/Picture.h>
#include <platform/PictureBox.h>
#include <platform/ScaleMode.h>

namespace platform {

// The drawing target of printing: a printer's page, a preview picture or a
// page bitmap, with the same operations on all of them. Coordinates are in the
// surface's ScaleMode with the origin at the top left of the printable area;
// a new surface measures in twips. Print writes at (CurrentX, CurrentY)
// without moving to a new line and leaves CurrentX after the text.
class PrintSurface {
 public:
  virtual ~PrintSurface() = default;

  virtual platform::ScaleMode ScaleMode() const = 0;
  virtual void SetScaleMode(platform::ScaleMode mode) = 0;
  // The printable area in the current scale.
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;

  virtual double CurrentX() const = 0;
  virtual double CurrentY() const = 0;
  virtual void SetCurrentX(double x) = 0;
  virtual void SetCurrentY(double y) = 0;

  virtual const platform::Font& Font() const = 0;
  virtual void SetFont(const platform::Font& font) = 0;
  virtual Color ForeColor() const = 0;
  virtual void SetForeColor(Color color) = 0;
  virtual int DrawWidth() const = 0;  // pen width in device pixels
  virtual void SetDrawWidth(int pixels) = 0;
  virtual platform::DrawMode DrawMode() const = 0;
  virtual void SetDrawMode(platform::DrawMode mode) = 0;

  // Measured in the current font and scale.
  virtual double TextWidth(const std::string& text) const = 0;
  virtual double TextHeight(const std::string& text) const = 0;
  virtual void Print(const std::string& text) = 0;

  virtual void Line(double x1, double y1, double x2, double y2, Color color) = 0;
  virtual void Box(double x1, double y1, double x2, double y2, Color color, bool filled) = 0;
  // The picture scaled into the rectangle.
  virtual void PaintPicture(const Picture& picture, double x, double y, double width, double height) = 0;
  virtual void Cls() = 0;

  // Limits drawing to a rectangle of the current scale until ClearClip. A
  // surface that cannot clip draws everything.
  virtual void SetClip(double x1, double y1, double x2, double y2) { (void)x1, (void)y1, (void)x2, (void)y2; }
  virtual void ClearClip() {}
  // The dash pattern of lines: 0 solid, 1 dash, 2 dot, 3 dash-dot,
  // 4 dash-dot-dot (the Windows pen styles). Solid by default.
  virtual int DrawStyle() const { return 0; }
  virtual void SetDrawStyle(int style) { (void)style; }

  // Whether Print turns text by the font's Escapement.
  virtual bool CanRotateText() const { return false; }

  // Device resolution, pixels per inch.
  virtual double DpiX() const = 0;
  virtual double DpiY() const = 0;
};

// Twips per unit of a scale mode (Pixels at the given resolution).
double TwipsPerUnit(platform::ScaleMode mode, double dpi);

}  // namespace platform
