/*
 * Declares the contract that callers compile against for the printer component. The printer
 * (_qcPrinter) exposes a collection of text items, a header and a footer text item for each page
 * type, and images. The two collections (_qcTextItemCol, _qcImageItemCol) share one shape: Add,
 * get_Item, get_Count, Remove and get_NewEnum. An image item draws itself through an IPrintTarget.
 * Every interface member returns an HRESULT and hands its value out through a pointer. Each
 * interface's protected destructor stops callers from deleting an object through it, so lifetime
 * goes through IUnknown's reference count.
 */
#pragma once

// Pellora's type library as its callers compile against it: identifiers,
// enumerations, records and the dual interfaces in their slot order. The
// slot order is what early-bound callers rely on; never reorder a member.

#include <cstdint>

#include <platform/com/Com.h>

namespace platform {
// Only declared here: this header uses PrintSurface solely as a pointer type, so its full
// definition is not needed.
class PrintSurface;
}

namespace pellora {

using platform::com::BSTR;
using platform::com::Guid;
using platform::com::HRESULT;
using platform::com::IDispatch;
using platform::com::IUnknown;
using platform::com::MakeGuid;
using platform::com::VARIANT;
using platform::com::VARIANT_BOOL;

// The class and interface identifiers below come in pairs: a CLSID_ for each creatable class and
// an IID__ for its interface.
inline constexpr Guid LIBID_Pellora = MakeGuid("D9E52135-E629-4F9A-B28E-05D563DF7ADA");
inline constexpr const char* kTypeLibraryHelp = "Enhanced Printer component with Preview";

inline constexpr Guid CLSID_qcPrinter = MakeGuid("59B320F3-1FEF-4F64-9188-6E3CE83367BC");
inline constexpr Guid IID__qcPrinter = MakeGuid("F6D8350F-C9B6-4CF5-B761-A78EFA314B4A");
inline constexpr Guid CLSID_qcTextItem = MakeGuid("DD06BF95-3FD0-4AEF-9EB2-6D2D188E98A4");
inline constexpr Guid IID__qcTextItem = MakeGuid("9CF6BDD9-0E92-4363-BA08-C75282E5204B");
inline constexpr Guid CLSID_qcTextItemCol = MakeGuid("7C4D593C-42BD-4665-92BB-1E4D32E4E37E");
inline constexpr Guid IID__qcTextItemCol = MakeGuid("17894BC4-9204-42D3-966E-565655A0418A");
inline constexpr Guid CLSID_qcImageItemCol = MakeGuid("9AEA1225-86AC-4AFD-879B-F59E4EC57038");
inline constexpr Guid IID__qcImageItemCol = MakeGuid("DD64EA94-E4F6-44CC-AE87-4FF7CBAFE24B");
inline constexpr Guid CLSID_qcImageItem = MakeGuid("9DEF3520-8EF1-4A2F-9A5F-60E1DA3F3099");
inline constexpr Guid IID__qcImageItem = MakeGuid("C892A0D7-C391-4075-BFEC-727BB404982C");

// A drawing target handed to qcImageItem.PrintItem: any object that answers
// this interface with a print surface (a printer page or a preview picture).
inline constexpr Guid IID_IPrintTarget = MakeGuid("6A0C3E51-92D4-4B8E-9F1A-3C7D2B5E8A40");
// Derives from IUnknown rather than IDispatch, so only early-bound code can call Surface. Surface
// returns the pointer directly, with no HRESULT to report a failure.
struct IPrintTarget : IUnknown {
  virtual platform::PrintSurface* Surface() = 0;

