// The output of one text item into the box the layout gives it: lines broken
// on the printer's metrics, placed and drawn on the surface.
#include <cmath>
#include <string>

#include <platform/Printer.h>

#include "FitTolerance.h"
#include "RichText.h"
#include "qcPrinter.h"
#include "qcTextItem.h"

namespace pellora {

namespace {

// Copies the item's font name, size and styles onto a font taken from elsewhere, so that font's
// other fields are kept. PrintTextItem uses it to give the printer the item's font when it draws
// to a picture.
platform::Font ItemFont(const qcTextItem& item, platform::Font font) {
  font.Name = item.FontName;
  font.Size = item.FontSize;
  font.Bold = item.FontBold;
  font.Italic = item.FontItalic;
  font.Underline = item.FontUnderline;
  return font;
}

// Strips leading and trailing blanks only, not tabs or line ends, so "  ab c " gives "ab c". An
// empty or all-blank string gives an empty one.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Counts characters rather than bytes by stepping with CharLength, so a multi-byte character
// counts once. Justification uses this count to find the gaps between characters.
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) ++n;
  return n;
}

// Says why the current line ends, or is None while inside a word. The last Blank or Hyphen seen is
// where an overflowing line is cut.
enum class Break { None, Blank, Hyphen, EndOfLine, Overflow };

}  // namespace

// With save true, copies the surface's font and colour into state. With save false, writes state
// back: name and size first, then colour, then the three styles. PrintTextItem saves at each line
// start and restores before printing that line, because the tags read while measuring the line
// have already changed the surface.
void qcPrinter::KeepFont(platform::PrintSurface& surface, FontState& state, bool save) {
  if (save) {
    const platform::Font& font = surface.Font();
    state.FontName = font.Name;
    // Kept to four decimals, as the size is stored.
    state.FontSize = std::round(static_cast<double>(font.Size) * 10000.0) / 10000.0;
    state.ForeColor = static_cast<std::int32_t>(surface.ForeColor());
    state.FontBold = font.Bold;
    state.FontItalic = font.Italic;
    state.FontUnderline = font.Underline;
    return;
  }
  platform::Font font = surface.Font();
  font.Name = state.FontName;
  font.Size = static_cast<float>(state.FontSize);
  surface.SetFont(font);
  surface.SetForeColor(static_cast<platform::Color>(state.ForeColor));
  font.Bold = state.FontBold;
  font.Italic = state.FontItalic;
  font.Underline = state.FontUnderline;
  surface.SetFont(font);
}

// Draws the shading as a filled box when Shading is not -1, then the outline with the border's pen
// width when Line is above 0. Both boxes start 90 to the left of Left. The pen width and the
// current position are put back, so text goes on from where it was.
void qcPrinter::DrawBorder(platform::PrintSurface& surface, qtTextBorderType& border) {
  const double x = surface.CurrentX();
  const double y = surface.CurrentY();
  const double right = border.Left + border.Width;
  const double bottom = border.Top + border.Height;
  if (border.Shading != -1) {
    surface.Box(border.Left - 90.0, border.Top, right, bottom, static_cast<platform::Color>(border.Shading), true);
  }
  if (border.Line > 0) {
    const int pen = surface.DrawWidth();
    surface.SetDrawWidth(border.Line);
    surface.Box(border.Left - 90.0, border.Top, right, bottom, static_cast<platform::Color>(border.Color), false);
    surface.SetDrawWidth(pen);
  }
  surface.SetCurrentX(x);
  surface.SetCurrentY(y);
}

