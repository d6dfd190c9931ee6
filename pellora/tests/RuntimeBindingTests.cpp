// Pellora as an outside program reaches it: created by class identifier
// from the registered library, called by virtual-table slot and by name.

#include <cstring>

#include "PelloraFixture.h"

namespace pellora::testing {
namespace {

using namespace platform::com;

// One row of the creation table: "Pellora." plus name forms the programmatic identifier, clsid is
// the class it must resolve to, and iid is the default interface the created object must answer.
struct ClassCase {
  const char* name;
  Guid clsid;
  Guid iid;
};

// Each row becomes one instance of the ClassCreation suite, named through CaseName from the row's
// name field.
const ClassCase kClasses[] = {
    {"qcPrinter", CLSID_qcPrinter, IID__qcPrinter},
    {"qcTextItem", CLSID_qcTextItem, IID__qcTextItem},
    {"qcTextItemCol", CLSID_qcTextItemCol, IID__qcTextItemCol},
    {"qcImageItemCol", CLSID_qcImageItemCol, IID__qcImageItemCol},
    {"qcImageItem", CLSID_qcImageItem, IID__qcImageItem},
};

// PelloraTest supplies the registered library and GetParam yields the current ClassCase.
class ClassCreation : public PelloraTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(ClassCreation, ByIdentifierAndNameAnsweringItsInterfacesOnly) {
  const ClassCase& c = GetParam();
  Guid byName;
  // The name must resolve to the identifier held in the table, so registration wrote matching name
  // and class entries.
  ASSERT_EQ(CLSIDFromProgID((std::string("Pellora.") + c.name).c_str(), &byName), S_OK);
  EXPECT_EQ(byName, c.clsid);

