/*
 * Prints text lines, horizontal rules, bitmaps and table records onto a platform printer page by
 * page, moving a vertical cursor vpos_ (in device pixels) that each output advances. The usual
 * order is Dialog to choose and own the printer, StartPrint to cache the drawable size, and then
 * Print, Line, AddTableRecord or InsertBitmap. Each of these runs through Guarded, so a printer
 * exception becomes error code 7 instead of escaping. Fonts sit in slots of four styles and are
 * selected again before drawing, because header and footer callbacks may change them. The first
 * output and each page change run the registered callback, and insideHF_ stops page breaks while
 * that callback prints.
 */
#include <ctlkit/CQPrint.h>

#include <ctlkit/CPrintDialog.h>

#include <platform/GuiError.h>
#include <platform/Printer.h>
#include <platform/ScaleMode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace ctlkit {

namespace {

// Function-local statics are built on first use, and this one lock guards every access to
// Bitmaps() from RegisterBitmapResource and DoInsertBitmap.
std::mutex& BitmapMutex() {
  static std::mutex m;
  return m;
}
// Maps the low 16 bits of a resource id to its picture; one map is shared by all CQPrint objects.
std::map<int, platform::Picture>& Bitmaps() {
  static std::map<int, platform::Picture> bitmaps;
  return bitmaps;
}

// Bytes of the UTF-8 character that starts at text[i].
size_t CharLength(const std::string& text, size_t i) {
  size_t n = 1;
  while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Integer division rounding toward zero, as the layouts are specified.
int Half(int v) { return v / 2; }

}  // namespace

// Registering an id again replaces its picture. Ids that differ only above bit 15 share one entry,
// so 0x10005 and 5 are the same key.
void RegisterBitmapResource(int id, const platform::Picture& picture) {
  std::lock_guard lock(BitmapMutex());
  Bitmaps()[id & 0xFFFF] = picture;
}

CQPrint::CQPrint() {
  // Style -1 marks a slot whose style was never chosen; SetActiveFont and SetEscapement turn it
  // into style 0 through std::max.
  for (int& s : currentStyle_) s = -1;
}

CQPrint::~CQPrint() = default;

void CQPrint::SetDialog(CPrintDialog* dialog) {
  dialog_ = dialog;
  // An owned dialog other than the new one is destroyed; the passed dialog is only pointed to.
  if (ownDialog_ && ownDialog_.get() != dialog) ownDialog_.reset();
}

// ---- choosing the printer ----

int CQPrint::Dialog(const char* printerName, int copies) {
  // A named printer skips the dialog; if it cannot be opened, error 8 is set.
  if (printerName) {
    auto printer = platform::OpenPrinter(printerName);
    if (!printer) {
      error_ = 8;
      return -1;
    }
    return Dialog(std::move(printer), copies);
  }
  // created owns a dialog made only for this call, and only when none was set.
  std::unique_ptr<CPrintDialog> created;
  if (!dialog_) {
    created = std::make_unique<CPrintDialog>();
    dialog_ = created.get();
  }
  if (dialog_->DoModal() != IDOK) {
    // A dialog made here serves the next call as if the caller had set it.
    if (created) ownDialog_ = std::move(created);
    return -1;
  }
  auto printer = platform::OpenPrinter(dialog_->GetDeviceName());
  // The copy count is read while the dialog still exists, because a dialog made here is destroyed
  // when created leaves scope.
  const int chosenCopies = dialog_->GetCopies();
  // created is destroyed on return, so dialog_ must not keep pointing at it.
  if (created) dialog_ = nullptr;
  if (!printer) {
    error_ = 8;
    return -1;
  }
  return Dialog(std::move(printer), chosenCopies);
}

int CQPrint::Dialog(std::unique_ptr<platform::Printer> printer, int copies) {
  // A null printer leaves the current printer and settings untouched.
  if (!printer) return -1;
  printer_ = std::move(printer);
  // Pixel units make every position and margin in this class a device pixel.
  printer_->SetScaleMode(platform::ScaleMode::Pixels);
  copies_ = copies;
  // A count of 0 or less keeps the printer's own copy count.
  if (copies > 0) printer_->SetCopies(copies);
  return 0;
}

// ---- job and pages ----

int CQPrint::StartPrint() {
  if (!printer_) return -1;
  // Layout uses only these cached sizes, so a later orientation change takes effect only after
  // StartPrint runs again.
  drawWidth_ = static_cast<int>(std::lround(printer_->ScaleWidth()));
  drawHeight_ = static_cast<int>(std::lround(printer_->ScaleHeight()));
  // With pageEnded_ false, the first StartPage draws on the printer's first sheet instead of
  // ejecting one.
  pageEnded_ = false;
  return 0;
}

void CQPrint::EndPrint() {
  if (!printer_) return;
  try {
    // Errors from EndDoc are swallowed and leave no error code.
    printer_->EndDoc();
  } catch (const platform::GuiError&) {
  }
}

int CQPrint::StartPage() {
  if (!printer_) {
    error_ = 7;
    return -1;
  }
  try {
    // Only a page closed by EndPage is ejected here.
    if (pageEnded_) printer_->NewPage();
  } catch (const platform::GuiError&) {
    error_ = 7;
    return -1;
  }
  pageEnded_ = false;
  vpos_ = TopDevice();
  return 0;
}

void CQPrint::EndPage() {
  // insideHF_ keeps footer output from triggering ChangePage; false tells the callback that this
  // is the end-of-page call.
  insideHF_ = true;
  if (hfActive_ && callback_) callback_(this, page_, false);
  insideHF_ = false;
  pageEnded_ = true;
}

void CQPrint::NewPage() {
  // Unlike ChangePage, this neither counts the page nor runs the callback.
  Guarded([&] {
    if (printer_) printer_->NewPage();
  });
  vpos_ = TopDevice();
}

// A printer that fails while drawing stops the drawing; the failure is
// kept as a refused page (7) for GetErrorCode.
template <class Call>
bool CQPrint::Guarded(Call call) {
  try {
    call();
    return true;
  } catch (const platform::GuiError&) {
    error_ = 7;
    // An exception raised inside ChangePage would otherwise leave insideHF_ set and turn off all
    // later page breaks.
    insideHF_ = false;
    return false;
  }
}

void CQPrint::Print(int slot, const std::string& text, unsigned flags, int offset) {
  Guarded([&] { DoPrint(slot, text, flags, offset); });
}

void CQPrint::Line(int penStyle) {
  Guarded([&] { DoLine(penStyle); });
}

void CQPrint::AddTableRecord(int slot, const std::string& record, unsigned flags) {
  Guarded([&] { DoTableRecord(slot, record, flags); });
}

int CQPrint::InsertBitmap(int id, int position, const CSize* size, int offset) {
  int result = -1;
  // Both a thrown failure and a refusal from DoInsertBitmap give -1; error_ tells them apart (7
  // for the first, 1 to 3 for the second).
  if (!Guarded([&] { result = DoInsertBitmap(id, position, size, offset); })) return -1;
  return result;
}

void CQPrint::SetPageOrientation(int orientation) {
  // Only 1 and 2 are passed on as a PageOrientation; other values are ignored.
  if (!printer_ || (orientation != 1 && orientation != 2)) return;
  printer_->SetOrientation(static_cast<platform::PageOrientation>(orientation));
}

int CQPrint::SetMargins(int top, int bottom, int left, int right) {
  // -1 keeps a margin as it is. Margins are added directly to pixel positions.
  if (top != -1) margins_.top = top;
  if (bottom != -1) margins_.bottom = bottom;
  if (left != -1) margins_.left = left;
  if (right != -1) margins_.right = right;
  // The cursor returns to the top margin, even in the middle of a page.
  vpos_ = TopDevice();
  return 0;
}

int CQPrint::SetMargins(CRect margins) { return SetMargins(margins.top, margins.bottom, margins.left, margins.right); }

int CQPrint::PointsToDevice(int points) const {
  // The vertical DPI serves every conversion; without a printer, 72 dpi makes points pass
  // unchanged. Example: 12 points at 600 dpi is lround(12*600/72) = 100.
  const double dpi = printer_ ? printer_->DpiY() : 72.0;
  return static_cast<int>(std::lround(points * dpi / 72.0));
}

// ---- fonts ----

int CQPrint::AddFontToEnvironment(const char* face, int normalSize, int smallSize) {
  // Slots are never freed, so at most kMaxFonts fonts can be added over the object's life.
  if (fontCount_ >= kMaxFonts) return -1;
  const int s = fontCount_;
  // The face name is cut to 31 bytes, and a null face gives Arial.
  const std::string name = face ? std::string(face).substr(0, 31) : std::string("Arial");
  // Style index 0 is normal, 1 bold, 2 small and 3 small bold.
  const int sizes[4] = {normalSize, normalSize, smallSize, smallSize};
  for (int style = 0; style < 4; ++style) {
    platform::Font& f = fonts_[s][style];
    f.Name = name;
    f.Size = static_cast<float>(sizes[style]);
    f.Bold = style == 1 || style == 3;
    f.Italic = f.Underline = false;
    f.Charset = 0;
  }
  // SelectFont reaches the printer only if one exists; fonts added before Dialog are applied
  // later, when SetActiveFont selects them.
  SelectFont(s, 0);
  lastNormalSize_ = normalSize;
  lastSmallSize_ = smallSize;
  activeFont_ = s;
  ++fontCount_;
  return s;
}

void CQPrint::SelectFont(int slot, int style) {
  // The check is against kMaxFonts rather than fontCount_, so AddFontToEnvironment can select a
  // slot before counting it.
  if (slot < 0 || slot >= kMaxFonts || style < 0 || style > 3) return;
  currentStyle_[slot] = style;
  if (printer_) printer_->SetFont(fonts_[slot][style]);
}

void CQPrint::SetActiveFont(int slot) {
  if (slot < 0 || slot >= fontCount_) return;
  activeFont_ = slot;
  SelectFont(slot, std::max(currentStyle_[slot], 0));
}

void CQPrint::SetFace(int slot, int style) {
  if (slot < 0 || slot >= fontCount_) return;
  SelectFont(slot, style);
}

int CQPrint::SetEscapement(int slot, int degrees) {
  if (!printer_ || !printer_->CanRotateText() || slot < 0 || slot >= fontCount_) return -1;
  // The angle is stored in tenths of a degree while the argument is in whole degrees. Setting 90
  // stores 900, and the next call returns 900. The result is -1 without a printer that can rotate
  // text.
  const int previous = fonts_[slot][0].Escapement;
  for (auto& font : fonts_[slot]) font.Escapement = degrees * 10;
  activeFont_ = slot;
  SelectFont(slot, std::max(currentStyle_[slot], 0));
  return previous;
}

void CQPrint::SetTextColor(platform::Color color) {
  textColor_ = color;
  if (printer_) printer_->SetForeColor(color);
}

// ---- text ----

void CQPrint::TextExtent(const std::string& text, int& cx, int& cy) const {
  // Empty text is measured as "A", so blank lines still get a line height. Callers check printer_
  // before calling.
  const std::string measured = text.empty() ? std::string("A") : text;
  cx = static_cast<int>(std::lround(printer_->TextWidth(measured)));
  cy = static_cast<int>(std::lround(printer_->TextHeight(measured)));
}

void CQPrint::DrawText(int x, int y, const std::string& text) {
  // Empty text draws nothing, so a blank line only moves the cursor.
  if (text.empty()) return;
  printer_->SetCurrentX(x);
  printer_->SetCurrentY(y);
  printer_->Print(text);
}

void CQPrint::FirstOutput(bool keepTable) {
  // page_ 0 means nothing has been printed yet. The first output sets page 1 and runs the
  // start-of-page callback once.
  if (page_ != 0) return;
  page_ = 1;
  if (hfActive_ && callback_) {
    vpos_ = TopDevice();
    // A header that prints a table of its own leaves the record's table as it was.
    if (keepTable) SavePrintState();
    callback_(this, 1, true);
    if (keepTable) RestorePrintState();
  }
}

void CQPrint::ChangePage(bool keepTable) {
  // page_ is raised first, so the end-of-page call receives the old number (page_ - 1) and the
  // start-of-page call the new one. Table state is saved across both calls.
  ++page_;
  insideHF_ = true;
  if (keepTable) SavePrintState();
  if (hfActive_ && callback_) callback_(this, page_ - 1, false);
  printer_->NewPage();
  vpos_ = TopDevice();
  if (hfActive_ && callback_) callback_(this, page_, true);
  if (keepTable) RestorePrintState();
  insideHF_ = false;
}

void CQPrint::DoPrint(int slot, const std::string& text, unsigned flags, int offset) {
  if (!printer_ || slot < 0 || slot >= fontCount_) return;
  SetActiveFont(slot);
  FirstOutput(false);
  SetActiveFont(slot);  // a header may have chosen another font
  int cx = 0, cy = 0;
  TextExtent(text, cx, cy);
  // W is the printable width between the margins.
  const int W = drawWidth_ - margins_.left - margins_.right;

  // Lines: as many characters as reach the printable width, ending after a
  // space among the last 19 characters when more text follows.
  std::vector<std::string> lines;
  // Text that fits, and empty text, form one line, and cx keeps the width of the whole text.
  if (cx <= W || text.empty()) {
    lines.push_back(text);
  } else {
    std::string rest = text;
    while (!rest.empty()) {
      size_t c = 0;
      int lineCx = 0, lineCy = 0;
      do {
        // The line grows by whole UTF-8 characters until its width reaches W or the text ends, so
        // a line may be one character wider than W. Each pass takes at least one character, so the
        // loop always moves on.
        c += CharLength(rest, c);
        TextExtent(rest.substr(0, c), lineCx, lineCy);
      } while (c < rest.size() && lineCx < W);
      std::string line = rest.substr(0, c);
      if (c < rest.size()) {
        const size_t space = line.rfind(' ');
        // Example: if the fitting piece is 50 bytes and its last space is at index 40, the 9 bytes
        // after the space move to the next line. A space more than 19 bytes back is ignored, and
        // the word is cut.
        if (space != std::string::npos && line.size() - space - 1 <= 19) line.resize(space + 1);
      }
      lines.push_back(line);
      // Erasing line.size() bytes leaves the space at the end of the line it closed.
      rest.erase(0, line.size());
    }
  }

  // d is the extra line spacing distance_, converted from points to pixels.
  const int d = PointsToDevice(distance_);
  for (const auto& line : lines) {
    // cy stays the height of the whole text, so every line of one call steps down by the same
    // amount.
    int lineCx = cx, lineCy = 0;
    if (lines.size() > 1) TextExtent(line, lineCx, lineCy);
    int x = margins_.left + offset;
    // Each width is halved on its own: W = 4 and lineCx = 1 give an offset of 2, not (4-1)/2 = 1.
    if (flags & PRINT_CENTER) x += Half(W) - Half(lineCx);
    if (flags & PRINT_RIGHT) x += W - lineCx;
    // Pages break only outside header and footer callbacks. The line together with its spacing
    // must fit above the bottom margin.
    if (!insideHF_ && vpos_ + cy + d > drawHeight_ - margins_.bottom) {
      ChangePage(false);
      // The callbacks run by ChangePage may have selected other fonts.
      SetActiveFont(slot);
    }
    DrawText(x, vpos_, line);
    // PRINT_NOLF keeps vpos_, so the next Print draws on the same line.
    if (!(flags & PRINT_NOLF)) vpos_ += cy + d;
  }
}

void CQPrint::lf(int slot, unsigned count) {
  // Each empty Print moves down one line of the slot's font height plus spacing, and may break the
  // page.
  for (unsigned i = 0; i < count; ++i) Print(slot, std::string(), PRINT_LF, 0);
}

void CQPrint::DoLine(int penStyle) {
  if (!printer_) return;
  // The pen is saved and restored so a styled rule does not change later drawing. The rule spans
  // the printable width at vpos_, and the cursor then moves by the spacing only.
  const int oldStyle = printer_->DrawStyle();
  const int oldWidth = printer_->DrawWidth();
  printer_->SetDrawStyle(penStyle);
  printer_->SetDrawWidth(1);
  printer_->Line(margins_.left, vpos_, drawWidth_ - margins_.right, vpos_, platform::colors::Black);
  printer_->SetDrawStyle(oldStyle);
  printer_->SetDrawWidth(oldWidth);
  vpos_ += PointsToDevice(distance_);
}

void CQPrint::ActivateHF(HeaderFooterCallback callback) {
  callback_ = std::move(callback);
  hfActive_ = true;
}

void CQPrint::CreateDPICompatibleRect(CRect& rect, int top, int height, int left, int width) const {
  // Only the vertical values are converted from points; left and width are taken as pixels.
  rect.top = PointsToDevice(top);
  rect.bottom = rect.top + PointsToDevice(height);
  rect.left = left;
  rect.right = left + width;
}

// ---- bitmaps ----

int CQPrint::DoInsertBitmap(int id, int position, const CSize* size, int offset) {
  // error_ is cleared first. Code 1 means no printer, 2 an unknown or empty id, and 3 a picture
  // with no size.
  error_ = 0;
  if (!printer_) {
    error_ = 1;
    return -1;
  }
  platform::Picture picture;
  {
    // The lock covers only the lookup and the assignment; drawing happens after it is released.
    std::lock_guard lock(BitmapMutex());
    const auto it = Bitmaps().find(id & 0xFFFF);
    if (it == Bitmaps().end() || it->second.IsEmpty()) {
      error_ = 2;
      return -1;
    }
    picture = it->second;
  }
  const auto info = picture.GetObject();
  if (info.Width <= 0 || info.Height <= 0) {
    error_ = 3;
    return -1;
  }
  // The width stays as given, while the height goes through PointsToDevice, whether it comes from
  // size or from the picture.
  const int width = size ? size->cx : info.Width;
  const int height = PointsToDevice(size ? size->cy : info.Height);
  const int W = drawWidth_ - margins_.left - margins_.right;
  int x;
  if (position == PRINT_CENTER) x = margins_.left + Half(W) - Half(width);
  else if (position == PRINT_RIGHT) x = drawWidth_ - width - margins_.right;
  else x = margins_.left;
  x += offset;
  printer_->PaintPicture(picture, x, vpos_, width, height);
  return 0;
}

std::vector<std::uint8_t> CQPrint::DDBToDIB(const platform::Picture& bitmap, int compression) {
  std::vector<std::uint8_t> block;
  // Compression 3 and empty bitmaps give an empty block.
  if (compression == 3 || bitmap.IsEmpty()) return block;
  const auto info = bitmap.GetObject();
  const int bits = info.BitsPixel;
  // 8 bits per pixel give 256 palette entries (1024 bytes); depths above 8 give none.
  const int colours = bits <= 8 ? (1 << bits) : 0;
  // Rows are padded to 4 bytes: width 10 at 24 bits gives (240+31)&~31 = 256 bits, which is 32
  // bytes.
  const int stride = ((info.Width * bits + 31) & ~31) / 8;
  std::uint32_t imageSize = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(info.Height);
  // Any compression other than 0 reserves half as much again for the image bytes.
  if (compression != 0) imageSize = imageSize * 3 / 2;
  // The block is a 40-byte header, then the palette, then the pixels, all zero-filled. put32
  // writes little-endian.
  block.assign(40 + 4 * colours + imageSize, 0);
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) block[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(info.Width));
  put32(8, static_cast<std::uint32_t>(info.Height));
  // Offset 12 holds the plane count 1, and offset 14 the bits per pixel.
  block[12] = 1;
  block[14] = static_cast<std::uint8_t>(bits);
  put32(16, static_cast<std::uint32_t>(compression));
  put32(20, imageSize);
  const auto palette = bitmap.Palette();
  for (int i = 0; i < colours && i < static_cast<int>(palette.size()); ++i) {
    const size_t at = 40 + 4 * i;
    // Each palette entry is stored as blue, green, red, with the fourth byte left zero.
    block[at] = static_cast<std::uint8_t>(platform::BlueOf(palette[i]));
    block[at + 1] = static_cast<std::uint8_t>(platform::GreenOf(palette[i]));
    block[at + 2] = static_cast<std::uint8_t>(platform::RedOf(palette[i]));
  }
  std::vector<std::uint8_t> rows(bitmap.ByteCount());
  bitmap.GetBitmapBits(rows.data(), rows.size());
  const size_t bitsAt = 40 + 4 * colours;
  for (int y = 0; y < info.Height; ++y) {
    // Device-independent rows run bottom-up.
    std::uint8_t* out = block.data() + bitsAt + static_cast<size_t>(info.Height - 1 - y) * stride;
    // 8-bit rows copy palette indices straight from the bitmap bits; other depths are written as
    // three bytes per pixel, taken from PixelAt.
    if (bits == 8) {
      std::memcpy(out, rows.data() + static_cast<size_t>(y) * info.WidthBytes, info.Width);
    } else {
      for (int x = 0; x < info.Width; ++x) {
        const platform::Color c = bitmap.PixelAt(x, y);
        out[3 * x] = static_cast<std::uint8_t>(platform::BlueOf(c));
        out[3 * x + 1] = static_cast<std::uint8_t>(platform::GreenOf(c));
        out[3 * x + 2] = static_cast<std::uint8_t>(platform::RedOf(c));
      }
    }
  }
  return block;
}