 protected:
  ~IPrintTarget() = default;
};

// Every enumeration has a fixed 32-bit underlying type, so it takes the same four bytes as the
// interfaces' values and converts through the dispatch helpers' 32-bit path. The numeric values
// are part of the contract, so none may change.
enum qePrinterAlign : std::int32_t { eLeft = 0, eCentre = 1, eRight = 2, eJustify = 3 };
enum qePrinterChar : std::int32_t { eNone = 0, eSpace = 1, eDash = 2, eLine = 3, eOops = 4 };
// The paper sizes are not consecutive numbers. Callers see only these values, so any size added
// must take its own fixed value.
enum qePrinterPaperSize : std::int32_t { eA3size = 8, eA4size = 9, eA5size = 11, eB4size = 12 };
enum qePrinterScale : std::int32_t { eTwip = 1, eInch = 5, eMillimetre = 6, eCentimetre = 7, ePercentage = 11 };
// Both_np is 3, the value of Before_np and After_np combined bitwise (1 | 2).
enum qeTextNewPageEnum : std::int32_t { None_np = 0, Before_np = 1, After_np = 2, Both_np = 3 };
// Selects which header or footer get_Header, put_Header, HeaderCopy and their footer counterparts
// address.
enum qePrinterHeadFootPage : std::int32_t {
  FirstPage_hf = 0, LastPage_hf = 1, OddPage_hf = 2, EvenPage_hf = 3, Standard_hf = 4
};
enum qePrinterPrintType : std::int32_t { TextFlow_pt = 0, Absolute_pt = 1, Header_pt = 2, Footer_pt = 3 };
// Starts at 1; no orientation has the value 0.
enum qePrintOrientation : std::int32_t { qPortrait = 1, qLandscape = 2 };
// Powers of two, so both options together are ShowPrinter_po | ShowCopies_po, the value 3.
enum qePrintOptionFlags : std::int32_t { ShowPrinter_po = 1, ShowCopies_po = 2 };

// A plain record with no methods; the order and types of its members fix its layout for callers.
struct qtTextPositioning {
  VARIANT_BOOL Absolute;
  float Left;
  float Top;
  float Width;
  float Height;
};

// Line, Color and Shading have the same 16-bit and 32-bit types as _qcTextItem's BorderLine,
// BorderColor and BorderShading.
struct qtTextBorderType {
  float Top;
  float Left;
  float Width;
  float Height;
  std::int16_t Line;
  std::int32_t Color;
  std::int32_t Shading;
};

// Slots begin at 7 because IUnknown's three methods and IDispatch's four fill slots 0 to 6.
// PositionStart, PositionEnd, StartPage, EndPage, Height and Width have only getters. From
// ScaleMode on, each put comes before its get, and that order must stay as it is.
struct _qcTextItem : IDispatch {
  virtual HRESULT get_MaxHeight(float* value) = 0;                      // 7
  virtual HRESULT put_MaxHeight(float value) = 0;                       // 8
  virtual HRESULT get_LineSpacing(float* value) = 0;                    // 9
  virtual HRESULT put_LineSpacing(float value) = 0;                     // 10
  virtual HRESULT get_Underline(std::int16_t* value) = 0;               // 11
  virtual HRESULT put_Underline(std::int16_t value) = 0;                // 12
  virtual HRESULT get_UnderlineAll(std::int16_t* value) = 0;            // 13
  virtual HRESULT put_UnderlineAll(std::int16_t value) = 0;             // 14
  virtual HRESULT get_PositionStart(float* value) = 0;                  // 15
  virtual HRESULT get_PositionEnd(float* value) = 0;                    // 16
  virtual HRESULT get_StartPage(std::int16_t* value) = 0;               // 17
  virtual HRESULT get_EndPage(std::int16_t* value) = 0;                 // 18
  virtual HRESULT get_NewPage(qeTextNewPageEnum* value) = 0;            // 19
  virtual HRESULT put_NewPage(qeTextNewPageEnum value) = 0;             // 20
  virtual HRESULT get_ShowBorder(VARIANT_BOOL* value) = 0;              // 21
  virtual HRESULT put_ShowBorder(VARIANT_BOOL value) = 0;               // 22
  virtual HRESULT get_BorderLine(std::int16_t* value) = 0;              // 23
  virtual HRESULT put_BorderLine(std::int16_t value) = 0;               // 24
  virtual HRESULT get_BorderShading(std::int32_t* value) = 0;           // 25
  virtual HRESULT put_BorderShading(std::int32_t value) = 0;            // 26
  virtual HRESULT get_BorderColor(std::int32_t* value) = 0;             // 27
  virtual HRESULT put_BorderColor(std::int32_t value) = 0;              // 28
  virtual HRESULT get_AbsPage(std::int16_t* value) = 0;                 // 29
  virtual HRESULT put_AbsPage(std::int16_t value) = 0;                  // 30
  virtual HRESULT get_Absolute(VARIANT_BOOL* value) = 0;                // 31
  virtual HRESULT put_Absolute(VARIANT_BOOL value) = 0;                 // 32
  virtual HRESULT get_Left(float* value) = 0;                           // 33
  virtual HRESULT put_Left(float value) = 0;                            // 34
  virtual HRESULT get_Top(float* value) = 0;                            // 35
  virtual HRESULT put_Top(float value) = 0;                             // 36
  virtual HRESULT get_Height(float* value) = 0;                         // 37
  virtual HRESULT get_Width(float* value) = 0;                          // 38
  virtual HRESULT put_ScaleMode(qePrinterScale value) = 0;              // 39
  virtual HRESULT get_ScaleMode(qePrinterScale* value) = 0;             // 40
  virtual HRESULT GetSize(qePrinterScale* ScaleMode) = 0;               // 41, optional, not read
  virtual HRESULT put_Alignment(qePrinterAlign value) = 0;              // 42
  virtual HRESULT get_Alignment(qePrinterAlign* value) = 0;             // 43
  virtual HRESULT put_IndentLeft(float value) = 0;                      // 44
  virtual HRESULT get_IndentLeft(float* value) = 0;                     // 45
  virtual HRESULT put_IndentRight(float value) = 0;                     // 46
  virtual HRESULT get_IndentRight(float* value) = 0;                    // 47
  virtual HRESULT put_FontName(BSTR value) = 0;                         // 48
  virtual HRESULT get_FontName(BSTR* value) = 0;                        // 49
  virtual HRESULT put_FontSize(float value) = 0;                        // 50
  virtual HRESULT get_FontSize(float* value) = 0;                       // 51
  virtual HRESULT put_FontColor(std::int32_t value) = 0;                // 52
  virtual HRESULT get_FontColor(std::int32_t* value) = 0;               // 53
  virtual HRESULT put_FontBold(VARIANT_BOOL value) = 0;                 // 54
  virtual HRESULT get_FontBold(VARIANT_BOOL* value) = 0;                // 55
  virtual HRESULT put_FontItalic(VARIANT_BOOL value) = 0;               // 56
  virtual HRESULT get_FontItalic(VARIANT_BOOL* value) = 0;              // 57
  virtual HRESULT put_FontUnderline(VARIANT_BOOL value) = 0;            // 58
  virtual HRESULT get_FontUnderline(VARIANT_BOOL* value) = 0;           // 59
  virtual HRESULT put_Text(BSTR value) = 0;                             // 60
  virtual HRESULT get_Text(BSTR* value) = 0;                            // 61