  ComPtr<IUnknown> object;
  // Creating through IUnknown lets the following queries show which interfaces this one object
  // answers.
  ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, IID_IUnknown, object.PutVoid()), S_OK);
  ComPtr<IUnknown> asDefault, asDispatch, asOther;
  EXPECT_EQ(object->QueryInterface(c.iid, asDefault.PutVoid()), S_OK);
  EXPECT_EQ(object->QueryInterface(IID_IDispatch, asDispatch.PutVoid()), S_OK);
  // Picks an interface the object must refuse: the printer's for every class except the printer,
  // which is checked against the text item's.
  const Guid& other = c.iid == IID__qcPrinter ? IID__qcTextItem : IID__qcPrinter;
  EXPECT_EQ(object->QueryInterface(other, asOther.PutVoid()), E_NOINTERFACE);
  // A refused query must also leave the out pointer empty, not only return the error code.
  EXPECT_FALSE(asOther);
  // The caller's references are the only ones: the last release ends it.
  asDefault.Reset();
  asDispatch.Reset();
  // Detach hands over object's reference without releasing it, so Release returns the count left
  // after the caller's last reference; 0 shows the object holds none of its own.
  EXPECT_EQ(object.Detach()->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pellora, ClassCreation, ::testing::ValuesIn(kClasses), CaseName<ClassCase>);

// Unregistering removes both the class entry and the name entry. Registering again restores
// creation. The object created after that is then offered as an outer unknown to show that
// aggregation is refused.
TEST_F(PelloraTest, CreationFailsWhileUnregisteredAndAggregationIsRefused) {
  ComPtr<IUnknown> object;
  ASSERT_EQ(UnregisterServer(LibraryPath()), S_OK);
  EXPECT_EQ(CoCreateInstance(CLSID_qcPrinter, nullptr, IID__qcPrinter, object.PutVoid()), REGDB_E_CLASSNOTREG);
  Guid clsid;
  EXPECT_EQ(CLSIDFromProgID("Pellora.qcPrinter", &clsid), CO_E_CLASSSTRING);
  ASSERT_EQ(RegisterServer(LibraryPath()), S_OK);
  EXPECT_EQ(CoCreateInstance(CLSID_qcPrinter, nullptr, IID__qcPrinter, object.PutVoid()), S_OK);
  ComPtr<IUnknown> inner;
  // A non-null outer unknown requests aggregation; the class must answer CLASS_E_NOAGGREGATION and
  // leave inner empty.
  EXPECT_EQ(CoCreateInstance(CLSID_qcPrinter, object.Get(), IID_IUnknown, inner.PutVoid()), CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(inner);
  // A library path that does not exist fails with CO_E_DLLNOTFOUND.
  EXPECT_EQ(RegisterServer("/nonexistent/libnothing.so"), CO_E_DLLNOTFOUND);
}

// A member read through the raw virtual table, as a caller compiled against
// the published slot order calls it.
enum class Out { Single, Short, Long };
// One read through the virtual table: slot indexes the table, type says how many output bytes to
// interpret, and expected is compared as a double.
struct SlotCase {
  const char* name;
  Guid clsid;
  Guid iid;
  int slot;
  Out type;
  double expected;
};

// Each row reads one getter on a freshly created object, so the expected values are the defaults,
// such as empty collection counts of 0.
const SlotCase kSlots[] = {
    {"PrinterPrintOptions7", CLSID_qcPrinter, IID__qcPrinter, 7, Out::Long, 3},
    {"PrinterItemCount11", CLSID_qcPrinter, IID__qcPrinter, 11, Out::Long, 0},
    {"PrinterMarginBottom13", CLSID_qcPrinter, IID__qcPrinter, 13, Out::Single, 1440},
    {"PrinterMarginLeft19", CLSID_qcPrinter, IID__qcPrinter, 19, Out::Single, 1440},
    {"PrinterScaleMode23", CLSID_qcPrinter, IID__qcPrinter, 23, Out::Long, eTwip},
    {"PrinterPages24", CLSID_qcPrinter, IID__qcPrinter, 24, Out::Short, 1},
    {"PrinterPageSize26", CLSID_qcPrinter, IID__qcPrinter, 26, Out::Long, eA4size},
    {"PrinterCopies42", CLSID_qcPrinter, IID__qcPrinter, 42, Out::Short, 0},
    {"PrinterOrientation45", CLSID_qcPrinter, IID__qcPrinter, 45, Out::Long, qPortrait},
    {"PrinterOrientOkay47", CLSID_qcPrinter, IID__qcPrinter, 47, Out::Short, -1},
    {"TextItemBorderShading25", CLSID_qcTextItem, IID__qcTextItem, 25, Out::Long, -1},
    {"TextItemAbsPage29", CLSID_qcTextItem, IID__qcTextItem, 29, Out::Short, 0},
    {"TextItemScaleMode40", CLSID_qcTextItem, IID__qcTextItem, 40, Out::Long, 0},
    {"TextItemColCount9", CLSID_qcTextItemCol, IID__qcTextItemCol, 9, Out::Long, 0},
    {"ImageItemColCount9", CLSID_qcImageItemCol, IID__qcImageItemCol, 9, Out::Long, 0},
    {"ImageItemPrintAllPages17", CLSID_qcImageItem, IID__qcImageItem, 17, Out::Short, -1},
    {"ImageItemPageNo20", CLSID_qcImageItem, IID__qcImageItem, 20, Out::Short, -1},
};

class SlotBinding : public PelloraTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotBinding, ReadsTheMemberAtItsPublishedSlot) {
  const SlotCase& c = GetParam();
  void* object = nullptr;
  ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, c.iid, &object), S_OK);
  using Member = HRESULT (*)(void* self, void* out);
  // An interface pointer's first word points at its virtual table, so table[c.slot] is the member
  // stored at that slot.
  void** table = *static_cast<void***>(object);
  // The member is called as a free function with the object as its first argument and one output
  // pointer, the shape every getter in kSlots shares.
  auto member = reinterpret_cast<Member>(table[c.slot]);
  // Zeroed, aligned and wide enough for any of the three output kinds, so a getter writing fewer
  // bytes leaves no garbage behind.
  alignas(8) unsigned char out[8] = {};
  ASSERT_EQ(member(object, out), S_OK);
  double got = 0;
  // Only the first 2 or 4 bytes are read, copied with memcpy to avoid aliasing the buffer, then
  // widened to double so one expected field serves all kinds; a Short of -1 becomes -1.0.
  switch (c.type) {
    case Out::Single: { float v; std::memcpy(&v, out, sizeof v); got = v; break; }
    case Out::Short: { std::int16_t v; std::memcpy(&v, out, sizeof v); got = v; break; }
    case Out::Long: { std::int32_t v; std::memcpy(&v, out, sizeof v); got = v; break; }
  }
  EXPECT_EQ(got, c.expected);
  // Drops the one reference CoCreateInstance placed in object.
  static_cast<IUnknown*>(object)->Release();
}