// ---- tables ----

void CQPrint::SetTableColumns(int count) {
  // Counts outside 0..kMaxColumns are ignored, and the widths stay as they were.
  if (count < 0 || count > kMaxColumns) return;
  table_.columns = count;
}

void CQPrint::SetTableColumnsSize(int count, const int* widths) {
  if (count < 0 || count > kMaxColumns || (count > 0 && !widths)) return;
  table_.columns = count;
  // The widths are pixel widths and are used as given.
  std::copy(widths, widths + count, table_.widths);
}

void CQPrint::SetTableReset() {
  // border is the gap between columns. Position 1 centres the table, 4 right-aligns it, and any
  // other value starts it at the left margin. A ruleWidth of 0 or less draws with a 1-pixel pen.
  table_.border = 50;
  table_.horLine = 0;
  table_.verLine = 0;
  table_.ruleWidth = 0;
  table_.position = 2;
}

void CQPrint::DoTableRecord(int slot, const std::string& record, unsigned flags) {
  if (!printer_ || slot < 0 || slot >= fontCount_) return;
  SetActiveFont(slot);
  const int W = drawWidth_ - margins_.left - margins_.right;
  const int B = table_.border;
  const int d = PointsToDevice(distance_);

  std::vector<std::string> cells;
  // Splits on '|': "a||b" gives three cells with an empty middle one, and an empty record gives
  // one empty cell.
  for (size_t start = 0;;) {
    const size_t bar = record.find('|', start);
    cells.push_back(record.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // A record prints no more cells than the table has columns.
  if (static_cast<int>(cells.size()) > table_.columns) cells.resize(std::max(table_.columns, 0));
  // The record is empty only when the table has no columns.
  if (cells.empty()) return;

  const int oldWidth = printer_->DrawWidth();
  const int oldStyle = printer_->DrawStyle();
  auto selectPen = [&] {
    printer_->SetDrawWidth(table_.ruleWidth <= 0 ? 1 : table_.ruleWidth);
    printer_->SetDrawStyle(0);
  };
  selectPen();
  FirstOutput(true);
  SetActiveFont(slot);

  // usable keeps 95% of a column width, at least 1, and rowsOf rounds up. Example: text 250 wide
  // in a 200-wide column has usable 190 and (250+189)/190 = 2 rows.
  auto usable = [](int w) { return std::max(w * 95 / 100, 1); };
  auto rowsOf = [&](int cx, int w) { return std::max((cx + usable(w) - 1) / usable(w), 1); };

  int rows = 1;
  int cy = 0;
  // rows becomes the count of the tallest cell. cy ends as the height of the last cell measured
  // and serves the whole record.
  for (size_t i = 0; i < cells.size(); ++i) {
    int cx = 0;
    TextExtent(cells[i], cx, cy);
    rows = std::max(rows, rowsOf(cx, table_.widths[i]));
  }

  // The record moves to the next page as a whole when its rows do not fit.
  if (!insideHF_ && vpos_ + rows * (cy + d) > drawHeight_ - margins_.bottom) {
    ChangePage(true);
    SetActiveFont(slot);
    selectPen();
  }

  int n = table_.columns;
  int TW = 0;
  // TW sums every column width, even when the record has fewer cells, so short records keep the
  // same placement.
  for (int i = 0; i < n; ++i) TW += table_.widths[i];
  int s = 0;
  // Example: W = 1000, TW = 600, n = 3 and B = 50 give s = 500 - 300 - Half(150-12) = 131.
  if (table_.position == 1) s = Half(W) - Half(TW) - Half(B * n - B / 4);
  else if (table_.position == 4) s = W - TW - B * n + B / 4;

  const int T = vpos_;
  // Yt lies d above the first row and Yb at the foot of the last row, so the rules sit in the line
  // spacing.
  const int Yt = T - d;
  const int Yb = T + rows * (cy + d) - d;
  int L = margins_.left + s;
  int x = L;
  int M = T;
  const platform::Color black = platform::colors::Black;
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::string& text = cells[i];
    const int w = table_.widths[i];
    vpos_ = T;
    int cx = 0, cellCy = 0;
    TextExtent(text, cx, cellCy);
    const int r = rowsOf(cx, w);
    const int sw = cx <= w ? cx : usable(w);
    // Alignment applies only when the text is narrower than the column; sw is the text width,
    // capped at the usable width.
    if ((flags & PRINT_CENTER) && sw < w) x = L + Half(w) - Half(sw);
    else if ((flags & PRINT_RIGHT) && sw < w) x = L + w - sw;
    if (i > 0) {
      x += B;
      L += B;
    } else if (!(table_.position == 2 && !table_.verLine)) {
      x += B / 4;
      L += B / 4;
    }
    // Runs of equal character counts, each clipped to the column.
    const size_t len = text.size();
    // A wrapped cell is cut into r runs of equal byte counts, with the last run taking the rest:
    // 25 bytes in 2 rows give 12 and 13. The cuts ignore word boundaries.
    const size_t per = len / static_cast<size_t>(r);
    for (int k = 0; k < r; ++k) {
      const size_t from = static_cast<size_t>(k) * per;
      const std::string run = k == r - 1 ? text.substr(std::min(from, len)) : text.substr(from, per);
      // Each run is clipped to its column, so text wider than the 95% estimate is hidden.
      printer_->SetClip(L, vpos_, L + w, vpos_ + d + cellCy);
      DrawText(x, vpos_, run);
      printer_->ClearClip();
      vpos_ += d + cellCy;
      // M records the lowest point any cell reached.
      M = std::max(M, vpos_);
    }
    if (table_.verLine) {
      const int left = i == 0 ? L - B / 4 : L - Half(B);
      printer_->Line(left, Yt, left, Yb, black);
      printer_->Line(L + w + Half(B), Yt, L + w + Half(B), Yb, black);
    }
    L += w;
    x = L;
  }
  if (table_.horLine) {
    const int c = static_cast<int>(cells.size());
    const int x1 = margins_.left + s;
    const int x2 = margins_.left + s + B * c - B / 4 + TW;
    printer_->Line(x1, Yt, x2, Yt, black);
    printer_->Line(x1, Yb, x2, Yb, black);
  }
  // The cursor moves below the tallest cell.
  vpos_ = M;
  printer_->SetDrawWidth(oldWidth);
  printer_->SetDrawStyle(oldStyle);
}

}  // namespace ctlkit
