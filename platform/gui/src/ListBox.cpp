/*
 * Implements a list box over a QListWidget, with the items, their data, the selected flags and the
 * chosen index kept in ListImpl's model. Changes made from code update the model first, then copy
 * it to the widget with the quiet flag set, so the widget's signals are ignored meanwhile. Unquiet
 * signals copy the user's choice back into the model and raise OnClick.
 */
#include <platform/ListBox.h>

#include <QListWidget>

#include <vector>

#include "GuiInternals.h"
#include "ListItems.h"

namespace platform {
namespace {

struct ListItem {
  std::string text;
  long data = 0;
  bool selected = false;
};

struct ListImpl : Control::Impl, ListItems<ListItem> {
  bool multi = false;
  QListWidget* list = nullptr;
  bool quiet = false;

  void Show() {
    quiet = true;
    // In single mode the current row also selects; in multi mode it only moves focus, and each
    // item's flag sets its selection.
    list->setCurrentRow(listIndex, multi ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
    if (listIndex < 0) list->clearSelection();
    if (multi)
      for (int i = 0; i < static_cast<int>(items.size()); ++i) list->item(i)->setSelected(items[i].selected);
    quiet = false;
  }
};

ListImpl& Self(const Control& c) { return static_cast<ListImpl&>(c.Core()); }

std::unique_ptr<Control::Impl> Make(Container& parent, bool multi) {
  auto impl = MakeImpl<ListImpl>(parent, false);
  impl->multi = multi;
  impl->fore = colors::WindowText;
  impl->back = colors::WindowBackground;
  return impl;
}

}  // namespace

ListBox::ListBox(Container& parent, bool multiSelect) : Control(Make(parent, multiSelect)) {
  ListImpl& self = Self(*this);
  self.list = new EventWidget<QListWidget>(&self, parent.Client().widget);
  self.list->setSelectionMode(multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
  // Single mode follows the current row; multi mode is read in the other handler, so each mode
  // raises OnClick from just one of the two signals.
  QObject::connect(self.list, &QListWidget::currentRowChanged, [this](int row) {
    ListImpl& s = Self(*this);
    if (s.quiet || s.multi) return;
    s.listIndex = row;
    Guarded([&] { Raise(OnClick); });
  });
  QObject::connect(self.list, &QListWidget::itemSelectionChanged, [this] {
    ListImpl& s = Self(*this);
    if (s.quiet || !s.multi) return;
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) s.items[i].selected = s.list->item(i)->isSelected();
    s.listIndex = s.list->currentRow();
    Guarded([&] { Raise(OnClick); });
  });
  self.Attach(self.list);
}

ListBox::~ListBox() = default;

void ListBox::AddItem(const std::string& text, int index) {
  ListImpl& self = Self(*this);
  // Insert checks the index and turns -1 into the end, so the widget inserts at the same place;
  // Show then restores the chosen row, which Insert may have shifted.
  index = self.Insert(text, index);
  self.quiet = true;
  self.list->insertItem(index, ToQ(text));
  self.quiet = false;
  self.Show();
}

void ListBox::RemoveItem(int index) {
  ListImpl& self = Self(*this);
  self.Remove(index);
  self.quiet = true;
  // takeItem hands the row's ownership to the caller, so it is deleted here.
  delete self.list->takeItem(index);
  self.quiet = false;
  self.Show();
}

void ListBox::Clear() {
  ListImpl& self = Self(*this);
  self.Clear();
  self.quiet = true;
  self.list->clear();
  self.quiet = false;
}

int ListBox::ListCount() const { return Self(*this).Count(); }
std::string ListBox::List(int index) const { return Self(*this).Text(index); }
void ListBox::SetList(int index, const std::string& text) {
  ListImpl& self = Self(*this);
  self.CheckIndex(index);
  self.items[index].text = text;
  self.list->item(index)->setText(ToQ(text));
}
long ListBox::ItemData(int index) const { return Self(*this).Data(index); }
void ListBox::SetItemData(int index, long data) { Self(*this).SetData(index, data); }

int ListBox::ListIndex() const { return Self(*this).listIndex; }
void ListBox::SetListIndex(int index) {
  ListImpl& self = Self(*this);
  // -1 clears the choice; any other value must name an existing item. Setting the current index
  // again raises nothing.
  if (index != -1) self.CheckIndex(index);
  if (index == self.listIndex) return;
  self.listIndex = index;
  // In single mode the selected flags follow the chosen index; in multi mode moving the index
  // leaves the selections as they are.
  if (!self.multi)
    for (std::size_t i = 0; i < self.items.size(); ++i) self.items[i].selected = static_cast<int>(i) == index;
  self.Show();
  Raise(OnClick);
}

bool ListBox::Selected(int index) const {
  Self(*this).CheckIndex(index);
  return Self(*this).items[index].selected;
}
void ListBox::SetSelected(int index, bool selected) {
  ListImpl& self = Self(*this);
  self.CheckIndex(index);
  if (!self.multi) {
    // Single mode maps selection onto the chosen index, so deselecting an item that is not chosen
    // does nothing.
    if (selected) SetListIndex(index);
    else if (self.listIndex == index) SetListIndex(-1);
    return;
  }
  if (self.items[index].selected == selected) return;
  self.items[index].selected = selected;
  self.Show();
  Raise(OnClick);
}

std::string ListBox::Text() const { return List(ListIndex()); }
int ListBox::TopIndex() const {
  const ListImpl& self = Self(*this);
  // The row under the point just inside the top-left corner is the first one visible; an empty
  // view gives 0.
  const QModelIndex top = self.list->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}
void ListBox::SetTopIndex(int index) {
  ListImpl& self = Self(*this);
  self.CheckIndex(index);
  self.list->scrollToItem(self.list->item(index), QAbstractItemView::PositionAtTop);
}

}  // namespace platform
