// The page layout: the page count, the choice of headers and footers, and the
// walk of the text flow that draws one chosen page.
#include <algorithm>
#include <array>
#include <string>

#include <platform/Printer.h>
#include <platform/Screen.h>
#include <platform/com/Object.h>

#include "FitTolerance.h"
#include "qcPrinter.h"

namespace pellora {

namespace {

// The page type of the header (footer) that a page gets from the switches,
// or -1 for none. The count, the layout and the drawing all choose here, so
// a page is measured with the header it is printed with.
int ChooseHeadFoot(const std::array<VARIANT_BOOL, 5>& on, std::int32_t page, bool last) {
  // Later rules override earlier ones: standard, then odd or even, then first page, then last
  // page. For example, page 1 gets OddPage over Standard, but FirstPage when that is on, and
  // LastPage when it is also the last page and LastPage is on.
  int chosen = -1;
  if (on[Standard_hf] != 0) chosen = Standard_hf;
  if (page % 2 != 0) {
    if (on[OddPage_hf] != 0) chosen = OddPage_hf;
  } else if (on[EvenPage_hf] != 0) {
    chosen = EvenPage_hf;
  }
  if (page == 1 && on[FirstPage_hf] != 0) chosen = FirstPage_hf;
  if (last && on[LastPage_hf] != 0) chosen = LastPage_hf;
  return chosen;
}

std::int16_t Page16(std::int32_t page) {
  // Page numbers outside the 16-bit range raise an overflow error instead of wrapping.
  if (page > 32767 || page < -32768) platform::com::Raise(platform::com::errors::kOverflow, "Overflow");
  return static_cast<std::int16_t>(page);
}

template <typename T>
void Put(std::string& key, const T& value) {
  // Appends the value's raw bytes, so a key is only meaningful when compared with another key
  // built the same way in the same process.
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& key, const std::string& text) {
  // The length prefix keeps fields apart, so "a" followed by "bc" gives a different key from "ab"
  // followed by "c".
  Put(key, text.size());
  key += text;
}

// Everything of an item that moves text on the pages.
void PutItem(std::string& key, const qcTextItem& item) {
  PutText(key, item.Text);
  PutText(key, item.FontName);
  Put(key, item.FontSize);
  Put(key, item.FontBold);
  Put(key, item.FontItalic);
  Put(key, item.FontUnderline);
  Put(key, item.IndentLeft);
  Put(key, item.IndentRight);
  Put(key, item.Absolute);
  Put(key, item.Top);
  Put(key, item.AbsPage);
  Put(key, item.NewPage);
  Put(key, item.ScaleMode);
  Put(key, item.UseFieldText);
  Put(key, item.LineSpacing);
  Put(key, item.MaxHeight);
  Put(key, item.TopShift);
  Put(key, item.Underline);
  Put(key, item.Height);
  Put(key, item.LineCount);
  PutText(key, std::string(reinterpret_cast<const char*>(item.LineHeights.data()),
                           item.LineHeights.size() * sizeof(float)));
}

}  // namespace

float qcPrinter::RemainingHeight(std::int16_t itemIndex, std::int16_t printedLines) {
  qcTextItem& item = TextItems().ItemAt(itemIndex);
  float rest = 0;
  for (std::int32_t j = printedLines + 1; j <= item.LineCount; ++j) rest += item.LineHeight(static_cast<std::int16_t>(j));
  return rest;
}

void qcPrinter::SelectHeadFoot(std::int16_t page, const VARIANT_BOOL& isLast) {
  PageMetrics& m = Metrics();
  m.HeaderHeight = 0;
  m.FooterHeight = 0;
  const bool last = isLast != 0;
  if (const int type = ChooseHeadFoot(HeaderOn, page, last); type >= 0) {
    qcTextItem& header = HeaderItem(type);
    // Fields are filled in before measuring, so the height is that of the text that will actually
    // be printed.
    header.ReplaceFields(page, PageTotal, AppName);
    header.Measure();
    m.HeaderHeight = header.HeightTwips();
  }
  if (const int type = ChooseHeadFoot(FooterOn, page, last); type >= 0) {
    qcTextItem& footer = FooterItem(type);
    footer.ReplaceFields(page, PageTotal, AppName);
    footer.Measure();
    m.FooterHeight = footer.HeightTwips();
  }
  // The body is whatever part of the printable area the chosen header and footer leave.
  m.BodyHeight = m.AreaHeight - m.HeaderHeight - m.FooterHeight;
}

void qcPrinter::CountPages() {
  PageMetrics& m = Metrics();
  // The metrics are refreshed and every item is measured before the count, so the line heights are
  // current.
  RefreshPageMetrics();
  qcTextItemCol& items = TextItems();
  const std::int32_t n = items.Count();
  for (std::int32_t k = 1; k <= n; ++k) items.ItemAt(k).Measure();

  // The pages the flow takes when page `total` carries the last-page header
  // and footer (0: no page does).
  auto count = [&](std::int32_t total) {
    auto select = [&](std::int32_t p) {
      const VARIANT_BOOL last = p == total ? -1 : 0;
      SelectHeadFoot(Page16(p), last);
    };
    std::int32_t p = 1;
    select(p);
    float y = 0;
    std::int32_t highest = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      qcTextItem& item = items.ItemAt(k);
      // Absolute items take no space in the flow, but the count covers the highest page any of
      // them names.
      if (item.Absolute) {
        highest = std::max<std::int32_t>(highest, item.AbsPage);
        continue;
      }
      if ((item.NewPage & Before_np) != 0) {
        // A page break before the item starts a new page and chooses the header and footer again.
        select(++p);
        y = 0;
      }
      item.StartPage = 0;
      item.EndPage = 0;
      float start = y;
      y = y + item.TopTwips();
      for (std::int32_t j = 1; j <= item.LineCount; ++j) {
        const float line = item.LineHeight(static_cast<std::int16_t>(j));
        // A line that overflows the body, allowing kFitTolerance, starts a new page as its first
        // line; when it is the item's first line, the whole item starts on that page at position
        // 0.
        if (static_cast<float>(y + line) > m.BodyHeight + kFitTolerance) {
          y = line;
          ++p;
          if (j == 1) {
            item.StartPage = Page16(p);
            start = 0;
          }
          // The new page's header and footer are chosen after the move, which changes BodyHeight
          // for the lines that follow.
          select(p);
        } else {
          y = y + line;
          if (item.StartPage == 0) item.StartPage = Page16(p);
        }
      }
      item.PositionStart = start;
      item.EndPage = Page16(p);
      item.PositionEnd = y;
      if ((item.NewPage & After_np) != 0) {
        select(++p);
        y = 0;
      }
    }
    // The page count is the last flow page or the highest page an absolute item names, whichever
    // is larger.
    return std::max(p, highest);
  };

