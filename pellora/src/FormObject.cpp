/*
 * Reads windows and controls of another program through Automation property gets by name.
 * DispatchFormObject turns each read into a PropertyValue, and Container and Controls wrap the
 * object pointers they read back through FormObjectOf, so a form is walked one object at a time.
 * Kind and the typed helpers build on Property alone and work for any FormObject.
 */
#include "FormObject.h"

#include <platform/com/ComPtr.h>
#include <platform/com/Runtime.h>

namespace pellora {

namespace com = platform::com;

namespace {

class DispatchFormObject : public FormWindow {
 public:
  explicit DispatchFormObject(com::IDispatch* object) : object_(object) {}

  // Reads the property and keeps only three kinds of answer: text, a flag, or a number widened to
  // double. Any other variant type, such as an object, answers nothing.
  std::optional<PropertyValue> Property(std::string_view name, int index) const override {
    com::Variant value;
    if (!Read(name, index, value)) return std::nullopt;
    com::Variant converted;
    switch (value.vt) {
      case com::VT_BSTR:
        return com::ToStdString(value.bstrVal);
      case com::VT_BOOL:
        // Any value other than VARIANT_FALSE counts as true.
        return value.boolVal != com::VARIANT_FALSE;
      case com::VT_I2:
      case com::VT_I4:
      case com::VT_R4:
      case com::VT_R8:
      case com::VT_UI1:
        // Each listed integer or real type is converted to VT_R8, so an I2 of 1440 comes back as
        // 1440.0; a failed conversion answers nothing.
        if (com::Failed(com::VariantChangeType(&converted, &value, 0, com::VT_R8))) return std::nullopt;
        return converted.dblVal;
      default:
        return std::nullopt;
    }
  }

  std::shared_ptr<const FormObject> Container() const override {
    com::Variant value;
    // A missing Container, one that is not an object, or a null object all give nullptr, the same
    // answer the window itself gives.
    if (!Read("Container", -1, value) || value.vt != com::VT_DISPATCH || value.pdispVal == nullptr) return nullptr;
    return FormObjectOf(value.pdispVal);
  }

  std::vector<std::shared_ptr<const FormObject>> Controls() const override {
    std::vector<std::shared_ptr<const FormObject>> controls;
    com::Variant collection;
    if (!Read("Controls", -1, collection) || collection.vt != com::VT_DISPATCH || collection.pdispVal == nullptr) {
      return controls;
    }
    com::Variant count;
    if (com::Failed(com::InvokeByName(collection.pdispVal, "Count", com::DISPATCH_PROPERTYGET, {}, &count))) {
      return controls;
    }
    com::Variant n;
    // Count is converted to I4 so a count reported as another numeric type still bounds the loop;
    // a count of zero or less yields an empty list.
    if (com::Failed(com::VariantChangeType(&n, &count, 0, com::VT_I4))) return controls;
    for (std::int32_t i = 0; i < n.lVal; ++i) {
      com::Variant item;
      // Item is invoked as a property or a method, whichever the collection supports. An item that
      // fails or is not a non-null object is skipped, so the list can be shorter than Count.
      const HRESULT hr = com::InvokeByName(collection.pdispVal, "Item", com::DISPATCH_PROPERTYGET | com::DISPATCH_METHOD,
                                           {com::Variant::I4(i)}, &item);
      if (com::Succeeded(hr) && item.vt == com::VT_DISPATCH && item.pdispVal != nullptr) {
        controls.push_back(FormObjectOf(item.pdispVal));
      }
    }
    return controls;
  }

 private:
  using HRESULT = com::HRESULT;

  // An index of -1 or below sends no argument, so plain and indexed properties both go through
  // here.
  bool Read(std::string_view name, int index, com::Variant& value) const {
    std::vector<com::Variant> args;
    if (index >= 0) args.push_back(com::Variant::I4(index));
    return com::Succeeded(com::InvokeByName(object_.Get(), std::string(name), com::DISPATCH_PROPERTYGET,
                                            std::move(args), &value));
  }

  com::ComPtr<com::IDispatch> object_;
};

}  // namespace

ControlKind FormObject::Kind() const {
  // A missing or non-text ControlType becomes empty and so Other; each match is exact, including
  // case.
  const std::string type = TextProperty(*this, "ControlType").value_or("");
  if (type == "TextBox") return ControlKind::TextBox;
  if (type == "Label") return ControlKind::Label;
  if (type == "ComboBox") return ControlKind::ComboBox;
  if (type == "ListBox") return ControlKind::ListBox;
  if (type == "CheckBox") return ControlKind::CheckBox;
  if (type == "OptionButton") return ControlKind::OptionButton;
  return ControlKind::Other;
}

std::shared_ptr<const FormObject> FormObjectOf(com::IDispatch* object) {
  if (object == nullptr) return nullptr;
  return std::make_shared<DispatchFormObject>(object);
}

std::unique_ptr<FormWindow> FormWindowOf(com::IDispatch* window) {
  if (window == nullptr) return nullptr;
  return std::make_unique<DispatchFormObject>(window);
}

std::optional<std::string> TextProperty(const FormObject& object, std::string_view name, int index) {
  const auto value = object.Property(name, index);
  if (!value) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&*value)) return *text;
  return std::nullopt;
}

std::optional<double> NumberProperty(const FormObject& object, std::string_view name) {
  const auto value = object.Property(name);
  if (!value) return std::nullopt;
  if (const auto* number = std::get_if<double>(&*value)) return *number;
  // A flag reads as the Automation truth values: true gives -1, false gives 0.
  if (const auto* flag = std::get_if<bool>(&*value)) return *flag ? -1.0 : 0.0;
  return std::nullopt;
}

std::optional<bool> FlagProperty(const FormObject& object, std::string_view name) {
  const auto value = object.Property(name);
  if (!value) return std::nullopt;
  if (const auto* flag = std::get_if<bool>(&*value)) return *flag;
  // Any non-zero number is true, so 0.5 and -1 both read as set.
  if (const auto* number = std::get_if<double>(&*value)) return *number != 0;
  return std::nullopt;
}

}  // namespace pellora
