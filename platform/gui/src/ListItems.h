#pragma once

// Shared by the layer's sources only: the items of a list or combo box.

#include <string>
#include <vector>

#include <platform/GuiError.h>

namespace platform {

// The items with their data and the chosen one (-1: none), kept apart from
// the Qt widget that shows them. `Item` has `text` and `data`.
template <class Item>
struct ListItems {
  std::vector<Item> items;
  int listIndex = -1;

  int Count() const { return static_cast<int>(items.size()); }

  void CheckIndex(int index) const {
    if (index < 0 || index >= Count())
      throw GuiError(GuiError::InvalidPropertyValue, "Invalid list index " + std::to_string(index));
  }

  // Inserts at `index`, or appends for -1; the chosen item stays chosen.
  // Returns where the item went.
  int Insert(const std::string& text, int index) {
    if (index < -1 || index > Count()) throw GuiError(GuiError::InvalidPropertyValue, "Invalid list index");
    if (index == -1) index = Count();
    Item item{};
    item.text = text;
    items.insert(items.begin() + index, std::move(item));
    if (listIndex >= index) ++listIndex;
    return index;
  }

  // Removes the item; removing the chosen one leaves none chosen.
  void Remove(int index) {
    CheckIndex(index);
    items.erase(items.begin() + index);
    if (listIndex == index) listIndex = -1;
    else if (listIndex > index) --listIndex;
  }

  void Clear() {
    items.clear();
    listIndex = -1;
  }

  // Reading past the end gives an empty text, as the forms expect.
  std::string Text(int index) const { return index < 0 || index >= Count() ? std::string() : items[index].text; }

  long Data(int index) const {
    CheckIndex(index);
    return items[index].data;
  }
  void SetData(int index, long data) {
    CheckIndex(index);
    items[index].data = data;
  }
};

}  // namespace platform
