#include <platform/ComboBox.h>

#include <QComboBox>
#include <QLineEdit>

#include <vector>

#include "GuiInternals.h"

namespace platform {
namespace {

struct ComboImpl : Control::Impl {
  ComboStyle style = ComboStyle::DropdownCombo;
  std::vector<std::pair<std::string, long>> items;
  int listIndex = -1;
  QComboBox* combo = nullptr;
  bool quiet = false;

  void CheckIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(items.size()))
      throw GuiError(GuiError::InvalidPropertyValue, "Invalid list index " + std::to_string(index));
  }
  void ShowIndex() {
    quiet = true;
    combo->setCurrentIndex(listIndex);
    quiet = false;
  }
};

ComboImpl& Self(const Control& c) { return static_cast<ComboImpl&>(c.Core()); }

std::unique_ptr<Control::Impl> Make(Container& parent, ComboStyle style) {
  auto impl = MakeImpl<ComboImpl>(parent, false);
  impl->style = style;
  impl->fore = colors::WindowText;
  impl->back = colors::WindowBackground;
  return impl;
}

}  // namespace

ComboBox::ComboBox(Container& parent, ComboStyle style) : Control(Make(parent, style)) {
  ComboImpl& self = Self(*this);
  self.combo = new EventWidget<QComboBox>(&self, parent.Client().widget);
  self.combo->setEditable(style != ComboStyle::DropdownList);
  self.combo->setInsertPolicy(QComboBox::NoInsert);
  QObject::connect(self.combo, QOverload<int>::of(&QComboBox::activated), [this](int index) {
    ComboImpl& s = Self(*this);
    if (s.quiet) return;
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
  const int count = static_cast<int>(self.items.size());
  if (index < -1 || index > count) throw GuiError(GuiError::InvalidPropertyValue, "Invalid list index");
  if (index == -1) index = count;
  self.items.insert(self.items.begin() + index, {text, 0});
  if (self.listIndex >= index) ++self.listIndex;
  self.quiet = true;
  self.combo->insertItem(index, ToQ(text));
  self.combo->setCurrentIndex(self.listIndex);
  self.quiet = false;
}

void ComboBox::RemoveItem(int index) {
  ComboImpl& self = Self(*this);
  self.CheckIndex(index);
  self.items.erase(self.items.begin() + index);
  if (self.listIndex == index) self.listIndex = -1;
  else if (self.listIndex > index) --self.listIndex;
  self.quiet = true;
  self.combo->removeItem(index);
  self.combo->setCurrentIndex(self.listIndex);
  self.quiet = false;
}

void ComboBox::Clear() {
  ComboImpl& self = Self(*this);
  self.items.clear();
  self.listIndex = -1;
  self.quiet = true;
  self.combo->clear();
  self.quiet = false;
}

int ComboBox::ListCount() const { return static_cast<int>(Self(*this).items.size()); }
std::string ComboBox::List(int index) const {
  const ComboImpl& self = Self(*this);
  // Reading past the end gives an empty text, as the forms expect.
  if (index < 0 || index >= static_cast<int>(self.items.size())) return {};
  return self.items[index].first;
}
void ComboBox::SetList(int index, const std::string& text) {
  ComboImpl& self = Self(*this);
  self.CheckIndex(index);
  self.items[index].first = text;
  self.quiet = true;
  self.combo->setItemText(index, ToQ(text));
  self.quiet = false;
}
long ComboBox::ItemData(int index) const {
  Self(*this).CheckIndex(index);
  return Self(*this).items[index].second;
}
void ComboBox::SetItemData(int index, long data) {
  Self(*this).CheckIndex(index);
  Self(*this).items[index].second = data;
}

int ComboBox::ListIndex() const { return Self(*this).listIndex; }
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
    return self.listIndex >= 0 ? self.items[self.listIndex].first : std::string();
  return FromQ(self.combo->currentText());
}

void ComboBox::SetText(const std::string& text) {
  ComboImpl& self = Self(*this);
  if (self.style == ComboStyle::DropdownList) {
    // Only an item's text can be chosen this way.
    for (std::size_t i = 0; i < self.items.size(); ++i)
      if (self.items[i].first == text) return SetListIndex(static_cast<int>(i));
    throw GuiError(GuiError::InvalidPropertyValue, "Text is not an item of the list: " + text);
  }
  if (FromQ(self.combo->currentText()) == text) return;
  self.quiet = true;
  self.combo->setEditText(ToQ(text));
  self.quiet = false;
  Raise(OnChange);
}

ComboStyle ComboBox::Style() const { return Self(*this).style; }

}  // namespace platform
