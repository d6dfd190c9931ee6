/*
 * A check box over QCheckBox whose state (Unchecked, Checked or Grayed) is kept in CheckBoxImpl.
 * Show copies that state to the widget with its signals blocked, so the widget never feeds its own
 * state back. Both a user's click and SetValue raise OnClick.
 */
#include <platform/CheckBox.h>

#include <QCheckBox>

#include "GuiInternals.h"

namespace platform {
namespace {

struct CheckBoxImpl : Control::Impl {
  std::string caption;
  // The real state; the widget only mirrors it.
  int value = Unchecked;
  QCheckBox* box = nullptr;

  void Show() {
    const QSignalBlocker block(box);
    box->setCheckState(value == Checked ? Qt::Checked : value == Grayed ? Qt::PartiallyChecked : Qt::Unchecked);
  }
};

CheckBoxImpl& Self(const Control& c) { return static_cast<CheckBoxImpl&>(c.Core()); }

std::unique_ptr<Control::Impl> Make(Container& parent) { return MakeImpl<CheckBoxImpl>(parent, false); }

}  // namespace

CheckBox::CheckBox(Container& parent) : Control(Make(parent)) {
  CheckBoxImpl& self = Self(*this);
  self.box = new WholeAreaButton<QCheckBox>(&self, parent.Client().widget);
  // With tristate off, Qt never cycles the box into the partial state itself; grey comes only from
  // SetValue.
  self.box->setTristate(false);
  QObject::connect(self.box, &QCheckBox::clicked, [this] {
    // A click moves a grey box to checked, as on Windows.
    CheckBoxImpl& s = Self(*this);
    // Grayed becomes Checked, Checked becomes Unchecked, and Unchecked becomes Checked.
    s.value = s.value == Checked ? Unchecked : Checked;
    s.Show();
    Guarded([&] { Raise(OnClick); });
  });
  self.Attach(self.box);
}

CheckBox::~CheckBox() = default;

const std::string& CheckBox::Caption() const { return Self(*this).caption; }
void CheckBox::SetCaption(const std::string& caption) {
  Self(*this).caption = caption;
  Self(*this).box->setText(ToQ(caption));
}

int CheckBox::Value() const { return Self(*this).value; }
void CheckBox::SetValue(int value) {
  // Values outside Unchecked..Grayed are a GuiError. Setting the value it already has raises no
  // event.
  if (value < Unchecked || value > Grayed)
    throw GuiError(GuiError::InvalidPropertyValue, "Invalid property value: check box Value " + std::to_string(value));
  CheckBoxImpl& self = Self(*this);
  if (value == self.value) return;
  self.value = value;
  self.Show();
  // Raised outside Guarded, unlike the click path.
  Raise(OnClick);
}

}  // namespace platform
