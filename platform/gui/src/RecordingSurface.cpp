/*
 * Records drawing as text instead of painting: each output call appends a line to log_, and
 * LogText joins the lines with newlines. Sheet sizes and the current position are kept in twips,
 * converted from the caller's scale through TwipsPerUnit. A page starts lazily: the first Write
 * logs "Page 1", NewPage adds pages, and EndDoc or KillDoc close the document so the next output
 * starts at page 1 again. Text is measured with fixed widths per character and per line.
 */
#include <platform/RecordingSurface.h>

#include <cmath>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the three bytes of "żo"
// count as two.
std::size_t CodePoints(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Rounds to whole twips for the log; for example, 719.6 gives "720".
std::string Num(double twips) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::round(twips));
  return buf;
}

// Keeps the low 24 bits as six upper-case hex digits; 0xFF gives "0000FF".
std::string Hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
  return buf;
}

}  // namespace

// Pixels depend on the resolution: at 96 dpi one pixel is 15 twips. A value outside the listed
// modes is treated as twips.
double TwipsPerUnit(platform::ScaleMode mode, double dpi) {
  switch (mode) {
    case platform::ScaleMode::Twips: return 1.0;
    case platform::ScaleMode::Points: return 20.0;
    case platform::ScaleMode::Pixels: return 1440.0 / dpi;
    case platform::ScaleMode::Inches: return 1440.0;
    case platform::ScaleMode::Millimeters: return 1440.0 / 25.4;
    case platform::ScaleMode::Centimeters: return 1440.0 / 2.54;
  }
  return 1.0;
}

RecordingSurface::RecordingSurface(double printableWidth, double printableHeight, double sheetWidth,
                                   double sheetHeight, std::string deviceName)
    : printableWidth_(printableWidth),
      printableHeight_(printableHeight),
      sheetWidth_(sheetWidth),
      sheetHeight_(sheetHeight),
      deviceName_(std::move(deviceName)) {}