 protected:
  ~_qcTextItem() = default;
};

// Every put on this interface takes its value through a pointer, unlike the text item's puts. That
// is why the late-bound side needs the PutRef, PutBoolRef and PutTextRef adapters.
struct _qcImageItem : IDispatch {
  virtual HRESULT get_Filename(BSTR* value) = 0;                        // 7
  virtual HRESULT put_Filename(BSTR* value) = 0;                        // 8
  virtual HRESULT get_Top(float* value) = 0;                            // 9
  virtual HRESULT put_Top(float* value) = 0;                            // 10
  virtual HRESULT get_Left(float* value) = 0;                           // 11
  virtual HRESULT put_Left(float* value) = 0;                           // 12
  virtual HRESULT get_Width(float* value) = 0;                          // 13
  virtual HRESULT put_Width(float* value) = 0;                          // 14
  virtual HRESULT get_Height(float* value) = 0;                         // 15
  virtual HRESULT put_Height(float* value) = 0;                         // 16
  virtual HRESULT get_PrintAllPages(VARIANT_BOOL* value) = 0;           // 17
  virtual HRESULT put_PrintAllPages(VARIANT_BOOL* value) = 0;           // 18
  // Takes its target as a pointer to an IUnknown pointer, in keeping with the by-reference
  // arguments of this interface.
  virtual HRESULT PrintItem(IUnknown** xO) = 0;                         // 19
  virtual HRESULT get_PageNo(std::int16_t* value) = 0;                  // 20
  virtual HRESULT put_PageNo(std::int16_t* value) = 0;                  // 21

 protected:
  ~_qcImageItem() = default;
};

// Add takes the item and its key by pointer and reports success in result. get_Item and Remove
// take a VARIANT, so one member serves lookups by whatever type of index the collection accepts.
struct _qcTextItemCol : IDispatch {
  virtual HRESULT Add(_qcTextItem** qTextItem, BSTR* Key, VARIANT_BOOL* result) = 0;      // 7
  virtual HRESULT get_Item(VARIANT* vntIndexKey, _qcTextItem** result) = 0;              // 8
  virtual HRESULT get_Count(std::int32_t* result) = 0;                                   // 9
  virtual HRESULT Remove(VARIANT* vntIndexKey) = 0;                                       // 10
  virtual HRESULT get_NewEnum(IUnknown** result) = 0;                                     // 11

