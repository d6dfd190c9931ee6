/*
 * Implements the keyed, 1-based item list shared by the text and image collections, and an
 * enumerator over a snapshot of items. Find resolves either a key or a position, Get and LookupKey
 * build on it, and failures are raised as Automation errors. The enumerator is counted in the
 * library's live objects from construction to destruction.
 */
#include "ItemCollection.h"

#include <platform/Text.h>

namespace pellora {

using platform::com::ComPtr;
using platform::com::errors::kInvalidProcedureCall;
using platform::com::errors::kKeyAlreadyUsed;

template <typename Item>
std::optional<std::size_t> ItemList<Item>::FindKey(const std::string& key) const {
  // Linear, case-insensitive search returning the 1-based position, so a match on the first entry
  // gives 1. Entries without a key never match.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].key && platform::EqualsIgnoringCase(*entries_[i].key, key)) return i + 1;
  return std::nullopt;
}

template <typename Item>
void ItemList<Item>::Add(Item* item, const std::string& key) {
  if (item == nullptr) platform::com::Raise(platform::com::errors::kObjectRequired, "Object required");
  // An empty key means no key, so any number of items may be added without one.
  if (!key.empty() && FindKey(key))
    platform::com::Raise(kKeyAlreadyUsed, "This key is already associated with an element of this collection");
  entries_.push_back({ComPtr<Item>(item), key.empty() ? std::nullopt : std::optional<std::string>(key)});
}

template <typename Item>
std::size_t ItemList<Item>::Find(const VARIANT& indexKey) const {
  using namespace platform::com;
  const VARIANT* v = &indexKey;
  while (v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
  VARTYPE base = v->vt & ~VT_BYREF;
  if (base == VT_BSTR) {
    // A text is a key even when it is made of digits.
    std::string key = ToStdString((v->vt & VT_BYREF) ? *v->pbstrVal : v->bstrVal);
    if (auto at = FindKey(key)) return *at;
    Raise(kInvalidProcedureCall, "Invalid procedure call or argument");
  }
  Variant position;
  // Anything that is not text must convert to a number; Empty and Error values are refused even
  // when their conversion succeeds.
  if (Failed(VariantChangeType(&position, v, 0, VT_R8)) || base == VT_EMPTY || base == VT_ERROR)
    Raise(errors::kTypeMismatch, "Type mismatch");
  const double p = position.dblVal;
  // The number must lie from 0.5 up to just under Count + 0.5: with 3 entries, 0.5 to 3.4 pass
  // while 0 or 3.5 raise. NaN also fails this test.
  if (!(p >= 0.5 && p < static_cast<double>(entries_.size()) + 0.5))
    Raise(platform::com::errors::kSubscriptOutOfRange, "Subscript out of range");
  Variant rounded;
  VariantChangeType(&rounded, &position, 0, VT_I4);
  return static_cast<std::size_t>(rounded.lVal);
}

template <typename Item>
ComPtr<Item> ItemList<Item>::LookupKey(const std::string& key) const {
  if (auto at = FindKey(key)) return entries_[*at - 1].item;
  return {};
}

template <typename Item>
std::vector<ComPtr<Item>> ItemList<Item>::Snapshot() const {
  std::vector<ComPtr<Item>> items;
  items.reserve(entries_.size());
  for (const Entry& e : entries_) items.push_back(e.item);
  return items;
}

template class ItemList<_qcTextItem>;
template class ItemList<_qcImageItem>;

namespace {

class ItemEnumerator final
    : public platform::com::UnknownObject<platform::com::IEnumVARIANT, platform::com::IID_IEnumVARIANT> {
 public:
  explicit ItemEnumerator(std::vector<ComPtr<IDispatch>> items, std::size_t next = 0)
      : items_(std::move(items)), next_(next) {
    // Pairs with the decrement in the destructor; DllCanUnloadNow answers S_FALSE while any
    // enumerator is alive.
    ++platform::com::LiveObjects();
  }

  HRESULT Next(std::uint32_t count, VARIANT* out, std::uint32_t* fetched) override {
    using namespace platform::com;
    // A null array is refused only when items are asked for; a count of zero returns S_OK with
    // nothing fetched.
    if (out == nullptr && count > 0) return E_POINTER;
    std::uint32_t n = 0;
    for (; n < count && next_ < items_.size(); ++n, ++next_) {
      VariantInit(&out[n]);
      out[n].vt = VT_DISPATCH;
      out[n].pdispVal = items_[next_].Get();
      // Each handed-out item carries its own reference, which the caller owns.
      out[n].pdispVal->AddRef();
    }
    if (fetched != nullptr) *fetched = n;
    // S_FALSE tells the caller that fewer items than asked remained.
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(std::uint32_t count) override {
    // Skipping past the end stops at the end and reports S_FALSE.
    next_ += count;
    if (next_ > items_.size()) {
      next_ = items_.size();
      return platform::com::S_FALSE;
    }
    return platform::com::S_OK;
  }
  HRESULT Reset() override {
    next_ = 0;
    return platform::com::S_OK;
  }
  HRESULT Clone(IEnumVARIANT** copy) override {
    if (copy == nullptr) return platform::com::E_POINTER;
    *copy = new ItemEnumerator(items_, next_);
    return platform::com::S_OK;
  }

 private:
  ~ItemEnumerator() override { --platform::com::LiveObjects(); }
  ItemEnumerator(const ItemEnumerator&) = delete;

  std::vector<ComPtr<IDispatch>> items_;
  std::size_t next_;
};

}  // namespace

platform::com::IEnumVARIANT* NewItemEnumerator(std::vector<ComPtr<IDispatch>> items) {
  return new ItemEnumerator(std::move(items));
}

}  // namespace pellora
