/*
 * Gives forms and their controls a read-only late-bound face, so a caller can read their
 * properties by name. PropertyObject turns a fixed list of names into ids 1 to n and answers
 * Invoke by handing the name and the arguments to a getter closure. The closure yields a Variant,
 * or nothing, which becomes DISP_E_MEMBERNOTFOUND. FormObject, ControlsObject and ControlObject
 * each build that list and closure, and every read of Controls, Item or Container builds a new
 * object. The closures hold plain pointers to the form or control.
 */
#include <platform/automation/FormAutomation.h>

#include <strings.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <platform/CheckBox.h>
#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/Control.h>
#include <platform/Frame.h>
#include <platform/Label.h>
#include <platform/ListBox.h>
#include <platform/OptionButton.h>
#include <platform/PictureBox.h>
#include <platform/TextBox.h>
#include <platform/com/Object.h>

namespace platform::automation {

namespace {

using com::DISPID;
using com::HRESULT;
using com::Variant;

// Reads one property: the property's name and the arguments of the call
// (the last argument first, as Invoke hands them); nothing when the object
// lacks it.
using Getter = std::function<std::optional<Variant>(const std::string& name, const com::DISPPARAMS* params)>;

// An object that answers the reads of a fixed set of named properties.
class PropertyObject final : public com::UnknownObject<com::IDispatch, com::IID_IDispatch> {
 public:
  // The position of a name in names_ fixes its id, which is the position plus one.
  PropertyObject(std::vector<std::string> names, Getter getter)
      : names_(std::move(names)), getter_(std::move(getter)) {}

