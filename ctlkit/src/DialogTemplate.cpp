/*
 * Turns a DialogTemplateSpec into the classic or extended dialog template byte layout, and reads
 * control rectangles back out of such bytes. Writer appends little-endian fields and UTF-16 texts
 * to a growing vector. BuildDialogTemplate writes the header, the optional font block and then
 * each item, with every item padded to a 4-byte boundary. GetResControlSize walks the same layout
 * with Reader, checking bounds before every read, and skips names and creation data until it meets
 * the wanted control id. GetDlgControlSize joins the two through FindDialogResource.
 */
#include <ctlkit/DialogTemplate.h>

#include <cstring>
#include <limits>

namespace ctlkit {

namespace {

class Writer {
 public:
  // Only the low 16 bits of v are kept. A negative coordinate keeps its two's-complement low half,
  // so -1 is written as 0xFF 0xFF.
  void U16(std::uint32_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void U8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
  // Texts of the templates are plain ASCII or Latin letters; each byte of
  // a UTF-8 sequence is decoded to its code point.
  void Text(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      std::uint32_t cp = c;
      size_t n = 1;
      // Two-byte sequence. For example, 0xC3 0xB3 gives (0x03 << 6) | 0x33 = 0xF3. A lead byte
      // whose following bytes are cut off by the end of the string falls through and is written as
      // its own value.
      if (c >= 0xC0 && c < 0xE0 && i + 1 < text.size()) cp = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F), n = 2;
      else if (c >= 0xE0 && i + 2 < text.size())
        cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F), n = 3;
      U16(cp);
      i += n;
    }
    // Terminating zero. An empty text is just this one word.
    U16(0);
  }
  void Name(const TemplateName& name) {
    // An ordinal is written only when the name has no text. A name with text writes the text, and
    // a name with neither writes an empty text.
    if (name.text.empty() && name.ordinal != 0) {
      U16(0xFFFF);
      U16(name.ordinal);
    } else {
      Text(name.text);
    }
  }
  // Pads with zero bytes to the next multiple of 4; for example, a size of 22 gains two bytes.
  void Align() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  std::vector<std::uint8_t> bytes;
};

// Reads a template of known size; every read is checked against it.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Written as a subtraction so that at + n cannot overflow, even with the huge size the size-less
  // wrapper passes.
  bool Has(std::size_t at, std::size_t n) const { return at <= size_ && n <= size_ - at; }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8)); }
  std::uint32_t U32(std::size_t at) const { return U16(at) | (static_cast<std::uint32_t>(U16(at + 2)) << 16); }
  // Skips an ordinal or a zero-terminated UTF-16 text; false past the end.
  bool SkipName(std::size_t& at) const {
    if (!Has(at, 2)) return false;
    // 0xFFFF marks an ordinal: the marker word plus a 16-bit number, four bytes in all.
    if (U16(at) == 0xFFFF) {
      if (!Has(at, 4)) return false;
      at += 4;
      return true;
    }
    return SkipText(at);
  }
  bool SkipText(std::size_t& at) const {
    for (;;) {
      if (!Has(at, 2)) return false;
      const std::uint16_t c = U16(at);
      at += 2;
      if (c == 0) return true;
    }
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Rounds up to a multiple of 4, matching Writer::Align: 22 becomes 24 and 24 stays 24.
std::size_t AlignUp(std::size_t at) { return (at + 3) & ~static_cast<std::size_t>(3); }

}  // namespace

std::vector<std::uint8_t> BuildDialogTemplate(const DialogTemplateSpec& spec) {
  Writer w;
  // Extended header: version 1, then the 0xFFFF signature that GetResControlSize uses to tell the
  // layouts apart, then help id, extended style and style.
  if (spec.extended) {
    w.U16(1);
    w.U16(0xFFFF);
    w.U32(0);  // help id
    w.U32(0);  // extended style
    w.U32(spec.style);
  } else {
    w.U32(spec.style);
    w.U32(0);
  }
  // The item count is a 16-bit field; more than 65535 items would wrap.
  w.U16(static_cast<std::uint32_t>(spec.items.size()));
  w.U16(spec.x), w.U16(spec.y), w.U16(spec.cx), w.U16(spec.cy);
  w.Name(spec.menu);
  w.Name(spec.windowClass);
  w.Text(spec.caption);
  // The reader checks the same style bit to know whether a font block follows the caption.
  if (spec.style & DS_SETFONT) {
    w.U16(spec.pointSize);
    if (spec.extended) {
      w.U16(spec.weight);
      w.U8(0);
      w.U8(spec.charset);
    }
    w.Text(spec.font);
  }
  for (const auto& item : spec.items) {
    // Every item starts on a 4-byte boundary, counted from the start of the template.
    w.Align();
    if (spec.extended) {
      w.U32(0);
      w.U32(0);
      w.U32(item.style);
    } else {
      w.U32(item.style);
      w.U32(0);
    }
    w.U16(item.x), w.U16(item.y), w.U16(item.cx), w.U16(item.cy);
    if (spec.extended) w.U32(static_cast<std::uint32_t>(item.id));
    else w.U16(static_cast<std::uint32_t>(item.id) & 0xFFFF);
    w.Name(item.windowClass);
    w.Name(item.title);
    if (spec.extended) {
      w.U16(static_cast<std::uint32_t>(item.creationData.size()));
    } else {
      // In the classic layout the count includes its own two-byte word, so 6 bytes of data are
      // recorded as 8. The reader subtracts the 2 again.
      w.U16(item.creationData.empty() ? 0 : static_cast<std::uint32_t>(item.creationData.size() + 2));
    }
    w.bytes.insert(w.bytes.end(), item.creationData.begin(), item.creationData.end());
  }
  return w.bytes;
}

