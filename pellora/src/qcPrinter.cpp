/*
 * Implements the print document's own state: lazily made body and image collections, ten header
 * and footer items, margins and scale mode, and the page metrics object that is shared with every
 * text item. Any call that changes what the layout reads sets metrics_->LayoutStale. get_Pages
 * recounts only when that flag is set, and both it and PrintDoc first point every item at this
 * document's metrics through AdoptItems. Creation tolerates a missing printer by skipping the
 * steps that fail. PrintDoc selects the printer, then prints each requested page by drawing its
 * images and then walking the text layout up to that page.
 */
#include "qcPrinter.h"

#include <platform/MousePointer.h>
#include <platform/Printer.h>
#include <platform/Screen.h>

#include "DispatchHelpers.h"
#include "Guard.h"

namespace pellora {

using platform::com::ComPtr;
using platform::com::Raise;
using platform::com::ToStdString;
using platform::com::VARIANT_FALSE;
using platform::com::VARIANT_TRUE;
namespace errors = platform::com::errors;

namespace {

// Creation carries on past any step that fails (no printer, above all).
template <typename F>
void IgnoringErrors(F&& step) {
  // Swallows every exception, so a step that fails keeps the value the member had before it.
  try {
    step();
  } catch (...) {
  }
}

// For example, prefix "Head" and page type 3 give the key "Head3", the same form CreateHeadFoot
// uses.
std::string PageTypeKey(const char* prefix, std::int32_t pageType) { return prefix + std::to_string(pageType); }

std::size_t SwitchIndex(std::int32_t pageType) {
  // Only page types 0 to 4 index the five header and footer switches; 5 or -1 raises "Subscript
  // out of range".
  if (pageType < 0 || pageType > 4) Raise(errors::kSubscriptOutOfRange, "Subscript out of range");
  return static_cast<std::size_t>(pageType);
}

}  // namespace

// Each printer-dependent step is wrapped, so a document can still be created with no printer
// available.
qcPrinter::qcPrinter() {
  PreviewState = -1;
  ScaleMode = eTwip;
  IgnoringErrors([&] { PageSize = static_cast<qePrinterPaperSize>(modDeclare::Printer().PaperSize()); });
  // With ScaleMode set to twips, this gives 1440-twip margins (one inch) on every side.
  MarginLeft = MarginRight = MarginTop = MarginBottom = 1440;
  PageTotal = 1;
  PrintOptions = static_cast<qePrintOptionFlags>(3);
  IgnoringErrors([&] { Orientation = static_cast<qePrintOrientation>(modDeclare::Printer().Orientation()); });
  IgnoringErrors([&] { CanSwitchOrientation = ProbeOrientation(); });
  // Cleared before the metrics are computed, so a newly created document counts as laid out until
  // something changes.
  metrics_->LayoutStale = false;
  // Needs the margins and ScaleMode set above, because it converts them into twips.
  IgnoringErrors([&] { RefreshPageMetrics(); });
  IgnoringErrors([&] { CreateHeadFoot(); });
}

qcPrinter::~qcPrinter() = default;

qcTextItemCol& qcPrinter::TextItems() {
  // The Detach and Attach pair hands the new object's single reference to TextItem without adding
  // another.
  if (!TextItem) TextItem = ComPtr<_qcTextItemCol>::Attach(platform::com::MakeObject<qcTextItemCol>().Detach());
  return qcTextItemCol::Internal(TextItem.Get());
}

qcImageItemCol& qcPrinter::ImageItems() {
  if (!Images) Images = platform::com::MakeObject<qcImageItemCol>();
  return *Images;
}

qcTextItem& qcPrinter::HeaderItem(std::int32_t pageType) {
  if (!HeadFoot) Raise(errors::kInvalidProcedureCall, "Invalid procedure call or argument");
  // Raises when CreateHeadFoot failed during creation and so left no collection to look in.
  return HeadFoot->ItemByKey(PageTypeKey("Head", pageType));
}

qcTextItem& qcPrinter::FooterItem(std::int32_t pageType) {
  if (!HeadFoot) Raise(errors::kInvalidProcedureCall, "Invalid procedure call or argument");
  return HeadFoot->ItemByKey(PageTypeKey("Foot", pageType));
}

void qcPrinter::AdoptItems() {
  if (TextItem) {
    qcTextItemCol& body = TextItems();
    // Item positions are 1-based: they run from 1 to Count. A body collection the caller supplied
    // gets this document's metrics here.
    for (std::int32_t i = 1; i <= body.Count(); ++i) body.ItemAt(i).AttachMetrics(metrics_);
  }
  if (HeadFoot) {
    for (std::int32_t i = 1; i <= HeadFoot->Count(); ++i) HeadFoot->ItemAt(i).AttachMetrics(metrics_);
  }
}

void qcPrinter::CreateHeadFoot() {
  // Reuses a collection that already exists. ResetItems replaces it with an empty one first, so
  // the ten keys are added to an empty collection.
  if (!HeadFoot) HeadFoot = platform::com::MakeObject<qcTextItemCol>();
  auto make = [&](const std::string& key) {
    ComPtr<qcTextItem> item = platform::com::MakeObject<qcTextItem>();
    item->AttachMetrics(metrics_);
    item->FontName = "Arial";
    item->FontSize = 10;
    item->UseFieldText = true;
    item->ScaleMode = ScaleMode;
    HeadFoot->List().Add(item.Get(), key);
  };
  // Ten items in all, Foot0 to Foot4 and then Head0 to Head4, each drawn with the shared metrics
  // and the document's current unit.
  for (int n = 0; n < 5; ++n) make(PageTypeKey("Foot", n));
  for (int n = 0; n < 5; ++n) make(PageTypeKey("Head", n));
}

void qcPrinter::RefreshPageMetrics() {
  PageMetrics& m = *metrics_;
  // The printable size comes from the current printer, while the margins come from this document's
  // stored values in its own unit.
  m.PageWidth = modDeclare::PrintableWidthTwips();
  m.PageHeight = modDeclare::PrintableHeightTwips();
  m.MarginLeftTwips = modDeclare::ToTwips(ScaleMode, MarginLeft, true);
  m.MarginRightTwips = modDeclare::ToTwips(ScaleMode, MarginRight, true);
  m.MarginTopTwips = modDeclare::ToTwips(ScaleMode, MarginTop, false);
  m.MarginBottomTwips = modDeclare::ToTwips(ScaleMode, MarginBottom, false);
  // For example, a printable width of 12000 twips with left and right margins of 1440 leaves an
  // AreaWidth of 9120.
  m.AreaWidth = m.PageWidth - m.MarginLeftTwips - m.MarginRightTwips;
  m.AreaHeight = m.PageHeight - m.MarginTopTwips - m.MarginBottomTwips;
}

// ---- settings that are only stored

HRESULT qcPrinter::get_PrintOptions(qePrintOptionFlags* value) {
  return Guarded([&] { Out(value) = PrintOptions; });
}
HRESULT qcPrinter::put_PrintOptions(qePrintOptionFlags value) {
  // Unguarded and unchecked, so any value is stored as given.
  PrintOptions = value;
  return platform::com::S_OK;
}
HRESULT qcPrinter::put_Copies(std::int16_t* value) {
  return Guarded([&] { Copies = Out(value); });
}
HRESULT qcPrinter::get_Copies(std::int16_t* value) {
  return Guarded([&] { Out(value) = Copies; });
}
HRESULT qcPrinter::get_AppName(BSTR* value) {
  return Guarded([&] { Out(value) = platform::com::SysAllocString(AppName); });
}
HRESULT qcPrinter::put_AppName(BSTR value) {
  return Guarded([&] { AppName = ToStdString(value); });
}

// ---- items

HRESULT qcPrinter::get_TextItem(_qcTextItemCol** value) {
  return Guarded([&] {
    // Cleared first so that a failure to create the collection leaves the caller with a null
    // pointer.
    Out(value) = nullptr;
    TextItems();
    *value = TextItem.Get();
    (*value)->AddRef();
  });
}

HRESULT qcPrinter::put_TextItem(_qcTextItemCol* value) {
  return Guarded([&] {
    // The caller's collection replaces the body. Its items get this document's metrics only at the
    // next AdoptItems, which runs in get_Pages or PrintDoc.
    TextItem = ComPtr<_qcTextItemCol>(value);
    metrics_->LayoutStale = true;
  });
}

HRESULT qcPrinter::get_ItemCount(std::int32_t* value) {
  return Guarded([&] {
    Out(value) = 0;
    TextItems();
    platform::com::HRESULT hr = TextItem->get_Count(value);
    // Turns the collection's failed HRESULT into an exception, so that Guarded reports it to the
    // caller.
    if (platform::com::Failed(hr)) throw platform::com::ComError(hr, "Count failed");
  });
}

HRESULT qcPrinter::AddToBody(_qcTextItem* item, const std::string& key, VARIANT_BOOL* result) {
  return Guarded([&] {
    qcTextItemCol& body = TextItems();
    // An item the document cannot measure is refused before it is added.
    qcTextItem& own = qcTextItem::Internal(item);
    // Internal has already accepted the item at this point, so only one of this component's items
    // reaches the list.
    body.List().Add(item, key);
    own.AttachMetrics(metrics_);
    metrics_->LayoutStale = true;
    // Measures after the metrics are attached, so the measurement uses this document's page.
    own.Measure();
    if (result) *result = VARIANT_TRUE;
  });
}

HRESULT qcPrinter::AddText(BSTR Text, BSTR FontName, float FontSize, VARIANT_BOOL* FontBold, VARIANT_BOOL* FontItalic,
                           VARIANT_BOOL* FontUnderline, std::int32_t* FontColor, qePrinterAlign* Align,
                           float* IndentLeft, float* IndentRight, BSTR* Key, VARIANT_BOOL* result) {
  ComPtr<qcTextItem> item;
  HRESULT hr = Guarded([&] {
    // The item keeps metrics of its own until it is added, so that a refused
    // add leaves the document's layout flag as it was.
    item = platform::com::MakeObject<qcTextItem>();
    // Turns a failed setter into an exception that carries the setter's own error description.
    // Guarded then hands it to the caller, and the item is never added.
    auto check = [](HRESULT h) {
      if (platform::com::Failed(h)) {
        auto info = platform::com::GetErrorInfo();
        throw platform::com::ComError(h, info ? info->description : std::string());
      }
    };
    // The order matters: the indents are taken in the document's unit.
    check(item->put_Text(Text));
    check(item->put_FontName(FontName));
    check(item->put_FontSize(FontSize));
    // Any optional argument that is not given takes a default: not bold, italic or underlined,
    // colour 0, eLeft alignment, and indents of 0.
    check(item->put_FontBold(FontBold ? *FontBold : VARIANT_FALSE));
    check(item->put_FontItalic(FontItalic ? *FontItalic : VARIANT_FALSE));
    check(item->put_FontUnderline(FontUnderline ? *FontUnderline : VARIANT_FALSE));
    check(item->put_FontColor(FontColor ? *FontColor : 0));
    check(item->put_Alignment(Align ? *Align : eLeft));
    check(item->put_ScaleMode(ScaleMode));
    check(item->put_IndentLeft(IndentLeft ? *IndentLeft : 0));
    check(item->put_IndentRight(IndentRight ? *IndentRight : 0));
  });
  if (platform::com::Failed(hr)) return hr;
  // Runs outside the Guarded block above, so a refused add reports its own error. A null Key
  // becomes an empty key.
  return AddToBody(item.Get(), Key ? ToStdString(*Key) : std::string(), result);
}

HRESULT qcPrinter::AddItem(_qcTextItem** qText, BSTR* Key, VARIANT_BOOL* result) {
  HRESULT hr = AddToBody(qText ? *qText : nullptr, Key ? ToStdString(*Key) : std::string(), result);
  // When the add fails, the caller keeps its pointer and its reference.
  if (platform::com::Succeeded(hr) && qText != nullptr) {
    // The document now holds the only reference the call was given.
    (*qText)->Release();
    *qText = nullptr;
  }
  return hr;
}

HRESULT qcPrinter::ResetItems() {
  return Guarded([&] {
    // Both collections are replaced by fresh ones. HeaderOn and FooterOn keep their values, so
    // each switch still applies to the new default items.
    TextItem = ComPtr<_qcTextItemCol>::Attach(platform::com::MakeObject<qcTextItemCol>().Detach());
    HeadFoot = platform::com::MakeObject<qcTextItemCol>();
    CreateHeadFoot();
    metrics_->LayoutStale = true;
  });
}

HRESULT qcPrinter::RemoveItem(VARIANT* IndexKey, VARIANT_BOOL* result) {
  return Guarded([&] {
    // Set before any other step, so every early return reports false.
    Out(result) = VARIANT_FALSE;
    TextItems();
    // A missing index or key is not an error; the call just reports false.
    if (IndexKey == nullptr) return;
    HRESULT hr = TextItem->Remove(IndexKey);
    // A failed remove, such as an unknown key, is reported as false rather than as an error, and
    // its error info is cleared so that it does not leak to the caller.
    if (platform::com::Failed(hr)) {
      platform::com::ClearErrorInfo();
      return;
    }
    metrics_->LayoutStale = true;
    *result = VARIANT_TRUE;
  });
}

// ---- headers and footers

HRESULT qcPrinter::get_Header(qePrinterHeadFootPage PageType, _qcTextItem** value) {
  return Guarded([&] {
    // Cleared first, so that an unknown page type leaves the caller with null; NewRef then hands
    // out a reference to the stored item.
    Out(value) = nullptr;
    *value = HeaderItem(PageType).NewRef();
  });
}

HRESULT qcPrinter::get_Footer(qePrinterHeadFootPage PageType, _qcTextItem** value) {
  return Guarded([&] {
    Out(value) = nullptr;
    *value = FooterItem(PageType).NewRef();
  });
}

namespace {

// What a header or footer takes over from another item: the same members,
// in the same order, as HeaderCopy copies.
void CopyLook(_qcTextItem& from, qcTextItem& to) {
  // Same error conversion as in AddText: a failing step throws, and the members copied before it
  // stay as they are.
  auto check = [](HRESULT h) {
    if (platform::com::Failed(h)) {
      auto info = platform::com::GetErrorInfo();
      throw platform::com::ComError(h, info ? info->description : std::string());
    }
  };
  platform::com::Bstr text, font;
  VARIANT_BOOL b = 0;
  std::int32_t colour = 0;
  float f = 0;
  qePrinterScale scale{};
  qePrinterAlign align{};
  std::int16_t line = 0;
  // Each value is read from the source and then written to the target at once. b, colour and f are
  // reused from one member to the next.
  check(from.get_Text(text.Put()));
  check(to.put_Text(text.Get()));
  check(from.get_FontUnderline(&b));
  check(to.put_FontUnderline(b));
  check(from.get_FontItalic(&b));
  check(to.put_FontItalic(b));
  check(from.get_FontBold(&b));
  check(to.put_FontBold(b));
  check(from.get_FontColor(&colour));
  check(to.put_FontColor(colour));
  check(from.get_FontSize(&f));
  check(to.put_FontSize(f));
  check(from.get_FontName(font.Put()));
  check(to.put_FontName(font.Get()));
  // The unit is copied before both indents, so the target reads the indents in the source's unit.
  check(from.get_ScaleMode(&scale));
  check(to.put_ScaleMode(scale));
  check(from.get_IndentRight(&f));
  check(to.put_IndentRight(f));
  check(from.get_IndentLeft(&f));
  check(to.put_IndentLeft(f));
  check(from.get_Alignment(&align));
  check(to.put_Alignment(align));
  check(from.get_BorderColor(&colour));
  check(to.put_BorderColor(colour));
  check(from.get_BorderShading(&colour));
  check(to.put_BorderShading(colour));
  check(from.get_BorderLine(&line));
  check(to.put_BorderLine(line));
  check(from.get_ShowBorder(&b));
  check(to.put_ShowBorder(b));
}

}  // namespace

// Copies the caller's item's look into the stored header instead of keeping the caller's object,
// so later changes to that object do not reach the document.
HRESULT qcPrinter::put_Header(qePrinterHeadFootPage PageType, _qcTextItem* value) {
  return Guarded([&] {
    metrics_->LayoutStale = true;
    if (value == nullptr) Raise(errors::kObjectRequired, "Object required");
    CopyLook(*value, HeaderItem(PageType));
  });
}

HRESULT qcPrinter::put_Footer(qePrinterHeadFootPage PageType, _qcTextItem* value) {
  return Guarded([&] {
    metrics_->LayoutStale = true;
    if (value == nullptr) Raise(errors::kObjectRequired, "Object required");
    CopyLook(*value, FooterItem(PageType));
  });
}

void qcPrinter::CopyHeadFoot(const char* prefix, std::int32_t from, std::int32_t to) {
  // The From and To page types can be the same, in which case the item is copied onto itself.
  qcTextItem& source = HeadFoot->ItemByKey(PageTypeKey(prefix, from));
  qcTextItem& target = HeadFoot->ItemByKey(PageTypeKey(prefix, to));
  CopyLook(source, target);
  metrics_->LayoutStale = true;
}

HRESULT qcPrinter::HeaderCopy(qePrinterHeadFootPage FromItem, qePrinterHeadFootPage ToItem) {
  return Guarded([&] {
    if (!HeadFoot) Raise(errors::kInvalidProcedureCall, "Invalid procedure call or argument");
    CopyHeadFoot("Head", FromItem, ToItem);
  });
}

HRESULT qcPrinter::FooterCopy(qePrinterHeadFootPage FromItem, qePrinterHeadFootPage ToItem) {
  return Guarded([&] {
    if (!HeadFoot) Raise(errors::kInvalidProcedureCall, "Invalid procedure call or argument");
    CopyHeadFoot("Foot", FromItem, ToItem);
  });
}

HRESULT qcPrinter::get_SetFooter(qePrinterHeadFootPage PageType, VARIANT_BOOL* value) {
  // Returns the stored VARIANT_BOOL as it was given, not a value normalised to true or false.
  return Guarded([&] { Out(value) = FooterOn[SwitchIndex(PageType)]; });
}

HRESULT qcPrinter::put_SetFooter(qePrinterHeadFootPage PageType, VARIANT_BOOL value) {
  return Guarded([&] {
    FooterOn[SwitchIndex(PageType)] = value;
    // Only the exact VARIANT_TRUE value (-1) measures the footer; another non-zero value is stored
    // but triggers no measurement.
    if (value == VARIANT_TRUE) FooterItem(PageType).Measure();
  });
}

HRESULT qcPrinter::get_SetHeader(qePrinterHeadFootPage PageType, VARIANT_BOOL* value) {
  return Guarded([&] { Out(value) = HeaderOn[SwitchIndex(PageType)]; });
}

HRESULT qcPrinter::put_SetHeader(qePrinterHeadFootPage PageType, VARIANT_BOOL value) {
  return Guarded([&] {
    HeaderOn[SwitchIndex(PageType)] = value;
    if (value == VARIANT_TRUE) HeaderItem(PageType).Measure();
  });
}

// ---- page settings

void qcPrinter::SetMargin(float& margin, float value, bool isWidth, float PageMetrics::*twips) {
  // Setting the margin it already has does nothing, and the layout stays valid.
  if (value == margin) return;
  // Converted before anything is stored, so a failing conversion leaves both the margin and the
  // metrics unchanged. The pointer to a member then picks which twips field of the metrics
  // receives the result.
  const float converted = modDeclare::ToTwips(ScaleMode, value, isWidth);
  margin = value;
  (*metrics_).*twips = converted;
  metrics_->LayoutStale = true;
}

HRESULT qcPrinter::put_MarginBottom(float value) {
  return Guarded([&] { SetMargin(MarginBottom, value, false, &PageMetrics::MarginBottomTwips); });
}
HRESULT qcPrinter::get_MarginBottom(float* value) {
  return Guarded([&] { Out(value) = MarginBottom; });
}
HRESULT qcPrinter::put_MarginTop(float value) {
  return Guarded([&] { SetMargin(MarginTop, value, false, &PageMetrics::MarginTopTwips); });
}
HRESULT qcPrinter::get_MarginTop(float* value) {
  return Guarded([&] { Out(value) = MarginTop; });
}
HRESULT qcPrinter::put_MarginRight(float value) {
  return Guarded([&] { SetMargin(MarginRight, value, true, &PageMetrics::MarginRightTwips); });
}
HRESULT qcPrinter::get_MarginRight(float* value) {
  return Guarded([&] { Out(value) = MarginRight; });
}
HRESULT qcPrinter::put_MarginLeft(float value) {
  return Guarded([&] { SetMargin(MarginLeft, value, true, &PageMetrics::MarginLeftTwips); });
}
HRESULT qcPrinter::get_MarginLeft(float* value) {
  return Guarded([&] { Out(value) = MarginLeft; });
}

HRESULT qcPrinter::put_ScaleMode(qePrinterScale value) {
  return Guarded([&] {
    // Setting the unit the document already uses does nothing.
    if (value == ScaleMode) return;
    // A document without a unit would print every margin as 0.
    if (!modDeclare::IsUnit(value))
      Raise(errors::kInvalidProcedureCall, "Invalid procedure call or argument: no such scale mode");
    const PageMetrics& m = *metrics_;
    // Converted before anything is stored, so a failing conversion leaves
    // the document as it was.
    const float left = modDeclare::FromTwips(value, m.MarginLeftTwips, true);
    const float right = modDeclare::FromTwips(value, m.MarginRightTwips, true);
    const float top = modDeclare::FromTwips(value, m.MarginTopTwips, false);
    const float bottom = modDeclare::FromTwips(value, m.MarginBottomTwips, false);
    MarginLeft = left;
    MarginRight = right;
    MarginTop = top;
    MarginBottom = bottom;
    ScaleMode = value;
    if (TextItem) {
      qcTextItemCol& body = TextItems();
      // Sets each item's field directly rather than through its put_ScaleMode, so the item's
      // stored indents are not converted.
      for (std::int32_t i = 1; i <= body.Count(); ++i) body.ItemAt(i).ScaleMode = value;
    }
    if (HeadFoot) {
      for (int n = 0; n < 5; ++n) {
        HeaderItem(n).ScaleMode = value;
        FooterItem(n).ScaleMode = value;
      }
    }
  });
}

HRESULT qcPrinter::get_ScaleMode(qePrinterScale* value) {
  return Guarded([&] { Out(value) = ScaleMode; });
}

HRESULT qcPrinter::get_Pages(std::int16_t* value) {
  return Guarded([&] {
    // Recounts only when something has changed. AdoptItems runs first so that a collection the
    // caller supplied is laid out with this document's metrics.
    if (metrics_->LayoutStale) {
      AdoptItems();
      CountPages();
    }
    Out(value) = PageTotal;
  });
}

HRESULT qcPrinter::put_PageSize(qePrinterPaperSize value) {
  // Marks the layout stale only when the size really changes.
  if (value != PageSize) metrics_->LayoutStale = true;
  PageSize = value;
  return platform::com::S_OK;
}

HRESULT qcPrinter::get_PageSize(qePrinterPaperSize* value) {
  return Guarded([&] { Out(value) = PageSize; });
}

HRESULT qcPrinter::get_Orientation(qePrintOrientation* value) {
  return Guarded([&] { Out(value) = Orientation; });
}

HRESULT qcPrinter::put_Orientation(qePrintOrientation value) {
  return Guarded([&] {
    // A request the printer cannot honour, judged by the last ProbeOrientation, is ignored without
    // an error.
    if (value == Orientation || !CanSwitchOrientation) return;
    Orientation = value;
    modDeclare::Printer().SetOrientation(static_cast<platform::PageOrientation>(value));
    metrics_->LayoutStale = true;
  });
}

HRESULT qcPrinter::get_OrientOkay(VARIANT_BOOL* value) {
  // Any non-zero orientation value reports true.
  return Guarded([&] { Out(value) = Orientation != 0 ? VARIANT_TRUE : VARIANT_FALSE; });
}

// ---- printing

HRESULT qcPrinter::PrintDoc(std::int16_t StartPage, std::int16_t EndPage, std::int16_t* Copies, VARIANT_BOOL* Collate,
                            std::int16_t* PrinterNumber) {
  std::int16_t copiesDefault = 1;
  VARIANT_BOOL collateDefault = VARIANT_TRUE;
  std::int16_t printerDefault = 0;
  // A reference to the caller's variable when one is given, so the minimum of one copy set below
  // is written back to the caller.
  std::int16_t& copies = Copies ? *Copies : copiesDefault;
  const VARIANT_BOOL collate = Collate ? *Collate : collateDefault;
  const std::int16_t printerNumber = PrinterNumber ? *PrinterNumber : printerDefault;
  // Captured outside Guarded, so the catch below can restore the pointer exactly as the user had
  // it.
  const platform::MousePointer pointerBefore = platform::Screen::Pointer();
  return Guarded([&] {
    // Printer number 0 is the one assumed at creation. Another number selects that installed
    // printer, probes its orientation support again and marks the layout stale.
    if (printerNumber != LastPrinterNumber) {
      const std::vector<std::string> printers = platform::InstalledPrinters();
      // An index outside the installed printers raises before anything is selected.
      if (printerNumber < 0 || static_cast<std::size_t>(printerNumber) >= printers.size())
        Raise(errors::kSubscriptOutOfRange, "Subscript out of range");
      platform::SelectPrinter(printers[static_cast<std::size_t>(printerNumber)]);
      CanSwitchOrientation = ProbeOrientation();
      LastPrinterNumber = printerNumber;
      metrics_->LayoutStale = true;
    }
    if (copies < 1) copies = 1;
    platform::Screen::SetMousePointer(platform::MousePointer::Hourglass);
    platform::Printer& printer = modDeclare::Printer();
    try {
      printer.SetDrawMode(platform::DrawMode::CopyPen);
      AdoptItems();
      auto printPage = [&](std::int16_t page) {
        std::int16_t p = page;
        // The images go down first, so the page's text is drawn over them.
        PrintImages(printer, p);
        // Output switches on at the page itself: the pages before it are
        // only walked so that it starts where the text reaches it.
        std::int16_t from = page, to = page;
        VARIANT_BOOL output = VARIANT_FALSE;
        std::int32_t mode = 0;
        LayoutPages(printer, from, to, output, mode);
      };
      // Collated or single copies repeat the whole range: with two copies of pages 1 to 3, the
      // order is 1, 2, 3, 1, 2, 3. Uncollated copies give 1, 1, 2, 2, 3, 3.
      if (copies == 1 || collate != 0) {
        for (int copy = 1; copy <= copies; ++copy)
          for (int page = StartPage; page <= EndPage; ++page) printPage(static_cast<std::int16_t>(page));
      } else {
        for (int page = StartPage; page <= EndPage; ++page)
          for (int copy = 1; copy <= copies; ++copy) printPage(static_cast<std::int16_t>(page));
      }
      // An empty range, where StartPage is greater than EndPage, still ends the job, but with no
      // pages in it.
      printer.EndDoc();
    } catch (...) {
      // A failed job is thrown away rather than half sent, and the pointer
      // comes back for the user.
      IgnoringErrors([&] { printer.KillDoc(); });
      platform::Screen::SetMousePointer(pointerBefore);
      throw;
    }
    // After a successful print, the pointer becomes the default one, not the one saved in
    // pointerBefore.
    platform::Screen::SetMousePointer(platform::MousePointer::Default);
  });
}

}  // namespace pellora
