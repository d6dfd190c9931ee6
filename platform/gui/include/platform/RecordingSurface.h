#pragma once

#include <string>
#include <vector>

#include <platform/Printer.h>

namespace platform {

// A printer that draws nothing and writes every drawing operation, in twips
// rounded to whole numbers, as one line of its log. Its metrics are fixed so
// that layouts can be checked exactly: a character is Size × 10 twips wide
// (bold ones Size × 11), a line is Size × 24 twips high, the device has
// 1440 pixels per inch. Pages start at "Page 1" and each NewPage adds
// "Page n"; EndDoc logs "EndDoc" and KillDoc "KillDoc".
class RecordingSurface : public Printer {
 public:
  // The printable area and the whole sheet, in twips. Letter by default.
  RecordingSurface(double printableWidth = 11520, double printableHeight = 15120, double sheetWidth = 12240,
                   double sheetHeight = 15840, std::string deviceName = "Recording");

  const std::vector<std::string>& Log() const { return log_; }
  std::string LogText() const;  // lines joined by "\n"
  void ClearLog() { log_.clear(); }
  // Whether the orientation can be changed (SetOrientation answers false when not).
  void SetCanTurn(bool canTurn) { canTurn_ = canTurn; }
  // Whether text turns by the font's escapement (logged as " esc<tenths>").
  void SetCanRotateText(bool canRotate) { canRotate_ = canRotate; }
  bool CanRotateText() const override { return canRotate_; }

  platform::ScaleMode ScaleMode() const override { return scaleMode_; }
  void SetScaleMode(platform::ScaleMode mode) override { scaleMode_ = mode; }
  double ScaleWidth() const override;
  double ScaleHeight() const override;
  double CurrentX() const override { return FromTwips(x_); }
  double CurrentY() const override { return FromTwips(y_); }
  void SetCurrentX(double x) override { x_ = ToTwips(x); }
  void SetCurrentY(double y) override { y_ = ToTwips(y); }
  const platform::Font& Font() const override { return font_; }
  void SetFont(const platform::Font& font) override { font_ = font; }
  Color ForeColor() const override { return foreColor_; }
  void SetForeColor(Color color) override { foreColor_ = color; }
  int DrawWidth() const override { return drawWidth_; }
  void SetDrawWidth(int pixels) override { drawWidth_ = pixels; }
  platform::DrawMode DrawMode() const override { return drawMode_; }
  void SetDrawMode(platform::DrawMode mode) override { drawMode_ = mode; }
  double TextWidth(const std::string& text) const override;
  double TextHeight(const std::string& text) const override;
  void Print(const std::string& text) override;
  void Line(double x1, double y1, double x2, double y2, Color color) override;
  void Box(double x1, double y1, double x2, double y2, Color color, bool filled) override;
  void PaintPicture(const Picture& picture, double x, double y, double width, double height) override;
  void Cls() override;
  // Logged as "Clip x1,y1 x2,y2" and "NoClip"; lines of another style than
  // solid carry " s<style>".
  void SetClip(double x1, double y1, double x2, double y2) override;
  void ClearClip() override;
  int DrawStyle() const override { return drawStyle_; }
  void SetDrawStyle(int style) override { drawStyle_ = style; }
  double DpiX() const override { return 1440; }
  double DpiY() const override { return 1440; }

  std::string DeviceName() const override { return deviceName_; }
  PageOrientation Orientation() const override { return orientation_; }
  bool SetOrientation(PageOrientation orientation) override;
  int PaperSize() const override { return paperSize_; }
  void SetPaperSize(int paper) override { paperSize_ = paper; }
  void SetPrintQuality(int quality) override;
  int Copies() const override { return copies_; }
  void SetCopies(int copies) override { copies_ = copies; }
  double Width() const override;
  double Height() const override;
  // The printable area keeps its margins.
  void SetWidth(double width) override;
  void SetHeight(double height) override;
  void NewPage() override;
  void EndDoc() override;
  void KillDoc() override;
  int Page() const override { return page_; }

 private:
  double ToTwips(double value) const;
  double FromTwips(double twips) const;
  void Open();
  void Write(const std::string& line);

  std::vector<std::string> log_;
  platform::ScaleMode scaleMode_ = platform::ScaleMode::Twips;
  double printableWidth_, printableHeight_, sheetWidth_, sheetHeight_;
  std::string deviceName_;
  double x_ = 0, y_ = 0;  // twips
  platform::Font font_{"Arial", 10.0f};
  Color foreColor_ = colors::Black;
  int drawWidth_ = 1;
  int drawStyle_ = 0;
  platform::DrawMode drawMode_ = platform::DrawMode::CopyPen;
  PageOrientation orientation_ = PageOrientation::Portrait;
  bool canTurn_ = true;
  bool canRotate_ = true;
  int paperSize_ = 1;
  int copies_ = 1;
  int page_ = 0;  // 0: no document open
};

}  // namespace platform