  // The layout gives the last-page header and footer to page PageTotal; the
  // count settles on a total for which that choice holds. When the taller
  // last-page header pushes text onto one more page, that page becomes the
  // last one.
  std::int32_t total = 0;
  std::int32_t counted = count(total);
  // For example, count(0) gives 3, and count(3) puts the last-page header on page 3; if that
  // spills onto a fourth page, count(4) runs. The loop stops once a count is no larger than the
  // assumed total, and that total is kept.
  while (counted > total) {
    total = counted;
    counted = count(total);
  }
  // A total above 32767 raises an overflow error here.
  PageTotal = Page16(total);
  m.LayoutStale = false;
}

void qcPrinter::LayoutPages(platform::PrintSurface& surface, std::int16_t& startPage, std::int16_t& endPage,
                            VARIANT_BOOL& output, std::int32_t& mode) {
  PageMetrics& m = Metrics();
  const std::int32_t page = startPage;
  const bool on = output != 0;
  auto leftEdge = [&](const qcTextItem& item) { return m.MarginLeftTwips + item.IndentLeftTwips(); };
  auto rightEdge = [&](const qcTextItem& item) { return m.PageWidth - m.MarginRightTwips - item.IndentRightTwips(); };

  // The mode selects the work: 1 draws the page's absolute items, 2 the header, 3 the footer, and
  // anything else walks the text flow.
  switch (mode) {
    case 1: {  // the absolute items of the page
      // With output off, no absolute items are drawn.
      if (!on) return;
      qcTextItemCol& items = TextItems();
      for (std::int32_t k = 1; k <= items.Count(); ++k) {
        qcTextItem& item = items.ItemAt(k);
        // An AbsPage of -1 puts the item on every page.
        if (!item.Absolute || (item.AbsPage != page && item.AbsPage != -1)) continue;
        const float top = m.MarginTopTwips + item.TopTwips() + item.TopShift;
        const float h = item.MaxHeightTwips() > 0 ? item.MaxHeightTwips() : item.HeightTwips();
        // The bottom is top plus the height when that much page remains below top; otherwise it is
        // the bottom margin.
        const float bottom = m.PageHeight - top >= h ? top + h : m.PageHeight - m.MarginBottomTwips;
        std::int16_t printed = 0;
        qePrinterPrintType type = TextFlow_pt;
        PrintTextItem(item, surface, 0, printed, leftEdge(item), rightEdge(item), top, bottom, output, type);
      }
      return;
    }
    case 2:
    case 3: {  // the header or the footer of the page
      if (!on) return;
      const bool header = mode == 2;
      // The last page is PageTotal, the same rule CountPages and LayoutFlow use, so the header
      // drawn is the one that was measured.
      const int chosen = ChooseHeadFoot(header ? HeaderOn : FooterOn, page, page == PageTotal);
      if (chosen >= 0) {
        qcTextItem& item = header ? HeaderItem(chosen) : FooterItem(chosen);
        item.ReplaceFields(startPage, PageTotal, AppName);
        const float top = header ? m.MarginTopTwips : m.PageHeight - m.MarginBottomTwips - item.HeightTwips();
        const float bottom = header ? m.MarginTopTwips + item.HeightTwips() : m.PageHeight - m.MarginBottomTwips;
        std::int16_t printed = 0;
        qePrinterPrintType type = header ? Header_pt : Footer_pt;
        PrintTextItem(item, surface, 0, printed, leftEdge(item), rightEdge(item), top, bottom, output, type);
      }
      // The footer ends the physical page only when drawing to the printer itself; other surfaces
      // get no NewPage.
      if (!header && &surface == static_cast<platform::PrintSurface*>(&modDeclare::Printer())) {
        modDeclare::Printer().NewPage();
      }
      return;
    }
    default:
      // The flow receives the output switch as a bool that is off when output is 0.
      LayoutFlow(surface, startPage, endPage, on);
      return;
  }
}

