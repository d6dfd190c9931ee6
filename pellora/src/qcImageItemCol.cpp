/*
 * Keeps a document's image items in a keyed list and exposes it through a dispatch interface, so
 * callers reach it either by name or through the vtable. Every entry point runs inside Guarded, so
 * an exception becomes an HRESULT. Internal turns an interface pointer back into this class by
 * asking for a private IID that only QueryOther answers.
 */
#include "qcImageItemCol.h"

#include "CollectionDispatch.h"
#include "Guard.h"

namespace pellora {

using platform::com::ComPtr;
using platform::com::ToStdString;

// Throws "Object required" for null, and "doesn't support" when the object does not answer the
// private IID, as another component's collection would not.
qcImageItemCol& qcImageItemCol::Internal(_qcImageItemCol* col) {
  if (col == nullptr) platform::com::Raise(platform::com::errors::kObjectRequired, "Object required");
  void* p = nullptr;
  if (platform::com::Failed(col->QueryInterface(IID_qcImageItemColInternal, &p)) || p == nullptr)
    platform::com::Raise(platform::com::errors::kNoSuchMember, "Object doesn't support this property or method");
  auto* self = static_cast<qcImageItemCol*>(p);
  // Gives back the reference the successful QueryInterface added, so the returned object is
  // borrowed and stays alive only through the caller's pointer.
  self->Release();
  return *self;
}

void* qcImageItemCol::QueryOther(const Guid& iid) { return iid == IID_qcImageItemColInternal ? this : nullptr; }

HRESULT qcImageItemCol::Add(_qcImageItem** qImageItem, BSTR* Key, VARIANT_BOOL* result) {
  return Guarded([&] {
    // A null item pointer or a null key reaches the list as null or as an empty key; result is set
    // only when the list accepted the item without throwing.
    list_.Add(qImageItem ? *qImageItem : nullptr, Key ? ToStdString(*Key) : std::string());
    if (result) *result = platform::com::VARIANT_TRUE;
  });
}

HRESULT qcImageItemCol::get_Item(VARIANT* vntIndexKey, _qcImageItem** result) {
  return Guarded([&] {
    _qcImageItem*& out = Out(result);
    // Cleared first so that, if the lookup throws, the caller still gets a null pointer rather
    // than whatever was there.
    out = nullptr;
    out = list_.Get(Out(vntIndexKey));
    // The caller receives its own reference to the stored item.
    out->AddRef();
  });
}

HRESULT qcImageItemCol::get_Count(std::int32_t* result) {
  return Guarded([&] { Out(result) = Count(); });
}

HRESULT qcImageItemCol::Remove(VARIANT* vntIndexKey) {
  // Find resolves the index or key to a position, and RemoveAt removes that position.
  return Guarded([&] { list_.RemoveAt(list_.Find(Out(vntIndexKey))); });
}

HRESULT qcImageItemCol::get_NewEnum(IUnknown** result) {
  return Guarded([&] {
    std::vector<ComPtr<IDispatch>> items;
    // Built from a snapshot, so the enumerator keeps its own references and is not disturbed by
    // later Add or Remove calls.
    for (auto& item : list_.Snapshot()) items.emplace_back(item.Get());
    Out(result) = NewItemEnumerator(std::move(items));
  });
}

std::span<const platform::com::DispatchMember> qcImageItemCol::Members() {
  using namespace dispatch;
  using T = qcImageItemCol;
  // Neither Item nor NewEnum is marked here: both are called by name.
  static const platform::com::DispatchMember members[] = {
      {"Add", 1, kMethod, collection::Add<T, _qcImageItem, IID__qcImageItem>},
      {"Item", 2, kGet, collection::GetItem<T, _qcImageItem>},
      {"Count", 3, kGet, Get<T, std::int32_t, &T::get_Count>},
      {"Remove", 4, kMethod, collection::Remove<T>},
      {"NewEnum", 5, kGet, collection::NewEnum<T>},
  };
  return members;
}

}  // namespace pellora