bool GetResControlSize(const void* dialogTemplate, std::size_t size, int controlId, RECT& rect) {
  if (!dialogTemplate) return false;
  const Reader r(static_cast<const std::uint8_t*>(dialogTemplate), size);
  if (!r.Has(0, 4)) return false;
  // The word at offset 2 is the signature in an extended template and the upper half of the style
  // in a classic one.
  const bool extended = r.U16(2) == 0xFFFF;
  // Fixed header sizes: extended is 2+2+4+4+4+2+4*2 = 26, with the style at 12 and the count at
  // 16. Classic is 4+4+2+4*2 = 18, with the style at 0 and the count at 8.
  const std::size_t header = extended ? 26 : 18;
  if (!r.Has(0, header)) return false;
  const std::uint32_t style = r.U32(extended ? 12 : 0);
  const int count = r.U16(extended ? 16 : 8);
  std::size_t at = header;
  // Skips the menu, class and caption, in that order.
  if (!r.SkipName(at) || !r.SkipName(at) || !r.SkipText(at)) return false;
  if (style & DS_SETFONT) {
    // Skips the point size, plus weight, italic and charset in the extended form: 2+2+1+1 = 6
    // bytes.
    at += extended ? 6 : 2;
    if (!r.SkipText(at)) return false;
  }
  for (int i = 0; i < count; ++i) {
    at = AlignUp(at);
    // Fixed part of an item. Extended is 4+4+4+4*2+4 = 24, with the geometry at 12 and the id at
    // 20. Classic is 4+4+4*2+2 = 18, with the geometry at 8 and the id at 16.
    const std::size_t fixed = extended ? 24 : 18;
    if (!r.Has(at, fixed)) return false;
    const std::size_t geometry = at + (extended ? 12 : 8);
    // The extended id is compared as a signed 32-bit value, so -1 matches 0xFFFFFFFF. The classic
    // id is an unsigned 16-bit value, so -1 never matches there.
    const bool match = extended ? static_cast<std::int32_t>(r.U32(at + 20)) == controlId
                                : static_cast<int>(r.U16(at + 16)) == controlId;
    if (match) {
      // Coordinates are signed 16-bit values in the template's own units, with no conversion. For
      // example, the OK button of template 425 gives {28, 61, 78, 75}.
      const int x = static_cast<std::int16_t>(r.U16(geometry));
      const int y = static_cast<std::int16_t>(r.U16(geometry + 2));
      const int cx = static_cast<std::int16_t>(r.U16(geometry + 4));
      const int cy = static_cast<std::int16_t>(r.U16(geometry + 6));
      rect = RECT{x, y, x + cx, y + cy};
      return true;
    }
    at += fixed;
    if (!r.SkipName(at) || !r.SkipName(at) || !r.Has(at, 2)) return false;
    // Creation-data count, read after the two names; the data follows it directly.
    std::size_t extra = r.U16(at);
    at += 2;
    if (!extended && extra >= 2) extra -= 2;
    if (!r.Has(at, extra)) return false;
    at += extra;
  }
  // None of the count items carried the id.
  return false;
}

// With no size, the bound is half the largest size_t, so the bounds checks pass any offset. The
// walk then depends only on the template's own counts and terminators.
extern "C" bool GetResControlSize(const void* dialogTemplate, int controlId, RECT& rect) {
  return GetResControlSize(dialogTemplate, std::numeric_limits<std::size_t>::max() / 2, controlId, rect);
}

extern "C" bool GetDlgControlSize(int dialogId, int controlId, RECT& rect) {
  // Only the low 16 bits of the dialog number are looked up, so 0x10000 + 425 finds template 425.
  const auto* resource = FindDialogResource(dialogId & 0xFFFF);
  if (!resource) return false;
  return GetResControlSize(resource->data(), resource->size(), controlId, rect);
}

}  // namespace ctlkit
