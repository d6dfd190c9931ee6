// The window system the application is made on, chosen before it is made.

#include <gtest/gtest.h>

#include <testing/ScopedVariable.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "../src/WindowSystem.h"

namespace platform {
namespace {

using testing_fixtures::ScopedVariable;

struct ChoiceCase {
  const char* name;
  const char* platform;  // QT_QPA_PLATFORM; nullptr: not set
  const char* display;   // DISPLAY; nullptr: not set
  const char* chosen;    // QT_QPA_PLATFORM afterwards; nullptr: not set
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class WindowSystemChoice : public ::testing::TestWithParam<ChoiceCase> {};

// On a Wayland session Qt's own Wayland platform ignored the placements
// over an owner and heard of no frames: where an X display is there and
// nobody chose, the program asks for X11 (XWayland).
TEST_P(WindowSystemChoice, AsksForX11WhereAnXDisplayIsThereAndNobodyChose) {
  const ChoiceCase& c = GetParam();
  ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
  ScopedVariable display("DISPLAY", c.display);
  ChooseWindowSystem();
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  EXPECT_EQ(chosen != nullptr ? std::optional<std::string>(chosen) : std::nullopt,
            c.chosen != nullptr ? std::optional<std::string>(c.chosen) : std::nullopt);
}

const ChoiceCase kChoices[] = {
    {"UnsetWithDisplay", nullptr, ":0", "xcb"},
    {"EmptyWithDisplay", "", ":1", "xcb"},
    {"WaylandChosen", "wayland", ":0", "wayland"},
    {"OffscreenChosen", "offscreen", ":0", "offscreen"},
    {"UnsetWithoutDisplay", nullptr, nullptr, nullptr},
    {"UnsetWithEmptyDisplay", nullptr, "", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Environments, WindowSystemChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
