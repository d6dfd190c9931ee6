/*
 * Wire routes waits in Utils to the window system's event pump. Failure reports from Utils and
 * modStrInfos open a critical message box under their own title. A refused registry path shows
 * stored text 1/32 together with the key path.
 */
#include "SystemMessages.h"

#include <platform/Application.h>
#include <platform/Services.h>

#include "Utils.h"
#include "modRegistry.h"
#include "modStrInfos.h"

namespace viewer {

void SystemMessages::Wire() {
  auto show = [](const std::string& title, const std::string& text) {
    platform::MsgBox(text, platform::OkOnly | platform::Critical, title);
  };
  Utils::SetMessagePump([] { platform::DoEvents(); });
  Utils::SetFailureNotifier(show);
  modStrInfos::SetFailureNotifier(show);
  modRegistry::SetRefusedPathNotifier([](const std::string& keyPath) {
    platform::MsgBox(modStrInfos::GetStrInfo(1, 32) + "\n" + keyPath, platform::OkOnly);
  });
}

}  // namespace viewer
