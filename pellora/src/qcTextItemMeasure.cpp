// Measuring a text item: its rich text broken into lines on the current
// printer, so that a document is laid out for the printer it goes to.
#include <optional>
#include <string>

#include <platform/Printer.h>
#include <platform/com/Object.h>

#include "RichText.h"
#include "qcTextItem.h"

namespace pellora {

namespace {

// Every width and height is kept as a single and each sum is stored before it
// is compared, so that the results match the output's breaking.
struct Measuring {
  qcTextItem& item;
  platform::Printer& printer;
  float fullWidth = 0;
  float available = 0;
  float tagLeft = 0;
  float tagRight = 0;
  float closed = 0;   // width of the line's closed words
  float word = 0;     // width of the word being built
  float tallest = 0;  // tallest character of the line
  bool closedWord = false;
  bool force = false;

  float Width(const std::string& c) const { return static_cast<float>(printer.TextWidth(c)); }
  float Height(const std::string& c) const { return static_cast<float>(printer.TextHeight(c)); }

  // A tag as the measuring reads it: the font and colour go to the printer,
  // the indents to the available width; alignment is no concern here.
  void Apply(const RichTag& tag) {
    const std::string value = TagValue(tag.text);
    platform::Font font = printer.Font();
    switch (tag.kind) {
      case TagKind::Bold: font.Bold = true; break;
      case TagKind::Italic: font.Italic = true; break;
      case TagKind::Underline: font.Underline = true; break;
      case TagKind::BoldOff: font.Bold = false; break;
      case TagKind::ItalicOff: font.Italic = false; break;
      case TagKind::UnderlineOff: font.Underline = false; break;
      case TagKind::FontOff: font.Name = item.FontName; break;
      case TagKind::SizeOff: font.Size = item.FontSize; break;
      case TagKind::Font: font.Name = value; break;
      case TagKind::Size: font.Size = static_cast<float>(LeadingNumber(value)); break;
      case TagKind::ColorOff:
        printer.SetForeColor(static_cast<platform::Color>(item.FontColor));
        return;
      case TagKind::Color:
        // A colour that is not a number is ignored rather than failing the page.
        if (const auto colour = ColourNumber(value)) printer.SetForeColor(*colour);
        return;
      case TagKind::LeftIndentOff:
        tagLeft = 0;
        available = fullWidth - tagRight;
        return;
      case TagKind::RightIndentOff:
        tagRight = 0;
        available = fullWidth - tagLeft;
        return;
      case TagKind::LeftIndent:
      case TagKind::RightIndent: {
        const bool isWidth = true;
        const float twips = modDeclare::ToTwips(item.ScaleMode, static_cast<float>(LeadingNumber(value)), isWidth);
        (tag.kind == TagKind::LeftIndent ? tagLeft : tagRight) = twips;
        available = fullWidth - tagLeft - tagRight;
        force = true;
        return;
      }
      case TagKind::Force: force = true; return;
      case TagKind::Align:
      case TagKind::AlignOff:
        return;
    }
    printer.SetFont(font);
  }
};

enum class Found { Nothing, WordClosed, LineBreak, Overflow };

}  // namespace

void qcTextItem::Measure() {
  platform::Printer& printer = modDeclare::Printer();
  {
    platform::Font font = printer.Font();
    font.Name = FontName;
    font.Size = FontSize;
    font.Bold = FontBold;
    font.Italic = FontItalic;
    font.Underline = FontUnderline;
    printer.SetFont(font);
  }
  const PageMetrics& m = Metrics();
  Measuring s{*this, printer};
  s.fullWidth = modDeclare::PrintableWidthTwips() - m.MarginLeftTwips - m.MarginRightTwips - IndentLeft - IndentRight;
  s.available = s.fullWidth;
  const std::string text = PrintedText();
  LineHeights.assign(1, 0.0f);
  if (s.available <= 0) return;

  float widest = 0;
  float running = Absolute ? 0 : Top;
  std::int32_t count = 0;
  std::size_t i = 0;
  // Runs at least once: an empty text is one line of the base font's height.
  do {
    Found found = Found::Nothing;
    float closing = 0;  // width of the blank or dash that closes a word
    float overflowing = 0;
    std::optional<RichTag> tag;
    if (i < text.size() && text[i] == '<') tag = ReadTag(text, i);
    if (tag) {
      s.Apply(*tag);
      i = tag->close + 1;
    } else if (i < text.size()) {
      const std::size_t length = CharLength(text, i);
      const std::string c = text.substr(i, length);
      const char ch = text[i];
      i += length;
      if (ch == ' ') {
        found = Found::WordClosed;
        closing = s.Width(c);
      } else if (ch == '\n') {
        found = Found::LineBreak;
      } else if (ch == '\r') {
        if (i < text.size() && text[i] == '\n') ++i;
        found = Found::LineBreak;
      } else {
        const float w = s.Width(c);
        const float trial = w + s.word + s.closed;
        const float h = s.Height(c);
        if (h > s.tallest) s.tallest = h;
        if (trial > s.available) {
          found = Found::Overflow;
          overflowing = w;
        } else if (ch == '-') {
          found = Found::WordClosed;
          closing = w;
        } else {
          s.word = s.word + w;
        }
      }
    }
    // The end of the text or a segment tag ends the line whatever was found:
    // a closing blank or dash, or an overflowing character, at the very end
    // is not counted.
    if (i >= text.size() || s.force) found = Found::LineBreak;

    bool lineEnds = true;
    switch (found) {
      case Found::Nothing:
        lineEnds = false;
        break;
      case Found::WordClosed:
        s.closed = s.closed + s.word + closing;
        s.word = 0;
        s.closedWord = true;
        lineEnds = false;
        break;
      case Found::LineBreak:
        if (s.tallest == 0) s.tallest = s.Height("H");
        s.closed = s.closed + s.word;
        s.word = 0;
        break;
      case Found::Overflow:
        if (!s.closedWord) {
          // A word wider than the line is cut before the character that
          // does not fit.
          s.closed = s.word;
          s.word = overflowing;
        } else {
          s.word = s.word + overflowing;
        }
        break;
    }
    if (lineEnds) {
      if (!s.force) {
        if (++count > 32767) platform::com::Raise(platform::com::errors::kOverflow, "Overflow");
        const float line = s.tallest + LineSpacing;
        LineHeights.push_back(line);
        if (s.closed > widest) widest = s.closed;
        running = running + line;
        s.tallest = 0;
      }
      s.closed = 0;
      s.closedWord = false;
      s.force = false;
    }
  } while (i < text.size());

  Width = widest;
  if (count > 1 || Width > s.available) Width = s.available;
  if (ShowBorder && BorderLine > 0) {
    LineHeights.back() += static_cast<float>(BorderLine * 1440.0 / printer.DpiY());
  }
  LineCount = static_cast<std::int16_t>(count);
  Height = running;
}

}  // namespace pellora
