#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <platform/com/Com.h>

namespace pellora {

// What form printing makes of a control.
enum class ControlKind { TextBox, Label, ComboBox, ListBox, CheckBox, OptionButton, Other };

using PropertyValue = std::variant<std::string, double, bool>;

// A window of a calling program, or one of its controls, read only through
// named properties: ControlType, Name, Index, Container, Top, Left, Width,
// Height, ScaleWidth, Text, Caption, List (by index), ListCount, Value,
// Alignment, FontName, FontSize, FontBold, FontItalic, FontUnderline and
// ForeColor. Positions are twips, relative to the container. A property the
// object lacks, or whose read fails, answers nothing.
class FormObject {
 public:
  virtual ~FormObject() = default;
  virtual std::optional<PropertyValue> Property(std::string_view name, int index = -1) const = 0;
  // The container the object is placed in: the window for a control placed
  // directly in it; nothing for the window itself.
  virtual std::shared_ptr<const FormObject> Container() const = 0;

  ControlKind Kind() const;
};

class FormWindow : public FormObject {
 public:
  // Every control of the window, in the window's own order.
  virtual std::vector<std::shared_ptr<const FormObject>> Controls() const = 0;
};

// An Automation object read by name. The window's controls come from its
// Controls collection (Count, Item by 0-based position).
std::shared_ptr<const FormObject> FormObjectOf(platform::com::IDispatch* object);
std::unique_ptr<FormWindow> FormWindowOf(platform::com::IDispatch* window);

// Typed reads; nothing when the property is missing or of another type.
std::optional<std::string> TextProperty(const FormObject& object, std::string_view name, int index = -1);
std::optional<double> NumberProperty(const FormObject& object, std::string_view name);
std::optional<bool> FlagProperty(const FormObject& object, std::string_view name);

}  // namespace pellora
