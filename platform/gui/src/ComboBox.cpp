/*
 * A combo box over QComboBox. Its items, their data and the list index are kept in ComboImpl
 * through ListItems and copied to the widget. Every change the code makes to the widget is wrapped
 * in the quiet flag, so the widget's activated and editTextChanged signals raise OnClick and
 * OnChange only for the user's actions. The setters raise those events themselves, and only when
 * the value really changes. The DropdownList style is not editable, and its Text is the selected
 * item's text; the other styles are editable and report the edit text.
 */
#include <platform/ComboBox.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <functional>

#include <vector>

#include "GuiInternals.h"
#include "ListItems.h"

namespace platform {
namespace {

struct ComboItem {
  std::string text;
  long data = 0;
};

struct ComboImpl : Control::Impl, ListItems<ComboItem> {
  ComboStyle style = ComboStyle::DropdownCombo;
  QComboBox* combo = nullptr;
  // True while code is changing the widget; the signal handlers return early while it is set.
  bool quiet = false;

  // A listIndex of -1 leaves the widget with no current item.
  void ShowIndex() {
    quiet = true;
    combo->setCurrentIndex(listIndex);
    quiet = false;
  }
};

ComboImpl& Self(const Control& c) { return static_cast<ComboImpl&>(c.Core()); }

// Tells its owner that the user opens the list, before the list is sized.
class DropDownCombo : public EventWidget<QComboBox> {
 public:
  DropDownCombo(Control::Impl* core, QWidget* parent, std::function<void()> droppingDown)
      : EventWidget<QComboBox>(core, parent), droppingDown_(std::move(droppingDown)) {
    // Styles that open a non-editable list over the box ignore its row
    // count; the list then opens below the box as an editable one's does.
    setStyleSheet("QComboBox { combobox-popup: 0; }");
  }

