// The scanner client in a program whose dlopen is not the loader's own (as
// under AddressSanitizer): DlopenForwarder.cpp answers it, from a library
// with no run path, so a bare name finds nothing beside our libraries.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <vector>

#include <ctlkit/CTwainPP.h>
#include <platform/Application.h>
#include <platform/WindowMessages.h>

#include "../ScanSetup.h"

namespace ctlkit {
namespace {

// A client with its owner window and receiver, as the scanner dialog has.
class ScannerClientUnderAnotherLoader : public ::testing::Test, public CTwainPP::ITwainResult {
 protected:
  ScannerClientUnderAnotherLoader() {
    platform::Application::Ensure();
    window_ = platform::RegisterWindow(&IgnoreMessages);
    client_.SetOwnerWindow(window_);
  }
  ~ScannerClientUnderAnotherLoader() override {
    client_.Close();
    platform::UnregisterWindow(window_);
  }

  void OnTwainImageInfo(int, int) override {}
  int OnTwainBitmap(void*) override { return 0; }
  void OnTwainError(CTwainPP::ETWainError error) override { errors_.push_back(error); }
  static std::intptr_t IgnoreMessages(platform::WindowHandle, unsigned, std::uintptr_t, std::intptr_t) { return 0; }

  fixtures::ScanSetup setup_;
  platform::WindowHandle window_ = nullptr;
  CTwainPP client_{"ctlkit tests", nullptr};
  std::vector<int> errors_;
};

TEST_F(ScannerClientUnderAnotherLoader, FindsItsSourceManagerBesideItself) {
  void* bare = dlopen("libtwainsane.so", RTLD_NOW | RTLD_LOCAL);
  if (bare != nullptr) dlclose(bare);
  ASSERT_EQ(bare, nullptr) << "the manager's bare name was found: this program does not show the case";

  ASSERT_EQ(client_.Create(window_, this), 1) << "no source manager";
  EXPECT_EQ(client_.EnumSources(nullptr), 2u);
  EXPECT_EQ(client_.OpenSource("test:1"), 1);
  EXPECT_EQ(errors_, std::vector<int>{});
}

}  // namespace
}  // namespace ctlkit
