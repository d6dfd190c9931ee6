#pragma once

#include <string>

#include <platform/Control.h>

namespace platform {

enum class ComboStyle : int { DropdownCombo = 0, Simple = 1, DropdownList = 2 };

// A combo box. OnClick runs when an item is chosen, by the user or by code
// setting ListIndex to another item; OnChange when the user edits the text.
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

  ClickHandler OnChange;
};

}  // namespace platform
