// Measurements removed from the maximised image window as a user removes
// them, looked at on the screen a window manager shows (openbox, and
// metacity compositing on a private Xvfb display): what the user deleted
// must go from the screen, not only from the window's own pixels. While
// metacity composites, a pane painted while the busy pointer stood over it
// reached the window but not the screen.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <platform/Application.h>
#include <platform/Events.h>
#include <platform/Screen.h>
#include <platform/Screenshot.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>
#include <testing/FramedDesktop.h>

#include "AppInfo.h"
#include "ProgramOnDisc.h"
#include "DICOM.h"
#include "EnvironmentScope.h"
#include "FormPrinting.h"
#include "ImageWindowDialogs.h"
#include "ImageWindowHandOver.h"
#include "SampleCt.h"
#include "frmKavrinLite.h"
#include "frmMemoryDC.h"
#include "frmSetWindowing.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing_fixtures::ScreenRect;

const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(testing_fixtures::FramedDesktop());

double Tx() { return platform::Screen::TwipsPerPixelX(); }
double Ty() { return platform::Screen::TwipsPerPixelY(); }

// The program on the sample disc, with the image window opened maximised
// from the main window's button.
struct Program : ProgramOnDisc<platform::ScriptedResponder> {
  Program() {
    ShowMain();
    platform::Simulate::Click(main.plcDispImages);
  }
};

// The pane's edge shows the active pane's frame, which lies over it as
// controls of the window: only what lies within is compared.
constexpr int kEdge = 4;

// Where the inside of the control, less kEdge pixels, lies on the screen.
ScreenRect OnScreen(const platform::Control& c) {
  return {static_cast<int>(std::lround(c.ScreenLeft() / Tx())) + kEdge,
          static_cast<int>(std::lround(c.ScreenTop() / Ty())) + kEdge,
          static_cast<int>(std::lround(c.Parent().ScaleToPixelsX(c.Width()))) - 2 * kEdge,
          static_cast<int>(std::lround(c.Parent().ScaleToPixelsY(c.Height()))) - 2 * kEdge};
}

size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// What the pane holds itself, as the screen would show it (0xRRGGBB).
std::vector<uint32_t> OwnPixels(const platform::Control& pane) {
  const platform::Screenshot shot = platform::Screenshot::Of(pane);
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(shot.Width()) * static_cast<size_t>(shot.Height()));
  for (int y = kEdge; y < shot.Height() - kEdge; ++y)
    for (int x = kEdge; x < shot.Width() - kEdge; ++x) {
      const platform::Color c = shot.PixelAt(x, y);
      pixels.push_back(static_cast<uint32_t>(platform::RedOf(c) << 16 | platform::GreenOf(c) << 8 |
                                             platform::BlueOf(c)));
    }
  return pixels;
}

// Runs the program's events until the screen shows in `where` what `wanted`
// says of it, or `capMs` has passed; the pixels the screen showed last.
using Pixels = std::vector<uint32_t>;

Pixels AwaitScreen(const ScreenRect& where, const std::function<bool(const Pixels&)>& wanted, int capMs = 5000) {
  Pixels seen = testing_fixtures::ScreenPixels(where);
  platform::Application::RunUntil(
      [&] {
        seen = testing_fixtures::ScreenPixels(where);
        return wanted(seen);
      },
      capMs);
  return seen;
}

struct Route {
  const char* name;
  std::function<void(Program&)> removeAll;
};

void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }

const Route kRoutes[] = {
    // The tool menu of the strip's measurement button, "Usuń wszystkie pomiary".
    {"Menu",
     [](Program& p) {
       platform::Simulate::Click(p.window.CommandGraph);
       platform::Application::RunUntil([&] { return p.window.SelGraphMenu.Visible(); }, 5000);
       ASSERT_TRUE(p.window.SelGraphMenu.Visible()) << "the tool menu did not open";
       platform::Simulate::Click(p.window.SelGraphMenu.LBLmenu(8));
     }},
    // A right press on the side panel's delete button.
    {"RightClickOnDeleteButton",
     [](Program& p) {
       auto& button = *p.image.Assembly().MouseTools().plcRemoveGraphics;
       platform::Simulate::MouseDown(button, platform::RightButton);
       platform::Simulate::MouseUp(button, platform::RightButton);
     }},
};