// Prints the bytes from 1-based position first to last, inclusive, one character at a time. It
// adds extraBlank after each blank and extraOther after every other character, which is how
// justified lines are spread. Tags are applied through ParseTag and not printed, and a '<' that
// opens no tag prints as text. For example, first 3 and last 5 print 0-based bytes 2 to 4.
void qcPrinter::PrintRange(platform::PrintSurface& surface, qcTextItem& item, std::int32_t first, std::int32_t last,
                           float& extraBlank, float& extraOther) {
  const std::string& text = item.PrintedText();
  // A first below 1 is taken as the start of the text.
  std::size_t p = first < 1 ? 0 : static_cast<std::size_t>(first - 1);
  const std::int64_t end = static_cast<std::int64_t>(last) - 1;  // 0-based, inclusive
  while (static_cast<std::int64_t>(p) <= end && p < text.size()) {
    if (text[p] == '<') {
      VARIANT_BOOL segment = 0;
      const std::int32_t close = ParseTag(item, surface, static_cast<std::int32_t>(p + 1), segment);
      if (close > 0) {
        p = static_cast<std::size_t>(close);
        continue;
      }
    }
    const std::size_t length = CharLength(text, p);
    const std::string c = text.substr(p, length);
    // The next x is found before printing, so the advance does not depend on where Print leaves
    // the cursor. y is held so every character keeps the same top.
    const double x = surface.CurrentX() + surface.TextWidth(c);
    const double y = surface.CurrentY();
    surface.Print(c);
    surface.SetCurrentX(x + (c == " " ? extraBlank : extraOther));
    surface.SetCurrentY(y);
    p += length;
  }
}

