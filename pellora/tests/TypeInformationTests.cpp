// What a late-bound caller learns of Pellora's objects from their type
// information, and calls that name their arguments.

#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

#include "PelloraFixture.h"

namespace pellora::testing {
namespace {

using namespace platform::com;

// Each object must offer exactly one type description, fetched at index 0 for locale 0x0409.
// EXPECT rather than ASSERT lets the helper still return; on failure info may be empty.
ComPtr<ITypeInfo> InfoOf(IDispatch* object) {
  std::uint32_t count = 0;
  EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(object->GetTypeInfo(0, 0x0409, info.Put()), S_OK);
  return info;
}

// Lines of the current printer's log that start so ("Page ", "EndDoc").
int Logged(const std::string& start) {
  int n = 0;
  // rfind(start, 0) == 0 is a prefix test, and the bool adds 0 or 1 to n.
  for (const std::string& line : CurrentRecording().Log()) n += line.rfind(start, 0) == 0;
  return n;
}

// MEMBERID_NIL asks for the type's own name rather than one of its members'.
std::string TypeName(ITypeInfo* info) {
  Bstr name;
  EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr), S_OK);
  return name.Str();
}

// GetNames yields the member's name first, then its parameters in order, so parameter i sits at i
// + 1; at most 16 are read. Each string is attached so it is freed.
std::vector<std::string> Names(ITypeInfo* info, DISPID id) {
  BSTR names[16] = {};
  std::uint32_t count = 0;
  EXPECT_EQ(info->GetNames(id, names, 16, &count), S_OK);
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < count; ++i) out.push_back(Bstr::Attach(names[i]).Str());
  return out;
}

// The first description of that member and kind.
const FUNCDESC* Func(ITypeInfo* info, DISPID id, INVOKEKIND kind) {
  // A property's get and put share one identifier, so the kind is what tells them apart. On no
  // match, a failure is recorded and nullptr returned.
  const TYPEATTR* attr = nullptr;
  EXPECT_EQ(info->GetTypeAttr(&attr), S_OK);
  for (std::uint32_t i = 0; i < attr->cFuncs; ++i) {
    const FUNCDESC* f = nullptr;
    EXPECT_EQ(info->GetFuncDesc(i, &f), S_OK);
    if (f->memid == id && f->invkind == kind) return f;
  }
  ADD_FAILURE() << "no member " << id;
  return nullptr;
}

// members is the expected function count; first and firstId describe the member at slot 7.
struct InterfaceCase {
  const char* name;
  Guid clsid;
  Guid iid;
  std::uint16_t members;
  // The first member's name and identifier, at slot 7.
  const char* first;
  DISPID firstId;
};

// The printer has 48 members and starts with a high identifier; the other interfaces number their
// members from 1.
const InterfaceCase kInterfaces[] = {
    {"_qcPrinter", CLSID_qcPrinter, IID__qcPrinter, 48, "PrintOptions", static_cast<DISPID>(0x68030013)},
    {"_qcTextItem", CLSID_qcTextItem, IID__qcTextItem, 55, "MaxHeight", 1},
    {"_qcTextItemCol", CLSID_qcTextItemCol, IID__qcTextItemCol, 5, "Add", 1},
    {"_qcImageItemCol", CLSID_qcImageItemCol, IID__qcImageItemCol, 5, "Add", 1},
    {"_qcImageItem", CLSID_qcImageItem, IID__qcImageItem, 15, "Filename", 1},
};

class InterfaceTypeInfo : public PelloraTest, public ::testing::WithParamInterface<InterfaceCase> {};