  // No type information is offered, so the count is 0.
  HRESULT GetTypeInfoCount(std::uint32_t* count) override {
    if (count == nullptr) return com::E_POINTER;
    *count = 0;
    return com::S_OK;
  }
  // Clears the out pointer when one is given, then reports that the call is not supported.
  HRESULT GetTypeInfo(std::uint32_t, com::LCID, com::ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return com::E_NOTIMPL;
  }
  // Matching ignores case. Every name still gets an answer: an unknown one gets DISPID_UNKNOWN,
  // and the whole call then returns DISP_E_UNKNOWNNAME. For example, {"top", "Colour"} gives {4,
  // -1} on a control.
  HRESULT GetIDsOfNames(const com::Guid&, const char** names, std::uint32_t count, com::LCID, DISPID* ids) override {
    if (names == nullptr || ids == nullptr) return com::E_POINTER;
    HRESULT hr = com::S_OK;
    for (std::uint32_t i = 0; i < count; ++i) {
      ids[i] = com::DISPID_UNKNOWN;
      for (std::size_t n = 0; n < names_.size(); ++n) {
        if (names[i] != nullptr && ::strcasecmp(names[i], names_[n].c_str()) == 0) ids[i] = static_cast<DISPID>(n + 1);
      }
      if (ids[i] == com::DISPID_UNKNOWN) hr = com::DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT Invoke(DISPID id, const com::Guid&, com::LCID, std::uint16_t flags, com::DISPPARAMS* params,
                 com::VARIANT* result, com::EXCEPINFO*, std::uint32_t*) override {
    // Ids run from 1, so DISPID_VALUE (0) and the negative special ids are refused.
    if (id < 1 || static_cast<std::size_t>(id) > names_.size()) return com::DISP_E_MEMBERNOTFOUND;
    // Property reads and method calls are served alike, so List(i) works either way. A property
    // write is refused.
    if ((flags & (com::DISPATCH_PROPERTYGET | com::DISPATCH_METHOD)) == 0) return com::DISP_E_MEMBERNOTFOUND;
    // An exception thrown while reading a property becomes DISP_E_EXCEPTION, with no EXCEPINFO
    // filled in.
    try {
      std::optional<Variant> value = getter_(names_[id - 1], params);
      if (!value) return com::DISP_E_MEMBERNOTFOUND;
      // The result is initialised before the copy so that the copy starts from an empty variant. A
      // null result drops the value and still returns S_OK.
      if (result != nullptr) {
        com::VariantInit(result);
        return com::VariantCopy(result, &*value);
      }
      return com::S_OK;
    } catch (...) {
      return com::DISP_E_EXCEPTION;
    }
  }

 private:
  // A private destructor rules out stack instances and delete from outside the class.
  ~PropertyObject() override = default;
  std::vector<std::string> names_;
  Getter getter_;
};

com::ComPtr<com::IDispatch> MakeObject(std::vector<std::string> names, Getter getter) {
  return com::ComPtr<com::IDispatch>::Attach(new PropertyObject(std::move(names), std::move(getter)));
}

// The first argument as an index; nothing when missing or not a number.
std::optional<int> IndexArgument(const com::DISPPARAMS* params) {
  if (params == nullptr || params->cArgs < 1) return std::nullopt;
  Variant index;
  const com::VARIANT& arg = params->rgvarg[params->cArgs - 1];
  if (com::Failed(com::VariantChangeType(&index, &arg, 0, com::VT_I4))) return std::nullopt;
  return index.lVal;
}

// Positions, sizes and font sizes are handed out as doubles.
Variant Number(double v) { return Variant::R8(v); }

// The first matching kind wins, and a control of none of these kinds is "Control".
const char* TypeOf(const Control& c) {
  if (dynamic_cast<const TextBox*>(&c)) return "TextBox";
  if (dynamic_cast<const Label*>(&c)) return "Label";
  if (dynamic_cast<const ComboBox*>(&c)) return "ComboBox";
  if (dynamic_cast<const ListBox*>(&c)) return "ListBox";
  if (dynamic_cast<const CheckBox*>(&c)) return "CheckBox";
  if (dynamic_cast<const OptionButton*>(&c)) return "OptionButton";
  if (dynamic_cast<const Frame*>(&c)) return "Frame";
  if (dynamic_cast<const CommandButton*>(&c)) return "CommandButton";
  if (dynamic_cast<const PictureBox*>(&c)) return "PictureBox";
  return "Control";
}

// Every control answers the shared names; Index is added only when Index() is not negative. The
// kind-specific names follow, and this list decides which names reach the getter below.
std::vector<std::string> NamesOf(const Control& c) {
  std::vector<std::string> names = {"ControlType", "Name", "Container", "Top", "Left", "Width", "Height",
                                    "FontName", "FontSize", "FontBold", "FontItalic", "FontUnderline",
                                    "ForeColor"};
  if (c.Index() >= 0) names.push_back("Index");
  const auto add = [&](std::initializer_list<const char*> more) { names.insert(names.end(), more.begin(), more.end()); };
  if (dynamic_cast<const TextBox*>(&c)) add({"Text", "Alignment"});
  if (dynamic_cast<const Label*>(&c)) add({"Caption", "Alignment"});
  if (dynamic_cast<const ComboBox*>(&c) || dynamic_cast<const ListBox*>(&c)) add({"Text", "List", "ListCount"});
  if (dynamic_cast<const CheckBox*>(&c) || dynamic_cast<const OptionButton*>(&c)) add({"Caption", "Value"});
  if (dynamic_cast<const Frame*>(&c) || dynamic_cast<const CommandButton*>(&c)) add({"Caption"});
  if (dynamic_cast<const Frame*>(&c) || dynamic_cast<const PictureBox*>(&c)) add({"ScaleWidth"});
  return names;
}

// Declared ahead of its definition because a control's Container may be its form.
com::ComPtr<com::IDispatch> FormObject(Form& form);

com::ComPtr<com::IDispatch> ControlObject(Control& control) {
  Control* c = &control;
  // The closure keeps only a pointer, so the control must outlive the object and everything read
  // from it.
  return MakeObject(NamesOf(control), [c](const std::string& name, const com::DISPPARAMS* params) -> std::optional<Variant> {
    if (name == "ControlType") return Variant::Text(TypeOf(*c));
    if (name == "Name") return Variant::Text(c->Name());
    if (name == "Index") return Variant::I2(static_cast<std::int16_t>(c->Index()));
    // A parent that is itself a control, such as a frame or picture box, is answered as a control.
    // Otherwise the answer is the control's form.
    if (name == "Container") {
      Container& parent = c->Parent();
      if (auto* holder = dynamic_cast<Control*>(&parent)) return Variant::Object(ControlObject(*holder).Get());
      return Variant::Object(FormObject(c->ParentForm()).Get());
    }
    if (name == "Top") return Number(c->Top());
    if (name == "Left") return Number(c->Left());
    if (name == "Width") return Number(c->Width());
    if (name == "Height") return Number(c->Height());
    if (name == "FontName") return Variant::Text(c->Font().Name);
    if (name == "FontSize") return Number(c->Font().Size);
    if (name == "FontBold") return Variant::Bool(c->Font().Bold);
    if (name == "FontItalic") return Variant::Bool(c->Font().Italic);
    if (name == "FontUnderline") return Variant::Bool(c->Font().Underline);
    if (name == "ForeColor") return Variant::I4(static_cast<std::int32_t>(c->ForeColor()));
    if (auto* t = dynamic_cast<TextBox*>(c)) {
      if (name == "Text") return Variant::Text(t->Text());
      if (name == "Alignment") return Variant::I2(static_cast<std::int16_t>(t->Alignment()));
    }
    if (auto* l = dynamic_cast<Label*>(c)) {
      if (name == "Caption") return Variant::Text(l->Caption());
      if (name == "Alignment") return Variant::I2(static_cast<std::int16_t>(l->Alignment()));
    }
    // Serves combo and list boxes alike. Any other name reaching this closure is List, which needs
    // an index from 0 to ListCount - 1; a missing or out-of-range index answers nothing, which
    // Invoke reports as DISP_E_MEMBERNOTFOUND.
    const auto listed = [&](auto* box) -> std::optional<Variant> {
      if (name == "Text") return Variant::Text(box->Text());
      if (name == "ListCount") return Variant::I2(static_cast<std::int16_t>(box->ListCount()));
      const auto index = IndexArgument(params);
      if (!index || *index < 0 || *index >= box->ListCount()) return std::nullopt;
      return Variant::Text(box->List(*index));
    };
    if (auto* b = dynamic_cast<ComboBox*>(c)) return listed(b);
    if (auto* b = dynamic_cast<ListBox*>(c)) return listed(b);
    if (auto* b = dynamic_cast<CheckBox*>(c)) {
      if (name == "Caption") return Variant::Text(b->Caption());
      // A check box answers Value as a 16-bit number, while an option button, below, answers it as
      // a boolean.
      if (name == "Value") return Variant::I2(static_cast<std::int16_t>(b->Value()));
    }
    if (auto* b = dynamic_cast<OptionButton*>(c)) {
      if (name == "Caption") return Variant::Text(b->Caption());
      if (name == "Value") return Variant::Bool(b->Value());
    }
    if (auto* f = dynamic_cast<Frame*>(c)) {
      if (name == "Caption") return Variant::Text(f->Caption());
      if (name == "ScaleWidth") return Number(f->Width());
    }
    if (auto* b = dynamic_cast<CommandButton*>(c); b != nullptr && name == "Caption") return Variant::Text(b->Caption());
    if (auto* p = dynamic_cast<PictureBox*>(c); p != nullptr && name == "ScaleWidth") return Number(p->ScaleWidth());
    return std::nullopt;
  });
}

// The control list is fetched on every read, so Count and Item always reflect the form's current
// controls. Item counts from 0, in the order the form lists them.
com::ComPtr<com::IDispatch> ControlsObject(Form& form) {
  Form* f = &form;
  return MakeObject({"Count", "Item"}, [f](const std::string& name, const com::DISPPARAMS* params) -> std::optional<Variant> {
    const std::vector<Control*> controls = f->Controls();
    if (name == "Count") return Variant::I4(static_cast<std::int32_t>(controls.size()));
    const auto index = IndexArgument(params);
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= controls.size()) return std::nullopt;
    return Variant::Object(ControlObject(*controls[*index]).Get());
  });
}

// Only the four listed names reach the getter, so the last branch is always Controls.
com::ComPtr<com::IDispatch> FormObject(Form& form) {
  Form* f = &form;
  return MakeObject({"Name", "Caption", "ScaleWidth", "Controls"},
                    [f](const std::string& name, const com::DISPPARAMS*) -> std::optional<Variant> {
                      if (name == "Name") return Variant::Text(f->Name());
                      if (name == "Caption") return Variant::Text(f->Caption());
                      if (name == "ScaleWidth") return Number(f->ScaleWidth());
                      return Variant::Object(ControlsObject(*f).Get());
                    });
}

}  // namespace

// The public entry points hand out the objects built above.
com::ComPtr<com::IDispatch> FormAutomationObject(Form& form) { return FormObject(form); }
com::ComPtr<com::IDispatch> ControlAutomationObject(Control& control) { return ControlObject(control); }

}  // namespace platform::automation