std::string RecordingSurface::LogText() const {
  std::string out;
  for (const auto& line : log_) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

double RecordingSurface::ToTwips(double value) const { return value * TwipsPerUnit(scaleMode_, DpiX()); }
double RecordingSurface::FromTwips(double twips) const { return twips / TwipsPerUnit(scaleMode_, DpiX()); }

// Sizes are stored for portrait; in landscape, width and height are read from each other's fields.
double RecordingSurface::ScaleWidth() const {
  return FromTwips(orientation_ == PageOrientation::Portrait ? printableWidth_ : printableHeight_);
}
double RecordingSurface::ScaleHeight() const {
  return FromTwips(orientation_ == PageOrientation::Portrait ? printableHeight_ : printableWidth_);
}
double RecordingSurface::Width() const {
  return FromTwips(orientation_ == PageOrientation::Portrait ? sheetWidth_ : sheetHeight_);
}
double RecordingSurface::Height() const {
  return FromTwips(orientation_ == PageOrientation::Portrait ? sheetHeight_ : sheetWidth_);
}

// The margin is kept, because the printable width moves by the same amount as the sheet. In
// inches, a 12240 sheet with 11520 printable set to 10 becomes 14400 and 13680. Paper number 256
// then marks the sheet as user-defined.
void RecordingSurface::SetWidth(double width) {
  double& sheet = orientation_ == PageOrientation::Portrait ? sheetWidth_ : sheetHeight_;
  double& printable = orientation_ == PageOrientation::Portrait ? printableWidth_ : printableHeight_;
  printable += ToTwips(width) - sheet;
  sheet = ToTwips(width);
  paperSize_ = 256;
}
void RecordingSurface::SetHeight(double height) {
  double& sheet = orientation_ == PageOrientation::Portrait ? sheetHeight_ : sheetWidth_;
  double& printable = orientation_ == PageOrientation::Portrait ? printableHeight_ : printableWidth_;
  printable += ToTwips(height) - sheet;
  sheet = ToTwips(height);
  paperSize_ = 256;
}

// Each code point is 10 twips per font size unit, or 11 when bold. A size-10 font makes "abc" 300
// twips, which is 15 in points.
double RecordingSurface::TextWidth(const std::string& text) const {
  const double perChar = font_.Size * (font_.Bold ? 11.0 : 10.0);
  return FromTwips(perChar * static_cast<double>(CodePoints(text)));
}

// Each line, counted as one plus the number of newlines, is 24 twips per font size unit: two lines
// at size 12 give 576 twips.
double RecordingSurface::TextHeight(const std::string& text) const {
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  return FromTwips(font_.Size * 24.0 * static_cast<double>(lines));
}

void RecordingSurface::Open() {
  if (page_ == 0) {
    page_ = 1;
    log_.push_back("Page 1");
  }
}

void RecordingSurface::Write(const std::string& line) {
  Open();
  log_.push_back(line);
}

// The position is logged in twips, then x_ advances by the text's width so the next Print
// continues the line. Escapement is logged only when canRotate_ is set.
void RecordingSurface::Print(const std::string& text) {
  std::string style;
  if (font_.Bold) style += " bold";
  if (font_.Italic) style += " italic";
  if (font_.Underline) style += " underline";
  if (canRotate_ && font_.Escapement != 0) style += " esc" + std::to_string(font_.Escapement);
  char size[16];
  std::snprintf(size, sizeof size, "%g", static_cast<double>(font_.Size));
  Write("Text " + Num(x_) + "," + Num(y_) + " \"" + text + "\" " + font_.Name + " " + size + style + " #" +
        Hex(foreColor_));
  x_ += ToTwips(TextWidth(text));
}

// Both ends are logged in twips, and the current position moves to the second end, as Box also
// does.
void RecordingSurface::Line(double x1, double y1, double x2, double y2, Color color) {
  Write("Line " + Num(ToTwips(x1)) + "," + Num(ToTwips(y1)) + " " + Num(ToTwips(x2)) + "," + Num(ToTwips(y2)) +
        " #" + Hex(color) + " w" + std::to_string(drawWidth_) +
        (drawStyle_ != 0 ? " s" + std::to_string(drawStyle_) : std::string()));
  x_ = ToTwips(x2);
  y_ = ToTwips(y2);
}

void RecordingSurface::SetClip(double x1, double y1, double x2, double y2) {
  Write("Clip " + Num(ToTwips(x1)) + "," + Num(ToTwips(y1)) + " " + Num(ToTwips(x2)) + "," + Num(ToTwips(y2)));
}

void RecordingSurface::ClearClip() { Write("NoClip"); }

void RecordingSurface::Box(double x1, double y1, double x2, double y2, Color color, bool filled) {
  Write(std::string(filled ? "FilledBox " : "Box ") + Num(ToTwips(x1)) + "," + Num(ToTwips(y1)) + " " +
        Num(ToTwips(x2)) + "," + Num(ToTwips(y2)) + " #" + Hex(color) + " w" + std::to_string(drawWidth_));
  x_ = ToTwips(x2);
  y_ = ToTwips(y2);
}

// An empty picture is logged with the sizes of a default BitmapInfo.
void RecordingSurface::PaintPicture(const Picture& picture, double x, double y, double width, double height) {
  const auto info = picture.IsEmpty() ? BitmapInfo{} : picture.GetObject();
  Write("Picture " + std::to_string(info.Width) + "x" + std::to_string(info.Height) + " at " +
        Num(ToTwips(x)) + "," + Num(ToTwips(y)) + " size " + Num(ToTwips(width)) + "x" + Num(ToTwips(height)));
}

// Resets the position and logs without starting a page.
void RecordingSurface::Cls() {
  x_ = y_ = 0;
  log_.push_back("Cls");
}

bool RecordingSurface::SetOrientation(PageOrientation orientation) {
  if (!canTurn_) return false;
  orientation_ = orientation;
  return true;
}

void RecordingSurface::SetPrintQuality(int quality) { log_.push_back("Quality " + std::to_string(quality)); }

// On a document with no page yet, this logs "Page 1" and then "Page 2".
void RecordingSurface::NewPage() {
  Open();
  ++page_;
  x_ = y_ = 0;
  log_.push_back("Page " + std::to_string(page_));
}

// Only an open document logs its end; either way, the page count and position reset.
void RecordingSurface::EndDoc() {
  if (page_ != 0) log_.push_back("EndDoc");
  page_ = 0;
  x_ = y_ = 0;
}

void RecordingSurface::KillDoc() {
  if (page_ != 0) log_.push_back("KillDoc");
  page_ = 0;
  x_ = y_ = 0;
}

}  // namespace platform