 protected:
  ~_qcTextItemCol() = default;
};

// Same slot layout as _qcTextItemCol with _qcImageItem in place of _qcTextItem, so the templates
// in the collection namespace serve both collections.
struct _qcImageItemCol : IDispatch {
  virtual HRESULT Add(_qcImageItem** qImageItem, BSTR* Key, VARIANT_BOOL* result) = 0;    // 7
  virtual HRESULT get_Item(VARIANT* vntIndexKey, _qcImageItem** result) = 0;             // 8
  virtual HRESULT get_Count(std::int32_t* result) = 0;                                   // 9
  virtual HRESULT Remove(VARIANT* vntIndexKey) = 0;                                       // 10
  virtual HRESULT get_NewEnum(IUnknown** result) = 0;                                     // 11

 protected:
  ~_qcImageItemCol() = default;
};

// Optional arguments passed by reference may be given as null pointers:
// the member then uses the default named in the comment.
struct _qcPrinter : IDispatch {
  virtual HRESULT get_PrintOptions(qePrintOptionFlags* value) = 0;      // 7
  virtual HRESULT put_PrintOptions(qePrintOptionFlags value) = 0;       // 8
  // Get and put of the printer's text item collection as a whole object.
  virtual HRESULT get_TextItem(_qcTextItemCol** value) = 0;             // 9
  virtual HRESULT put_TextItem(_qcTextItemCol* value) = 0;              // 10
  // Read-only; there is no put_ItemCount.
  virtual HRESULT get_ItemCount(std::int32_t* value) = 0;               // 11
  // From here on, several puts come before their gets in the slot order; swapping a pair would
  // move every slot that follows.
  virtual HRESULT put_MarginBottom(float value) = 0;                    // 12
  virtual HRESULT get_MarginBottom(float* value) = 0;                   // 13
  virtual HRESULT put_MarginTop(float value) = 0;                       // 14
  virtual HRESULT get_MarginTop(float* value) = 0;                      // 15
  virtual HRESULT put_MarginRight(float value) = 0;                     // 16
  virtual HRESULT get_MarginRight(float* value) = 0;                    // 17
  virtual HRESULT put_MarginLeft(float value) = 0;                      // 18
  virtual HRESULT get_MarginLeft(float* value) = 0;                     // 19
  // Copies default 1, Collate True, PrinterNumber 0.
  virtual HRESULT PrintDoc(std::int16_t StartPage, std::int16_t EndPage, std::int16_t* Copies,
                           VARIANT_BOOL* Collate, std::int16_t* PrinterNumber) = 0;  // 20
  virtual HRESULT Preview() = 0;                                        // 21
  virtual HRESULT put_ScaleMode(qePrinterScale value) = 0;              // 22
  virtual HRESULT get_ScaleMode(qePrinterScale* value) = 0;             // 23
  // Read-only, with no put.
  virtual HRESULT get_Pages(std::int16_t* value) = 0;                   // 24
  virtual HRESULT put_PageSize(qePrinterPaperSize value) = 0;           // 25
  virtual HRESULT get_PageSize(qePrinterPaperSize* value) = 0;          // 26
  // FontBold, FontItalic, FontUnderline default False, FontColor 0,
  // Align eLeft, the indents 0, Key none.
  virtual HRESULT AddText(BSTR Text, BSTR FontName, float FontSize, VARIANT_BOOL* FontBold,
                          VARIANT_BOOL* FontItalic, VARIANT_BOOL* FontUnderline, std::int32_t* FontColor,
                          qePrinterAlign* Align, float* IndentLeft, float* IndentRight, BSTR* Key,
                          VARIANT_BOOL* result) = 0;                    // 27
  // Takes a text item through a pointer to a pointer, plus an optional key, and reports success in
  // result.
  virtual HRESULT AddItem(_qcTextItem** qText, BSTR* Key, VARIANT_BOOL* result) = 0;  // 28
  virtual HRESULT ResetItems() = 0;                                     // 29
  // Takes a VARIANT like the collections' Remove, but also reports success in result.
  virtual HRESULT RemoveItem(VARIANT* IndexKey, VARIANT_BOOL* result) = 0;  // 30
  // Header and Footer are properties with a parameter: each value of qePrinterHeadFootPage has its
  // own text item.
  virtual HRESULT get_Header(qePrinterHeadFootPage PageType, _qcTextItem** value) = 0;  // 31
  virtual HRESULT put_Header(qePrinterHeadFootPage PageType, _qcTextItem* value) = 0;   // 32
  // The source page type comes first and the destination second, in both HeaderCopy and
  // FooterCopy.
  virtual HRESULT HeaderCopy(qePrinterHeadFootPage FromItem, qePrinterHeadFootPage ToItem) = 0;  // 33
  virtual HRESULT get_Footer(qePrinterHeadFootPage PageType, _qcTextItem** value) = 0;  // 34
  virtual HRESULT put_Footer(qePrinterHeadFootPage PageType, _qcTextItem* value) = 0;   // 35
  virtual HRESULT FooterCopy(qePrinterHeadFootPage FromItem, qePrinterHeadFootPage ToItem) = 0;  // 36
  // SetFooter and SetHeader are flags for each page type, indexed the same way as Header and
  // Footer.
  virtual HRESULT get_SetFooter(qePrinterHeadFootPage PageType, VARIANT_BOOL* value) = 0;  // 37
  virtual HRESULT put_SetFooter(qePrinterHeadFootPage PageType, VARIANT_BOOL value) = 0;   // 38
  virtual HRESULT get_SetHeader(qePrinterHeadFootPage PageType, VARIANT_BOOL* value) = 0;  // 39
  virtual HRESULT put_SetHeader(qePrinterHeadFootPage PageType, VARIANT_BOOL value) = 0;   // 40
  // Unlike the other numeric puts on this interface, put_Copies takes its value through a pointer.
  virtual HRESULT put_Copies(std::int16_t* value) = 0;                  // 41
  virtual HRESULT get_Copies(std::int16_t* value) = 0;                  // 42
  virtual HRESULT get_AppName(BSTR* value) = 0;                         // 43
  virtual HRESULT put_AppName(BSTR value) = 0;                          // 44
  virtual HRESULT get_Orientation(qePrintOrientation* value) = 0;       // 45
  virtual HRESULT put_Orientation(qePrintOrientation value) = 0;        // 46
  // Read-only flag; it has no put.
  virtual HRESULT get_OrientOkay(VARIANT_BOOL* value) = 0;              // 47
  // ParentContain none, FormAlign 0, InputBorder False, TopOffset 0,
  // AutoHeight True, ExcludeList empty.
  virtual HRESULT FormPrint(IDispatch** frmPrint, IDispatch** ParentContain, qePrinterAlign* FormAlign,
                            VARIANT_BOOL* InputBorder, float* TopOffset, VARIANT_BOOL* AutoHeight,
                            BSTR* ExcludeList) = 0;                     // 48
  // FormPrint's ParentContain, FormAlign, InputBorder, TopOffset and ExcludeList have counterparts
  // in FormLayoutRequest. FormPrint_Update takes only the window, as FormTexts does when reading a
  // window's current texts.
  virtual HRESULT FormPrint_Update(IDispatch** frmPrint) = 0;          // 49
  // Takes its flag through a pointer, unlike the other boolean puts on this interface.
  virtual HRESULT put_PrintWoForm(VARIANT_BOOL* value) = 0;             // 50
  virtual HRESULT get_PrintWoForm(VARIANT_BOOL* value) = 0;             // 51
  // Write-only: there is no get_PrintFileName, and the name comes through a pointer.
  virtual HRESULT put_PrintFileName(BSTR* value) = 0;                   // 52
  // bAllPages default True; iPage -1.
  virtual HRESULT GetImage(BSTR* sFName, float* lImageTop, float* lImageLeft, float* lImageWidth,
                           float* lImageHeight, VARIANT_BOOL* bAllPages, std::int16_t iPage,
                           std::int16_t* result) = 0;                   // 53
  // Returns its outcome as a 16-bit number in result, as GetImage does.
  virtual HRESULT RemoveAllImages(std::int16_t* result) = 0;           // 54

 protected:
  ~_qcPrinter() = default;
};

}  // namespace pellora