INSTANTIATE_TEST_SUITE_P(Pellora, SlotBinding, ::testing::ValuesIn(kSlots), CaseName<SlotCase>);

// Prepends the object and calls the slot. Args are deduced from the call, so each argument's type
// must match the slot's parameter exactly; callers therefore cast nullptr and pass 720.0f rather
// than 720.
template <typename... Args>
HRESULT CallSlot(void* object, int slot, Args... args) {
  using Member = HRESULT (*)(void*, Args...);
  return reinterpret_cast<Member>((*static_cast<void***>(object))[slot])(object, args...);
}

TEST_F(PelloraTest, WritesAndMethodsThroughTheirSlots) {
  void* doc = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_qcPrinter, nullptr, IID__qcPrinter, &doc), S_OK);
  ASSERT_EQ(CallSlot(doc, 14, 720.0f), S_OK);  // MarginTop put
  float top = 0;
  // Slot 15 is the matching get, read back right after the put.
  ASSERT_EQ(CallSlot(doc, 15, &top), S_OK);
  EXPECT_EQ(top, 720);

  Bstr text("slot text"), font("Arial");
  BSTR key = nullptr;
  VARIANT_BOOL added = 0;
  // Each optional input is passed as a typed null pointer so it is left out; key and added are
  // outputs, and added receives the call's boolean result.
  ASSERT_EQ(CallSlot(doc, 27, text.Get(), font.Get(), 12.0f, static_cast<VARIANT_BOOL*>(nullptr),
                     static_cast<VARIANT_BOOL*>(nullptr), static_cast<VARIANT_BOOL*>(nullptr),
                     static_cast<std::int32_t*>(nullptr), static_cast<qePrinterAlign*>(nullptr),
                     static_cast<float*>(nullptr), static_cast<float*>(nullptr), &key, &added),
            S_OK);  // AddText
  EXPECT_EQ(added, VARIANT_TRUE);

  void* col = nullptr;
  // col receives a reference to the document's text collection, released at the end.
  ASSERT_EQ(CallSlot(doc, 9, &col), S_OK);  // TextItem get
  // Items are numbered from 1, so index 1 is the text just added.
  Variant first = Variant::I4(1);
  void* item = nullptr;
  ASSERT_EQ(CallSlot(col, 8, static_cast<VARIANT*>(&first), &item), S_OK);  // Item
  BSTR read = nullptr;
  // The returned string belongs to the caller; Bstr::Attach on the next line takes it over so it
  // is freed.
  ASSERT_EQ(CallSlot(item, 61, &read), S_OK);  // Text get
  EXPECT_EQ(Bstr::Attach(read).Str(), "slot text");
  float size = 0;
  ASSERT_EQ(CallSlot(item, 51, &size), S_OK);  // FontSize get
  EXPECT_EQ(size, 12);

  // The item and collection references go first; only then must the document's own release end it.
  static_cast<IUnknown*>(item)->Release();
  static_cast<IUnknown*>(col)->Release();
  EXPECT_EQ(static_cast<IUnknown*>(doc)->Release(), 0u);
}

