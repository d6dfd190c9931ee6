#pragma once

#include <string>

#include <platform/Control.h>

namespace platform {

enum class ComboStyle : int { DropdownCombo = 0, Simple = 1, DropdownList = 2 };

// A combo box. OnClick runs when an item is chosen, by the user or by code
// setting ListIndex to another item; OnChange when the user edits the text;
// OnDropDown when the user opens the list, before it is laid out, so that
// the handler may still size it.
class ComboBox : public Control {
 public:
  explicit ComboBox(Container& parent, ComboStyle style = ComboStyle::DropdownCombo);
  ~ComboBox() override;

  // Inserts at index, or appends when index is -1.
  void AddItem(const std::string& text, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListCount() const;
  std::string List(int index) const;
  void SetList(int index, const std::string& text);
  long ItemData(int index) const;
  void SetItemData(int index, long data);
  // -1 when nothing is chosen.
  int ListIndex() const;
  void SetListIndex(int index);
  std::string Text() const;
  void SetText(const std::string& text);
  ComboStyle Style() const;

  // The most rows the open list shows (10 until set); the list scrolls
  // through the others. At least 1.
  int VisibleRows() const;
  void SetVisibleRows(int rows);
  // Whether the list is open now, and how many whole rows it shows (0 when
  // it is closed).
  bool DroppedDown() const;
  int DroppedRows() const;

  ClickHandler OnChange;
  ClickHandler OnDropDown;
};

}  // namespace platform