TEST_P(InterfaceTypeInfo, DescribesTheDualInterfaceSlotBySlot) {
  const InterfaceCase& c = GetParam();
  // Created through IDispatch so the type information is the one a late-bound caller sees.
  ComPtr<IDispatch> object = Create<IDispatch>(c.clsid, IID_IDispatch);
  ComPtr<ITypeInfo> info = InfoOf(object.Get());
  ASSERT_TRUE(info);
  EXPECT_EQ(TypeName(info.Get()), c.name);
  const TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, c.iid);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_EQ(attr->cFuncs, c.members);
  // The flags must match exactly: dual, automation-compatible, non-extensible and hidden, and
  // nothing more.
  EXPECT_EQ(attr->wTypeFlags, TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FHIDDEN);
  // The seven IUnknown and IDispatch slots come before the members, so the printer's 48 members
  // make 55 pointers and the first member sits at offset 7 pointers.
  EXPECT_EQ(attr->cbSizeVft, (7 + c.members) * sizeof(void*));
  const FUNCDESC* first = nullptr;
  ASSERT_EQ(info->GetFuncDesc(0, &first), S_OK);
  EXPECT_EQ(first->memid, c.firstId);
  EXPECT_EQ(first->oVft, static_cast<std::int16_t>(7 * sizeof(void*)));
  EXPECT_EQ(Names(info.Get(), c.firstId).front(), c.first);
  const FUNCDESC* beyond = nullptr;
  // An index equal to the member count is one past the last description.
  EXPECT_EQ(info->GetFuncDesc(c.members, &beyond), TYPE_E_ELEMENTNOTFOUND);
  // Only type description index 0 exists.
  EXPECT_EQ(object->GetTypeInfo(1, 0, info.Put()), DISP_E_BADINDEX);

  // The class of the library creates objects of this interface.
  ComPtr<ITypeLib> lib;
  // Walks from the interface to its library and then to the class by its identifier; the class's
  // first implemented type must be this interface.
  ASSERT_EQ(InfoOf(object.Get())->GetContainingTypeLib(lib.Put(), nullptr), S_OK);
  ComPtr<ITypeInfo> cls;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(c.clsid, cls.Put()), S_OK);
  ASSERT_EQ(cls->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  EXPECT_EQ(attr->wTypeFlags & TYPEFLAG_FCANCREATE, TYPEFLAG_FCANCREATE);
  std::uint32_t href = 0;
  ASSERT_EQ(cls->GetRefTypeOfImplType(0, &href), S_OK);
  ComPtr<ITypeInfo> implemented;
  ASSERT_EQ(cls->GetRefTypeInfo(href, implemented.Put()), S_OK);
  EXPECT_EQ(TypeName(implemented.Get()), c.name);
}

INSTANTIATE_TEST_SUITE_P(Pellora, InterfaceTypeInfo, ::testing::ValuesIn(kInterfaces), CaseName<InterfaceCase>);

// A parameter as the type information gives it.
struct ParamCase {
  const char* name;
  Guid clsid;
  DISPID member;
  INVOKEKIND kind;
  // index is the zero-based position among the member's parameters; its name is at index + 1 in
  // Names.
  std::size_t index;
  const char* param;
  VARTYPE vt;  // VT_USERDEFINED for a type of the library
  const char* userType;
  // byRef, optional and hasDefault are tested as separate flags; defaultValue is compared as a
  // double only when hasDefault is set.
  bool byRef;
  bool optional;
  bool hasDefault;
  double defaultValue;
};

// Member identifiers shared by the parameter table and the later tests.
constexpr DISPID kPrintDoc = static_cast<DISPID>(0x6003001E);
constexpr DISPID kAddText = static_cast<DISPID>(0x60030021);
constexpr DISPID kFormPrint = static_cast<DISPID>(0x6003002C);
constexpr DISPID kGetImage = static_cast<DISPID>(0x60030032);
constexpr DISPID kHeader = static_cast<DISPID>(0x68030009);

