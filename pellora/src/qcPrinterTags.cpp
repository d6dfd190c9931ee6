/*
 * Applies the formatting tags found in an item's text during output. ParseTag reads the tag at a
 * position and changes the printer's and the surface's font or colour, or the item's current
 * alignment and tag indents. It then reports the position after the tag. The closing kinds return
 * to the item's own font, colour, alignment or a zero indent.
 */
#include <string>

#include <platform/Printer.h>

#include "RichText.h"
#include "qcPrinter.h"

namespace pellora {

namespace {

// A tag sets the printer's font first and gives the surface what the printer
// then holds, so the surface follows the size the printer really chose.
template <typename T>
void SetFontField(platform::Printer& printer, platform::PrintSurface& surface, T platform::Font::*field, T value) {
  platform::Font font = printer.Font();
  font.*field = value;
  printer.SetFont(font);
  platform::Font onSurface = surface.Font();
  // The surface takes the field as the printer reports it after the change, not the value asked
  // for.
  onSurface.*field = printer.Font().*field;
  surface.SetFont(onSurface);
}

}  // namespace

// position is the 1-based index of the '<'. Returns 0 when position is below 1 or no tag is read
// there; otherwise returns tag->close + 1, which callers use as the 0-based index to go on from.
// endsSegment is set to -1 for a tag that ends a segment and is left alone otherwise.
std::int32_t qcPrinter::ParseTag(qcTextItem& item, platform::PrintSurface& surface, std::int32_t position,
                                 VARIANT_BOOL& endsSegment) {
  const std::string& text = item.PrintedText();
  if (position < 1) return 0;
  const auto tag = ReadTag(text, static_cast<std::size_t>(position - 1));
  if (!tag) return 0;
  platform::Printer& printer = modDeclare::Printer();
  const std::string value = TagValue(tag->text);
  // Indents are converted from the item's scale as widths.
  const bool isWidth = true;
  switch (tag->kind) {
    case TagKind::Bold: SetFontField(printer, surface, &platform::Font::Bold, true); break;
    case TagKind::Italic: SetFontField(printer, surface, &platform::Font::Italic, true); break;
    case TagKind::Underline: SetFontField(printer, surface, &platform::Font::Underline, true); break;
    case TagKind::BoldOff: SetFontField(printer, surface, &platform::Font::Bold, false); break;
    case TagKind::ItalicOff: SetFontField(printer, surface, &platform::Font::Italic, false); break;
    case TagKind::UnderlineOff: SetFontField(printer, surface, &platform::Font::Underline, false); break;
    case TagKind::FontOff: SetFontField(printer, surface, &platform::Font::Name, item.FontName); break;
    case TagKind::Font: SetFontField(printer, surface, &platform::Font::Name, value); break;
    case TagKind::SizeOff: SetFontField(printer, surface, &platform::Font::Size, item.FontSize); break;
    case TagKind::Size:
      // Only the leading number of the value is used as the size.
      SetFontField(printer, surface, &platform::Font::Size, static_cast<float>(LeadingNumber(value)));
      break;
    case TagKind::ColorOff:
      printer.SetForeColor(static_cast<platform::Color>(item.FontColor));
      surface.SetForeColor(printer.ForeColor());
      break;
    case TagKind::Color:
      // A colour that is not a number is ignored: the page goes on in the
      // colour in force.
      if (const auto colour = ColourNumber(value)) {
        printer.SetForeColor(*colour);
        surface.SetForeColor(printer.ForeColor());
      }
      break;
    // An Align value that AlignValue does not recognise is ignored and leaves the current
    // alignment in force.
    case TagKind::AlignOff: item.CurrentAlignment = item.Alignment; break;
    case TagKind::Align:
      if (const auto align = AlignValue(value)) item.CurrentAlignment = static_cast<qePrinterAlign>(*align);
      break;
    case TagKind::LeftIndentOff: item.TagIndentLeft = 0; break;
    case TagKind::RightIndentOff: item.TagIndentRight = 0; break;
    case TagKind::LeftIndent:
      item.TagIndentLeft = modDeclare::ToTwips(item.ScaleMode, static_cast<float>(LeadingNumber(value)), isWidth);
      break;
    case TagKind::RightIndent:
      item.TagIndentRight = modDeclare::ToTwips(item.ScaleMode, static_cast<float>(LeadingNumber(value)), isWidth);
      break;
    // Force changes nothing itself; only the segment check below can act on it.
    case TagKind::Force:
      break;
  }
  if (EndsSegment(tag->kind, false)) endsSegment = -1;
  return static_cast<std::int32_t>(tag->close + 1);
}

std::string qcPrinter::TagValue(const std::string& upperTag) { return pellora::TagValue(upperTag); }

}  // namespace pellora