// Gathers everything that moves text between pages, including the printer object's address, so
// that LayoutFlow discards cached page starts whenever any of it changes.
std::string qcPrinter::LayoutKey() {
  const PageMetrics& m = Metrics();
  std::string key;
  const platform::Printer& printer = modDeclare::Printer();
  PutText(key, printer.DeviceName());
  Put(key, &printer);
  for (float v : {m.PageWidth, m.PageHeight, m.AreaWidth, m.AreaHeight, m.MarginLeftTwips, m.MarginRightTwips,
                  m.MarginTopTwips, m.MarginBottomTwips}) {
    Put(key, v);
  }
  Put(key, PageTotal);
  Put(key, HeaderOn);
  Put(key, FooterOn);
  PutText(key, AppName);
  for (int type = 0; type < 5; ++type) {
    PutItem(key, HeaderItem(type));
    PutItem(key, FooterItem(type));
  }
  qcTextItemCol& items = TextItems();
  Put(key, items.Count());
  for (std::int32_t k = 1; k <= items.Count(); ++k) PutItem(key, items.ItemAt(k));
  return key;
}

void qcPrinter::LayoutFlow(platform::PrintSurface& surface, std::int32_t startPage, std::int32_t endPage, bool on) {
  PageMetrics& m = Metrics();
  qcTextItemCol& items = TextItems();
  const std::int32_t n = items.Count();

  std::string key = LayoutKey();
  // A changed key invalidates every cached page start.
  if (key != pageStarts_.key) {
    pageStarts_.key = std::move(key);
    pageStarts_.starts.clear();
  }
  // Pages before the first one drawn are only walked; a page start found on
  // an earlier walk saves walking them again.
  std::int32_t p = 1;
  PageStart state;
  if (!on) {
    // upper_bound followed by a step back finds the latest cached start at or before startPage;
    // the clamp keeps Page16 from raising an overflow.
    auto known = pageStarts_.starts.upper_bound(Page16(std::clamp(startPage, -32768, 32767)));
    if (known != pageStarts_.starts.begin()) {
      --known;
      if (known->first >= 1) {
        p = known->first;
        state = known->second;
      }
    }
  }
  bool walking = !on;  // nothing drawn yet: page starts can be kept

  for (;; ++p) {
    // Page start.
    if (p > endPage) return;
    // Drawing switches on once the walk reaches the first requested page.
    if (p >= startPage) on = true;
    // Only pages walked before any drawing are cached, and try_emplace keeps the start recorded
    // first.
    if (walking && p <= 32767) pageStarts_.starts.try_emplace(static_cast<std::int16_t>(p), state);
    if (on) walking = false;
    const std::int16_t page = Page16(p);
    // The header and footer are chosen before the body so that BodyHeight for this page is set.
    SelectHeadFoot(page, page == PageTotal ? VARIANT_BOOL(-1) : VARIANT_BOOL(0));
    VARIANT_BOOL output = on ? -1 : 0;
    if (on) {
      std::int16_t first = page, last = page;
      std::int32_t mode = 1;
      // The absolute items are drawn first and the header after them, both before the body text.
      LayoutPages(surface, first, last, output, mode);
      mode = 2;
      LayoutPages(surface, first, last, output, mode);
    }
    // The body starts below the top margin and the header.
    float y = m.MarginTopTwips + m.HeaderHeight;
    const float bodyBottom = m.MarginTopTwips + m.HeaderHeight + m.BodyHeight;

    for (bool pageEnds = false; !pageEnds;) {
      if (state.phase == PageStart::Phase::Begin) {
        if (state.item > n) break;  // pages after the text still get headers and footers
        qcTextItem& item = items.ItemAt(state.item);
        if (item.Absolute) {
          ++state.item;
          continue;
        }
        // The phase moves past the break before the test, so that on the next page the item begins
        // without breaking again.
        state.phase = PageStart::Phase::AfterBreak;
        if ((item.NewPage & Before_np) != 0) break;
      }
      qcTextItem& item = items.ItemAt(state.item);
      const float left = m.MarginLeftTwips + item.IndentLeftTwips();
      const float right = m.PageWidth - m.MarginRightTwips - item.IndentRightTwips();
      qePrinterPrintType type = TextFlow_pt;
      std::int16_t printed = 0;
      std::int32_t resume = 0;
      float bottom = 0;
      if (state.phase == PageStart::Phase::AfterBreak) {
        // A fresh item is given its full height, capped at the body's bottom.
        bottom = std::min(y + item.HeightTwips(), bodyBottom);
      } else {
        // A resumed item goes on from what its previous box left.
        item.CurrentAlignment = state.alignment;
        item.TagIndentLeft = state.tagIndentLeft;
        item.TagIndentRight = state.tagIndentRight;
        item.LineIndentLeft = state.lineIndentLeft;
        item.LineIndentRight = state.lineIndentRight;
        printed = state.printedLines;
        resume = state.resume;
        // A resumed item is given only its remaining lines, capped at the body's bottom.
        bottom = std::min(y + RemainingHeight(static_cast<std::int16_t>(state.item), printed), bodyBottom);
      }
      const std::int32_t next =
          PrintTextItem(item, surface, resume, printed, left, right, y, bottom, output, type);
      // The next item starts where the surface's current Y was left.
      y = static_cast<float>(surface.CurrentY());
      // A positive result means the item did not finish on this page: the resume point and the
      // line state are saved, and the page ends.
      if (next > 0) {
        state.phase = PageStart::Phase::Resume;
        state.resume = next;
        state.printedLines = printed;
        state.alignment = item.CurrentAlignment;
        state.tagIndentLeft = item.TagIndentLeft;
        state.tagIndentRight = item.TagIndentRight;
        state.lineIndentLeft = item.LineIndentLeft;
        state.lineIndentRight = item.LineIndentRight;
        pageEnds = true;
      } else {
        const std::int32_t done = state.item;
        // A finished item resets the state to the start of the next item.
        state = PageStart{};
        state.item = done + 1;
        pageEnds = (item.NewPage & After_np) != 0;
      }
    }
    // Page end.
    if (on) {
      std::int16_t first = page, last = page;
      std::int32_t mode = 3;
      LayoutPages(surface, first, last, output, mode);
    }
  }
}

void qcPrinter::RenderPage(platform::PrintSurface& picture, std::int16_t& page) {
  // The hourglass is restored by the destructor below, even when the layout throws.
  platform::Screen::SetMousePointer(platform::MousePointer::Hourglass);
  struct NormalPointer {
    ~NormalPointer() { platform::Screen::SetMousePointer(platform::MousePointer::Default); }
  } restore;
  RefreshPageMetrics();
  std::int16_t first = page, last = page;
  VARIANT_BOOL output = 0;
  std::int32_t mode = 0;
  // Mode 0 with output off reaches LayoutFlow with drawing off, so the earlier pages are only
  // walked and drawing starts at the given page.
  LayoutPages(picture, first, last, output, mode);
  // The images are painted after the text, so they cover it.
  PrintImages(picture, page);
}

}  // namespace pellora