// For example, GetImage's iPage is optional and by value with default -1, and AddText's Key is
// optional by reference with no default. HeaderPutValue checks the value parameter of a
// put-by-reference, which follows the page type at index 0.
const ParamCase kParams[] = {
    {"PrintDocStartPage", CLSID_qcPrinter, kPrintDoc, INVOKE_FUNC, 0, "StartPage", VT_I2, nullptr, false, false, false, 0},
    {"PrintDocCopies", CLSID_qcPrinter, kPrintDoc, INVOKE_FUNC, 2, "Copies", VT_I2, nullptr, true, true, true, 1},
    {"PrintDocCollate", CLSID_qcPrinter, kPrintDoc, INVOKE_FUNC, 3, "Collate", VT_BOOL, nullptr, true, true, true, -1},
    {"PrintDocPrinterNumber", CLSID_qcPrinter, kPrintDoc, INVOKE_FUNC, 4, "PrinterNumber", VT_I2, nullptr, true, true, true, 0},
    {"AddTextFontSize", CLSID_qcPrinter, kAddText, INVOKE_FUNC, 2, "FontSize", VT_R4, nullptr, false, false, false, 0},
    {"AddTextAlign", CLSID_qcPrinter, kAddText, INVOKE_FUNC, 7, "Align", VT_USERDEFINED, "qePrinterAlign", true, true, true, 0},
    {"AddTextKey", CLSID_qcPrinter, kAddText, INVOKE_FUNC, 10, "Key", VT_BSTR, nullptr, true, true, false, 0},
    {"FormPrintAutoHeight", CLSID_qcPrinter, kFormPrint, INVOKE_FUNC, 5, "AutoHeight", VT_BOOL, nullptr, true, true, true, -1},
    {"FormPrintTopOffset", CLSID_qcPrinter, kFormPrint, INVOKE_FUNC, 4, "TopOffset", VT_R4, nullptr, true, true, false, 0},
    {"GetImagePageByValue", CLSID_qcPrinter, kGetImage, INVOKE_FUNC, 6, "iPage", VT_I2, nullptr, false, true, true, -1},
    {"HeaderPutValue", CLSID_qcPrinter, kHeader, INVOKE_PROPERTYPUTREF, 1, "value", VT_USERDEFINED, "_qcTextItem", false, false, false, 0},
    {"TextItemGetSize", CLSID_qcTextItem, 21, INVOKE_FUNC, 0, "ScaleMode", VT_USERDEFINED, "qePrinterScale", true, true, false, 0},
    {"ImageColItem", CLSID_qcImageItemCol, 2, INVOKE_PROPERTYGET, 0, "vntIndexKey", VT_VARIANT, nullptr, true, false, false, 0},
};

class ParameterTypeInfo : public PelloraTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(ParameterTypeInfo, GivesNameTypePassingAndDefault) {
  const ParamCase& c = GetParam();
  ComPtr<IDispatch> object = Create<IDispatch>(c.clsid, IID_IDispatch);
  ComPtr<ITypeInfo> info = InfoOf(object.Get());
  const FUNCDESC* f = Func(info.Get(), c.member, c.kind);
  ASSERT_NE(f, nullptr);
  // Guards the index against cParams before lprgelemdescParam is read.
  ASSERT_LT(c.index, static_cast<std::size_t>(f->cParams));
  EXPECT_EQ(Names(info.Get(), c.member).at(c.index + 1), c.param);
  const ELEMDESC& p = f->lprgelemdescParam[c.index];
  // The VT_BYREF flag is split off so the base type compares alone.
  EXPECT_EQ((p.tdesc.vt & VT_BYREF) != 0, c.byRef);
  EXPECT_EQ(p.tdesc.vt & ~VT_BYREF, c.vt);
  EXPECT_EQ((p.wParamFlags & PARAMFLAG_FOPT) != 0, c.optional);
  EXPECT_EQ((p.wParamFlags & PARAMFLAG_FHASDEFAULT) != 0, c.hasDefault);
  if (c.hasDefault) {
    Variant value;
    // The default is converted to double so boolean and numeric defaults share one field; a true
    // default reads as -1.
    ASSERT_EQ(VariantChangeType(&value, &p.varDefaultValue, 0, VT_R8), S_OK);
    EXPECT_EQ(value.dblVal, c.defaultValue);
  }
  if (c.userType != nullptr) {
    ComPtr<ITypeInfo> named;
    // A user-defined parameter names its type through hreftype, resolved here to check its name.
    ASSERT_EQ(info->GetRefTypeInfo(p.tdesc.hreftype, named.Put()), S_OK);
    EXPECT_EQ(TypeName(named.Get()), c.userType);
  }
}

INSTANTIATE_TEST_SUITE_P(Pellora, ParameterTypeInfo, ::testing::ValuesIn(kParams), CaseName<ParamCase>);

