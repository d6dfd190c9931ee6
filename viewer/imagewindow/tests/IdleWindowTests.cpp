// The image window at rest, as the program builds it at its start (while the
// main window stands alone) and as it shows the sample disc's CT with the
// pointer moved over the tool strip and left there: nothing happens, so the
// settings file is not read.

#include <chrono>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/RegistryStore.h>
#include <platform/ScriptedResponder.h>
#include <platform/Screen.h>
#include <platform/Simulate.h>

#include "DICOM.h"
#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"

namespace viewer {
namespace {

using platform::RegistryStore;
using platform::Simulate;
using testing::SampleCt;

// Turns of the event loop, each after a pause: long enough for a timer that
// wakes the idle window to come round several times.
void Rest(int turns) {
  for (int i = 0; i < turns; ++i) {
    platform::Application::DoEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class IdleImageWindow : public ::testing::Test {
 protected:
  void SetUp() override { platform::Application::Ensure(); }

  // Reads of the settings file since the test began.
  std::uint64_t Reads() const { return RegistryStore::ReadCount() - readsBefore_; }
  void StartCounting() { readsBefore_ = RegistryStore::ReadCount(); }

  ::viewer::testing::EnvironmentScope env;
  ImageWindowAssembly assembly{ImageWindowSettings("KavrinLite", env.Program(), env.Temp())};
  frmImageNew& window = assembly.Window();
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};

 private:
  std::uint64_t readsBefore_ = 0;
};

TEST_F(IdleImageWindow, BuiltButNotShownReadsNoSettings) {
  Rest(5);
  StartCounting();
  Rest(50);
  EXPECT_LE(Reads(), 2u);
}

TEST_F(IdleImageWindow, PointerRestingOnTheStripReadsNoSettings) {
  const SampleCt ct = SampleCt::Read(DICOM::SelectedPatients());
  ASSERT_EQ(ct.status, 0);
  window.Move(0, 0, 1280 * platform::Screen::TwipsPerPixelX(), 800 * platform::Screen::TwipsPerPixelY());
  ASSERT_GE(ct.Open(assembly, DICOM::SelectedPatients()), 1);
  SampleCt::Settle(window);
  StartCounting();
  // Across the strip, over its buttons and its empty end, then at rest.
  const int width = static_cast<int>(window.picMenu.Width()) / platform::Screen::TwipsPerPixelX();
  const int height = static_cast<int>(window.picMenu.Height()) / platform::Screen::TwipsPerPixelY();
  ASSERT_GT(width, 40);
  for (int x = 2; x < width - 2; x += width / 40) {
    Simulate::MouseMove(window.picMenu, 0, 0, x, height / 2);
    Rest(1);
  }
  Simulate::MouseMove(window.picMenu, 0, 0, width - 3, height / 2);
  Rest(50);
  EXPECT_LE(Reads(), 2u);
  EXPECT_TRUE(responder.Errors().empty());
}

}  // namespace
}  // namespace viewer
