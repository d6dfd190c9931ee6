#pragma once

// The image window as the program assembles it, showing the sample disc's CT
// at 1000x667 pixels, every queued command run: the start of the mouse tool
// tests that drive the window through its own handlers.

#include <memory>

#include <gtest/gtest.h>

#include <platform/Events.h>

#include "Config.h"
#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"

namespace viewer::testing {

class SampleCtWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Config::SetWindowButton(platform::RightButton);
    ct = SampleCt::Read(list);
    ASSERT_EQ(ct.status, 0);
    assembly = std::make_unique<ImageWindowAssembly>(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
    ASSERT_GE(ct.Open(*assembly, list), 1);
    Window().Move(0, 0, 15000, 10000);
    SampleCt::Settle(Window());
  }

  frmImageNew& Window() { return assembly->Window(); }
  ViewerState& State() { return Window().State(); }

  EnvironmentScope env;
  clsDICOMPatients list;
  SampleCt ct;
  std::unique_ptr<ImageWindowAssembly> assembly;
};

}  // namespace viewer::testing