  // OnDropDown runs before Qt opens and sizes the list, so a handler can fill or change the items
  // and the list fits them.
  void showPopup() override {
    droppingDown_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> droppingDown_;
};

std::unique_ptr<Control::Impl> Make(Container& parent, ComboStyle style) {
  auto impl = MakeImpl<ComboImpl>(parent, false);
  impl->style = style;
  // Set before Attach applies the colours to the widget.
  impl->fore = colors::WindowText;
  impl->back = colors::WindowBackground;
  return impl;
}

}  // namespace

ComboBox::ComboBox(Container& parent, ComboStyle style) : Control(Make(parent, style)) {
  ComboImpl& self = Self(*this);
  // Wrapped in Guarded because showPopup is called from inside Qt's event handling.
  self.combo = new DropDownCombo(&self, parent.Client().widget, [this] { Guarded([&] { Raise(OnDropDown); }); });
  self.combo->setEditable(style != ComboStyle::DropdownList);
  // With NoInsert, typed text never adds an item, so items and the widget's list stay in step.
  self.combo->setInsertPolicy(QComboBox::NoInsert);
  QObject::connect(self.combo, QOverload<int>::of(&QComboBox::activated), [this](int index) {
    ComboImpl& s = Self(*this);
    if (s.quiet) return;
    // listIndex is updated before OnClick, so the handler reads the new choice.
    s.listIndex = index;
    Guarded([&] { Raise(OnClick); });
  });
  QObject::connect(self.combo, &QComboBox::editTextChanged, [this](const QString&) {
    if (!Self(*this).quiet) Guarded([&] { Raise(OnChange); });
  });
  self.Attach(self.combo);
}

ComboBox::~ComboBox() = default;

void ComboBox::AddItem(const std::string& text, int index) {
  ComboImpl& self = Self(*this);
  // Insert returns the position actually used. The widget is then set to whatever listIndex now
  // holds, and quiet keeps those changes from raising events.
  index = self.Insert(text, index);
  self.quiet = true;
  self.combo->insertItem(index, ToQ(text));
  self.combo->setCurrentIndex(self.listIndex);
  self.quiet = false;
}

void ComboBox::RemoveItem(int index) {
  ComboImpl& self = Self(*this);
  // The model is updated first; the widget is then made to show whatever listIndex now holds.
  self.Remove(index);
  self.quiet = true;
  self.combo->removeItem(index);
  self.combo->setCurrentIndex(self.listIndex);
  self.quiet = false;
}

void ComboBox::Clear() {
  ComboImpl& self = Self(*this);
  self.Clear();
  self.quiet = true;
  self.combo->clear();
  self.quiet = false;
}

int ComboBox::ListCount() const { return Self(*this).Count(); }
std::string ComboBox::List(int index) const { return Self(*this).Text(index); }
void ComboBox::SetList(int index, const std::string& text) {
  ComboImpl& self = Self(*this);
  // The index is checked before the text is stored or shown.
  self.CheckIndex(index);
  self.items[index].text = text;
  self.quiet = true;
  self.combo->setItemText(index, ToQ(text));
  self.quiet = false;
}
long ComboBox::ItemData(int index) const { return Self(*this).Data(index); }
// Item data lives only in the model; the widget never holds it.
void ComboBox::SetItemData(int index, long data) { Self(*this).SetData(index, data); }

int ComboBox::ListIndex() const { return Self(*this).listIndex; }
// -1 clears the choice without an index check; any other index must exist. An unchanged index
// raises nothing. A real change raises OnClick, as a user's choice does.
void ComboBox::SetListIndex(int index) {
  ComboImpl& self = Self(*this);
  if (index != -1) self.CheckIndex(index);
  if (index == self.listIndex) return;
  self.listIndex = index;
  self.ShowIndex();
  Raise(OnClick);
}

std::string ComboBox::Text() const {
  const ComboImpl& self = Self(*this);
  if (self.style == ComboStyle::DropdownList)
    return self.Text(self.listIndex);
  return FromQ(self.combo->currentText());
}

// For DropdownList, the first item whose text is exactly equal is chosen through SetListIndex, and
// no match is a GuiError; with items {"a","b"}, SetText("b") selects index 1. For the editable
// styles, unchanged text does nothing; other text is set quietly and OnChange is raised once.
void ComboBox::SetText(const std::string& text) {
  ComboImpl& self = Self(*this);
  if (self.style == ComboStyle::DropdownList) {
    // Only an item's text can be chosen this way.
    for (std::size_t i = 0; i < self.items.size(); ++i)
      if (self.items[i].text == text) return SetListIndex(static_cast<int>(i));
    throw GuiError(GuiError::InvalidPropertyValue, "Text is not an item of the list: " + text);
  }
  if (FromQ(self.combo->currentText()) == text) return;
  self.quiet = true;
  self.combo->setEditText(ToQ(text));
  self.quiet = false;
  Raise(OnChange);
}

ComboStyle ComboBox::Style() const { return Self(*this).style; }

int ComboBox::VisibleRows() const { return Self(*this).combo->maxVisibleItems(); }
// Clamped to at least one row, so 0 becomes 1.
void ComboBox::SetVisibleRows(int rows) { Self(*this).combo->setMaxVisibleItems(std::max(1, rows)); }

bool ComboBox::DroppedDown() const {
  const QAbstractItemView* view = Self(*this).combo->view();
  return view != nullptr && view->isVisible();
}

// Counts only rows whose rectangles lie wholly inside the open list's viewport, so rows cut off at
// an edge are left out. The result is 0 when the list is closed.
int ComboBox::DroppedRows() const {
  if (!DroppedDown()) return 0;
  const QAbstractItemView* view = Self(*this).combo->view();
  const QRect shown = view->viewport()->rect();
  int rows = 0;
  for (int i = 0; i < view->model()->rowCount(); ++i) {
    const QRect row = view->visualRect(view->model()->index(i, 0));
    if (row.isValid() && row.top() >= shown.top() && row.bottom() <= shown.bottom()) ++rows;
  }
  return rows;
}

}  // namespace platform
