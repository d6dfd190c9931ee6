#pragma once

#include <string>

#include <ctlkit/DialogTemplate.h>
#include <platform/DialogBase.h>

namespace ctlkit {

// The platform dialog template of one of ctlkit's own dialog resources;
// the static with id -1 gets the given text.
platform::DialogTemplate PlatformTemplate(int dialogId, const std::string& unnamedStaticText = "");

}  // namespace ctlkit