// One name lookup: member is the spelling passed in, and id is the identifier it must map to.
struct DispIdCase {
  const char* name;
  const char* member;
  DISPID id;
};

// Some rows spell the member in other capitals, such as marginleft and PRINTDOC, and must still
// find the same identifier.
const DispIdCase kDispIds[] = {
    {"PrintOptions", "PrintOptions", static_cast<DISPID>(0x68030013)},
    {"TextItem", "TextItem", static_cast<DISPID>(0x68030012)},
    {"MarginLeft", "marginleft", static_cast<DISPID>(0x6803000D)},
    {"PrintDoc", "PRINTDOC", static_cast<DISPID>(0x6003001E)},
    {"Pages", "Pages", static_cast<DISPID>(0x6803000B)},
    {"AddText", "AddText", static_cast<DISPID>(0x60030021)},
    {"RemoveItem", "RemoveItem", static_cast<DISPID>(0x60030026)},
    {"FooterCopy", "FooterCopy", static_cast<DISPID>(0x6003002A)},
    {"OrientOkay", "OrientOkay", static_cast<DISPID>(0x68030002)},
    {"PrintFileName", "PrintFileName", static_cast<DISPID>(0x68030000)},
    {"RemoveAllImages", "RemoveAllImages", static_cast<DISPID>(0x60030034)},
};

class DocumentDispatchIds : public PelloraTest, public ::testing::WithParamInterface<DispIdCase> {};

