#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <platform/com/ComPtr.h>
#include <platform/com/Object.h>
#include <pellora/Pellora.h>

namespace pellora {

// An ordered list of items, 1-based, with optional keys unique within the
// list and compared without regard to case. Shared by the text and image
// item collections; failures throw ComError.
template <typename Item>
class ItemList {
 public:
  std::size_t Count() const { return entries_.size(); }
  // Appends; a key already present (in any capitals) fails with error 457.
  void Add(Item* item, const std::string& key);
  // Position (1-based) of a number or a key; error 5 when it is not there.
  std::size_t Find(const VARIANT& indexKey) const;
  // Item at position (1-based), no new reference.
  Item* At(std::size_t position) const { return entries_.at(position - 1).item.Get(); }
  Item* Get(const VARIANT& indexKey) const { return At(Find(indexKey)); }
  // A new reference of the item under that key, or nothing.
  platform::com::ComPtr<Item> LookupKey(const std::string& key) const;
  void RemoveAt(std::size_t position) { entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position - 1)); }
  void Clear() { entries_.clear(); }
  // New references of all items in position order.
  std::vector<platform::com::ComPtr<Item>> Snapshot() const;

 private:
  struct Entry {
    platform::com::ComPtr<Item> item;
    std::optional<std::string> key;
  };
  std::optional<std::size_t> FindKey(const std::string& key) const;
  std::vector<Entry> entries_;
};

// An enumerator over a copy of the items taken when it was made.
platform::com::IEnumVARIANT* NewItemEnumerator(std::vector<platform::com::ComPtr<IDispatch>> items);

}  // namespace pellora
