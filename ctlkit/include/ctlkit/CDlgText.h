#pragma once

#include <string>

#include <ctlkit/WinTypes.h>
#include <platform/Color.h>
#include <platform/Font.h>

namespace platform {
class Label;
}

namespace ctlkit {

// Static text styles the label control reads.
enum StaticStyle : unsigned { SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_CENTERIMAGE = 0x200 };

// A static text with a font of its own (face, points, weight, underline,
// character set), its own colour on a transparent background, and a window
// fitted to its text. Settings made before the label is attached are stored
// and applied all at once when it is.
class CDlgText {
 public:
  CDlgText();
  virtual ~CDlgText();
  CDlgText(const CDlgText&) = delete;
  CDlgText& operator=(const CDlgText&) = delete;

  virtual void SetCharSet(int charset);
  virtual void SetText(const std::string& text);
  virtual void SetFontName(const std::string& face);
  virtual void SetBold(int bold);
  virtual void SetColors(platform::Color color);
  virtual void SetUnderline(int underline);
  virtual void SetAutoSize(int autoSize);
  virtual void PositionWindow();
  void SetSize(int points);

  // Attaches the label; style holds the SS_ alignment bits of the template.
  void PreSubclassWindow(platform::Label& label, unsigned style = SS_LEFT);
  bool HasWindow() const { return label_ != nullptr; }

  const std::string& GetText() const { return text_; }
  // The font the control draws with.
  platform::Font GetFont() const;
  platform::Color GetColor() const { return color_; }

  // The rectangle fitted to a text of the given extent.
  static CRect FitRect(CRect rect, CSize extent, unsigned style);

 private:
  void ApplyFont();

  platform::Color color_ = 0;
  int underline_ = 0;
  int autoSize_ = 1;
  int size_ = 8;
  int bold_ = 0;
  std::string face_ = "Arial";
  int charset_ = 238;
  std::string text_;
  platform::Label* label_ = nullptr;
  unsigned style_ = SS_LEFT;
};

}  // namespace ctlkit
