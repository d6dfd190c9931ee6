/*
 * Describes the library's whole Automation type library as data (enumerations, two records, five
 * dispatch interfaces and five creatable classes) and builds it once with MakeTypeLibrary. Small
 * helpers turn names, ids and types into FuncSpec and ParamSpec entries, so each interface reads
 * as a list of property gets, puts, reference puts and methods. PelloraTypeLibrary keeps the built
 * library for the process, and PelloraTypeInfo looks up one type in it by identifier.
 */
#include "PelloraTypeLibrary.h"

#include <platform/com/TypeLibrary.h>
#include <pellora/Pellora.h>

namespace pellora {
namespace {

using namespace platform::com;

// Plain variant types used for parameters, results and record fields.
constexpr TypeSpec kVoid{VT_VOID};
constexpr TypeSpec kI2{VT_I2};
constexpr TypeSpec kI4{VT_I4};
constexpr TypeSpec kR4{VT_R4};
constexpr TypeSpec kBool{VT_BOOL};
constexpr TypeSpec kText{VT_BSTR};
constexpr TypeSpec kVariant{VT_VARIANT};
constexpr TypeSpec kObject{VT_DISPATCH};
constexpr TypeSpec kUnknown{VT_UNKNOWN};
// A type given by its name in this library, with VT_EMPTY in place of a base variant type.
constexpr TypeSpec Named(const char* name) { return TypeSpec{VT_EMPTY, name}; }

constexpr TypeSpec kAlign = Named("qePrinterAlign");
constexpr TypeSpec kScale = Named("qePrinterScale");
constexpr TypeSpec kHeadFoot = Named("qePrinterHeadFootPage");
constexpr TypeSpec kTextItem = Named("_qcTextItem");
constexpr TypeSpec kImageItem = Named("_qcImageItem");

// Every dispatch interface here is dual, Automation-compatible, non-extensible and hidden.
constexpr std::uint16_t kInterfaceFlags =
    TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FHIDDEN;

// A required parameter passed by value.
ParamSpec In(const char* name, TypeSpec type) { return {name, type}; }
// A required parameter passed by reference.
ParamSpec Ref(const char* name, TypeSpec type) { return {name, type, true}; }
// Optional by reference; `def` VT_EMPTY when it has no default.
ParamSpec Opt(const char* name, TypeSpec type, Variant def = {}, bool byRef = true) {
  // Optional parameters are by reference unless byRef is false; GetImage's iPage uses that to pass
  // by value with default -1.
  return {name, type, byRef, true, def};
}

// Any params are the property's index arguments, as Header's PageType.
FuncSpec Get(const char* name, DISPID id, TypeSpec type, std::vector<ParamSpec> params = {}) {
  return {name, id, INVOKE_PROPERTYGET, type, std::move(params)};
}
// The written value is appended after any index parameters, so an indexed put such as SetHeader
// takes PageType and then value; the put itself returns nothing.
FuncSpec Put(const char* name, DISPID id, TypeSpec type, bool byRef = false, std::vector<ParamSpec> leading = {}) {
  leading.push_back({"value", type, byRef});
  return {name, id, INVOKE_PROPERTYPUT, kVoid, std::move(leading)};
}
FuncSpec PutRef(const char* name, DISPID id, TypeSpec type, std::vector<ParamSpec> leading = {}) {
  // A reference put passes the object by value, after any index parameters.
  leading.push_back({"value", type});
  return {name, id, INVOKE_PROPERTYPUTREF, kVoid, std::move(leading)};
}
FuncSpec Method(const char* name, DISPID id, TypeSpec result, std::vector<ParamSpec> params = {}) {
  return {name, id, INVOKE_FUNC, result, std::move(params)};
}

// Converts an unsigned literal to DISPID so the printer's ids can be written in hex.
constexpr DISPID Id(std::uint32_t id) { return static_cast<DISPID>(id); }

// Boolean defaults for optional parameters, such as Collate's True.
Variant False() { return Variant::Bool(false); }
Variant True() { return Variant::Bool(true); }

TypeInfoSpec Enumeration(const char* name, std::vector<FieldSpec> constants) {
  // Every constant is typed as a 4-byte integer, whatever its spec gave; enumerations carry no
  // interface identifier and no flags.
  for (FieldSpec& c : constants) c.type = kI4;
  return {name, TKIND_ENUM, IID_NULL, 0, {}, std::move(constants)};
}

TypeInfoSpec Printer() {
  // A property that is read and written lists a get and a put under one DISPID, in the order
  // shown; properties use ids in the 0x6803xxxx range and methods 0x6003xxxx. ItemCount, Pages and
  // OrientOkay have only a get, and PrintFileName only a put.
  return {"_qcPrinter", TKIND_DISPATCH, IID__qcPrinter, kInterfaceFlags, {
      Get("PrintOptions", Id(0x68030013), Named("qePrintOptionFlags")),
      Put("PrintOptions", Id(0x68030013), Named("qePrintOptionFlags")),
      Get("TextItem", Id(0x68030012), Named("_qcTextItemCol")),
      PutRef("TextItem", Id(0x68030012), Named("_qcTextItemCol")),
      Get("ItemCount", Id(0x68030011), kI4),
      Put("MarginBottom", Id(0x68030010), kR4),
      Get("MarginBottom", Id(0x68030010), kR4),
      Put("MarginTop", Id(0x6803000F), kR4),
      Get("MarginTop", Id(0x6803000F), kR4),
      Put("MarginRight", Id(0x6803000E), kR4),
      Get("MarginRight", Id(0x6803000E), kR4),
      Put("MarginLeft", Id(0x6803000D), kR4),
      Get("MarginLeft", Id(0x6803000D), kR4),
      Method("PrintDoc", Id(0x6003001E), kVoid,
             {In("StartPage", kI2), In("EndPage", kI2), Opt("Copies", kI2, Variant::I2(1)),
              Opt("Collate", kBool, True()), Opt("PrinterNumber", kI2, Variant::I2(0))}),
      Method("Preview", Id(0x6003001F), kVoid),
      Put("ScaleMode", Id(0x6803000C), kScale),
      Get("ScaleMode", Id(0x6803000C), kScale),
      Get("Pages", Id(0x6803000B), kI2),
      Put("PageSize", Id(0x6803000A), Named("qePrinterPaperSize")),
      Get("PageSize", Id(0x6803000A), Named("qePrinterPaperSize")),
      Method("AddText", Id(0x60030021), kBool,
             {In("Text", kText), In("FontName", kText), In("FontSize", kR4), Opt("FontBold", kBool, False()),
              Opt("FontItalic", kBool, False()), Opt("FontUnderline", kBool, False()),
              Opt("FontColor", kI4, Variant::I4(0)), Opt("Align", kAlign, Variant::I4(eLeft)),
              Opt("IndentLeft", kR4, Variant::R4(0)), Opt("IndentRight", kR4, Variant::R4(0)), Opt("Key", kText)}),
      Method("AddItem", Id(0x60030022), kBool, {Ref("qText", kTextItem), Opt("Key", kText)}),
      Method("ResetItems", Id(0x60030025), kVoid),
      Method("RemoveItem", Id(0x60030026), kBool, {Ref("IndexKey", kVariant)}),
      Get("Header", Id(0x68030009), kTextItem, {In("PageType", kHeadFoot)}),
      PutRef("Header", Id(0x68030009), kTextItem, {In("PageType", kHeadFoot)}),
      Method("HeaderCopy", Id(0x60030028), kVoid, {In("FromItem", kHeadFoot), In("ToItem", kHeadFoot)}),
      Get("Footer", Id(0x68030008), kTextItem, {In("PageType", kHeadFoot)}),
      PutRef("Footer", Id(0x68030008), kTextItem, {In("PageType", kHeadFoot)}),
      Method("FooterCopy", Id(0x6003002A), kVoid, {In("FromItem", kHeadFoot), In("ToItem", kHeadFoot)}),
      Get("SetFooter", Id(0x68030007), kBool, {In("PageType", kHeadFoot)}),
      Put("SetFooter", Id(0x68030007), kBool, false, {In("PageType", kHeadFoot)}),
      Get("SetHeader", Id(0x68030006), kBool, {In("PageType", kHeadFoot)}),
      Put("SetHeader", Id(0x68030006), kBool, false, {In("PageType", kHeadFoot)}),
      Put("Copies", Id(0x68030005), kI2, true),
      Get("Copies", Id(0x68030005), kI2),
      Get("AppName", Id(0x68030004), kText),
      Put("AppName", Id(0x68030004), kText),
      Get("Orientation", Id(0x68030003), Named("qePrintOrientation")),
      Put("Orientation", Id(0x68030003), Named("qePrintOrientation")),
      Get("OrientOkay", Id(0x68030002), kBool),
      Method("FormPrint", Id(0x6003002C), kVoid,
             {Ref("frmPrint", kObject), Opt("ParentContain", kObject), Opt("FormAlign", kAlign),
              Opt("InputBorder", kBool, False()), Opt("TopOffset", kR4), Opt("AutoHeight", kBool, True()),
              Opt("ExcludeList", kText)}),
      Method("FormPrint_Update", Id(0x6003002E), kVoid, {Ref("frmPrint", kObject)}),
      Put("PrintWoForm", Id(0x68030001), kBool, true),
      Get("PrintWoForm", Id(0x68030001), kBool),
      Put("PrintFileName", Id(0x68030000), kText, true),
      Method("GetImage", Id(0x60030032), kI2,
             {Ref("sFName", kText), Ref("lImageTop", kR4), Ref("lImageLeft", kR4), Ref("lImageWidth", kR4),
              Ref("lImageHeight", kR4), Opt("bAllPages", kBool, True()),
              Opt("iPage", kI2, Variant::I2(-1), false)}),
      Method("RemoveAllImages", Id(0x60030034), kI2),
  }};
}

TypeInfoSpec TextItem() {
  // write marks a property that has a put; writeFirst places the put slot before the get.
  struct Prop { const char* name; TypeSpec type; bool write; bool writeFirst; };
  // In slot order; a property written and read takes two slots, in the
  // order given.
  const Prop props[] = {
      {"MaxHeight", kR4, true, false},      {"LineSpacing", kR4, true, false},
      {"Underline", kI2, true, false},      {"UnderlineAll", kI2, true, false},
      {"PositionStart", kR4, false, false}, {"PositionEnd", kR4, false, false},
      {"StartPage", kI2, false, false},     {"EndPage", kI2, false, false},
      {"NewPage", Named("qeTextNewPageEnum"), true, false},
      {"ShowBorder", kBool, true, false},   {"BorderLine", kI2, true, false},
      {"BorderShading", kI4, true, false},  {"BorderColor", kI4, true, false},
      {"AbsPage", kI2, true, false},        {"Absolute", kBool, true, false},
      {"Left", kR4, true, false},           {"Top", kR4, true, false},
      {"Height", kR4, false, false},        {"Width", kR4, false, false},
      {"ScaleMode", kScale, true, true},    {nullptr, kVoid, false, false},  // GetSize
      {"Alignment", kAlign, true, true},    {"IndentLeft", kR4, true, true},
      {"IndentRight", kR4, true, true},     {"FontName", kText, true, true},
      {"FontSize", kR4, true, true},        {"FontColor", kI4, true, true},
      {"FontBold", kBool, true, true},      {"FontItalic", kBool, true, true},
      {"FontUnderline", kBool, true, true}, {"Text", kText, true, true},
  };
  std::vector<FuncSpec> funcs;
  // Ids follow the table order from 1: MaxHeight is 1, ScaleMode 20, GetSize 21 and Text 31.
  DISPID id = 1;
  for (const Prop& p : props) {
    if (p.name == nullptr) {
      // The null row is GetSize, a method that uses one id and one slot.
      funcs.push_back(Method("GetSize", id++, kVoid, {Opt("ScaleMode", kScale)}));
      continue;
    }
    if (p.write && p.writeFirst) funcs.push_back(Put(p.name, id, p.type));
    funcs.push_back(Get(p.name, id, p.type));
    if (p.write && !p.writeFirst) funcs.push_back(Put(p.name, id, p.type));
    // One id per row, whether it gives one slot or two: 24 writable rows, 6 read-only rows and
    // GetSize make 55 functions under ids 1 to 31.
    ++id;
  }
  return {"_qcTextItem", TKIND_DISPATCH, IID__qcTextItem, kInterfaceFlags, std::move(funcs)};
}

// Only the text collection marks Item as the default member and NewEnum as
// the standard enumerator.
TypeInfoSpec Collection(const char* name, const Guid& iid, const char* itemName, TypeSpec item, bool standard) {
  // With standard set, Add, Item, Count, Remove and NewEnum take 1, DISPID_VALUE, 2, 3 and
  // DISPID_NEWENUM, and NewEnum is hidden; otherwise they take 1 to 5 in order. NewEnum is a
  // property get answering IUnknown.
  return {name, TKIND_DISPATCH, iid, kInterfaceFlags, {
      Method("Add", 1, kBool, {Ref(itemName, item), Opt("Key", kText)}),
      Get("Item", standard ? DISPID_VALUE : 2, item, {Ref("vntIndexKey", kVariant)}),
      Get("Count", standard ? 2 : 3, kI4),
      Method("Remove", standard ? 3 : 4, kVoid, {Ref("vntIndexKey", kVariant)}),
      FuncSpec{"NewEnum", standard ? DISPID_NEWENUM : 5, INVOKE_PROPERTYGET, kUnknown, {},
               static_cast<std::uint16_t>(standard ? FUNCFLAG_FHIDDEN : 0)},
  }};
}

TypeInfoSpec ImageItem() {
  // Each property has a get followed by a put taking its value by reference, on ids 1 to 6 and 8;
  // PrintItem, id 7, takes an IUnknown by reference.
  return {"_qcImageItem", TKIND_DISPATCH, IID__qcImageItem, kInterfaceFlags, {
      Get("Filename", 1, kText), Put("Filename", 1, kText, true),
      Get("Top", 2, kR4), Put("Top", 2, kR4, true),
      Get("Left", 3, kR4), Put("Left", 3, kR4, true),
      Get("Width", 4, kR4), Put("Width", 4, kR4, true),
      Get("Height", 5, kR4), Put("Height", 5, kR4, true),
      Get("PrintAllPages", 6, kBool), Put("PrintAllPages", 6, kBool, true),
      Method("PrintItem", 7, kVoid, {Ref("xO", kUnknown)}),
      Get("PageNo", 8, kI2), Put("PageNo", 8, kI2, true),
  }};
}

TypeInfoSpec Class(const char* name, const Guid& clsid, const char* iface) {
  // A creatable class with no members of its own, naming its default interface.
  return {name, TKIND_COCLASS, clsid, TYPEFLAG_FCANCREATE, {}, {}, iface};
}

TypeLibrarySpec Library() {
  // Version 1.0 with locale 0x0409 (US English); enumerations and records come first, then the
  // interfaces, then the classes that name them.
  return {"Pellora", LIBID_Pellora, 1, 0, 0x0409, kTypeLibraryHelp, {
      Enumeration("qePrinterAlign", {{"eLeft", {}, eLeft}, {"eCentre", {}, eCentre}, {"eRight", {}, eRight},
                                     {"eJustify", {}, eJustify}}),
      Enumeration("qePrinterChar", {{"eNone", {}, eNone}, {"eSpace", {}, eSpace}, {"eDash", {}, eDash},
                                    {"eLine", {}, eLine}, {"eOops", {}, eOops}}),
      Enumeration("qePrinterPaperSize", {{"eA3size", {}, eA3size}, {"eA4size", {}, eA4size},
                                         {"eA5size", {}, eA5size}, {"eB4size", {}, eB4size}}),
      Enumeration("qePrinterScale", {{"eTwip", {}, eTwip}, {"eInch", {}, eInch}, {"eMillimetre", {}, eMillimetre},
                                     {"eCentimetre", {}, eCentimetre}, {"ePercentage", {}, ePercentage}}),
      Enumeration("qeTextNewPageEnum", {{"None_np", {}, None_np}, {"Before_np", {}, Before_np},
                                        {"After_np", {}, After_np}, {"Both_np", {}, Both_np}}),
      Enumeration("qePrinterHeadFootPage", {{"FirstPage_hf", {}, FirstPage_hf}, {"LastPage_hf", {}, LastPage_hf},
                                            {"OddPage_hf", {}, OddPage_hf}, {"EvenPage_hf", {}, EvenPage_hf},
                                            {"Standard_hf", {}, Standard_hf}}),
      Enumeration("qePrinterPrintType", {{"TextFlow_pt", {}, TextFlow_pt}, {"Absolute_pt", {}, Absolute_pt},
                                         {"Header_pt", {}, Header_pt}, {"Footer_pt", {}, Footer_pt}}),
      Enumeration("qePrintOrientation", {{"qPortrait", {}, qPortrait}, {"qLandscape", {}, qLandscape}}),
      Enumeration("qePrintOptionFlags", {{"ShowPrinter_po", {}, ShowPrinter_po}, {"ShowCopies_po", {}, ShowCopies_po}}),
      {"qtTextPositioning", TKIND_RECORD, IID_NULL, 0, {},
       {{"Absolute", kBool}, {"Left", kR4}, {"Top", kR4}, {"Width", kR4}, {"Height", kR4}}},
      {"qtTextBorderType", TKIND_RECORD, IID_NULL, 0, {},
       {{"Top", kR4}, {"Left", kR4}, {"Width", kR4}, {"Height", kR4}, {"Line", kI2}, {"Color", kI4},
        {"Shading", kI4}}},
      Printer(),
      TextItem(),
      Collection("_qcTextItemCol", IID__qcTextItemCol, "qTextItem", kTextItem, true),
      Collection("_qcImageItemCol", IID__qcImageItemCol, "qImageItem", kImageItem, false),
      ImageItem(),
      Class("qcPrinter", CLSID_qcPrinter, "_qcPrinter"),
      Class("qcTextItem", CLSID_qcTextItem, "_qcTextItem"),
      Class("qcTextItemCol", CLSID_qcTextItemCol, "_qcTextItemCol"),
      Class("qcImageItemCol", CLSID_qcImageItemCol, "_qcImageItemCol"),
      Class("qcImageItem", CLSID_qcImageItem, "_qcImageItem"),
  }};
}

}  // namespace

platform::com::ITypeLib* PelloraTypeLibrary() {
  // Never released: objects may ask for it until the process ends.
  static ITypeLib* const lib = MakeTypeLibrary(Library()).Detach();
  return lib;
}

platform::com::ITypeInfo* PelloraTypeInfo(const platform::com::Guid& guid) {
  // info drops its reference on return, so the caller gets a pointer with no reference of its own.
  ComPtr<ITypeInfo> info = TypeInfoOf(PelloraTypeLibrary(), guid);
  // The library holds it for the process.
  return info.Get();
}

}  // namespace pellora
