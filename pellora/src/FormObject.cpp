#include "FormObject.h"

namespace pellora {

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
  if (const auto* flag = std::get_if<bool>(&*value)) return *flag ? -1.0 : 0.0;
  return std::nullopt;
}

std::optional<bool> FlagProperty(const FormObject& object, std::string_view name) {
  const auto value = object.Property(name);
  if (!value) return std::nullopt;
  if (const auto* flag = std::get_if<bool>(&*value)) return *flag;
  if (const auto* number = std::get_if<double>(&*value)) return *number != 0;
  return std::nullopt;
}

}  // namespace pellora
