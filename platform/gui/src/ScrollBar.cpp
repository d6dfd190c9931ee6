/*
 * Implements a scroll bar over a QScrollBar. The control's own Value, Min and Max live in
 * ScrollImpl and are mapped onto a widget range that always starts at 0. Setters validate and
 * clamp, then call Show to push the state to the widget with quiet set, so signals from that push
 * are ignored. User movement arrives through valueChanged, which raises OnScroll while the thumb
 * is held and OnChange otherwise. Releasing the thumb raises one OnChange if the value differs
 * from where the press began.
 */
#include <platform/ScrollBar.h>

#include <QScrollBar>

#include "GuiInternals.h"

namespace platform {
namespace {

struct ScrollImpl : Control::Impl {
  platform::Orientation orientation = platform::Orientation::Horizontal;
  int value = 0;
  int min = 0;
  int max = 32767;
  int smallChange = 1;
  int largeChange = 1;
  int valueAtPress = 0;
  QScrollBar* bar = nullptr;
  bool quiet = false;

  // Min may be above Max, so range checks and clamping use the smaller and larger of the two.
  int Low() const { return std::min(min, max); }
  int High() const { return std::max(min, max); }
  // The widget always counts up from 0; a bar whose Min is above its Max counts down.
  int ToWidget(int v) const { return min <= max ? v - min : min - v; }
  // Example: with Min 10 and Max 0, widget position 3 maps to value 7, and value 10 maps to widget
  // position 0.
  int FromWidget(int w) const { return min <= max ? min + w : min - w; }
  // quiet is held around the updates because setRange and setValue can emit valueChanged. Without
  // it, that signal would raise events and overwrite value while the widget is being set.
  void Show() {
    quiet = true;
    bar->setRange(0, High() - Low());
    bar->setSingleStep(smallChange);
    bar->setPageStep(largeChange);
    bar->setValue(ToWidget(value));
    quiet = false;
  }
};

ScrollImpl& Self(const Control& c) { return static_cast<ScrollImpl&>(c.Core()); }

// Rejects values outside -32768..32767 with an Overflow error before anything is stored.
void Check16(int value, const char* what) {
  if (value < -32768 || value > 32767)
    throw GuiError(GuiError::Overflow, std::string("Overflow: scroll bar ") + what + " " + std::to_string(value));
}

class ScrollWidget : public EventWidget<QScrollBar> {
 public:
  using EventWidget<QScrollBar>::EventWidget;

 protected:
  // The wheel belongs to the form (its wheel handler moves the bars by code).
  void wheelEvent(QWheelEvent* e) override { ForwardWheelToForm(this, e); }
};

std::unique_ptr<Control::Impl> Make(Container& parent, Orientation orientation) {
  auto impl = MakeImpl<ScrollImpl>(parent, false);
  impl->orientation = orientation;
  return impl;
}

}  // namespace

ScrollBar::ScrollBar(Container& parent, platform::Orientation orientation) : Control(Make(parent, orientation)) {
  ScrollImpl& self = Self(*this);
  self.bar = new ScrollWidget(&self, orientation == Orientation::Horizontal ? Qt::Horizontal : Qt::Vertical,
                              parent.Client().widget);
  self.Show();
  // Records the value at thumb press so the release handler can tell whether the whole drag
  // changed anything.
  QObject::connect(self.bar, &QScrollBar::sliderPressed, [this] { Self(*this).valueAtPress = Self(*this).value; });
  QObject::connect(self.bar, &QScrollBar::valueChanged, [this](int w) {
    ScrollImpl& s = Self(*this);
    if (s.quiet) return;
    const int v = s.FromWidget(w);
    // A widget position that maps to the current value raises nothing.
    if (v == s.value) return;
    s.value = v;
    // While the thumb is held each step raises OnScroll; the single OnChange waits for
    // sliderReleased.
    if (s.bar->isSliderDown())
      Guarded([&] { Raise(OnScroll); });
    else
      Guarded([&] { Raise(OnChange); });
  });
  QObject::connect(self.bar, &QScrollBar::sliderReleased, [this] {
    ScrollImpl& s = Self(*this);
    // Example: press at 5, then drag to 6 and back to 5. OnScroll fires twice and OnChange not at
    // all.
    if (s.value != s.valueAtPress) Guarded([&] { Raise(OnChange); });
  });
  self.Attach(self.bar);
}

ScrollBar::~ScrollBar() = default;

int ScrollBar::Value() const { return Self(*this).value; }

void ScrollBar::SetValue(int value) {
  ScrollImpl& self = Self(*this);
  Check16(value, "Value");
  // Only values between the smaller and larger of Min and Max are accepted. A value equal to the
  // current one returns before Show and raises nothing.
  if (value < self.Low() || value > self.High())
    throw GuiError(GuiError::InvalidPropertyValue,
                   "Invalid property value: scroll bar Value " + std::to_string(value) + " outside " +
                       std::to_string(self.min) + ".." + std::to_string(self.max));
  if (value == self.value) return;
  self.value = value;
  self.Show();
  // OnChange is raised directly here, because Show's quiet flag kept the widget's own signal from
  // raising it.
  Raise(OnChange);
}

int ScrollBar::Min() const { return Self(*this).min; }
int ScrollBar::Max() const { return Self(*this).max; }

void ScrollBar::SetMin(int value) {
  Check16(value, "Min");
  ScrollImpl& self = Self(*this);
  self.min = value;
  const int old = self.value;
  // Moving Min pulls Value into the new range. Example: Value 50 with Max 100, then SetMin(60),
  // makes Value 60 and raises OnChange.
  self.value = std::clamp(self.value, self.Low(), self.High());
  self.Show();
  if (self.value != old) Raise(OnChange);
}

void ScrollBar::SetMax(int value) {
  Check16(value, "Max");
  ScrollImpl& self = Self(*this);
  self.max = value;
  const int old = self.value;
  // Example: with Min 10 and Value 4, SetMax(0) reverses the bar's direction but keeps Value at 4,
  // since 4 is still within 0..10, so no OnChange is raised.
  self.value = std::clamp(self.value, self.Low(), self.High());
  self.Show();
  if (self.value != old) Raise(OnChange);
}

int ScrollBar::SmallChange() const { return Self(*this).smallChange; }
void ScrollBar::SetSmallChange(int value) {
  // Both step sizes must lie in 1..32767. They become the widget's single step and page step.
  if (value < 1 || value > 32767)
    throw GuiError(GuiError::InvalidPropertyValue, "Invalid property value: SmallChange " + std::to_string(value));
  Self(*this).smallChange = value;
  Self(*this).Show();
}
int ScrollBar::LargeChange() const { return Self(*this).largeChange; }
void ScrollBar::SetLargeChange(int value) {
  if (value < 1 || value > 32767)
    throw GuiError(GuiError::InvalidPropertyValue, "Invalid property value: LargeChange " + std::to_string(value));
  Self(*this).largeChange = value;
  Self(*this).Show();
}

Orientation ScrollBar::Orientation() const { return Self(*this).orientation; }

}  // namespace platform
