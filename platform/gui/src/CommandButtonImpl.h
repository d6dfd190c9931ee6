#pragma once

// The Qt side of the button kinds, shared by their sources.

#include <QPushButton>

#include <platform/CommandButton.h>

#include "GuiInternals.h"

namespace platform {

struct CommandButtonImpl : Control::Impl {
  std::string caption;
  bool isDefault = false;
  bool isCancel = false;
  bool flat = false;
  QPushButton* button = nullptr;

  void ApplyColors() override;
};

std::unique_ptr<Control::Impl> MakeCommandButtonImpl(Container& parent, bool flat);

}  // namespace platform
