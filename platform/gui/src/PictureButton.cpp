/*
 * Builds a command button drawn flat: the flag goes on both its implementation and its Qt button
 * before its colours are applied again.
 */
#include <platform/PictureButton.h>

#include "CommandButtonImpl.h"

namespace platform {

PictureButton::PictureButton(Container& parent) : CommandButton(parent) {
  static_cast<CommandButtonImpl&>(Core()).flat = true;
  static_cast<CommandButtonImpl&>(Core()).button->setFlat(true);
  static_cast<CommandButtonImpl&>(Core()).ApplyColors();
}

PictureButton::~PictureButton() = default;

}  // namespace platform
