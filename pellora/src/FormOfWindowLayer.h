#pragma once

#include <map>
#include <memory>
#include <vector>

#include <platform/Control.h>
#include <platform/Form.h>

#include "FormObject.h"

namespace pellora {

// A form of the window layer read as form printing reads a window: its
// controls by their names and properties.
class FormOfWindowLayer : public FormWindow {
 public:
  explicit FormOfWindowLayer(const platform::Form& form);
  ~FormOfWindowLayer() override;

  ControlKind Kind() const override { return ControlKind::Other; }
  std::optional<PropertyValue> Property(std::string_view name, int index = -1) const override;
  const FormObject* Container() const override { return nullptr; }
  std::vector<const FormObject*> Controls() const override;

  // The object that stands for one of the form's controls (a container to
  // print alone, say); nothing for a control of another form.
  const FormObject* Find(const platform::Control& control) const;

 private:
  class ControlObject;
  const platform::Form& form_;
  std::vector<std::unique_ptr<ControlObject>> controls_;
  std::map<const platform::Control*, const ControlObject*> byControl_;
};

}  // namespace pellora
