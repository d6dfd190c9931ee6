// Windows on a display with no window manager (a kiosk, a remote session
// without a desktop): nobody frames, places or maximises a window there but
// the program. The same display lets a test play a window manager that
// declares a window's frame only after the window is mapped, or changes it.
// Where a window stands is read from the display server, not from Qt.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <platform/Application.h>
#include <platform/Form.h>
#include <platform/Menu.h>
#include <platform/Screen.h>
#include <platform/WindowOrder.h>
#include <testing/FramedDesktop.h>
#include <testing/UndeclaredFrames.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "WindowOnDisplay.h"

namespace platform {
namespace {

using testing_fixtures::ScreenRect;

const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(testing_fixtures::FramedDesktop());

// The window's inside as the display server has it: unframed, the window itself.
ScreenRect Inside(const Form& form) { return testing_fixtures::FrameOnScreen(WindowOf(form)->winId()); }

// Once a manager has framed the window: the frame it states, around the inside.
ScreenRect Framed(const Form& form) { return Inside(form); }

const ScreenRect kScreen{0, 0, 1280, 800};

bool OnTheScreen(const ScreenRect& r) {
  return r.width > 0 && r.x >= kScreen.x && r.y >= kScreen.y && r.x + r.width <= kScreen.x + kScreen.width &&
         r.y + r.height <= kScreen.y + kScreen.height;
}

int Px(double twips) { return static_cast<int>(std::lround(twips / Screen::TwipsPerPixelX())); }

bool Settles(const std::function<bool()>& done) { return Application::RunUntil(done, 10000); }

// What a check is to read next, or says it saw.
using Seen = std::function<std::string()>;

template <class T>
std::string Text(const T& value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

Seen InsideOf(const Form& form) {
  return [&form] { return "inside at " + Text(Inside(form)); };
}

// Waits for what a check needs, however slowly the manager and the window
// layer answer: a window that held still a while may still be between two of
// their steps. At the cap it fails, saying what it saw last.
::testing::AssertionResult Reaches(const std::function<bool()>& done, const Seen& seen) {
  if (Application::RunUntil(done, 10000)) {
    Application::DoEvents();
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "not within 10 s: " << seen();
}

// What a check needs holds on for a second from now: what a manager says
// late (that a hidden window it let go of is in no state) comes within it.
::testing::AssertionResult Keeps(const std::function<bool()>& holds, const Seen& seen) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  bool broken = false;
  Application::RunUntil(
      [&] {
        broken = !holds();
        return broken || Clock::now() - start > std::chrono::seconds(1);
      },
      5000);
  if (!broken) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "left after "
                                       << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                                              .count()
                                       << " ms: " << seen();
}

// Where the window ends: what a check needs holds on for a second. A
// manager answers in steps and may pass through it on the way (openbox
// restores a window to its own size, then to the screen's, and the window
// layer asks its own size again).
::testing::AssertionResult Ends(const std::function<bool()>& done, const Seen& seen) {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> since;
  bool reached = false;
  const bool held = Application::RunUntil(
      [&] {
        if (!done()) {
          since.reset();
          return false;
        }
        reached = true;
        if (!since) since = Clock::now();
        return Clock::now() - *since > std::chrono::seconds(1);
      },
      15000);
  if (held) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << (reached ? "never held a second within 15 s: " : "not within 15 s: ")
                                       << seen();
}

// The window stands on the display where the window layer put it: the
// program's own place and size, with no manager to answer, have reached the
// display server.
bool AsPut(const Form& form) {
  const QRect put = WindowOf(form)->geometry();
  return Exposed(form) && Inside(form) == ScreenRect{put.x(), put.y(), put.width(), put.height()};
}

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
  // The window layer has heard of it too.
  ASSERT_TRUE(Reaches([&] { return Inside(form) == whole && AsPut(form); }, InsideOf(form)));
  EXPECT_EQ(form.WindowState(), WindowState::Maximized);
  EXPECT_EQ(Px(form.ScaleWidth()), 1280);
  EXPECT_EQ(laidOutFor, (std::vector<double>{form.ScaleWidth(), form.ScaleHeight()}))
      << "the last layout was made for another size";
  form.SetWindowState(WindowState::Normal);
  ASSERT_TRUE(Reaches(
      [&] {
        const ScreenRect now = Inside(form);
        return AsPut(form) &&
               (GetParam().beforeShown ? now.width == 800 - 8 && now.height == 600 - 27 : now == normal);
      },
      InsideOf(form)));
  EXPECT_EQ(laidOutFor, (std::vector<double>{form.ScaleWidth(), form.ScaleHeight()}));
}

const MaximiseCase kMaximiseCases[] = {{"BeforeShown", true}, {"WhileShown", false}};
INSTANTIATE_TEST_SUITE_P(Showings, BareMaximise, ::testing::ValuesIn(kMaximiseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A manager answers a restore the program asks in steps of its own. One
// still at it when the window was given its place or its size hints ends
// the restore at a size from before it (openbox): the size the window had
// maximised, or the screen's room the window took itself before the manager
// came, which the manager took for the window's own. The window stayed that
// big, unmaximised; it ends at its own size.
struct LateStepCase {
  const char* name;
  bool maximisedBeforeTheManager;
  // The manager's last step, after it had given the window its own size.
  QSize lastStep;
};
void PrintTo(const LateStepCase& c, std::ostream* os) { *os << c.name; }

class BareRestore : public ::testing::TestWithParam<LateStepCase> {};

TEST_P(BareRestore, EndsAtTheWindowsOwnSizeWhateverTheManagersLastStep) {
  constexpr int kTitle = 20;
  std::optional<testing_fixtures::PlayedWindowManager> manager;
  if (!GetParam().maximisedBeforeTheManager) manager.emplace();
  Form form;
  form.SetCaption("Pacjent: Testowy Jan");
  form.Move(300, 450, 12000, 9000);
  ShowExposed(form);
  const QSize own(800 - 8, 600 - 27);
  ASSERT_EQ(WindowOf(form)->size(), own);
  form.SetWindowState(WindowState::Maximized);
  if (GetParam().maximisedBeforeTheManager) {
    ASSERT_TRUE(Settles([&] { return Inside(form) == kScreen; })) << "maximised at " << Inside(form);
    manager.emplace();
  }
  ASSERT_TRUE(manager->Running());
  const unsigned long id = WindowOf(form)->winId();
  manager->Maximise(id, kTitle);
  const ScreenRect maximised{0, kTitle, 1280, 800 - kTitle};
  ASSERT_TRUE(Settles([&] { return Inside(form) == maximised && WindowOf(form)->size() == QSize(1280, 780); }))
      << "maximised at " << Inside(form);
  Application::DoEvents();

  form.SetWindowState(WindowState::Normal);
  manager->Restore(id);
  ASSERT_TRUE(Settles([&] { return WindowOf(form)->size() == own; })) << "restored at " << Inside(form);
  const QSize last = GetParam().lastStep;
  manager->Resize(id, last.width(), last.height());
  ASSERT_TRUE(Settles([&] { return WindowOf(form)->size() == last; })) << "the last step never came";
  EXPECT_TRUE(Ends([&] { return WindowOf(form)->size() == own && QSize(Inside(form).width, Inside(form).height) == own; },
                   InsideOf(form)));
  EXPECT_EQ(form.WindowState(), WindowState::Normal);
  EXPECT_EQ(QSize(Px(form.ScaleWidth()), Px(form.ScaleHeight())), own);
}

const LateStepCase kLateStepCases[] = {
    {"ItsMaximisedSize", false, {1280, 780}},
    {"TheRoomItTookBeforeTheManager", true, {1280, 800}},
};
INSTANTIATE_TEST_SUITE_P(Steps, BareRestore, ::testing::ValuesIn(kLateStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A window shown maximised once more: the state the toolkit wrote on it
// before mapping it was taken off by the manager, still letting go of the
// window's last showing (metacity), and the window was mapped unmaximised.
// The program asks the manager for the state once the window is shown.
TEST(BareShowMaximised, AsksForTheStateOnceTheWindowIsShown) {
  testing_fixtures::PlayedWindowManager manager;
  ASSERT_TRUE(manager.Running());
  Form form;
  form.SetCaption("Pacjent: Testowy Jan");
  form.Move(300, 450, 12000, 9000);
  ShowExposed(form);
  form.Hide();
  ASSERT_TRUE(Settles([&] { return !Exposed(form); }));
  form.SetWindowState(WindowState::Maximized);
  form.Show();
  const unsigned long id = WindowOf(form)->winId();
  manager.TakeStateOff(id);
  ASSERT_TRUE(Settles([&] { return manager.MaximiseAsked(id); })) << "the program never asked to be maximised";
  manager.Maximise(id, 20);
  EXPECT_TRUE(Settles([&] { return Inside(form) == ScreenRect{0, 20, 1280, 780}; })) << "shown at " << Inside(form);
  // The state the manager writes comes after the size it gives.
  EXPECT_TRUE(Settles([&] { return form.WindowState() == WindowState::Maximized; }));
}

// The image window under a manager that comes late, restores it, or ends,
// played step by step: wherever it ends, the frame the manager declares lies
// in the work area the manager says windows have, its title bar on the
// screen; a restore leaves it there at the window's own size; a menu opens
// under its title.
struct PlayedDesktop {
  static constexpr int kTitle = 20;
  // The image window as the viewer makes it: its frame's corner asked at the
  // screen's corner, then maximised.
  void MakeImageWindow() {
    image.SetCaption("Pacjent: Testowy Jan");
    image.Move(30, 30, 12000, 9000);
    image.SetWindowState(WindowState::Maximized);
  }
  unsigned long Id() const { return WindowOf(image)->winId(); }
  // The frame the played manager declares around the inside: a title bar.
  ScreenRect Outer() const {
    const ScreenRect inside = Inside(image);
    return {inside.x, inside.y - kTitle, inside.width, inside.height + kTitle};
  }
  Seen Where() const {
    return [this] { return "framed at " + Text(Outer()) + ", state " + Text(static_cast<int>(image.WindowState())); };
  }
  // Restored: the frame on the screen at the window's own size.
  ::testing::AssertionResult EndsRestored() const {
    return Ends(
        [&] {
          const ScreenRect inside = Inside(image);
          return OnTheScreen(Outer()) && inside.width == 800 - 8 && inside.height == 600 - 27 &&
                 image.WindowState() == WindowState::Normal;
        },
        Where());
  }
  Form image;
  std::optional<testing_fixtures::PlayedWindowManager> manager;
};

// Where a menu of the window opens, against where its title stands on the
// screen: the toolkit places it by what it holds of the window's place.
::testing::AssertionResult MenuOpensUnderItsTitle(Form& form) {
  Menu options(form, "Opcje");
  Menu item(options, "Parametry");
  Application::DoEvents();
  auto* bar = WindowOf(form)->findChild<QMenuBar*>();
  if (bar == nullptr) return ::testing::AssertionFailure() << "no menu bar";
  QAction* title = nullptr;
  for (QAction* action : bar->actions())
    if (action->text() == "Opcje") title = action;
  if (title == nullptr || title->menu() == nullptr) return ::testing::AssertionFailure() << "no menu titled Opcje";
  QMenu* popup = title->menu();
  bar->setActiveAction(title);
  const bool open = Application::RunUntil(
      [&] { return popup->isVisible() && testing_fixtures::InsideOnScreen(popup->winId()).width > 0; }, 10000);
  const ScreenRect inside = Inside(form);
  const QRect rect = bar->actionGeometry(title).translated(bar->pos());
  const QPoint under(inside.x + rect.x(), inside.y + rect.y() + rect.height());
  const ScreenRect opened = testing_fixtures::InsideOnScreen(popup->winId());
  popup->hide();
  Application::DoEvents();
  if (!open) return ::testing::AssertionFailure() << "the menu never opened";
  if (std::abs(opened.x - under.x()) <= 1 && std::abs(opened.y - under.y()) <= 1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the menu opened at " << opened << ", its title ends at " << under.x()
                                       << "," << under.y();
}

struct PlayedCase {
  const char* name;
  std::function<void(PlayedDesktop&)> play;
};
void PrintTo(const PlayedCase& c, std::ostream* os) { *os << c.name; }

// Maximised by the program before the manager came: the manager maximised it
// to the screen below a title bar, then its taskbar took the screen's
// bottom. The window kept the screen's height, its bottom under the taskbar
// (icewm), and the first dialog centred over it stood lower than the
// window's middle.
void LateManagerThenItsTaskbar(PlayedDesktop& d) {
  ShowExposed(d.image);
  ASSERT_TRUE(Settles([&] { return Inside(d.image) == kScreen; })) << "maximised at " << Inside(d.image);
  d.manager.emplace();
  d.manager->Maximise(d.Id(), PlayedDesktop::kTitle);
  ASSERT_TRUE(Settles([&] { return d.Outer() == kScreen && WindowOf(d.image)->size() == QSize(1280, 780); }))
      << "maximised at " << d.Outer();
  const ScreenRect workArea{0, 0, 1280, 774};
  d.manager->SetWorkArea(workArea);
  EXPECT_TRUE(Ends(
      [&] {
        const ScreenRect outer = d.Outer();
        return outer.width == 1280 && outer.y == 0 && outer.y + outer.height == 774 &&
               d.image.WindowState() == WindowState::Maximized;
      },
      d.Where()));
  EXPECT_EQ(QSize(Px(d.image.ScaleWidth()), Px(d.image.ScaleHeight())), WindowOf(d.image)->size());
}

// Maximised by the program before the manager came, the window is restored
// by the manager (the user's double click on the title bar): the manager
// gives back what it took for the window's own, the screen. The window went
// back to where its inside stood before, its title bar above the screen.
void RestoredAfterALateManager(PlayedDesktop& d) {
  ShowExposed(d.image);
  ASSERT_TRUE(Settles([&] { return Inside(d.image) == kScreen; })) << "maximised at " << Inside(d.image);
  d.manager.emplace();
  d.manager->Maximise(d.Id(), PlayedDesktop::kTitle);
  ASSERT_TRUE(Settles([&] { return d.Outer() == kScreen; })) << "maximised at " << d.Outer();
  Application::DoEvents();
  d.manager->Restore(d.Id());
  EXPECT_TRUE(d.EndsRestored());
}

// Shown maximised under a manager that keeps no other geometry for such a
// window (icewm): restored, it says the window is maximised no more but
// leaves it the screen's size, and nothing shows the restore.
void ShownMaximisedAndRestored(PlayedDesktop& d) {
  d.manager.emplace();
  d.image.Show();
  ASSERT_TRUE(Settles([&] { return Exposed(d.image); }));
  d.manager->Maximise(d.Id(), PlayedDesktop::kTitle);
  ASSERT_TRUE(Settles([&] { return d.Outer() == kScreen && d.image.WindowState() == WindowState::Maximized; }))
      << "maximised at " << d.Outer();
  Application::DoEvents();
  d.manager->Unmaximise(d.Id());
}

void RestoredUnderAManagerFromTheStart(PlayedDesktop& d) {
  ShownMaximisedAndRestored(d);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_TRUE(d.EndsRestored());
}

// Then the user maximises it again and restores it, through the manager
// (its title bar, wmctrl), which tells the window its geometry and its state
// in the order `told`. Told the maximised size first (icewm), the toolkit
// took that size for the window's own: once the manager had restored the
// window, the window layer asked it back to the maximised size.
void MaximisedAgainByTheManager(PlayedDesktop& d, testing_fixtures::Told told) {
  ShownMaximisedAndRestored(d);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(d.EndsRestored());
  d.manager->Maximise(d.Id(), PlayedDesktop::kTitle, told);
  ASSERT_TRUE(Settles([&] { return d.Outer() == kScreen && d.image.WindowState() == WindowState::Maximized; }))
      << "maximised at " << d.Outer();
  Application::DoEvents();
  d.manager->Restore(d.Id(), told);
  EXPECT_TRUE(d.EndsRestored());
}

// The manager that framed the maximised window ends (metacity killed): it
// moved the window, and the display server put it back on the root, where
// the toolkit never heard it stood, the frame the manager declared left on
// it. The window stayed there, beyond the screen's right edge, and its menus
// opened off their titles. It takes the screen's room itself, no frame
// counted, and its menus open under their titles.
void ManagerEndsMidSession(PlayedDesktop& d) {
  d.manager.emplace();
  std::optional<testing_fixtures::UndeclaredFrames> frames(std::in_place);
  constexpr int kTall = 37;
  ShowExposed(d.image);
  d.manager->Maximise(d.Id(), kTall);
  const ScreenRect maximised{0, kTall, 1280, 800 - kTall};
  ASSERT_TRUE(Settles([&] { return Inside(d.image) == maximised && AsPut(d.image); }))
      << "maximised at " << Inside(d.image);
  ASSERT_TRUE(frames->Take(d.Id(), 0, kTall));
  ASSERT_TRUE(Settles([&] { return testing_fixtures::FrameWindowOf(d.Id()) != 0; }));
  // Moved with its frame, the window not told.
  testing_fixtures::MoveWindow(testing_fixtures::FrameWindowOf(d.Id()), 26, 23 - kTall);
  ASSERT_TRUE(Settles([&] { return Inside(d.image).x == 26; })) << "moved to " << Inside(d.image);
  d.manager.reset();
  frames.reset();
  EXPECT_TRUE(Ends([&] { return Inside(d.image) == kScreen && AsPut(d.image); }, InsideOf(d.image)));
  EXPECT_EQ(d.image.WindowState(), WindowState::Maximized);
  EXPECT_EQ(Px(d.image.Top()), 0) << "a frame counted that nobody draws";
  EXPECT_EQ(QSize(Px(d.image.ScaleWidth()), Px(d.image.ScaleHeight())), WindowOf(d.image)->size());
  EXPECT_TRUE(MenuOpensUnderItsTitle(d.image));
}

class BarePlayedManager : public ::testing::TestWithParam<PlayedCase> {};

TEST_P(BarePlayedManager, FrameEndsInTheWorkAreaAndMenusUnderTheirTitles) {
  PlayedDesktop desktop;
  desktop.MakeImageWindow();
  GetParam().play(desktop);
}

const PlayedCase kPlayedCases[] = {
    {"LateManagerThenItsTaskbar", LateManagerThenItsTaskbar},
    {"RestoredAfterALateManager", RestoredAfterALateManager},
    {"RestoredUnderAManagerFromTheStart", RestoredUnderAManagerFromTheStart},
    {"MaximisedAgainSizeFirst",
     [](PlayedDesktop& d) { MaximisedAgainByTheManager(d, testing_fixtures::Told::SizeFirst); }},
    {"MaximisedAgainStateFirst",
     [](PlayedDesktop& d) { MaximisedAgainByTheManager(d, testing_fixtures::Told::StateFirst); }},
    {"ManagerEndsMidSession", ManagerEndsMidSession},
};
INSTANTIATE_TEST_SUITE_P(Events, BarePlayedManager, ::testing::ValuesIn(kPlayedCases),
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


// A program started before its session's window manager, or while it
// restarts: the main window where windows go unplaced, the image window
// maximised by the program itself, and then the manager comes.
struct LateDesktop {
  explicit LateDesktop(const std::string& manager) : late(manager) {}
  void Start() {
    main.SetCaption("KavrinLite");
    main.SetClientSize(8505, 3750);
    ShowExposed(main);
    image.SetCaption("Pacjent: Testowy Jan");
    image.Move(300, 450, 12000, 9000);
    image.SetWindowState(WindowState::Maximized);
    ShowExposed(image);
    ASSERT_TRUE(Settles([&] { return Inside(image) == kScreen; })) << "maximised at " << Inside(image);
    ASSERT_TRUE(late.Arrive()) << "the window manager did not start";
    // Framed: the frame the manager states is larger than the inside.
    for (const Form* form : {&main, &image})
      ASSERT_TRUE(Settles([&] { return Framed(*form).height > WindowOf(*form)->height(); }))
          << form->Caption() << " was never framed";
    ASSERT_TRUE(Settles([&] { return Framed(image) == kScreen && image.WindowState() == WindowState::Maximized; }))
        << "the manager did not keep the image window maximised: " << Framed(image);
    Application::DoEvents();
  }
  testing_fixtures::LateWindowManager late;
  Form main;
  Form image;
};

struct LateCase {
  const char* name;
  const char* manager;
  // What the user does once the manager is there, and what it must show.
  std::function<void(LateDesktop&)> check;
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

// The main window was never placed: it stands at the screen's corner. A
// manager that keeps the inside where it stands drew the title bar above the
// screen, where it can be neither seen nor taken; one that moves the window
// shows it whole. Either way the frame ends on the screen, where the window
// says it is.
void MainWindowFrameOnScreen(LateDesktop& d) {
  EXPECT_TRUE(Ends(
      [&] {
        const ScreenRect frame = Framed(d.main);
        return OnTheScreen(frame) && Px(d.main.Left()) == frame.x && Px(d.main.Top()) == frame.y;
      },
      [&] {
        return "framed at " + Text(Framed(d.main)) + ", said at " + Text(Px(d.main.Left())) + "," +
               Text(Px(d.main.Top()));
      }));
}

// The image window's own geometry, where it stood before the program
// maximised it: the frame on the screen, the inside it was given.
bool AtItsOwnGeometry(const LateDesktop& d) {
  const ScreenRect frame = Framed(d.image);
  return frame.width < kScreen.width && OnTheScreen(frame) && WindowOf(d.image)->size() == QSize(800 - 8, 600 - 27);
}

// Maximised without a manager, the window took the screen's room itself; the
// manager that came took that for the window's own geometry, and gave it
// back at a restore: the screen's size, the frame beyond it. The window
// goes back to where it stood before.
void ImageWindowRestored(LateDesktop& d) {
  d.image.SetWindowState(WindowState::Normal);
  // A manager's later step (its restore ends at the screen's size) undoes it.
  EXPECT_TRUE(Ends([&] { return AtItsOwnGeometry(d); }, [&] { return "restored at " + Text(Framed(d.image)); }));
  EXPECT_EQ(Px(d.image.ScaleWidth()), 800 - 8);
  EXPECT_EQ(Px(d.image.ScaleHeight()), 600 - 27);
}

void HideImageWindow(LateDesktop& d) {
  d.image.Hide();
  ASSERT_TRUE(Settles([&] { return testing_fixtures::Released(WindowOf(d.image)->winId()); }));
  // What the manager says of a window it let go of: it maximises it no more.
  EXPECT_TRUE(Keeps([&] { return d.image.WindowState() == WindowState::Maximized; },
                    [&] { return "the state " + Text(static_cast<int>(d.image.WindowState())); }))
      << "a hidden window keeps the state the program gave it";
}

// The image window closed and opened again as the main window does it: its
// state set back and forth around the size it keeps while it is hidden, then
// maximised and shown. A manager that lets go of a hidden window says it is
// no longer maximised, and the states set while it was hidden could leave
// the window system's record of the state apart from the window's: the
// window came back unmaximised, or was never restored again.
void ImageWindowReopened(LateDesktop& d) {
  HideImageWindow(d);
  d.image.SetWindowState(WindowState::Normal);
  d.image.SetHeight(9000);
  d.image.SetWidth(12000);
  d.image.SetWindowState(WindowState::Maximized);
  d.image.Show();
  EXPECT_TRUE(Reaches(
      [&] {
        return Exposed(d.image) && Framed(d.image) == kScreen && d.image.WindowState() == WindowState::Maximized;
      },
      [&] { return "shown at " + Text(Framed(d.image)) + ", state " + Text(static_cast<int>(d.image.WindowState())); }));
  // The layout is made for the inside the window has.
  EXPECT_EQ(QSize(Px(d.image.ScaleWidth()), Px(d.image.ScaleHeight())), WindowOf(d.image)->size());
  d.image.SetWindowState(WindowState::Normal);
  EXPECT_TRUE(Settles([&] { return AtItsOwnGeometry(d); })) << "restored at " << Framed(d.image);
}

// Hidden while maximised, the window was given back the screen's room by a
// manager that restores what it took for its own geometry; shown normal, it
// covered the screen with its frame beyond it.
void ImageWindowShownNormal(LateDesktop& d) {
  HideImageWindow(d);
  d.image.SetWindowState(WindowState::Normal);
  d.image.Show();
  EXPECT_TRUE(Settles([&] { return Exposed(d.image) && AtItsOwnGeometry(d); })) << "shown at " << Framed(d.image);
}

// A dialog is centred over its owner by the frame it will get: the first one
// after the frames came was placed as if it had none, half a frame too low.
void FirstDialogCentred(LateDesktop& d) {
  Form dialog;
  dialog.SetCaption("Info");
  dialog.SetClientSize(7320, 5700);
  SetOwner(dialog, &d.image);
  CentreOnOwner(dialog);
  dialog.Show();
  ASSERT_TRUE(Settles([&] { return Exposed(dialog) && Framed(dialog).height > WindowOf(dialog)->height(); }));
  const auto centred = [&] {
    const ScreenRect frame = Framed(dialog);
    const ScreenRect over = Framed(d.image);
    return frame.height > WindowOf(dialog)->height() &&
           std::abs(frame.x + frame.width / 2.0 - (over.x + over.width / 2.0)) <= 1 &&
           std::abs(frame.y + frame.height / 2.0 - (over.y + over.height / 2.0)) <= 1;
  };
  EXPECT_TRUE(Ends(centred, [&] { return Text(Framed(dialog)) + " over " + Text(Framed(d.image)); }));
}

class BareLateManager : public ::testing::TestWithParam<LateCase> {};

TEST_P(BareLateManager, FramesEndOnTheScreenAndTheImageWindowStaysMaximised) {
  LateDesktop desktop(GetParam().manager);
  desktop.Start();
  if (::testing::Test::HasFatalFailure()) return;
  GetParam().check(desktop);
}

const LateCase kLateCases[] = {
    {"MainWindowUnderOpenbox", "openbox", MainWindowFrameOnScreen},
    {"MainWindowUnderMetacity", "metacity", MainWindowFrameOnScreen},
    {"ImageWindowRestoredUnderOpenbox", "openbox", ImageWindowRestored},
    {"ImageWindowRestoredUnderMetacity", "metacity", ImageWindowRestored},
    {"ImageWindowReopenedUnderOpenbox", "openbox", ImageWindowReopened},
    {"ImageWindowReopenedUnderMetacity", "metacity", ImageWindowReopened},
    {"ImageWindowShownNormalUnderOpenbox", "openbox", ImageWindowShownNormal},
    {"ImageWindowShownNormalUnderMetacity", "metacity", ImageWindowShownNormal},
    {"FirstDialogUnderOpenbox", "openbox", FirstDialogCentred},
    {"FirstDialogUnderMetacity", "metacity", FirstDialogCentred},
};
INSTANTIATE_TEST_SUITE_P(Managers, BareLateManager, ::testing::ValuesIn(kLateCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UndeclaredCase {
  const char* name;
  // What shows the window again after the user moved it.
  std::function<void(Form& form)> showAgain;
};
void PrintTo(const UndeclaredCase& c, std::ostream* os) { *os << c.name; }

class BareUndeclaredFrame : public ::testing::TestWithParam<UndeclaredCase> {};

// A manager that never declares its frame (twm and other small ones) moves a
// window when the user drags it. The place the program asked was kept for
// ever: Left and Top still said it, and the window went back there when it
// was shown again or uncovered. It is let go once the window stood there.
TEST_P(BareUndeclaredFrame, WindowMovedByTheUserStaysWhereItWasMoved) {
  Form form;
  form.SetCaption("Miniatury");
  form.Move(1500, 1500, 6000, 4500);
  ShowExposed(form);
  // The inside stands where the frame its kind had elsewhere would leave it.
  ASSERT_TRUE(Reaches([&] { return AsPut(form); }, InsideOf(form)));
  const ScreenRect asked = Inside(form);
  ASSERT_EQ(Px(form.Left()), 100);
  ASSERT_EQ(Px(form.Top()), 100);
  testing_fixtures::MoveWindow(WindowOf(form)->winId(), asked.x + 400, asked.y + 250);
  ASSERT_TRUE(Settles([&] { return WindowOf(form)->geometry().topLeft() == QPoint(asked.x + 400, asked.y + 250); }))
      << "the move never reached the window";
  Application::DoEvents();
  EXPECT_EQ(Px(form.Left()), 500);
  EXPECT_EQ(Px(form.Top()), 350);
  GetParam().showAgain(form);
  const ScreenRect moved{asked.x + 400, asked.y + 250, asked.width, asked.height};
  EXPECT_TRUE(Ends([&] { return Exposed(form) && Inside(form) == moved; }, InsideOf(form)));
  EXPECT_EQ(Px(form.Left()), 500);
  EXPECT_EQ(Px(form.Top()), 350);
}

const UndeclaredCase kUndeclaredCases[] = {
    {"HiddenAndShown",
     [](Form& form) {
       form.Hide();
       ASSERT_TRUE(Settles([&] { return !Exposed(form); }));
       ShowExposed(form);
     }},
    {"CoveredAndUncovered",
     [](Form&) {
       Form cover;
       cover.SetCaption("Okno główne");
       cover.Move(0, 0, 19200, 12000);
       ShowExposed(cover);
       cover.Hide();
       Application::DoEvents();
     }},
};
INSTANTIATE_TEST_SUITE_P(Showings, BareUndeclaredFrame, ::testing::ValuesIn(kUndeclaredCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A manager that frames windows but declares no frame (twm) comes after the
// program and frames the windows on the screen, their insides kept where
// they stand: a border of 4 pixels, a title bar of 20 more above.
constexpr int kBorder = 4;
constexpr int kTitle = 20;

ScreenRect Grown(const ScreenRect& inside) {
  return {inside.x - kBorder, inside.y - kBorder - kTitle, inside.width + 2 * kBorder,
          inside.height + 2 * kBorder + kTitle};
}

struct UndeclaredDesktop {
  unsigned long Id(const Form& form) const { return WindowOf(form)->winId(); }
  ScreenRect FrameOf(const Form& form) const { return manager.FrameOf(Id(form)); }
  ScreenRect InsideOf(const Form& form) const { return manager.InsideOf(Id(form)); }
  // Framed as the manager frames a window it finds on the screen, or one shown.
  void Take(const Form& form) {
    ASSERT_TRUE(manager.Take(Id(form), kBorder, kTitle)) << form.Caption() << " is not on the display";
  }
  Seen Where(const Form& form) const {
    return [this, &form] { return "framed at " + Text(FrameOf(form)) + ", inside at " + Text(InsideOf(form)); };
  }
  // The window ends in a frame at `frame`, its inside in it.
  ::testing::AssertionResult EndsFramedAt(const Form& form, const ScreenRect& frame) const {
    return Ends([&] { return FrameOf(form) == frame && Grown(InsideOf(form)) == frame; }, Where(form));
  }
  // Left and Top say where the frame stands, once the window layer has
  // heard where it does.
  void ExpectReportedAt(const Form& form, const ScreenRect& frame) {
    EXPECT_TRUE(Reaches([&] { return Px(form.Left()) == frame.x && Px(form.Top()) == frame.y; },
                        [&] { return form.Caption() + " says " + Text(Px(form.Left())) + "," + Text(Px(form.Top())); }))
        << " for a frame at " << frame;
  }
  testing_fixtures::UndeclaredFrames manager;
};


struct UndeclaredLateCase {
  const char* name;
  std::function<void(UndeclaredDesktop&)> check;
};
void PrintTo(const UndeclaredLateCase& c, std::ostream* os) { *os << c.name; }

// The main window was never placed: it stands at the screen's corner, and
// the manager drew its title bar above the screen, where it can be neither
// seen nor taken. The window moves so that its frame ends on the screen.
void UnplacedWindowAtTheCorner(UndeclaredDesktop& d) {
  Form main;
  main.SetCaption("KavrinLite");
  main.SetClientSize(8505, 3750);
  const double width = main.Width(), height = main.Height();
  ShowExposed(main);
  ASSERT_TRUE(Reaches([&] { return AsPut(main); }, InsideOf(main)));
  const ScreenRect inside = Inside(main);
  ASSERT_EQ(inside.y, 0);
  d.Take(main);
  const ScreenRect frame{0, 0, inside.width + 2 * kBorder, inside.height + 2 * kBorder + kTitle};
  EXPECT_TRUE(d.EndsFramedAt(main, frame));
  d.ExpectReportedAt(main, frame);
  // The size the layouts count stays.
  EXPECT_EQ(main.Width(), width);
  EXPECT_EQ(main.Height(), height);
}

// Placed by the program before the manager came: the frame stands where the
// program asked, as a declared frame does.
void PlacedBeforeTheFrameCame(UndeclaredDesktop& d) {
  Form form;
  form.SetCaption("Miniatury");
  form.Move(1500, 1500, 6000, 4500);
  ShowExposed(form);
  // Where the frame of its kind, if one was seen, would leave the inside.
  ASSERT_TRUE(Reaches([&] { return AsPut(form); }, InsideOf(form)));
  d.Take(form);
  EXPECT_TRUE(d.EndsFramedAt(form, Grown(ScreenRect{100 + kBorder, 100 + kBorder + kTitle, 400 - 8, 300 - 27})));
  d.ExpectReportedAt(form, ScreenRect{100, 100, 0, 0});
}

// The next window is placed with the frame the manager drew around the
// first, and stands where the program asked once it is framed.
void PlacedOnceTheFrameIsKnown(UndeclaredDesktop& d) {
  Form main;
  main.SetCaption("KavrinLite");
  main.SetClientSize(8505, 3750);
  ShowExposed(main);
  d.Take(main);
  // The window layer has read the frame: it says where the frame stands.
  ASSERT_TRUE(Reaches(
      [&] {
        const ScreenRect frame = d.FrameOf(main);
        return frame.width > 0 && OnTheScreen(frame) && Px(main.Left()) == frame.x && Px(main.Top()) == frame.y;
      },
      d.Where(main)));
  Form dialog;
  dialog.SetCaption("Info");
  dialog.Move(3000, 3000, 6000, 4500);
  ShowExposed(dialog);
  d.Take(dialog);
  EXPECT_TRUE(d.EndsFramedAt(dialog, Grown(ScreenRect{200 + kBorder, 200 + kBorder + kTitle, 400 - 8, 300 - 27})));
  d.ExpectReportedAt(dialog, ScreenRect{200, 200, 0, 0});
}

// Maximised by the program where nobody maximises: the inside took the
// screen, and the manager drew the title bar above it. The frame takes the
// screen's room; the layout is made for the inside left; restored, the
// window goes back to its own size with its frame on the screen.
void MaximisedByTheProgram(UndeclaredDesktop& d) {
  Form image;
  image.SetCaption("Pacjent: Testowy Jan");
  image.Move(300, 450, 12000, 9000);
  std::vector<double> laidOutFor;
  image.OnResize = [&] { laidOutFor = {image.ScaleWidth(), image.ScaleHeight()}; };
  image.SetWindowState(WindowState::Maximized);
  ShowExposed(image);
  ASSERT_TRUE(Settles([&] { return Inside(image) == kScreen; })) << "maximised at " << Inside(image);
  d.Take(image);
  EXPECT_TRUE(d.EndsFramedAt(image, kScreen));
  EXPECT_EQ(image.WindowState(), WindowState::Maximized);
  EXPECT_EQ(QSize(Px(image.ScaleWidth()), Px(image.ScaleHeight())), WindowOf(image)->size());
  EXPECT_EQ(laidOutFor, (std::vector<double>{image.ScaleWidth(), image.ScaleHeight()}))
      << "the last layout was made for another size";
  image.SetWindowState(WindowState::Normal);
  EXPECT_TRUE(Ends(
      [&] {
        const ScreenRect inside = d.InsideOf(image);
        return OnTheScreen(d.FrameOf(image)) && Grown(inside) == d.FrameOf(image) && inside.width == 800 - 8 &&
               inside.height == 600 - 27;
      },
      d.Where(image)));
}

// The user drags a framed window aside, and it is hidden and shown (the
// manager lets go of it and frames it again where it stands): it stays where
// it was dragged, and Left and Top say where its frame stands.
void DraggedHiddenAndShown(UndeclaredDesktop& d) {
  Form form;
  form.SetCaption("Miniatury");
  form.Move(1500, 1500, 6000, 4500);
  ShowExposed(form);
  d.Take(form);
  // Framed where the program put it, the frame read.
  ASSERT_TRUE(Reaches(
      [&] {
        const ScreenRect frame = d.FrameOf(form);
        return frame.y == 100 && Grown(d.InsideOf(form)) == frame && Px(form.Top()) == 100;
      },
      d.Where(form)));
  const ScreenRect placed = d.FrameOf(form);
  d.manager.Drag(d.Id(form), 500, 350);
  const ScreenRect dragged{500, 350, placed.width, placed.height};
  const QPoint moved(500 + kBorder, 350 + kBorder + kTitle);
  ASSERT_TRUE(Settles([&] { return WindowOf(form)->geometry().topLeft() == moved; }))
      << "the move never reached the window";
  Application::DoEvents();
  d.ExpectReportedAt(form, dragged);
  form.Hide();
  ASSERT_TRUE(Settles([&] { return !Exposed(form) && d.FrameOf(form).width == 0; }));
  ShowExposed(form);
  d.Take(form);
  EXPECT_TRUE(d.EndsFramedAt(form, dragged));
  d.ExpectReportedAt(form, dragged);
}

// Hidden while a manager is still taking the window (one that came after
// the program, or restarts): the manager maps every window it frames, and
// mapped the window the program had hidden meanwhile. It stood on the
// screen for good, the program taking it for hidden (metacity, started
// late).
void HiddenWhileTheManagerTakesIt(UndeclaredDesktop& d) {
  Form form;
  form.SetCaption("Obraz");
  form.Move(1500, 1500, 6000, 4500);
  ShowExposed(form);
  form.Hide();
  const unsigned long id = d.Id(form);
  ASSERT_TRUE(Reaches([&] { return testing_fixtures::InsideOnScreen(id).width == 0; }, d.Where(form)))
      << "the window never left the screen";
  d.Take(form);
  EXPECT_TRUE(Ends([&] { return testing_fixtures::InsideOnScreen(id).width == 0 && d.FrameOf(form).width == 0; },
                   [&] { return "shown at " + Text(testing_fixtures::InsideOnScreen(id)) + ", " + d.Where(form)(); }));
  EXPECT_FALSE(form.Visible());
  // Shown again, it stays on the screen, framed.
  ShowExposed(form);
  d.Take(form);
  EXPECT_TRUE(Ends([&] { return testing_fixtures::InsideOnScreen(id).width > 0 && d.FrameOf(form).width > 0; },
                   d.Where(form)));
}

class BareUndeclaredLateFrame : public ::testing::TestWithParam<UndeclaredLateCase> {};

TEST_P(BareUndeclaredLateFrame, FramesEndOnTheScreenWhereTheProgramPutThem) {
  UndeclaredDesktop desktop;
  GetParam().check(desktop);
}

const UndeclaredLateCase kUndeclaredLateCases[] = {
    {"UnplacedWindowAtTheCorner", UnplacedWindowAtTheCorner},
    {"PlacedBeforeTheFrameCame", PlacedBeforeTheFrameCame},
    {"PlacedOnceTheFrameIsKnown", PlacedOnceTheFrameIsKnown},
    {"MaximisedByTheProgram", MaximisedByTheProgram},
    {"DraggedHiddenAndShown", DraggedHiddenAndShown},
    {"HiddenWhileTheManagerTakesIt", HiddenWhileTheManagerTakesIt},
};
INSTANTIATE_TEST_SUITE_P(Twm, BareUndeclaredLateFrame, ::testing::ValuesIn(kUndeclaredLateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
