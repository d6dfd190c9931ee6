// The tool strip while a cine loop plays, with every part of the window
// plugged in: the buttons the loop hides or shows keep their room, so that
// no button moves under a user who reaches for it while the film plays.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Screen.h>
#include <platform/Simulate.h>
#include <platform/Timer.h>

#include "FormPrinting.h"
#include "OutputWindowFixture.h"
#include "navigation/Later.h"

namespace viewer {
namespace {

using platform::Simulate;
using testing::SampleCt;

struct StripWidth {
  const char* name;
  int width, height;  // of the window, in pixels
};

void PrintTo(const StripWidth& c, std::ostream* os) { *os << c.name; }

// Wide enough for the buttons in one row, and narrow enough to wrap them.
const StripWidth kStripWidths[] = {
    {"OneRow", 1280, 800},
    {"Wrapped", 800, 600},
};

struct StripBox {
  std::string name;
  double left, top, width, height;
  bool operator==(const StripBox&) const = default;
};

std::ostream& operator<<(std::ostream& os, const StripBox& b) {
  return os << b.name << " at " << b.left << "," << b.top << " " << b.width << "x" << b.height;
}

class StripDuringCine : public testing::OutputWindow, public ::testing::WithParamInterface<StripWidth> {
 protected:
  // The print button, as the program has it in the strip.
  FormPrinting printing{assembly};

  // Where every control of the strip lies, shown or not, and where the
  // panes begin below the strip.
  std::vector<StripBox> Places() const {
    std::vector<StripBox> boxes;
    for (const auto& item : window.ToolStrip()) {
      const platform::Control& c = *item.control;
      const std::string name = c.ToolTipText().empty() ? c.Name() : c.ToolTipText();
      boxes.push_back({name, c.Left(), c.Top(), c.Width(), c.Height()});
    }
    boxes.push_back({"the strip", 0, 0, window.picMenu.Width(), window.picMenu.Height()});
    const auto& pane = window.Picture1(0);
    boxes.push_back({"pane 0", pane.Left(), pane.Top(), pane.Width(), pane.Height()});
    return boxes;
  }

  static void ExpectSame(const std::vector<StripBox>& before, const std::vector<StripBox>& now, const char* when) {
    ASSERT_EQ(before.size(), now.size()) << when;
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(now[i], before[i]) << when;
  }
};

TEST_P(StripDuringCine, NoStripButtonMovesBeforeDuringOrAfterTheFilm) {
  window.Move(0, 0, GetParam().width * platform::Screen::TwipsPerPixelX(),
              GetParam().height * platform::Screen::TwipsPerPixelY());
  SampleCt::Settle(window);
  ASSERT_TRUE(output.plcSaveSeries->Visible());
  const std::vector<StripBox> before = Places();

  std::vector<StripBox> playing;
  bool saveSeriesHidden = false;
  auto& frame = *assembly.Navigation().Frame2;
  platform::Timer poll(window);
  poll.OnTimer = [&] {
    // The film plays once its frame of speed controls shows.
    if (!window.State().bCineRunning || !frame.Visible()) return;
    poll.SetEnabled(false);
    playing = Places();
    saveSeriesHidden = !output.plcSaveSeries->Visible();
    Simulate::Click(window.plcCine);
  };
  poll.SetInterval(5);
  poll.SetEnabled(true);
  testing::Later guard(window, 20000, [&] {
    if (window.State().bCineRunning) Simulate::Click(window.plcCine);
  });
  // Returns once the second click has stopped the loop.
  Simulate::Click(window.plcCine);
  poll.SetEnabled(false);
  SampleCt::Settle(window);

  ASSERT_FALSE(playing.empty()) << "the film did not play";
  EXPECT_TRUE(saveSeriesHidden) << "the film takes the series saving away";
  ExpectSame(before, playing, "while the film plays");
  EXPECT_FALSE(window.State().bCineRunning);
  EXPECT_TRUE(output.plcSaveSeries->Visible());
  ExpectSame(before, Places(), "after the film");
}

INSTANTIATE_TEST_SUITE_P(Widths, StripDuringCine, ::testing::ValuesIn(kStripWidths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