class FramedMeasurements : public ::testing::TestWithParam<Route>, testing_fixtures::FramedByManager {};

// Twenty regions drawn and removed: each shows on the screen once drawn, and
// once removed the screen shows the pane as it was before.
TEST_P(FramedMeasurements, RemovingAllLeavesTheScreenAsBeforeTheRegion) {
  Program p;
  platform::Application::RunUntil([&] { return p.window.Visible(); }, 10000);
  ASSERT_TRUE(p.window.Visible()) << "the image window did not open";
  platform::Application::RunUntil(
      [&] { return p.window.WindowState() == platform::WindowState::Maximized; }, 10000);
  // The side panel holds the delete button; a first opening hides it.
  if (p.window.mnuHideGraphics.Checked()) platform::Simulate::ChooseMenu(p.window.mnuHideGraphics);
  platform::PictureBox& pane = p.window.Picture1(0);
  auto& tools = p.image.Assembly().MouseTools();
  // The pane once the manager has framed and maximised the window, the
  // picture fits it and the screen shows what it holds.
  ScreenRect where;
  std::vector<uint32_t> before;
  platform::Application::RunUntil(
      [&] {
        const ScreenRect now = OnScreen(pane);
        const std::vector<uint32_t> shown = testing_fixtures::ScreenPixels(now);
        const platform::BitmapInfo picture = pane.Picture().GetObject();
        const bool fits = std::lround(pane.ScaleToPixelsX(pane.ScaleWidth())) == picture.Width &&
                          std::lround(pane.ScaleToPixelsY(pane.ScaleHeight())) == picture.Height;
        const bool still = fits && now == where && !shown.empty() && shown == before && shown == OwnPixels(pane);
        where = now;
        before = shown;
        return still;
      },
      10000);
  ASSERT_FALSE(before.empty()) << "the pane is not on the screen: " << where;
  ASSERT_EQ(Differing(before, OwnPixels(pane)), 0u) << "the screen never showed the pane as it holds it";
  const int w = where.width, h = where.height;
  // The hand rests over the region, where the menu it chose from opened.
  testing_fixtures::MovePointer(where.x + w / 2, where.y + h / 2);
  const size_t errorsBefore = p.responder.Errors().size();
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE("region " + std::to_string(round));
    platform::Simulate::Click(*tools.plcROI, platform::LeftButton);
    const int x = w / 2 - w / 10, y = h / 2 - h / 10;
    platform::Simulate::MouseDown(pane, platform::LeftButton, 0, x, y);
    platform::Simulate::MouseMove(pane, platform::LeftButton, 0, x + w / 10, y + h / 10);
    platform::Simulate::MouseMove(pane, platform::LeftButton, 0, x + w / 5, y + h / 5);
    platform::Simulate::MouseUp(pane, platform::LeftButton, 0, x + w / 5, y + h / 5);
    std::vector<uint32_t> own;
    const std::vector<uint32_t> drawn = AwaitScreen(where, [&](const std::vector<uint32_t>& shown) {
      own = OwnPixels(pane);
      return shown == own && Differing(shown, before) > 0;
    });
    ASSERT_GT(Differing(drawn, before), 0u) << "the region never showed on the screen";
    ASSERT_EQ(Differing(drawn, own), 0u) << "the screen never showed the region as the pane holds it";
    GetParam().removeAll(p);
    const std::vector<uint32_t> after =
        AwaitScreen(where, [&](const std::vector<uint32_t>& shown) { return Differing(shown, before) == 0; });
    ASSERT_EQ(Differing(after, before), 0u)
        << "pixels of the pane on the screen still differ from before the region was drawn (the region showed "
        << Differing(drawn, before) << "); the pane itself holds " << Differing(OwnPixels(pane), before)
        << " such pixels";
  }
  EXPECT_EQ(p.responder.Errors().size(), errorsBefore);
}

INSTANTIATE_TEST_SUITE_P(Routes, FramedMeasurements, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