TEST_P(DocumentDispatchIds, NamesFindTheirPublishedIdentifiersWhateverTheirCapitals) {
  ComPtr<_qcPrinter> doc = NewDocument();
  DISPID id = 0;
  // GetDispatchId is the fixture's single-name lookup on the document.
  ASSERT_EQ(GetDispatchId(doc.Get(), GetParam().member, &id), S_OK);
  EXPECT_EQ(id, GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Pellora, DocumentDispatchIds, ::testing::ValuesIn(kDispIds), CaseName<DispIdCase>);

TEST_F(PelloraTest, LateBoundCallsStoreReadAndWriteBackByReference) {
  ComPtr<_qcPrinter> doc = NewDocument();
  Variant result;
  // The value is given as the text "720" and accepted for a single-precision property, so the
  // late-bound path converts it; the following get returns it as VT_R4.
  ASSERT_EQ(InvokeByName(doc.Get(), "MarginTop", DISPATCH_PROPERTYPUT, {Variant::Text("720")}, nullptr), S_OK);
  ASSERT_EQ(InvokeByName(doc.Get(), "MarginTop", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_R4);
  EXPECT_EQ(result.fltVal, 720.0f);

  // Copies below 1 become 1, in the caller's variable too.
  std::int16_t copies = 0;
  // Positional order is StartPage, EndPage, Copies; only Copies is passed by reference.
  ASSERT_EQ(InvokeByName(doc.Get(), "PrintDoc", DISPATCH_METHOD,
                         {Variant::I2(1), Variant::I2(1), Variant::RefI2(&copies)}, nullptr),
            S_OK);
  EXPECT_EQ(copies, 1);

  // The item handed over is no longer the caller's.
  ComPtr<_qcTextItem> item = NewTextItem();
  // Detach moves ownership into the raw variable, so when the component takes the object and
  // clears the variable, neither a leak nor a double release follows.
  IDispatch* variable = item.Detach();
  ASSERT_EQ(InvokeByName(doc.Get(), "AddItem", DISPATCH_METHOD, {Variant::RefObject(&variable)}, &result), S_OK);
  EXPECT_EQ(variable, nullptr);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);

  // The handed-over item now counts among the document's items.
  ASSERT_EQ(InvokeByName(doc.Get(), "ItemCount", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 1);
}

TEST_F(PelloraTest, LateBoundFailuresCarryTheComponentsError) {
  ComPtr<_qcPrinter> doc = NewDocument();
  Variant result;
  // Three distinct dispatch codes: an unknown name, a put on a read-only property, and text that
  // cannot become the property's number.
  EXPECT_EQ(InvokeByName(doc.Get(), "NoSuchMember", DISPATCH_METHOD, {}, &result), DISP_E_UNKNOWNNAME);
  // Pages is read only.
  EXPECT_EQ(InvokeByName(doc.Get(), "Pages", DISPATCH_PROPERTYPUT, {Variant::I2(3)}, nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(InvokeByName(doc.Get(), "MarginTop", DISPATCH_PROPERTYPUT, {Variant::Text("wide")}, nullptr),
            DISP_E_TYPEMISMATCH);

  ErrorInfo error;
  // Page type 7 is refused inside the component as runtime error 9, which reaches the caller as
  // DISP_E_EXCEPTION with code, source and description filled into error.
  EXPECT_EQ(InvokeByName(doc.Get(), "SetHeader", DISPATCH_PROPERTYPUT, {Variant::I4(7), Variant::Bool(true)},
                         nullptr, &error),
            DISP_E_EXCEPTION);
  EXPECT_EQ(error.code, RuntimeError(9));
  EXPECT_EQ(error.source, "Pellora");
  EXPECT_EQ(error.description, "Subscript out of range");
}

TEST_F(PelloraTest, TextCollectionIsIndexedAndEnumeratedByItsStandardIdentifiers) {
  ComPtr<_qcPrinter> doc = NewDocument();
  Variant result;
  // After the loop the collection holds "first" then "second", in that order.
  for (const char* text : {"first", "second"}) {
    ASSERT_EQ(InvokeByName(doc.Get(), "AddText", DISPATCH_METHOD,
                           {Variant::Text(text), Variant::Text("Arial"), Variant::R4(10)}, &result),
              S_OK);
  }
  ComPtr<_qcTextItemCol> col;
  ASSERT_EQ(doc->get_TextItem(col.Put()), S_OK);

  Variant item;
  // DISPID_VALUE with one argument reaches the default member, Item; index 2 selects the second
  // text.
  ASSERT_EQ(InvokeById(col.Get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {Variant::I4(2)}, &item), S_OK);
  ASSERT_EQ(item.vt, VT_DISPATCH);
  Variant text;
  ASSERT_EQ(InvokeByName(item.pdispVal, "Text", DISPATCH_PROPERTYGET, {}, &text), S_OK);
  EXPECT_EQ(ToStdString(text.bstrVal), "second");

  Variant enumerator;
  // DISPID_NEWENUM returns an IUnknown that must also answer IEnumVARIANT.
  ASSERT_EQ(InvokeById(col.Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET, {}, &enumerator), S_OK);
  ComPtr<IEnumVARIANT> e = ComPtr<IUnknown>(enumerator.punkVal).As<IEnumVARIANT>(IID_IEnumVARIANT);
  ASSERT_TRUE(e);
  std::vector<std::string> seen;
  Variant next;
  std::uint32_t fetched = 0;
  // Next returns S_OK only while it fetched the one element asked for; next is cleared on each
  // pass so the previous element's reference is released before the variant is reused.
  while (e->Next(1, &next, &fetched) == S_OK) {
    Variant t;
    ASSERT_EQ(InvokeByName(next.pdispVal, "Text", DISPATCH_PROPERTYGET, {}, &t), S_OK);
    seen.push_back(ToStdString(t.bstrVal));
    VariantClear(&next);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));

  // The image collection offers neither standard identifier.
  ComPtr<_qcImageItemCol> images = Create<_qcImageItemCol>(CLSID_qcImageItemCol, IID__qcImageItemCol);
  EXPECT_EQ(InvokeById(images.Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET, {}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(InvokeById(images.Get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {Variant::I4(1)}, &result),
            DISP_E_MEMBERNOTFOUND);
  // By name, NewEnum still answers and returns VT_UNKNOWN; it only lacks the standard identifier.
  EXPECT_EQ(InvokeByName(images.Get(), "NewEnum", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_UNKNOWN);
}

}  // namespace
}  // namespace pellora::testing
