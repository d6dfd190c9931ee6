/*
 * Late-bound adapters for the members both item collections share, in the same form as the
 * dispatch helpers. Col and Item are the collection and item interfaces. Each adapter casts the
 * object pointer to Col, calls its member and returns that member's HRESULT, writing the result
 * only on success.
 */
#pragma once

#include "DispatchHelpers.h"

namespace pellora {

namespace collection {

using platform::com::ComPtr;

// The late-bound face shared by both collections.
template <typename Col, typename Item, const Guid& ItemIid>
HRESULT Add(void* s, dispatch::DispatchArgs& a, VARIANT* r) {
  ComPtr<IUnknown> unknown = a.Object(0, platform::com::IID_IUnknown);
  ComPtr<Item> item;
  // With no object in the first argument, Add receives a null item. An object that does not answer
  // ItemIid fails with a type mismatch, and Add is never called.
  if (unknown) {
    if (platform::com::Failed(unknown->QueryInterface(ItemIid, item.PutVoid())))
      throw platform::com::ComError(platform::com::DISP_E_TYPEMISMATCH, "Type mismatch");
  }
  platform::com::Bstr key(a.Text(1));
  BSTR k = key.Get();
  Item* raw = item.Get();
  VARIANT_BOOL ok = 0;
  HRESULT hr = static_cast<Col*>(s)->Add(&raw, &k, &ok);
  if (platform::com::Succeeded(hr)) platform::com::SetResultBool(r, ok);
  return hr;
}

template <typename Col, typename Item>
HRESULT GetItem(void* s, dispatch::DispatchArgs& a, VARIANT* r) {
  platform::com::Variant index = a.Value(0);
  Item* item = nullptr;
  HRESULT hr = static_cast<Col*>(s)->get_Item(&index, &item);
  if (platform::com::Succeeded(hr)) platform::com::SetResultObject(r, item);
  return hr;
}

template <typename Col>
HRESULT Remove(void* s, dispatch::DispatchArgs& a, VARIANT*) {
  platform::com::Variant index = a.Value(0);
  return static_cast<Col*>(s)->Remove(&index);
}

template <typename Col>
HRESULT NewEnum(void* s, dispatch::DispatchArgs&, VARIANT* r) {
  IUnknown* e = nullptr;
  HRESULT hr = static_cast<Col*>(s)->get_NewEnum(&e);
  if (platform::com::Succeeded(hr)) platform::com::SetResultUnknown(r, e);
  return hr;
}

}  // namespace collection

}  // namespace pellora
