#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>

#include <platform/com/ComPtr.h>
#include <platform/com/Object.h>
#include <pellora/Pellora.h>

#include "PelloraTypeLibrary.h"
#include "PageStartCache.h"
#include "modDeclare.h"
#include "qcImageItemCol.h"
#include "qcTextItem.h"
#include "qcTextItemCol.h"

namespace platform {
class PrintSurface;
}

namespace pellora {

// A surface's font and colour, saved and put back around a tag's effects.
struct FontState {
  std::string FontName;
  double FontSize = 0;  // rounded to four decimals
  std::int32_t ForeColor = 0;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontUnderline = false;
};

// The print document: text items, headers and footers, image items, page
// settings, and its printing, preview and page rendering.
//
// The members are spread over files by theme: the document itself
// (qcPrinter.cpp), the tag language (qcPrinterTags.cpp), the page layout
// (qcPrinterLayout.cpp), the output of text items (qcPrinterOutput.cpp), the
// preview (qcPrinterPreview.cpp), the print options (qcPrinterOptions.cpp),
// form printing (qcPrinterForm.cpp) and image items on pages
// (qcPrinterImages.cpp).
class qcPrinter final : public platform::com::DispatchObject<qcPrinter, _qcPrinter> {
 public:
  static constexpr Guid kIid = IID__qcPrinter;
  static constexpr const char* kSource = pellora::kSource;
  static std::span<const platform::com::DispatchMember> Members();
  static platform::com::ITypeInfo* TypeInfo() { return PelloraTypeInfo(kIid); }

  qcPrinter();
  ~qcPrinter() override;

  // ---- state of the document
  // The body items; made on first use. May be a collection the caller gave.
  platform::com::ComPtr<_qcTextItemCol> TextItem;
  // "Head0".."Head4", "Foot0".."Foot4".
  platform::com::ComPtr<qcTextItemCol> HeadFoot;
  // Made on first use.
  platform::com::ComPtr<qcImageItemCol> Images;
  // Kept as given: the layout tells "not 0" from "exactly True".
  std::array<VARIANT_BOOL, 5> HeaderOn{};
  std::array<VARIANT_BOOL, 5> FooterOn{};
  qePrinterScale ScaleMode = eTwip;
  float MarginLeft = 1440;
  float MarginRight = 1440;
  float MarginTop = 1440;
  float MarginBottom = 1440;
  qePrinterPaperSize PageSize = static_cast<qePrinterPaperSize>(0);
  qePrintOrientation Orientation = static_cast<qePrintOrientation>(0);
  bool CanSwitchOrientation = false;
  std::int16_t LastPrinterNumber = 0;
  std::int16_t PageTotal = 1;
  qePrintOptionFlags PrintOptions = static_cast<qePrintOptionFlags>(3);
  std::int16_t Copies = 0;
  std::string AppName;
  std::int16_t PreviewState = -1;
  float PreviewLeft = 0;
  float PreviewTop = 0;
  float PreviewWidth = 0;
  float PreviewHeight = 0;
  std::string FormName;
  std::string FormExcludeList;
  bool FormAutoHeight = false;

  // This document's page metrics, shared with the items it holds.
  PageMetrics& Metrics() { return *metrics_; }
  const std::shared_ptr<PageMetrics>& MetricsPtr() const { return metrics_; }

  // ---- the document (qcPrinter.cpp)
  // The body collection as this component's own; made on first use.
  qcTextItemCol& TextItems();
  qcImageItemCol& ImageItems();
  // The header or footer item of a page type (0 to 4).
  qcTextItem& HeaderItem(std::int32_t pageType);
  qcTextItem& FooterItem(std::int32_t pageType);
  // Points every item of the document at this document's page metrics.
  void AdoptItems();
  void CreateHeadFoot();
  // Page size and margins in twips from the current printer and the margins.
  void RefreshPageMetrics();

