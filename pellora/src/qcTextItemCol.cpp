/*
 * Puts the text-item interface on a keyed item list. Each interface method runs its body through
 * Guarded and reports the result as an HRESULT. Internal turns an interface pointer back into this
 * class by asking for a private interface id, which only QueryOther answers. Members maps
 * late-bound names to these methods.
 */
#include "qcTextItemCol.h"

#include "CollectionDispatch.h"
#include "Guard.h"

namespace pellora {

using platform::com::ComPtr;
using platform::com::ToStdString;

qcTextItemCol& qcTextItemCol::Internal(_qcTextItemCol* col) {
  if (col == nullptr) platform::com::Raise(platform::com::errors::kObjectRequired, "Object required");
  void* p = nullptr;
  // A pointer that does not answer the private id was made elsewhere, so it is reported as lacking
  // the member and is never cast.
  if (platform::com::Failed(col->QueryInterface(IID_qcTextItemColInternal, &p)) || p == nullptr)
    platform::com::Raise(platform::com::errors::kNoSuchMember, "Object doesn't support this property or method");
  auto* self = static_cast<qcTextItemCol*>(p);
  // QueryInterface added a reference, and it is dropped at once. The result is a borrowed
  // reference that stays valid only while the caller holds col.
  self->Release();
  return *self;
}

void* qcTextItemCol::QueryOther(const Guid& iid) { return iid == IID_qcTextItemColInternal ? this : nullptr; }

qcTextItem& qcTextItemCol::ItemByKey(const std::string& key) {
  // Wrapping the key as a text variant makes the list look it up by key rather than by position.
  platform::com::Variant v = platform::com::Variant::Text(key);
  return qcTextItem::Internal(list_.Get(v));
}

HRESULT qcTextItemCol::Add(_qcTextItem** qTextItem, BSTR* Key, VARIANT_BOOL* result) {
  return Guarded([&] {
    list_.Add(qTextItem ? *qTextItem : nullptr, Key ? ToStdString(*Key) : std::string());
    if (result) *result = platform::com::VARIANT_TRUE;
  });
}

HRESULT qcTextItemCol::get_Item(VARIANT* vntIndexKey, _qcTextItem** result) {
  return Guarded([&] {
    _qcTextItem*& out = Out(result);
    // The result is cleared first, so a lookup that throws leaves the caller with null rather than
    // an old pointer.
    out = nullptr;
    out = list_.Get(Out(vntIndexKey));
    // The caller receives its own reference and must release it.
    out->AddRef();
  });
}

HRESULT qcTextItemCol::get_Count(std::int32_t* result) {
  return Guarded([&] { Out(result) = Count(); });
}

HRESULT qcTextItemCol::Remove(VARIANT* vntIndexKey) {
  return Guarded([&] { list_.RemoveAt(list_.Find(Out(vntIndexKey))); });
}

HRESULT qcTextItemCol::get_NewEnum(IUnknown** result) {
  return Guarded([&] {
    std::vector<ComPtr<IDispatch>> items;
    // The item list is copied here, so the enumerator walks the items present when NewEnum was
    // called.
    for (auto& item : list_.Snapshot()) items.emplace_back(item.Get());
    Out(result) = NewItemEnumerator(std::move(items));
  });
}

std::span<const platform::com::DispatchMember> qcTextItemCol::Members() {
  using namespace dispatch;
  using T = qcTextItemCol;
  // Item is the default member and NewEnum the standard enumerator, so
  // late-bound callers index and enumerate the collection directly.
  static const platform::com::DispatchMember members[] = {
      {"Add", 1, kMethod, collection::Add<T, _qcTextItem, IID__qcTextItem>},
      {"Item", platform::com::DISPID_VALUE, kGet, collection::GetItem<T, _qcTextItem>},
      {"Count", 2, kGet, Get<T, std::int32_t, &T::get_Count>},
      {"Remove", 3, kMethod, collection::Remove<T>},
      {"NewEnum", platform::com::DISPID_NEWENUM, kGet, collection::NewEnum<T>},
  };
  return members;
}

}  // namespace pellora
