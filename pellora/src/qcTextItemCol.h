#pragma once

#include <span>

#include "PelloraTypeLibrary.h"
#include "ItemCollection.h"
#include "qcTextItem.h"

namespace pellora {

inline constexpr Guid IID_qcTextItemColInternal = MakeGuid("5B7D2E90-1A4C-4F83-9D62-7E0A3C8B1F54");

// The keyed collection of text items that a document prints in order.
class qcTextItemCol final : public platform::com::DispatchObject<qcTextItemCol, _qcTextItemCol> {
 public:
  static constexpr Guid kIid = IID__qcTextItemCol;
  static constexpr const char* kSource = pellora::kSource;
  static std::span<const platform::com::DispatchMember> Members();
  static platform::com::ITypeInfo* TypeInfo() { return PelloraTypeInfo(kIid); }

  // The collection behind an interface pointer; throws ComError when it was
  // not made by this component.
  static qcTextItemCol& Internal(_qcTextItemCol* col);

  ItemList<_qcTextItem>& List() { return list_; }
  std::int32_t Count() const { return static_cast<std::int32_t>(list_.Count()); }
  // The item at a 1-based position as this component's own item.
  qcTextItem& ItemAt(std::int32_t position) { return qcTextItem::Internal(list_.At(position)); }
  // The item under a key; error 5 when the key is missing.
  qcTextItem& ItemByKey(const std::string& key);

  HRESULT Add(_qcTextItem** qTextItem, BSTR* Key, VARIANT_BOOL* result) override;
  HRESULT get_Item(VARIANT* vntIndexKey, _qcTextItem** result) override;
  HRESULT get_Count(std::int32_t* result) override;
  HRESULT Remove(VARIANT* vntIndexKey) override;
  HRESULT get_NewEnum(IUnknown** result) override;

 protected:
  void* QueryOther(const Guid& iid) override;

 private:
  ItemList<_qcTextItem> list_;
};

}  // namespace pellora