  // ---- tag language (qcPrinterTags.cpp)
  // Reads the tag at the "<" at 1-based `position` of the item's printed
  // text and applies it to the surface; the position of its ">", or 0 when
  // there is no tag. Sets endsSegment when the tag ends the segment.
  std::int32_t ParseTag(qcTextItem& item, platform::PrintSurface& surface, std::int32_t position,
                        VARIANT_BOOL& endsSegment);
  // The converted value after the first "=" of an upper-cased tag text.
  std::string TagValue(const std::string& upperTag);

  // ---- page layout (qcPrinterLayout.cpp)
  // Counts the pages into PageTotal and clears LayoutStale (the work of Pages).
  void CountPages();
  void SelectHeadFoot(std::int16_t page, const VARIANT_BOOL& isLast);
  // mode 0 the whole flow, 1 the absolute items of one page, 2 its header,
  // 3 its footer.
  void LayoutPages(platform::PrintSurface& surface, std::int16_t& startPage, std::int16_t& endPage,
                   VARIANT_BOOL& output, std::int32_t& mode);
  float RemainingHeight(std::int16_t itemIndex, std::int16_t printedLines);
  // Draws one page into the preview's picture.
  void RenderPage(platform::PrintSurface& picture, std::int16_t& page);
  // The flow of mode 0: walks pages 1 to endPage (from the latest known page
  // start when nothing is drawn before startPage) and draws from startPage.
  void LayoutFlow(platform::PrintSurface& surface, std::int32_t startPage, std::int32_t endPage, bool output);
  // What the layout reads, as one text: page starts stay valid while it is
  // unchanged.
  std::string LayoutKey();

  // ---- output of a text item (qcPrinterOutput.cpp)
  // Prints the item into the box from `resume`; the position where it goes
  // on in its next box, 0 when it is done.
  std::int32_t PrintTextItem(qcTextItem& item, platform::PrintSurface& surface, std::int32_t resume,
                             std::int16_t& printedLines, float leftEdge, float rightEdge, float top, float bottom,
                             VARIANT_BOOL output, qePrinterPrintType& printType);
  void PrintRange(platform::PrintSurface& surface, qcTextItem& item, std::int32_t first, std::int32_t last,
                  float& extraBlank, float& extraOther);
  void KeepFont(platform::PrintSurface& surface, FontState& state, bool save);
  void DrawBorder(platform::PrintSurface& surface, qtTextBorderType& border);

  // ---- print options (qcPrinterOptions.cpp)
  // Whether the current printer's page really turns with its orientation.
  bool ProbeOrientation();

  // ---- image items on pages (qcPrinterImages.cpp)
  void PrintImages(platform::PrintSurface& target, std::int16_t& page);
  void SaveWindowPosition();
  std::string GetUserSetting(const std::string& component, const std::string& valueName,
                             const std::string& suite);
  void SaveUserSetting(const std::string& component, const std::string& valueName, const std::string& text,
                       const std::string& suite);

  // ---- form printing (qcPrinterForm.cpp)
  void FormPrint_AutoHeight();

