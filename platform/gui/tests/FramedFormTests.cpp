// Windows in the frame a user's desktop draws (openbox or metacity on a
// private Xvfb display): an offscreen window has no frame, so a frame size taken for an
// inside size, or the reverse, passes every other test of the window layer.
// Where a window stands is read from the display server, not from Qt.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

#include <platform/Application.h>
#include <platform/CommandButton.h>
#include <platform/Form.h>
#include <platform/Screen.h>
#include <platform/WindowOrder.h>
#include <testing/FramedDesktop.h>

#include "WindowOnDisplay.h"

namespace platform {
namespace {

using testing_fixtures::ScreenRect;

const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(testing_fixtures::FramedDesktop());

ScreenRect FrameOf(const Form& form) { return testing_fixtures::FrameOnScreen(WindowOf(form)->winId()); }

// What the form says of itself, in pixels, and where the display has it.
struct Geometry {
  ScreenRect said;   // Left, Top, OnScreenWidth, OnScreenHeight
  int scaleWidth, scaleHeight;
  ScreenRect frame;  // where the window manager drew the window, frame included
  bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << "says " << g.said << " inside " << g.scaleWidth << "x" << g.scaleHeight << ", framed at " << g.frame;
}

int Px(double twips, bool x) {
  return static_cast<int>(std::lround(twips / (x ? Screen::TwipsPerPixelX() : Screen::TwipsPerPixelY())));
}

Geometry GeometryOf(const Form& form) {
  return {{Px(form.Left(), true), Px(form.Top(), false), Px(form.OnScreenWidth(), true), Px(form.OnScreenHeight(), false)},
          Px(form.ScaleWidth(), true),
          Px(form.ScaleHeight(), false),
          FrameOf(form)};
}

// The window manager has framed the window where the form says it is: what
// the window layer asked of it has been answered.
bool Framed(const Form& form) {
  if (!Exposed(form)) return false;
  const Geometry g = GeometryOf(form);
  return g.frame == g.said && g.frame.height > WindowOf(form)->height();
}

// Shows the form and waits until the window manager has framed it.
void ShowFramed(Form& form) {
  form.Show();
  ASSERT_TRUE(Application::RunUntil([&] { return Framed(form); }, 15000))
      << form.Caption() << " was never framed where it says it is: " << GeometryOf(form);
  Application::DoEvents();
}

void WaitHidden(const Form& form) {
  ASSERT_TRUE(Application::RunUntil(
      [&] { return WindowOf(form) == nullptr || testing_fixtures::Released(WindowOf(form)->winId()); }, 15000));
  Application::DoEvents();
}

// A dialog designed as its inside: the buttons end where the inside does.
class Dialog : public Form {
 public:
  CommandButton cmdOK{*this};
  CommandButton cmdCancel{*this};
  explicit Dialog(const std::string& caption) {
    SetCaption(caption);
    SetClientSize(3105, 975);
    cmdOK.Move(120, 480, 495, 495);
    cmdCancel.Move(2520, 480, 495, 495);
  }
};

struct ReopenCase {
  const char* name;
  std::function<void(Form&)> close;
};
void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.name; }

// A dialog owned by a main window on the screen.
class FramedReopening : public ::testing::TestWithParam<ReopenCase>, testing_fixtures::FramedByManager {
 protected:
  void SetUp() override {
    owner.SetCaption("Okno główne");
    owner.Move(1500, 1500, 12000, 9000);
    ShowFramed(owner);
    SetOwner(dialog, &owner);
  }
  Form owner;
  Dialog dialog{"Wybierz drukarkę ..."};
};

// A window hidden and shown again had left its frame while hidden; taken for
// no frame, the window shrank by its frame and moved at every opening.
TEST_P(FramedReopening, KeepsFrameInsideAndPlaceOverFiveOpenings) {
  std::vector<Geometry> seen;
  for (int opening = 0; opening < 5; ++opening) {
    CentreOnOwner(dialog);
    ShowFramed(dialog);
    seen.push_back(GeometryOf(dialog));
    GetParam().close(dialog);
    WaitHidden(dialog);
  }
  for (const Geometry& g : seen) {
    EXPECT_EQ(g, seen.front());
    // The designed inside holds the buttons, whatever the title bar takes.
    EXPECT_EQ(g.scaleWidth, 207) << g;
    EXPECT_EQ(g.scaleHeight, 65) << g;
    EXPECT_GT(g.frame.height - g.scaleHeight, 10) << "no frame was drawn: " << g;
  }
  // Centred over the owner's frame.
  const ScreenRect over = FrameOf(owner);
  const ScreenRect& frame = seen.front().frame;
  EXPECT_NEAR(frame.x + frame.width / 2.0, over.x + over.width / 2.0, 1);
  EXPECT_NEAR(frame.y + frame.height / 2.0, over.y + over.height / 2.0, 1);
}

// Closed and opened again at once, before the window manager has let go of
// its last showing: what the window system said of that showing was taken
// for this one's, the place asked let go as reached, and the manager framed
// the window where the last frame stood, by its inside, a title bar higher
// (openbox first declares no frame at all: the window was placed for none).
TEST_P(FramedReopening, StandsWhereAskedWhenOpenedAgainAtOnce) {
  CentreOnOwner(dialog);
  ShowFramed(dialog);
  const Geometry first = GeometryOf(dialog);
  unsigned long frameBefore = testing_fixtures::FrameWindowOf(WindowOf(dialog)->winId());
  for (int opening = 2; opening <= 6; ++opening) {
    // At once, as a user's click does it, with what the window system says of
    // the last showing not all heard yet.
    GetParam().close(dialog);
    CentreOnOwner(dialog);
    dialog.Show();
    // Until the manager has framed this showing, the display still shows the last.
    const auto framedAnew = [&] {
      const unsigned long frame = testing_fixtures::FrameWindowOf(WindowOf(dialog)->winId());
      return frame != 0 && frame != frameBefore && Framed(dialog);
    };
    ASSERT_TRUE(Application::RunUntil(framedAnew, 15000))
        << "opening " << opening << " was never framed where the form says: " << GeometryOf(dialog)
        << ", its inside shown at " << testing_fixtures::InsideOnScreen(WindowOf(dialog)->winId());
    EXPECT_EQ(GeometryOf(dialog), first) << "opening " << opening;
    frameBefore = testing_fixtures::FrameWindowOf(WindowOf(dialog)->winId());
  }
}

const ReopenCase kReopenCases[] = {
    {"Hidden", [](Form& f) { f.Hide(); }},
    {"Unloaded", [](Form& f) { f.Unload(); }},
};
INSTANTIATE_TEST_SUITE_P(Closings, FramedReopening, ::testing::ValuesIn(kReopenCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ResizeCase {
  const char* name;
  std::function<void(Form&)> before;  // done before the window is first shown
};
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class FramedResize : public ::testing::TestWithParam<ResizeCase>, testing_fixtures::FramedByManager {};

// A window is laid out by its Resize handler for the size it has then. The
// frame, and a maximised window's size, arrive from the window manager after
// the window is shown: the last Resize must see the geometry the window ends
// with, or its panes stay laid out for a size it no longer has.
TEST_P(FramedResize, LastResizeSeesTheFinalGeometry) {
  Form form;
  form.SetCaption("Obrazy");
  form.Move(0, 0, 9000, 7500);
  std::vector<double> laidOutFor;
  form.OnResize = [&] { laidOutFor = {form.Width(), form.Height(), form.ScaleWidth(), form.ScaleHeight()}; };
  GetParam().before(form);
  ShowFramed(form);
  if (form.WindowState() == WindowState::Maximized) {
    const QRect room = WindowOf(form)->screen()->availableGeometry();
    const ScreenRect whole{room.x(), room.y(), room.width(), room.height()};
    ASSERT_TRUE(Application::RunUntil([&] { return FrameOf(form) == whole && Framed(form); }, 15000))
        << "never maximised where it says it is: " << GeometryOf(form);
    Application::DoEvents();
  }
  EXPECT_GT(form.OnScreenHeight() - form.ScaleHeight(), 10 * Screen::TwipsPerPixelY());
  EXPECT_EQ(laidOutFor, (std::vector<double>{form.Width(), form.Height(), form.ScaleWidth(), form.ScaleHeight()}));
}

const ResizeCase kResizeCases[] = {
    {"SizedBeforeShown", [](Form&) {}},
    {"MaximisedBeforeShown", [](Form& f) { f.SetWindowState(WindowState::Maximized); }},
};
INSTANTIATE_TEST_SUITE_P(Showings, FramedResize, ::testing::ValuesIn(kResizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
