/*
 * Option buttons are radio buttons whose exclusivity is handled here rather than by Qt. The state
 * lives in OptionImpl::value, and Show copies it to the widget. Setting a button true clears every
 * other OptionButton under the same parent widget, then raises OnClick. A click goes through
 * SetValue(true), so clicking a button already chosen raises OnClick again.
 */
#include <platform/OptionButton.h>

#include <QRadioButton>

#include "GuiInternals.h"

namespace platform {
namespace {

struct OptionImpl : Control::Impl {
  std::string caption;
  bool value = false;
  QRadioButton* radio = nullptr;
  OptionButton* self = nullptr;

  // Signals are blocked, so copying the value into the widget is not reported as a new change.
  void Show() {
    const QSignalBlocker block(radio);
    radio->setChecked(value);
  }
};

OptionImpl& Self(const Control& c) { return static_cast<OptionImpl&>(c.Core()); }

std::unique_ptr<Control::Impl> Make(Container& parent) { return MakeImpl<OptionImpl>(parent, false); }

// Sibling option buttons of one container.
void ClearOthers(OptionImpl& chosen) {
  // Siblings are the radio-button children of the chosen one's parent widget; radio buttons
  // without an OptionImpl core are skipped.
  QWidget* host = chosen.widget ? chosen.widget->parentWidget() : nullptr;
  if (host == nullptr) return;
  for (QObject* child : host->children()) {
    auto* w = qobject_cast<QRadioButton*>(child);
    if (w == nullptr || w == chosen.radio) continue;
    if (auto* other = dynamic_cast<OptionImpl*>(CoreOf(w))) {
      other->value = false;
      other->Show();
    }
  }
}

}  // namespace

OptionButton::OptionButton(Container& parent) : Control(Make(parent)) {
  OptionImpl& self = Self(*this);
  self.self = this;
  self.radio = new WholeAreaButton<QRadioButton>(&self, parent.Client().widget);
  // With Qt's own exclusivity off, only value and ClearOthers decide which button is checked.
  self.radio->setAutoExclusive(false);
  QObject::connect(self.radio, &QRadioButton::clicked, [this] { Guarded([&] { SetValue(true); }); });
  self.Attach(self.radio);
}

OptionButton::~OptionButton() = default;

const std::string& OptionButton::Caption() const { return Self(*this).caption; }
void OptionButton::SetCaption(const std::string& caption) {
  Self(*this).caption = caption;
  Self(*this).radio->setText(ToQ(caption));
}

bool OptionButton::Value() const { return Self(*this).value; }
// Setting false unchecks only this button and raises nothing.
void OptionButton::SetValue(bool value) {
  OptionImpl& self = Self(*this);
  self.value = value;
  self.Show();
  if (!value) return;
  ClearOthers(self);
  Raise(OnClick);
}

}  // namespace platform
