/*
 * Declares the dispatch object that holds a document's image items in an ItemList. It is reached
 * from outside through _qcImageItemCol, and from inside through Internal, List, Count and ItemAt.
 */
#pragma once

#include <span>

#include "PelloraTypeLibrary.h"
#include "ItemCollection.h"
#include "qcImageItem.h"

namespace pellora {

// Answered only by this class's QueryOther; Internal uses it to tell this component's collections
// from foreign ones.
inline constexpr Guid IID_qcImageItemColInternal = MakeGuid("8F6C0B3A-4D9E-4721-B5A8-0C3E7D2F9B16");

// The keyed collection of a document's image items.
class qcImageItemCol final : public platform::com::DispatchObject<qcImageItemCol, _qcImageItemCol> {
 public:
  static constexpr Guid kIid = IID__qcImageItemCol;
  static constexpr const char* kSource = pellora::kSource;
  static std::span<const platform::com::DispatchMember> Members();
  static platform::com::ITypeInfo* TypeInfo() { return PelloraTypeInfo(kIid); }

  static qcImageItemCol& Internal(_qcImageItemCol* col);

  ItemList<_qcImageItem>& List() { return list_; }
  // The list's size narrowed to the 32-bit count the interface reports.
  std::int32_t Count() const { return static_cast<std::int32_t>(list_.Count()); }
  // Resolves the interface pointer stored at that position to the image item class.
  qcImageItem& ItemAt(std::int32_t position) { return qcImageItem::Internal(list_.At(position)); }

  HRESULT Add(_qcImageItem** qImageItem, BSTR* Key, VARIANT_BOOL* result) override;
  HRESULT get_Item(VARIANT* vntIndexKey, _qcImageItem** result) override;
  HRESULT get_Count(std::int32_t* result) override;
  HRESULT Remove(VARIANT* vntIndexKey) override;
  HRESULT get_NewEnum(IUnknown** result) override;

 protected:
  void* QueryOther(const Guid& iid) override;

 private:
  ItemList<_qcImageItem> list_;
};

}  // namespace pellora
