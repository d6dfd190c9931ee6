#pragma once

#include <string>

#include <platform/Control.h>

namespace platform {

// A list box. OnClick runs when the selection moves, by the user or by code
// setting ListIndex to another item.
class ListBox : public Control {
 public:
  explicit ListBox(Container& parent, bool multiSelect = false);
  ~ListBox() override;

  void AddItem(const std::string& text, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListCount() const;
  std::string List(int index) const;
  void SetList(int index, const std::string& text);
  long ItemData(int index) const;
  void SetItemData(int index, long data);
  int ListIndex() const;
  void SetListIndex(int index);
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  std::string Text() const;
  int TopIndex() const;
  void SetTopIndex(int index);
};

}  // namespace platform