// Lays out the item's text in the box left..right, top..bottom, and draws it only when output is
// nonzero; otherwise it only measures. A resume of 0 or less starts at the beginning; otherwise it
// is the 1-based byte position to go on from. Returns 0 when all the text fitted, or else the
// 1-based start of the first line that did not fit, which is the next resume value. printedLines
// grows by one per line advanced. Breaks use printer widths; placement uses surface widths.
std::int32_t qcPrinter::PrintTextItem(qcTextItem& item, platform::PrintSurface& surface, std::int32_t resume,
                                      std::int16_t& printedLines, float left, float right, float top, float bottom,
                                      VARIANT_BOOL output, qePrinterPrintType& type) {
  platform::Printer& printer = modDeclare::Printer();
  // True when drawing onto something other than the printer, such as a preview page image.
  const bool toPicture = &surface != static_cast<platform::PrintSurface*>(&printer);

  // Set-up.
  const float fullWidth = right - left;
  float lineWidth = fullWidth;
  const float height = bottom - top;
  surface.SetCurrentY(top);
  float offset = 0;
  const bool fromBeginning = resume <= 0;
  // The item's top offset applies only to the first part of a relative item; a resumed part starts
  // at the box top.
  if (!item.Absolute && fromBeginning) {
    offset = item.TopTwips();
    surface.SetCurrentY(surface.CurrentY() + offset);
  }
  // Alignment and indents set by tags are reset only on a fresh start; a resume rebuilds them from
  // the earlier tags below.
  if (fromBeginning) {
    item.CurrentAlignment = item.Alignment;
    item.TagIndentLeft = item.TagIndentRight = 0;
    item.LineIndentLeft = item.LineIndentRight = 0;
  }
  // Headers and footers print their text with the fields filled in.
  const std::string text = (type == Header_pt || type == Footer_pt) ? item.FieldText : item.Text;

  {
    platform::Font font = surface.Font();
    font.Name = item.FontName;
    font.Bold = item.FontBold;
    font.Italic = item.FontItalic;
    font.Underline = item.FontUnderline;
    // On a picture, the printer takes the item's font and the surface takes the size the printer
    // chose, so breaks measured on the printer match what is drawn.
    if (toPicture) {
      printer.SetFont(ItemFont(item, printer.Font()));
      font.Size = printer.Font().Size;
    } else {
      font.Size = item.FontSize;
    }
    surface.SetFont(font);
    surface.SetForeColor(static_cast<platform::Color>(item.FontColor));
  }
  FontState lineFont;
  KeepFont(surface, lineFont, true);

  // Set nonzero by a tag that ends a segment, and cleared once the line it ends has been handled.
  VARIANT_BOOL segment = 0;
  if (!fromBeginning) {
    // The tags before the resume position bring back the font, colour,
    // alignment and indents in force there.
    const std::size_t stop = static_cast<std::size_t>(resume - 1);
    std::size_t p = 0;
    while (p < stop && p < text.size()) {
      if (text[p] == '<') {
        const std::int32_t close = ParseTag(item, surface, static_cast<std::int32_t>(p + 1), segment);
        if (close > 0) {
          p = static_cast<std::size_t>(close);
          continue;
        }
      }
      ++p;
    }
    // After the replay, the font in force becomes the line's saved font and the tag indents become
    // the line's indents. segment is cleared so that an earlier segment tag does not end the first
    // line.
    KeepFont(surface, lineFont, true);
    segment = 0;
    item.LineIndentLeft = item.TagIndentLeft;
    item.LineIndentRight = item.TagIndentRight;
    lineWidth = fullWidth - item.LineIndentLeft - item.LineIndentRight;
  }

  // The border covers only the part of the box this call fills, and is drawn only when drawing.
  if (item.ShowBorder && output) {
    qtTextBorderType border{};
    border.Line = item.BorderLine;
    border.Left = left;
    border.Width = lineWidth;
    border.Color = item.BorderColor;
    border.Shading = item.BorderShading;
    if (!item.Absolute && fromBeginning) {
      border.Top = top + item.TopTwips();
      border.Height = height - item.TopTwips();
    } else {
      border.Top = top;
      border.Height = height;
    }
    DrawBorder(surface, border);
  }

  // Positions from here on are 0-based byte indices.
  std::size_t lineStart = fromBeginning ? 0 : static_cast<std::size_t>(resume - 1);
  std::size_t lineEnd = 0;  // one past the line's last byte
  std::size_t nextStart = 0;
  // Byte index of the last blank, hyphen or line end seen; a line cut by overflow ends just after
  // it.
  std::size_t breakPos = 0;
  // pending holds the word read since the last break, and committed holds the line up to and
  // including that break. The PW and SW values are their widths on the printer and on the surface.
  std::string pending, committed;
  float pendingPW = 0, pendingSW = 0, committedPW = 0, committedSW = 0;
  Break lastBreak = Break::None;
  // Height of the tallest character on the current line; it stays 0 until a visible character is
  // read.
  float lineHeight = 0;

  // Draws bytes lineStart up to but not including lineEnd. It first restores the font saved at the
  // line's start, so the tags inside the line replay in order.
  auto printLine = [&] {
    float none = 0;
    KeepFont(surface, lineFont, false);
    surface.SetCurrentX(left + item.LineIndentLeft);
    const auto first = static_cast<std::int32_t>(lineStart + 1);
    const auto last = static_cast<std::int32_t>(lineEnd);
    switch (item.CurrentAlignment) {
      case eCentre:
        // A centred line is placed using committedSW; for example, lineWidth 6000 and committedSW
        // 4000 put x at left + 1000.
        surface.SetCurrentX(left + (lineWidth - committedSW) / 2);
        PrintRange(surface, item, first, last, none, none);
        break;
      case eRight:
        surface.SetCurrentX(right - committedSW);
        PrintRange(surface, item, first, last, none, none);
        break;
      case eJustify: {
        // The last line of a paragraph is not stretched and prints from the left indent.
        if (lastBreak == Break::EndOfLine) {
          PrintRange(surface, item, first, last, none, none);
          break;
        }
        const float blank = static_cast<float>(surface.TextWidth(" "));
        const std::string trimmed = Trimmed(committed);
        std::int64_t blanks = 0;
        for (char ch : trimmed) blanks += ch == ' ';
        const float extra = lineWidth - committedSW;
        // With no blanks, the extra space goes between characters. Otherwise it also goes between
        // characters when the extra per blank (rounded, integer division) is more than three blank
        // widths. For example, extra 500 over 2 blanks with blank width 60 gives 250 > 180. The
        // range check keeps the conversion inside a 64-bit integer.
        bool spread = blanks == 0;
        if (!spread && std::isfinite(extra) && std::fabs(extra) < 9e18f) {
          spread = static_cast<std::int64_t>(std::nearbyint(extra)) / blanks > 3 * blank;
        }
        // Only the blanks take the extra space, each an equal share; for example, extra 120 over 2
        // blanks puts 60 after each blank.
        if (!spread) {
          {
          float perBlank = extra / static_cast<float>(blanks);
          PrintRange(surface, item, first, last, perBlank, none);
        }
          break;
        }
        // Each gap between characters takes one share, and each blank takes two more, three in
        // all. For example, "ab cd" has 5 characters and 1 blank, so 4 + 2 = 6 shares. With extra
        // 600, that puts 100 after each letter and 300 after the blank.
        const auto parts = static_cast<std::int64_t>(Characters(trimmed)) - 1 + 2 * blanks;
        if (parts <= 0) {
          // One character and no blank leaves no gap to spread over.
          PrintRange(surface, item, first, last, none, none);
          break;
        }
        float e = extra / static_cast<float>(parts);
        float afterBlank = 3 * e;
        PrintRange(surface, item, first, last, afterBlank, e);
        break;
      }
      default:
        PrintRange(surface, item, first, last, none, none);
        break;
    }
    // When UnderlineAll is above 0, each line is ruled one line height below its top, across
    // lineWidth from the left indent, in the border colour.
    if (item.UnderlineAll > 0) {
      const double y = surface.CurrentY();
      surface.SetDrawWidth(item.UnderlineAll);
      const double x1 = left + item.LineIndentLeft;
      surface.Line(x1, y + lineHeight, x1 + lineWidth, y + lineHeight, static_cast<platform::Color>(item.BorderColor));
      surface.SetCurrentY(y);
    }
  };

  // Each pass reads one character or one tag. A line is printed when a line end, the end of the
  // text, a segment tag or an overflow completes it.
  std::size_t i = lineStart;
  do {
    Break kind = Break::None;
    std::string c;
    std::size_t cPos = i;
    float cPW = 0, cSW = 0;
    std::int32_t close = 0;
    // A '<' for which ParseTag returns 0 is read as an ordinary character.
    if (i < text.size() && text[i] == '<') close = ParseTag(item, surface, static_cast<std::int32_t>(i + 1), segment);
    if (close > 0) {
      i = static_cast<std::size_t>(close);
    } else if (i < text.size()) {
      const std::size_t length = CharLength(text, i);
      c = text.substr(i, length);
      const char ch = text[i];
      if (ch == ' ') {
        kind = Break::Blank;
        breakPos = i;
      } else if (ch == '\n') {
        c.clear();
        kind = Break::EndOfLine;
        breakPos = i;
      } else if (ch == '\r') {
        breakPos = i;
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        c.clear();
        kind = Break::EndOfLine;
      } else {
        // The fit test adds this character's printer width to the committed and pending widths. A
        // hyphen that still fits becomes a break point; one that does not fit overflows.
        cPW = static_cast<float>(printer.TextWidth(c));
        const float w = cPW + committedPW + pendingPW;
        if (ch == '-') {
          if (w <= lineWidth) {
            kind = Break::Hyphen;
            breakPos = i;
          } else {
            kind = Break::Overflow;
          }
        } else {
          // Only visible characters other than the hyphen set the line height.
          const float h = static_cast<float>(printer.TextHeight(c));
          if (h > lineHeight) lineHeight = h;
          if (w > lineWidth) {
            kind = Break::Overflow;
          } else {
            pending += c;
            pendingPW = pendingPW + cPW;
            pendingSW = pendingSW + static_cast<float>(surface.TextWidth(c));
          }
        }
      }
      // An emptied c, meaning a line end, advances one byte; for CR LF the extra step past the LF
      // was already taken.
      i += c.empty() ? 1 : length;
    }
    // Break characters get their widths here, because only plain characters have theirs added to
    // pending.
    if (!c.empty() && kind != Break::None) {
      if (cPW == 0) cPW = static_cast<float>(printer.TextWidth(c));
      cSW = static_cast<float>(surface.TextWidth(c));
    }
    // The end of the text or a segment tag ends the line: the last character
    // stays on it even when it does not fit.
    if (segment != 0 || i >= text.size()) {
      kind = Break::EndOfLine;
      breakPos = i;
    }

    bool complete = false;
    switch (kind) {
      case Break::None:
        break;
      // A blank or hyphen commits the word read so far together with the break character, and the
      // next line would start after it.
      case Break::Blank:
      case Break::Hyphen:
        committed += pending + c;
        committedPW = cPW + committedPW + pendingPW;
        committedSW = cSW + committedSW + pendingSW;
        pending.clear();
        pendingPW = pendingSW = 0;
        lastBreak = kind;
        lineEnd = breakPos;
        nextStart = i;
        break;
      // A line end commits everything read so far. A line with no visible character takes the
      // height of "H".
      case Break::EndOfLine:
        committed += pending;
        committedPW = committedPW + pendingPW;
        committedSW = committedSW + pendingSW;
        pending.clear();
        pendingPW = pendingSW = 0;
        if (lineHeight == 0) lineHeight = static_cast<float>(printer.TextHeight("H"));
        lastBreak = Break::EndOfLine;
        lineEnd = breakPos;
        nextStart = i;
        complete = true;
        break;
      case Break::Overflow:
        if (lastBreak != Break::None) {
          // The line ends with its last blank or hyphen; the word being read
          // moves to the next line.
          committed = Trimmed(committed);
          pending += c;
          pendingPW = pendingPW + cPW;
          pendingSW = pendingSW + cSW;
          lineEnd = breakPos + 1;
        } else {
          // A word wider than the line breaks before the character that
          // does not fit.
          committed = pending;
          committedPW = pendingPW;
          committedSW = pendingSW;
          lineEnd = cPos;
          nextStart = cPos;
          pending = c;
          pendingPW = cPW;
          pendingSW = cSW;
        }
        complete = true;
        break;
    }

    if (complete) {
      // A line that would pass the box bottom is not printed, and its start becomes the resume
      // position. For example, height 3000, offset 2880 and lineHeight 240 give 3120, which is
      // over unless the tolerance is 120 or more.
      if (offset + lineHeight > height + kFitTolerance) return static_cast<std::int32_t>(lineStart + 1);
      if (output) printLine();
      if (segment != 0) {
        // The line goes on at the same height under the new indents.
        item.LineIndentLeft = item.TagIndentLeft;
        item.LineIndentRight = item.TagIndentRight;
        lineWidth = fullWidth - item.LineIndentLeft - item.LineIndentRight;
        segment = 0;
      } else {
        // Otherwise the next line starts one line height plus the item's line spacing lower, and
        // offset tracks the same total for the fit test.
        const float step = lineHeight + item.LineSpacingTwips();
        offset = offset + step;
        surface.SetCurrentY(surface.CurrentY() + step);
        ++printedLines;
        lineHeight = 0;
      }
      // The next line starts with an empty committed part, and the font now in force is saved as
      // its starting font. pending carries an overflowed word onto it.
      lineStart = nextStart;
      committed.clear();
      committedPW = committedSW = 0;
      lastBreak = Break::None;
      KeepFont(surface, lineFont, true);
    }
  } while (i < text.size());

  // When drawing, a closing rule is drawn across the full box width at the bottom. The cursor
  // moves to the box's bottom-right whether or not anything is drawn.
  if (item.Underline > 0) {
    if (output) {
      surface.SetDrawWidth(item.Underline);
      surface.Line(left, bottom, left + fullWidth, bottom, static_cast<platform::Color>(item.BorderColor));
    }
    surface.SetCurrentX(left + fullWidth);
    surface.SetCurrentY(bottom);
  }
  return 0;
}

}  // namespace pellora
