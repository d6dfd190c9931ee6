/*
 * Presents a form of the window layer and its controls as FormObjects, so form printing can read
 * them as it reads an Automation window. The constructor makes one ControlObject per control of
 * the form, owned by controls_ and indexed by control address in byControl_. A ControlObject
 * answers properties by name, picking the answer by the control's concrete class, while the form
 * itself answers only Name and ScaleWidth. A control's container is found through Find, so the
 * layer must outlive every object it hands out.
 */
#include "FormOfWindowLayer.h"

#include <platform/CheckBox.h>
#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/Frame.h>
#include <platform/Label.h>
#include <platform/ListBox.h>
#include <platform/OptionButton.h>
#include <platform/PictureBox.h>
#include <platform/TextBox.h>

namespace pellora {

class FormOfWindowLayer::ControlObject : public FormObject {
 public:
  // Holds references only: the layer and the control must outlive this object.
  ControlObject(const FormOfWindowLayer& window, const platform::Control& control)
      : window_(window), control_(control) {}

  ControlKind Kind() const override {
    if (dynamic_cast<const platform::TextBox*>(&control_)) return ControlKind::TextBox;
    if (dynamic_cast<const platform::Label*>(&control_)) return ControlKind::Label;
    if (dynamic_cast<const platform::ComboBox*>(&control_)) return ControlKind::ComboBox;
    if (dynamic_cast<const platform::ListBox*>(&control_)) return ControlKind::ListBox;
    if (dynamic_cast<const platform::CheckBox*>(&control_)) return ControlKind::CheckBox;
    if (dynamic_cast<const platform::OptionButton*>(&control_)) return ControlKind::OptionButton;
    return ControlKind::Other;
  }

  // Common properties come first; the rest depend on the control's concrete class, so Caption on a
  // TextBox, say, answers nothing. Numbers are widened to double while font flags stay bool.
  std::optional<PropertyValue> Property(std::string_view name, int index) const override {
    const platform::Control& c = control_;
    if (name == "Name") return c.Name();
    // A control outside a control array has a negative Index and answers nothing, as an Automation
    // object lacking the property would.
    if (name == "Index") return c.Index() >= 0 ? std::optional<PropertyValue>(double(c.Index())) : std::nullopt;
    if (name == "Top") return c.Top();
    if (name == "Left") return c.Left();
    if (name == "Width") return c.Width();
    if (name == "Height") return c.Height();
    if (name == "FontName") return c.Font().Name;
    if (name == "FontSize") return double(c.Font().Size);
    if (name == "FontBold") return c.Font().Bold;
    if (name == "FontItalic") return c.Font().Italic;
    if (name == "FontUnderline") return c.Font().Underline;
    if (name == "ForeColor") return double(c.ForeColor());
    if (const auto* t = dynamic_cast<const platform::TextBox*>(&c)) {
      if (name == "Text") return t->Text();
      if (name == "Alignment") return double(static_cast<int>(t->Alignment()));
    }
    if (const auto* l = dynamic_cast<const platform::Label*>(&c)) {
      if (name == "Caption") return l->Caption();
      if (name == "Alignment") return double(static_cast<int>(l->Alignment()));
    }
    if (const auto* b = dynamic_cast<const platform::ComboBox*>(&c)) {
      if (name == "Text") return b->Text();
      if (name == "ListCount") return double(b->ListCount());
      // List answers only for an index from 0 to ListCount - 1; with 3 entries, index 3 or -1
      // answers nothing.
      if (name == "List" && index >= 0 && index < b->ListCount()) return b->List(index);
    }
    if (const auto* b = dynamic_cast<const platform::ListBox*>(&c)) {
      if (name == "Text") return b->Text();
      if (name == "ListCount") return double(b->ListCount());
      if (name == "List" && index >= 0 && index < b->ListCount()) return b->List(index);
    }
    if (const auto* b = dynamic_cast<const platform::CheckBox*>(&c)) {
      if (name == "Caption") return b->Caption();
      // CheckBox Value is a number while OptionButton Value is a bool, so FlagProperty reads both,
      // and NumberProperty turns a chosen option into -1.
      if (name == "Value") return double(b->Value());
    }
    if (const auto* b = dynamic_cast<const platform::OptionButton*>(&c)) {
      if (name == "Caption") return b->Caption();
      if (name == "Value") return b->Value();
    }
    if (const auto* f = dynamic_cast<const platform::Frame*>(&c)) {
      if (name == "Caption") return f->Caption();
      // A frame answers ScaleWidth with its own Width.
      if (name == "ScaleWidth") return c.Width();
    }
    if (const auto* p = dynamic_cast<const platform::PictureBox*>(&c)) {
      if (name == "ScaleWidth") return p->ScaleWidth();
    }
    if (const auto* b = dynamic_cast<const platform::CommandButton*>(&c)) {
      if (name == "Caption") return b->Caption();
    }
    return std::nullopt;
  }

  const FormObject* Container() const override {
    platform::Container& parent = control_.Parent();
    // A parent that is itself a control of this form is looked up among the wrappers; any other
    // parent is taken as the form itself.
    if (const auto* control = dynamic_cast<const platform::Control*>(&parent)) return window_.Find(*control);
    return &window_;
  }

 private:
  const FormOfWindowLayer& window_;
  const platform::Control& control_;
};

FormOfWindowLayer::FormOfWindowLayer(const platform::Form& form) : form_(form) {
  for (platform::Control* control : form.Controls()) {
    // Each wrapper lives in its own allocation, so the pointer stored in byControl_ stays valid as
    // controls_ grows.
    controls_.push_back(std::make_unique<ControlObject>(*this, *control));
    byControl_[control] = controls_.back().get();
  }
}

FormOfWindowLayer::~FormOfWindowLayer() = default;

// The index is ignored.
std::optional<PropertyValue> FormOfWindowLayer::Property(std::string_view name, int) const {
  if (name == "Name") return form_.Name();
  if (name == "ScaleWidth") return form_.ScaleWidth();
  return std::nullopt;
}

// The pointers stay owned by controls_ and are valid while this layer lives; their order is that
// of form.Controls().
std::vector<const FormObject*> FormOfWindowLayer::Controls() const {
  std::vector<const FormObject*> out;
  for (const auto& c : controls_) out.push_back(c.get());
  return out;
}

const FormObject* FormOfWindowLayer::Find(const platform::Control& control) const {
  const auto it = byControl_.find(&control);
  // A control of another form, or one added to the form after construction, is not in the map and
  // gives nullptr.
  return it == byControl_.end() ? nullptr : it->second;
}

}  // namespace pellora