TEST_F(PelloraTest, MembersCountTheirOptionalParametersAndSitAtTheirSlots) {
  ComPtr<_qcPrinter> doc = NewDocument();
  ComPtr<ITypeInfo> info = InfoOf(doc.Get());
  const FUNCDESC* printDoc = Func(info.Get(), kPrintDoc, INVOKE_FUNC);
  ASSERT_NE(printDoc, nullptr);
  // Five parameters with Copies, Collate and PrinterNumber optional; slot 20 and no return value.
  EXPECT_EQ(printDoc->cParams, 5);
  EXPECT_EQ(printDoc->cParamsOpt, 3);
  EXPECT_EQ(printDoc->oVft, static_cast<std::int16_t>(20 * sizeof(void*)));
  EXPECT_EQ(printDoc->elemdescFunc.tdesc.vt, VT_VOID);
  const FUNCDESC* addText = Func(info.Get(), kAddText, INVOKE_FUNC);
  ASSERT_NE(addText, nullptr);
  EXPECT_EQ(addText->cParams, 11);
  EXPECT_EQ(addText->cParamsOpt, 8);
  // Slot 27 is where the runtime binding test calls AddText directly; the member returns a
  // boolean.
  EXPECT_EQ(addText->oVft, static_cast<std::int16_t>(27 * sizeof(void*)));
  EXPECT_EQ(addText->elemdescFunc.tdesc.vt, VT_BOOL);
  EXPECT_EQ(Names(info.Get(), kFormPrint),
            (std::vector<std::string>{"FormPrint", "frmPrint", "ParentContain", "FormAlign", "InputBorder",
                                      "TopOffset", "AutoHeight", "ExcludeList"}));

  // Only the text collection has a default member and a standard enumerator.
  ComPtr<ITypeInfo> texts = InfoOf(Create<IDispatch>(CLSID_qcTextItemCol, IID_IDispatch).Get());
  EXPECT_EQ(Names(texts.Get(), DISPID_VALUE).front(), "Item");
  EXPECT_EQ(Func(texts.Get(), DISPID_NEWENUM, INVOKE_PROPERTYGET)->wFuncFlags & FUNCFLAG_FHIDDEN, FUNCFLAG_FHIDDEN);
  ComPtr<ITypeInfo> images = InfoOf(Create<IDispatch>(CLSID_qcImageItemCol, IID_IDispatch).Get());
  BSTR none[2] = {};
  std::uint32_t count = 0;
  // The image collection has no member at DISPID_VALUE, so even its names are not found.
  EXPECT_EQ(images->GetNames(DISPID_VALUE, none, 2, &count), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(PelloraTest, TheLibraryHoldsItsEnumerationsAndRecords) {
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(InfoOf(NewDocument().Get())->GetContainingTypeLib(lib.Put(), nullptr), S_OK);
  const TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, LIBID_Pellora);
  EXPECT_EQ(attr->lcid, 0x0409u);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  Bstr name, help;
  ASSERT_EQ(lib->GetDocumentation(-1, name.Put(), help.Put()), S_OK);
  EXPECT_EQ(name.Str(), "Pellora");
  EXPECT_EQ(help.Str(), "Enhanced Printer component with Preview");

  // Every type by its name: 9 enumerations, 2 records, 5 interfaces, 5 classes.
  std::map<std::string, std::uint32_t> index;
  std::map<TYPEKIND, int> kinds;
  // index maps each type's name to its position for the lookups below; kinds counts the types of
  // each kind.
  for (std::uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
    Bstr typeName;
    ASSERT_EQ(lib->GetDocumentation(static_cast<std::int32_t>(i), typeName.Put(), nullptr), S_OK);
    index[typeName.Str()] = i;
    TYPEKIND kind{};
    ASSERT_EQ(lib->GetTypeInfoType(i, &kind), S_OK);
    ++kinds[kind];
  }
  EXPECT_EQ(kinds, (std::map<TYPEKIND, int>{{TKIND_ENUM, 9}, {TKIND_RECORD, 2}, {TKIND_DISPATCH, 5}, {TKIND_COCLASS, 5}}));

  struct Constant { const char* type; const char* name; std::int32_t value; };
  // One constant from each of the enumerations, with the value it must carry.
  const Constant constants[] = {
      {"qePrinterScale", "eTwip", 1},          {"qePrinterScale", "ePercentage", 11},
      {"qePrinterPaperSize", "eA5size", 11},   {"qePrinterHeadFootPage", "Standard_hf", 4},
      {"qePrintOrientation", "qLandscape", 2}, {"qePrintOptionFlags", "ShowCopies_po", 2},
      {"qePrinterChar", "eOops", 4},           {"qePrinterAlign", "eJustify", 3},
      {"qeTextNewPageEnum", "Both_np", 3},     {"qePrinterPrintType", "Footer_pt", 3},
  };
  for (const Constant& c : constants) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(index.count(c.type));
    ComPtr<ITypeInfo> e;
    ASSERT_EQ(lib->GetTypeInfo(index[c.type], e.Put()), S_OK);
    const char* names[] = {c.name};
    DISPID id = DISPID_UNKNOWN;
    // Gives the constant's member identifier, which is then matched against the enumeration's
    // variables to read its value.
    ASSERT_EQ(e->GetIDsOfNames(names, 1, &id), S_OK);
    const TYPEATTR* ea = nullptr;
    ASSERT_EQ(e->GetTypeAttr(&ea), S_OK);
    bool found = false;
    for (std::uint32_t v = 0; v < ea->cVars; ++v) {
      const VARDESC* d = nullptr;
      ASSERT_EQ(e->GetVarDesc(v, &d), S_OK);
      if (d->memid != id) continue;
      found = true;
      EXPECT_EQ(d->varValue.vt, VT_I4);
      EXPECT_EQ(d->varValue.lVal, c.value);
    }
    EXPECT_TRUE(found);
  }

  // The border record as callers compile it.
  ComPtr<ITypeInfo> border;
  ASSERT_EQ(lib->GetTypeInfo(index["qtTextBorderType"], border.Put()), S_OK);
  const TYPEATTR* ba = nullptr;
  ASSERT_EQ(border->GetTypeAttr(&ba), S_OK);
  // The record's size and each of its seven field offsets must match the struct as compiled here.
  EXPECT_EQ(ba->cbSizeInstance, sizeof(qtTextBorderType));
  const std::size_t offsets[] = {offsetof(qtTextBorderType, Top),    offsetof(qtTextBorderType, Left),
                                 offsetof(qtTextBorderType, Width),  offsetof(qtTextBorderType, Height),
                                 offsetof(qtTextBorderType, Line),   offsetof(qtTextBorderType, Color),
                                 offsetof(qtTextBorderType, Shading)};
  ASSERT_EQ(ba->cVars, 7);
  for (std::uint32_t v = 0; v < 7; ++v) {
    const VARDESC* d = nullptr;
    ASSERT_EQ(border->GetVarDesc(v, &d), S_OK);
    EXPECT_EQ(d->oInst, offsets[v]) << v;
  }
  ComPtr<ITypeInfo> positioning;
  ASSERT_EQ(lib->GetTypeInfo(index["qtTextPositioning"], positioning.Put()), S_OK);
  ASSERT_EQ(positioning->GetTypeAttr(&ba), S_OK);
  EXPECT_EQ(ba->cbSizeInstance, sizeof(qtTextPositioning));
}

