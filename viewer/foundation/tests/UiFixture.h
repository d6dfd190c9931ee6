#pragma once

#include <string>

#include <platform/Application.h>
#include <platform/RegistryStore.h>
#include <platform/ScriptedResponder.h>

#include "FoundationFixture.h"
#include "SystemMessages.h"
#include "Utils.h"
#include "modRegistry.h"
#include "modStrInfos.h"

namespace viewer::testing {

// Windows on the offscreen platform, every modal question answered by a
// scripted responder, failures wired to the system message box.
class UiFixture : public FoundationFixture {
 protected:
  void SetUp() override {
    FoundationFixture::SetUp();
    platform::Application::Ensure();
    SystemMessages::Wire();
  }
  void TearDown() override {
    modStrInfos::Clear();
    modStrInfos::SetFailureNotifier(nullptr);
    Utils::SetFailureNotifier(nullptr);
    Utils::SetMessagePump(nullptr);
    modRegistry::SetRefusedPathNotifier(nullptr);
    FoundationFixture::TearDown();
  }

  // A machine value of the suite.
  static void SetSuiteValue(const std::string& name, const std::string& value) {
    platform::RegistryStore::ForRoot(platform::RegistryRoot::LocalMachine)
        .WriteString("Software\\Norvale\\Orvane", name, value, platform::KeyCreation::CreateKey);
  }

  platform::ScriptedResponder responder_;
  platform::ResponderScope scope_{responder_};
};

}  // namespace viewer::testing
