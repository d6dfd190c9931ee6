/*
 * Adapts late-bound calls on the printer object to its typed members. Each handler takes a
 * DispatchArgs holding the caller's arguments and unpacks them by position, with defaults for the
 * optional ones. It then calls the member on the object that Self<T> recovers from the opaque
 * pointer, and writes a result back only when the call succeeded. Members() gathers these
 * handlers, together with the generic Get, Put and Call0 helpers, into one static table keyed by
 * name, dispatch id and call kind. Object arguments are narrowed to the exact interface with
 * QueryInterface, and an object that lacks it is raised as a type mismatch. The reference counting
 * around AddItem, FormPrint and FormPrint_Update matches members that release the interface
 * pointer they are handed.
 */
#include "DispatchHelpers.h"
#include "qcPrinter.h"

namespace pellora {

namespace members {

using namespace dispatch;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Succeeded;
using T = qcPrinter;
using I2 = std::int16_t;
using I4 = std::int32_t;

// Reads an optional enumeration argument: a missing position gives the caller's default, otherwise
// the 32-bit integer is cast straight to the enumeration, so whatever number the caller sent
// reaches the member.
template <typename E>
E EnumArg(const DispatchArgs& a, std::size_t i, E otherwise) {
  return a.Missing(i) ? otherwise : static_cast<E>(a.I4(i));
}

// Gives an empty pointer when the argument holds no object, because the QueryInterface step is
// skipped for a null one; any other object without the text-item interface is raised as a type
// mismatch.
ComPtr<_qcTextItem> ItemArg(const DispatchArgs& a, std::size_t i) {
  ComPtr<IUnknown> u = a.Object(i, platform::com::IID_IUnknown);
  ComPtr<_qcTextItem> item;
  if (u && platform::com::Failed(u->QueryInterface(IID__qcTextItem, item.PutVoid())))
    throw platform::com::ComError(platform::com::DISP_E_TYPEMISMATCH, "Type mismatch");
  return item;
}

HRESULT PrintDoc(void* s, DispatchArgs& a, VARIANT*) {
  // Copies, collate and printer are optional, defaulting to 1, true and 0; arguments 0 and 1 are
  // required.
  I2 copies = a.I2(2, 1);
  VARIANT_BOOL collate = a.Bool(3, platform::com::VARIANT_TRUE);
  I2 printer = a.I2(4, 0);
  HRESULT hr = Self<T>(s).PrintDoc(a.I2(0), a.I2(1), &copies, &collate, &printer);
  // Copies goes by pointer, so the member may change it; the value is written back to argument 2
  // even when the call failed.
  a.SetI2(2, copies);
  return hr;
}

HRESULT AddText(void* s, DispatchArgs& a, VARIANT* r) {
  // The key is argument 10, after the colour, alignment and indents; the font size in argument 2
  // is read inline as a float.
  Bstr text(a.Text(0)), font(a.Text(1)), key(a.Text(10));
  VARIANT_BOOL bold = a.Bool(3), italic = a.Bool(4), underline = a.Bool(5);
  I4 colour = a.I4(6);
  qePrinterAlign align = EnumArg(a, 7, eLeft);
  float left = a.R4(8), right = a.R4(9);
  // The key is passed as the address of a BSTR still owned by the key holder, so it is freed when
  // the holder goes out of scope.
  BSTR k = key.Get();
  // Starts false so a member that never sets it reports false.
  VARIANT_BOOL ok = 0;
  HRESULT hr = Self<T>(s).AddText(text.Get(), font.Get(), a.R4(2), &bold, &italic, &underline, &colour, &align, &left,
                                  &right, &k, &ok);
  if (Succeeded(hr)) platform::com::SetResultBool(r, ok);
  return hr;
}

HRESULT AddItem(void* s, DispatchArgs& a, VARIANT* r) {
  ComPtr<_qcTextItem> item = ItemArg(a, 0);
  Bstr key(a.Text(1));
  BSTR k = key.Get();
  // The member drops the reference it is given, as it drops the caller's.
  _qcTextItem* raw = item.Get();
  // The member receives raw by address and may release it and set it to null; the Release after
  // the call runs only if raw is still set, so the extra reference taken here is dropped once
  // either way.
  if (raw) raw->AddRef();
  VARIANT_BOOL ok = 0;
  HRESULT hr = Self<T>(s).AddItem(&raw, &k, &ok);
  if (raw) raw->Release();
  if (Succeeded(hr)) {
    // Clearing argument 0 to Nothing mirrors the member dropping the caller's reference, so the
    // caller's variable no longer holds the item.
    a.SetNothing(0);
    platform::com::SetResultBool(r, ok);
  }
  return hr;
}

HRESULT RemoveItem(void* s, DispatchArgs& a, VARIANT* r) {
  // The index stays a VARIANT, so the member receives it in whatever type the caller gave.
  platform::com::Variant index = a.Value(0);
  VARIANT_BOOL ok = 0;
  HRESULT hr = Self<T>(s).RemoveItem(&index, &ok);
  if (Succeeded(hr)) platform::com::SetResultBool(r, ok);
  return hr;
}

// Serves both Header and Footer, with the template argument picking the member; argument 0 is cast
// to qePrinterHeadFootPage without a range check, and the object goes into the result only on
// success.
template <HRESULT (T::*Get)(qePrinterHeadFootPage, _qcTextItem**)>
HRESULT GetHeadFoot(void* s, DispatchArgs& a, VARIANT* r) {
  _qcTextItem* item = nullptr;
  HRESULT hr = (Self<T>(s).*Get)(static_cast<qePrinterHeadFootPage>(a.I4(0)), &item);
  if (Succeeded(hr)) platform::com::SetResultObject(r, item);
  return hr;
}

template <HRESULT (T::*Put)(qePrinterHeadFootPage, _qcTextItem*)>
HRESULT PutHeadFoot(void* s, DispatchArgs& a, VARIANT*) {
  // Argument 1 may be Nothing, which reaches the member as a null pointer; the holder keeps its
  // own reference for the length of the call.
  ComPtr<_qcTextItem> item = ItemArg(a, 1);
  return (Self<T>(s).*Put)(static_cast<qePrinterHeadFootPage>(a.I4(0)), item.Get());
}

template <HRESULT (T::*Copy)(qePrinterHeadFootPage, qePrinterHeadFootPage)>
HRESULT CopyHeadFoot(void* s, DispatchArgs& a, VARIANT*) {
  // Both page types are forwarded in argument order.
  return (Self<T>(s).*Copy)(static_cast<qePrinterHeadFootPage>(a.I4(0)),
                            static_cast<qePrinterHeadFootPage>(a.I4(1)));
}

// Backs the per-page-type switches SetHeader and SetFooter, with argument 0 choosing the page
// type.
template <HRESULT (T::*Get)(qePrinterHeadFootPage, VARIANT_BOOL*)>
HRESULT GetSwitch(void* s, DispatchArgs& a, VARIANT* r) {
  VARIANT_BOOL v = 0;
  HRESULT hr = (Self<T>(s).*Get)(static_cast<qePrinterHeadFootPage>(a.I4(0)), &v);
  if (Succeeded(hr)) platform::com::SetResultBool(r, v);
  return hr;
}

template <HRESULT (T::*Put)(qePrinterHeadFootPage, VARIANT_BOOL)>
HRESULT PutSwitch(void* s, DispatchArgs& a, VARIANT*) {
  // Argument 1 is the new value of the switch for the page type in argument 0.
  return (Self<T>(s).*Put)(static_cast<qePrinterHeadFootPage>(a.I4(0)), a.Bool(1));
}

HRESULT GetTextItem(void* s, DispatchArgs&, VARIANT* r) {
  _qcTextItemCol* col = nullptr;
  // The collection object is placed in the result only when the get succeeded.
  HRESULT hr = Self<T>(s).get_TextItem(&col);
  if (Succeeded(hr)) platform::com::SetResultObject(r, col);
  return hr;
}

HRESULT PutTextItem(void* s, DispatchArgs& a, VARIANT*) {
  // Bound as a by-reference put, so it takes an object; Nothing reaches put_TextItem as a null
  // collection.
  ComPtr<IUnknown> u = a.Object(0, platform::com::IID_IUnknown);
  ComPtr<_qcTextItemCol> col;
  if (u && platform::com::Failed(u->QueryInterface(IID__qcTextItemCol, col.PutVoid())))
    throw platform::com::ComError(platform::com::DISP_E_TYPEMISMATCH, "Type mismatch");
  return Self<T>(s).put_TextItem(col.Get());
}

HRESULT FormPrint(void* s, DispatchArgs& a, VARIANT*) {
  // Both objects are requested as IDispatch and then reinterpreted from their IUnknown holders,
  // which keep the references for the call.
  ComPtr<IUnknown> formUnknown = a.Object(0, platform::com::IID_IDispatch);
  ComPtr<IUnknown> parentUnknown = a.Object(1, platform::com::IID_IDispatch);
  IDispatch* form = static_cast<IDispatch*>(static_cast<void*>(formUnknown.Get()));
  IDispatch* parent = static_cast<IDispatch*>(static_cast<void*>(parentUnknown.Get()));
  // Alignment defaults to eLeft and auto height to true when the caller leaves them out.
  qePrinterAlign align = EnumArg(a, 2, eLeft);
  VARIANT_BOOL border = a.Bool(3);
  float topOffset = a.R4(4);
  VARIANT_BOOL autoHeight = a.Bool(5, platform::com::VARIANT_TRUE);
  Bstr exclude(a.Text(6));
  // The member frees the text it is given and hands back a new one: the
  // holder takes whatever comes back, so neither is freed twice nor lost.
  BSTR e = exclude.Detach();
  // The member hands back the window reference it is given: it gets one of
  // its own, and one it kept after a failure is dropped here.
  if (form) form->AddRef();
  const HRESULT hr =
      Self<T>(s).FormPrint(&form, parent ? &parent : nullptr, &align, &border, &topOffset, &autoHeight, &e);
  // Runs only when the member left form set, dropping the reference added above.
  if (form) form->Release();
  exclude = Bstr::Attach(e);
  return hr;
}

HRESULT FormPrintUpdate(void* s, DispatchArgs& a, VARIANT*) {
  ComPtr<IUnknown> formUnknown = a.Object(0, platform::com::IID_IDispatch);
  IDispatch* form = static_cast<IDispatch*>(static_cast<void*>(formUnknown.Get()));
  if (form) form->AddRef();  // as in FormPrint: the member hands this one back
  HRESULT hr = Self<T>(s).FormPrint_Update(&form);
  if (form) form->Release();
  // Argument 0 is cleared to Nothing even when the update failed.
  a.SetNothing(0);
  return hr;
}

HRESULT GetImage(void* s, DispatchArgs& a, VARIANT* r) {
  Bstr file(a.Text(0));
  BSTR f = file.Get();
  float top = a.R4(1), left = a.R4(2), width = a.R4(3), height = a.R4(4);
  // Printing on all pages defaults to true and the page number defaults to -1; the page is the
  // only value passed by value.
  VARIANT_BOOL all = a.Bool(5, platform::com::VARIANT_TRUE);
  I2 result = 0;
  HRESULT hr = Self<T>(s).GetImage(&f, &top, &left, &width, &height, &all, a.I2(6, -1), &result);
  // The member's 16-bit result is returned only on success.
  if (Succeeded(hr)) platform::com::SetResult(r, result);
  return hr;
}

// The 16-bit result goes to the caller only when the member succeeded.
HRESULT RemoveAllImages(void* s, DispatchArgs&, VARIANT* r) {
  I2 result = 0;
  HRESULT hr = Self<T>(s).RemoveAllImages(&result);
  if (Succeeded(hr)) platform::com::SetResult(r, result);
  return hr;
}

// Converts the unsigned literals in the table to the DISPID type.
constexpr DISPID Id(std::uint32_t id) { return static_cast<DISPID>(id); }

}  // namespace members

std::span<const platform::com::DispatchMember> qcPrinter::Members() {
  using namespace members;
  using T = qcPrinter;
  // Built once on the first call, as a function-local static, and returned as a span over that
  // static storage, so the span stays valid. A name appears twice when it has both a read entry
  // and a write entry. Header, Footer and TextItem are written with kPutRef because their values
  // are objects, while Copies, PrintWoForm and PrintFileName are written through the Ref variants
  // of the put helpers.
  static const platform::com::DispatchMember table[] = {
      {"PrintOptions", members::Id(0x68030013), kGet, Get<T, qePrintOptionFlags, &T::get_PrintOptions>},
      {"PrintOptions", members::Id(0x68030013), kPut, Put<T, qePrintOptionFlags, &T::put_PrintOptions>},
      {"TextItem", members::Id(0x68030012), kGet, members::GetTextItem},
      {"TextItem", members::Id(0x68030012), kPutRef, members::PutTextItem},
      {"ItemCount", members::Id(0x68030011), kGet, Get<T, I4, &T::get_ItemCount>},
      {"MarginBottom", members::Id(0x68030010), kPut, Put<T, float, &T::put_MarginBottom>},
      {"MarginBottom", members::Id(0x68030010), kGet, Get<T, float, &T::get_MarginBottom>},
      {"MarginTop", members::Id(0x6803000F), kPut, Put<T, float, &T::put_MarginTop>},
      {"MarginTop", members::Id(0x6803000F), kGet, Get<T, float, &T::get_MarginTop>},
      {"MarginRight", members::Id(0x6803000E), kPut, Put<T, float, &T::put_MarginRight>},
      {"MarginRight", members::Id(0x6803000E), kGet, Get<T, float, &T::get_MarginRight>},
      {"MarginLeft", members::Id(0x6803000D), kPut, Put<T, float, &T::put_MarginLeft>},
      {"MarginLeft", members::Id(0x6803000D), kGet, Get<T, float, &T::get_MarginLeft>},
      {"PrintDoc", members::Id(0x6003001E), kMethod, members::PrintDoc},
      {"Preview", members::Id(0x6003001F), kMethod, Call0<T, &T::Preview>},
      {"ScaleMode", members::Id(0x6803000C), kPut, Put<T, qePrinterScale, &T::put_ScaleMode>},
      {"ScaleMode", members::Id(0x6803000C), kGet, Get<T, qePrinterScale, &T::get_ScaleMode>},
      {"Pages", members::Id(0x6803000B), kGet, Get<T, I2, &T::get_Pages>},
      {"PageSize", members::Id(0x6803000A), kPut, Put<T, qePrinterPaperSize, &T::put_PageSize>},
      {"PageSize", members::Id(0x6803000A), kGet, Get<T, qePrinterPaperSize, &T::get_PageSize>},
      {"AddText", members::Id(0x60030021), kMethod, members::AddText},
      {"AddItem", members::Id(0x60030022), kMethod, members::AddItem},
      {"ResetItems", members::Id(0x60030025), kMethod, Call0<T, &T::ResetItems>},
      {"RemoveItem", members::Id(0x60030026), kMethod, members::RemoveItem},
      {"Header", members::Id(0x68030009), kGet, members::GetHeadFoot<&T::get_Header>},
      {"Header", members::Id(0x68030009), kPutRef, members::PutHeadFoot<&T::put_Header>},
      {"HeaderCopy", members::Id(0x60030028), kMethod, members::CopyHeadFoot<&T::HeaderCopy>},
      {"Footer", members::Id(0x68030008), kGet, members::GetHeadFoot<&T::get_Footer>},
      {"Footer", members::Id(0x68030008), kPutRef, members::PutHeadFoot<&T::put_Footer>},
      {"FooterCopy", members::Id(0x6003002A), kMethod, members::CopyHeadFoot<&T::FooterCopy>},
      {"SetFooter", members::Id(0x68030007), kGet, members::GetSwitch<&T::get_SetFooter>},
      {"SetFooter", members::Id(0x68030007), kPut, members::PutSwitch<&T::put_SetFooter>},
      {"SetHeader", members::Id(0x68030006), kGet, members::GetSwitch<&T::get_SetHeader>},
      {"SetHeader", members::Id(0x68030006), kPut, members::PutSwitch<&T::put_SetHeader>},
      {"Copies", members::Id(0x68030005), kPut, PutRef<T, I2, &T::put_Copies>},
      {"Copies", members::Id(0x68030005), kGet, Get<T, I2, &T::get_Copies>},
      {"AppName", members::Id(0x68030004), kGet, GetText<T, &T::get_AppName>},
      {"AppName", members::Id(0x68030004), kPut, PutText<T, &T::put_AppName>},
      {"Orientation", members::Id(0x68030003), kGet, Get<T, qePrintOrientation, &T::get_Orientation>},
      {"Orientation", members::Id(0x68030003), kPut, Put<T, qePrintOrientation, &T::put_Orientation>},
      {"OrientOkay", members::Id(0x68030002), kGet, GetBool<T, &T::get_OrientOkay>},
      {"FormPrint", members::Id(0x6003002C), kMethod, members::FormPrint},
      {"FormPrint_Update", members::Id(0x6003002E), kMethod, members::FormPrintUpdate},
      {"PrintWoForm", members::Id(0x68030001), kPut, PutBoolRef<T, &T::put_PrintWoForm>},
      {"PrintWoForm", members::Id(0x68030001), kGet, GetBool<T, &T::get_PrintWoForm>},
      {"PrintFileName", members::Id(0x68030000), kPut, PutTextRef<T, &T::put_PrintFileName>},
      {"GetImage", members::Id(0x60030032), kMethod, members::GetImage},
      {"RemoveAllImages", members::Id(0x60030034), kMethod, members::RemoveAllImages},
  };
  return table;
}

}  // namespace pellora
