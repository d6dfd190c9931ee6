#pragma once

#include <string>

#include <platform/Container.h>
#include <platform/Control.h>

namespace platform {

// A captioned frame that holds controls; children use twips from its corner.
class Frame : public Control, public Container {
 public:
  explicit Frame(Container& parent);
  ~Frame() override;

  const std::string& Caption() const;
  void SetCaption(const std::string& caption);
  // A frame without border shows no caption (a plain grouping panel).
  bool BorderStyle() const;
  void SetBorderStyle(bool border);

  double ScaleToPixelsX(double value) const override;
  double ScaleToPixelsY(double value) const override;
  double PixelsToScaleX(double pixels) const override;
  double PixelsToScaleY(double pixels) const override;
  Form& ParentForm() override { return Control::ParentForm(); }
  ClientArea& Client() override;
};

}  // namespace platform