TEST_F(PelloraTest, ParameterNamesAreFoundWithTheirMemberWhateverTheirCapitals) {
  ComPtr<_qcPrinter> doc = NewDocument();
  const char* names[] = {"printdoc", "COPIES", "StartPage", "PrinterNumber"};
  DISPID ids[4] = {};
  // The first name is the member's; the others are its parameters, answered with zero-based
  // positions, whatever their capitals: Copies 2, StartPage 0, PrinterNumber 4.
  ASSERT_EQ(doc->GetIDsOfNames(IID_NULL, names, 4, 0, ids), S_OK);
  EXPECT_EQ(ids[0], kPrintDoc);
  EXPECT_EQ(ids[1], 2);
  EXPECT_EQ(ids[2], 0);
  EXPECT_EQ(ids[3], 4);

  // A name the member lacks is unknown; the others are still answered.
  const char* wrong[] = {"PrintDoc", "Copies", "Pages"};
  DISPID wrongIds[3] = {};
  // Pages is not a PrintDoc parameter. The call fails, yet the known names are still filled and
  // the unknown one gets DISPID_UNKNOWN.
  EXPECT_EQ(doc->GetIDsOfNames(IID_NULL, wrong, 3, 0, wrongIds), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(wrongIds[0], kPrintDoc);
  EXPECT_EQ(wrongIds[1], 2);
  EXPECT_EQ(wrongIds[2], DISPID_UNKNOWN);
}

TEST_F(PelloraTest, NamedArgumentsReachTheirParametersAndTheRestAreLeftOut) {
  ComPtr<_qcPrinter> doc = NewDocument();
  Variant added;
  // Text and FontName are given by position, the rest by name in any order. Options left out take
  // their defaults, as the IndentRight 0 and bold false checks show.
  ASSERT_EQ(InvokeByName(doc.Get(), "AddText", DISPATCH_METHOD, {Variant::Text("Opis"), Variant::Text("Arial")},
                         {{"Key", Variant::Text("opis")}, {"Align", Variant::I4(eCentre)},
                          {"FontSize", Variant::R4(14)}, {"IndentLeft", Variant::R4(360)}},
                         &added),
            S_OK);
  EXPECT_EQ(added.boolVal, VARIANT_TRUE);
  Variant item;
  ASSERT_EQ(InvokeByName(doc.Get(), "TextItem", DISPATCH_PROPERTYGET, {}, &item), S_OK);
  Variant byKey;
  // The key was stored as "opis", and "OPIS" finds the item, so key lookup ignores case.
  ASSERT_EQ(InvokeByName(item.pdispVal, "Item", DISPATCH_PROPERTYGET, {Variant::Text("OPIS")}, &byKey), S_OK);
  ComPtr<_qcTextItem> text = ComPtr<IDispatch>(byKey.pdispVal).As<_qcTextItem>(IID__qcTextItem);
  ASSERT_TRUE(text);
  qePrinterAlign align{};
  float size = 0, left = 0, right = -1;
  VARIANT_BOOL bold = -1;
  text->get_Alignment(&align);
  text->get_FontSize(&size);
  text->get_IndentLeft(&left);
  text->get_IndentRight(&right);
  text->get_FontBold(&bold);
  EXPECT_EQ(align, eCentre);
  EXPECT_EQ(size, 14);
  EXPECT_EQ(left, 360);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(bold, VARIANT_FALSE);

  // A named argument passed by reference is written back like a positional one.
  std::int16_t copies = 0;
  // Every argument is named, in an order different from the parameters'.
  ASSERT_EQ(InvokeByName(doc.Get(), "PrintDoc", DISPATCH_METHOD, {},
                         {{"Copies", Variant::RefI2(&copies)}, {"EndPage", Variant::I2(1)},
                          {"StartPage", Variant::I2(1)}},
                         nullptr),
            S_OK);
  EXPECT_EQ(copies, 1);
  // Exactly one EndDoc in the log shows the document was printed once.
  EXPECT_EQ(Logged("EndDoc"), 1);
}

struct NamedErrorCase {
  const char* name;
  const char* member;
  std::uint16_t flags;
  int positional;  // how many of StartPage, EndPage are given by position
  std::vector<const char*> named;
  HRESULT expected;
};

// Each row gives StartPage and EndPage positionally as many times as positional says, and names
// the rest; every row must fail.
const NamedErrorCase kNamedErrors[] = {
    {"UnknownParameterName", "PrintDoc", DISPATCH_METHOD, 2, {"Kopie"}, DISP_E_UNKNOWNNAME},
    {"RequiredLeftOut", "PrintDoc", DISPATCH_METHOD, 0, {"EndPage", "Copies"}, DISP_E_PARAMNOTOPTIONAL},
    {"RequiredByPositionLeftOut", "PrintDoc", DISPATCH_METHOD, 1, {"Copies"}, DISP_E_PARAMNOTOPTIONAL},
    {"GivenByPositionAndByName", "PrintDoc", DISPATCH_METHOD, 2, {"StartPage"}, DISP_E_PARAMNOTFOUND},
    {"NamedTwice", "PrintDoc", DISPATCH_METHOD, 1, {"EndPage", "EndPage"}, DISP_E_PARAMNOTFOUND},
    {"ParameterOfAnotherMember", "PrintDoc", DISPATCH_METHOD, 2, {"FontSize"}, DISP_E_UNKNOWNNAME},
};

class NamedArgumentErrors : public PelloraTest, public ::testing::WithParamInterface<NamedErrorCase> {};

TEST_P(NamedArgumentErrors, RefuseTheCallAndPrintNothing) {
  const NamedErrorCase& c = GetParam();
  ComPtr<_qcPrinter> doc = NewDocument();
  std::vector<Variant> args;
  // Positional arguments are 1 and named ones 2, so the values themselves are valid and only the
  // binding fails.
  for (int i = 0; i < c.positional; ++i) args.push_back(Variant::I2(1));
  std::vector<NamedArgument> named;
  for (const char* n : c.named) named.push_back({n, Variant::I2(2)});
  EXPECT_EQ(InvokeByName(doc.Get(), c.member, c.flags, std::move(args), std::move(named), nullptr), c.expected);
  // No EndDoc in the log shows the refused call printed nothing.
  EXPECT_EQ(Logged("EndDoc"), 0);
}

INSTANTIATE_TEST_SUITE_P(Pellora, NamedArgumentErrors, ::testing::ValuesIn(kNamedErrors), CaseName<NamedErrorCase>);

TEST_F(PelloraTest, ANamedArgumentThatDoesNotConvertIsTheOneReported) {
  ComPtr<_qcPrinter> doc = NewDocument();
  // PrintDoc(1, 1, PrinterNumber:=0, Copies:="dwa"): named ones first.
  Variant args[] = {Variant::I2(0), Variant::Text("dwa"), Variant::I2(1), Variant::I2(1)};
  DISPID named[] = {4, 2};
  // DISPPARAMS holds the named arguments first, in the order of the named identifiers, then the
  // positional ones last to first.
  DISPPARAMS params{args, named, 4, 2};
  std::uint32_t argError = 99;
  EXPECT_EQ(doc->Invoke(kPrintDoc, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &argError),
            DISP_E_TYPEMISMATCH);
  // argError is the failing argument's index in args: 1 is Copies.
  EXPECT_EQ(argError, 1u);
  EXPECT_EQ(Logged("EndDoc"), 0);
}

TEST_F(PelloraTest, ArgumentsBeyondTheParametersAreRefused) {
  ComPtr<_qcPrinter> doc = NewDocument();
  // RemoveAllImages has no parameters, so even one argument is too many.
  EXPECT_EQ(InvokeByName(doc.Get(), "RemoveAllImages", DISPATCH_METHOD, {Variant::I2(1)}, nullptr),
            DISP_E_BADPARAMCOUNT);
  // Missing in the StartPage position counts as left out, and StartPage is required.
  EXPECT_EQ(InvokeByName(doc.Get(), "PrintDoc", DISPATCH_METHOD, {Variant::Missing(), Variant::I2(1)}, nullptr),
            DISP_E_PARAMNOTOPTIONAL);
  // A written value may be named as such or by its parameter's name.
  ASSERT_EQ(InvokeByName(doc.Get(), "SetHeader", DISPATCH_PROPERTYPUT, {},
                         {{"value", Variant::Bool(true)}, {"PageType", Variant::I4(Standard_hf)}}, nullptr),
            S_OK);
  VARIANT_BOOL on = 0;
  // Reading back by the same page type confirms the put stored the value.
  ASSERT_EQ(doc->get_SetHeader(Standard_hf, &on), S_OK);
  EXPECT_EQ(on, VARIANT_TRUE);
}

}  // namespace
}  // namespace pellora::testing
