// Windows on a display with no window manager (a kiosk, a remote session
// without a desktop): nobody frames, places or maximises a window there but
// the program. The same display lets a test play a window manager that
// declares a window's frame only after the window is mapped, or changes it.
// Where a window stands is read from the display server, not from Qt.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <platform/Application.h>
#include <platform/Form.h>
#include <platform/Screen.h>
#include <testing/FramedDesktop.h>

#include "WindowOnDisplay.h"

namespace platform {
namespace {

using testing_fixtures::ScreenRect;

const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(testing_fixtures::FramedDesktop());

// The window's inside as the display server has it: unframed, the window itself.
ScreenRect Inside(const Form& form) { return testing_fixtures::FrameOnScreen(WindowOf(form)->winId()); }

int Px(double twips) { return static_cast<int>(std::lround(twips / Screen::TwipsPerPixelX())); }

bool Settles(const std::function<bool()>& done) { return Application::RunUntil(done, 10000); }

void ShowExposed(Form& form) {
  form.Show();
  ASSERT_TRUE(Settles([&] { return Exposed(form); })) << form.Caption() << " was never shown";
  Application::DoEvents();
}

struct MaximiseCase {
  const char* name;
  bool beforeShown;
};
void PrintTo(const MaximiseCase& c, std::ostream* os) { *os << c.name; }

class BareMaximise : public ::testing::TestWithParam<MaximiseCase> {};

// Without a window manager a window asked to be maximised stayed at its
// normal size, its layout made for it, covering what it covered; it takes the
// screen's room itself, and gives it back when it is restored.
TEST_P(BareMaximise, TakesTheScreenAndGivesItBack) {
  Form form;
  form.SetCaption("Obrazy");
  form.Move(300, 450, 12000, 9000);
  std::vector<double> laidOutFor;
  form.OnResize = [&] { laidOutFor = {form.ScaleWidth(), form.ScaleHeight()}; };
  if (GetParam().beforeShown) form.SetWindowState(WindowState::Maximized);
  ShowExposed(form);
  // Where it stood: a frame its kind had on another display would count too.
  const ScreenRect normal = Inside(form);
  if (!GetParam().beforeShown) {
    EXPECT_EQ(normal.width, 800 - 8);
    EXPECT_EQ(normal.height, 600 - 27);
    form.SetWindowState(WindowState::Maximized);
  }
  const ScreenRect whole{0, 0, 1280, 800};
  ASSERT_TRUE(Settles([&] { return Inside(form) == whole; })) << "maximised at " << Inside(form);
  Application::DoEvents();
  EXPECT_EQ(form.WindowState(), WindowState::Maximized);
  EXPECT_EQ(Px(form.ScaleWidth()), 1280);
  EXPECT_EQ(laidOutFor, (std::vector<double>{form.ScaleWidth(), form.ScaleHeight()}))
      << "the last layout was made for another size";
  form.SetWindowState(WindowState::Normal);
  ASSERT_TRUE(Settles([&] {
    const ScreenRect now = Inside(form);
    return GetParam().beforeShown ? now.width == 800 - 8 && now.height == 600 - 27 : now == normal;
  })) << "restored at " << Inside(form);
  Application::DoEvents();
  EXPECT_EQ(laidOutFor, (std::vector<double>{form.ScaleWidth(), form.ScaleHeight()}));
}

const MaximiseCase kMaximiseCases[] = {{"BeforeShown", true}, {"WhileShown", false}};
INSTANTIATE_TEST_SUITE_P(Showings, BareMaximise, ::testing::ValuesIn(kMaximiseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A window manager that frames a window after mapping it declares the frame
// late: the window, placed for no frame, stood lower and further right than
// it was asked, and the next window of its kind too. The frame's corner goes
// where it was asked; the size the layouts count stays, so nothing is laid
// out again; a frame changed later (a new theme) is only read.
TEST(BareLateFrame, PlacesTheFrameWhereItWasAskedOnceDeclared) {
  Form first;
  first.SetCaption("Pierwsze okno");
  first.Move(1500, 1500, 6000, 4500);
  int resizes = 0;
  first.OnResize = [&] { ++resizes; };
  ShowExposed(first);
  const ScreenRect unframed = Inside(first);
  EXPECT_EQ(unframed, (ScreenRect{100, 100, 400 - 8, 300 - 27}));
  const int resizesBefore = resizes;

  testing_fixtures::DeclareFrame(WindowOf(first)->winId(), 5, 5, 30, 5);
  const ScreenRect framed{105, 130, unframed.width, unframed.height};
  ASSERT_TRUE(Settles([&] { return Inside(first) == framed; })) << "the inside stays at " << Inside(first);
  Application::DoEvents();
  EXPECT_EQ(first.Left(), 1500);
  EXPECT_EQ(first.Top(), 1500);
  EXPECT_EQ(first.Width(), 6000);
  EXPECT_EQ(first.Height(), 4500);
  EXPECT_EQ(Px(first.OnScreenWidth()), unframed.width + 10);
  EXPECT_EQ(resizes, resizesBefore) << "a frame around the same inside changes no layout";

  // The next window of the kind is placed with the frame its kind has.
  Form second;
  second.SetCaption("Drugie okno");
  second.Move(3000, 3000, 6000, 4500);
  ShowExposed(second);
  EXPECT_EQ(Inside(second), (ScreenRect{205, 230, unframed.width, unframed.height}));

  // A new theme's frame: the window stays, its corner is read anew.
  testing_fixtures::DeclareFrame(WindowOf(first)->winId(), 0, 0, 37, 0);
  ASSERT_TRUE(Settles([&] { return first.Top() == (130 - 37) * Screen::TwipsPerPixelY(); }))
      << "the new frame is not read: top " << first.Top();
  EXPECT_EQ(first.Left(), 105 * Screen::TwipsPerPixelX());
  EXPECT_EQ(Inside(first), framed);
}

}  // namespace
}  // namespace platform