  // ---- _qcPrinter
  HRESULT get_PrintOptions(qePrintOptionFlags* value) override;
  HRESULT put_PrintOptions(qePrintOptionFlags value) override;
  HRESULT get_TextItem(_qcTextItemCol** value) override;
  HRESULT put_TextItem(_qcTextItemCol* value) override;
  HRESULT get_ItemCount(std::int32_t* value) override;
  HRESULT put_MarginBottom(float value) override;
  HRESULT get_MarginBottom(float* value) override;
  HRESULT put_MarginTop(float value) override;
  HRESULT get_MarginTop(float* value) override;
  HRESULT put_MarginRight(float value) override;
  HRESULT get_MarginRight(float* value) override;
  HRESULT put_MarginLeft(float value) override;
  HRESULT get_MarginLeft(float* value) override;
  HRESULT PrintDoc(std::int16_t StartPage, std::int16_t EndPage, std::int16_t* Copies, VARIANT_BOOL* Collate,
                   std::int16_t* PrinterNumber) override;
  HRESULT Preview() override;  // qcPrinterPreview.cpp
  HRESULT put_ScaleMode(qePrinterScale value) override;
  HRESULT get_ScaleMode(qePrinterScale* value) override;
  HRESULT get_Pages(std::int16_t* value) override;
  HRESULT put_PageSize(qePrinterPaperSize value) override;
  HRESULT get_PageSize(qePrinterPaperSize* value) override;
  HRESULT AddText(BSTR Text, BSTR FontName, float FontSize, VARIANT_BOOL* FontBold, VARIANT_BOOL* FontItalic,
                  VARIANT_BOOL* FontUnderline, std::int32_t* FontColor, qePrinterAlign* Align, float* IndentLeft,
                  float* IndentRight, BSTR* Key, VARIANT_BOOL* result) override;
  HRESULT AddItem(_qcTextItem** qText, BSTR* Key, VARIANT_BOOL* result) override;
  HRESULT ResetItems() override;
  HRESULT RemoveItem(VARIANT* IndexKey, VARIANT_BOOL* result) override;
  HRESULT get_Header(qePrinterHeadFootPage PageType, _qcTextItem** value) override;
  HRESULT put_Header(qePrinterHeadFootPage PageType, _qcTextItem* value) override;
  HRESULT HeaderCopy(qePrinterHeadFootPage FromItem, qePrinterHeadFootPage ToItem) override;
  HRESULT get_Footer(qePrinterHeadFootPage PageType, _qcTextItem** value) override;
  HRESULT put_Footer(qePrinterHeadFootPage PageType, _qcTextItem* value) override;
  HRESULT FooterCopy(qePrinterHeadFootPage FromItem, qePrinterHeadFootPage ToItem) override;
  HRESULT get_SetFooter(qePrinterHeadFootPage PageType, VARIANT_BOOL* value) override;
  HRESULT put_SetFooter(qePrinterHeadFootPage PageType, VARIANT_BOOL value) override;
  HRESULT get_SetHeader(qePrinterHeadFootPage PageType, VARIANT_BOOL* value) override;
  HRESULT put_SetHeader(qePrinterHeadFootPage PageType, VARIANT_BOOL value) override;
  HRESULT put_Copies(std::int16_t* value) override;
  HRESULT get_Copies(std::int16_t* value) override;
  HRESULT get_AppName(BSTR* value) override;
  HRESULT put_AppName(BSTR value) override;
  HRESULT get_Orientation(qePrintOrientation* value) override;
  HRESULT put_Orientation(qePrintOrientation value) override;
  HRESULT get_OrientOkay(VARIANT_BOOL* value) override;
  HRESULT FormPrint(IDispatch** frmPrint, IDispatch** ParentContain, qePrinterAlign* FormAlign,
                    VARIANT_BOOL* InputBorder, float* TopOffset, VARIANT_BOOL* AutoHeight,
                    BSTR* ExcludeList) override;                   // qcPrinterForm.cpp
  HRESULT FormPrint_Update(IDispatch** frmPrint) override;        // qcPrinterForm.cpp
  HRESULT put_PrintWoForm(VARIANT_BOOL* value) override;          // qcPrinterPreview.cpp
  HRESULT get_PrintWoForm(VARIANT_BOOL* value) override;          // qcPrinterPreview.cpp
  HRESULT put_PrintFileName(BSTR* value) override;                // qcPrinterPreview.cpp
  HRESULT GetImage(BSTR* sFName, float* lImageTop, float* lImageLeft, float* lImageWidth, float* lImageHeight,
                   VARIANT_BOOL* bAllPages, std::int16_t iPage, std::int16_t* result) override;  // qcPrinterImages.cpp
  HRESULT RemoveAllImages(std::int16_t* result) override;        // qcPrinterImages.cpp

 private:
  void SetMargin(float& margin, float value, bool isWidth, float PageMetrics::*twips);
  void CopyHeadFoot(const char* prefix, std::int32_t from, std::int32_t to);
  HRESULT AddToBody(_qcTextItem* item, const std::string& key, VARIANT_BOOL* result);

  std::shared_ptr<PageMetrics> metrics_ = std::make_shared<PageMetrics>();
  PageStartCache pageStarts_;
};

}  // namespace pellora
