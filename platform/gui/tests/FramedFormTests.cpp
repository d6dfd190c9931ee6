// Windows in the frame a user's desktop draws (openbox on a private Xvfb
// display): an offscreen window has no frame, so a frame size taken for an
// inside size, or the reverse, passes every other test of the window layer.

#include <gtest/gtest.h>

#include <QApplication>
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

namespace platform {
namespace {

const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(testing_fixtures::FramedDesktop());

QWidget* WindowOf(const Form& form) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == QString::fromStdString(form.Caption())) return w;
  return nullptr;
}

// Shows the form and lets the window manager frame it and answer what the
// window layer then asks of it.
void ShowFramed(Form& form) {
  form.Show();
  QWidget* window = WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Application::RunUntil(
      [&] { return window->windowHandle() != nullptr && window->windowHandle()->isExposed(); }, 10000))
      << form.Caption() << " was never shown";
  Application::RunUntil([] { return false; }, 400);
}

void Settle() { Application::RunUntil([] { return false; }, 300); }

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

struct Geometry {
  double left, top, width, height, scaleWidth, scaleHeight;
  QRect frame;  // where the window manager drew the window, frame included
  bool operator==(const Geometry& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height &&
           scaleWidth == o.scaleWidth && scaleHeight == o.scaleHeight && frame == o.frame;
  }
};

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << g.left << "," << g.top << " " << g.width << "x" << g.height << " inside " << g.scaleWidth << "x"
            << g.scaleHeight << " framed at " << g.frame.x() << "," << g.frame.y() << " " << g.frame.width() << "x"
            << g.frame.height();
}

Geometry GeometryOf(const Form& form) {
  return {form.Left(), form.Top(), form.Width(), form.Height(), form.ScaleWidth(), form.ScaleHeight(),
          WindowOf(form)->frameGeometry()};
}

struct ReopenCase {
  const char* name;
  std::function<void(Form&)> close;
};
void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.name; }

class FramedReopening : public ::testing::TestWithParam<ReopenCase> {};

// A window hidden and shown again had left its frame while hidden; taken for
// no frame, the window shrank by its frame and moved at every opening.
TEST_P(FramedReopening, KeepsFrameInsideAndPlaceOverFiveOpenings) {
  Form owner;
  owner.SetCaption("Okno główne");
  owner.Move(1500, 1500, 12000, 9000);
  ShowFramed(owner);
  Dialog dialog("Wybierz drukarkę ...");
  SetOwner(dialog, &owner);
  std::vector<Geometry> seen;
  for (int opening = 0; opening < 5; ++opening) {
    CentreOnOwner(dialog);
    ShowFramed(dialog);
    seen.push_back(GeometryOf(dialog));
    GetParam().close(dialog);
    Settle();
  }
  const double ty = Screen::TwipsPerPixelY();
  for (const Geometry& g : seen) {
    EXPECT_EQ(g, seen.front());
    // The designed inside holds the buttons, whatever the title bar takes.
    EXPECT_NEAR(g.scaleHeight, 975, ty) << g;
    EXPECT_NEAR(g.scaleWidth, 3105, Screen::TwipsPerPixelX()) << g;
    EXPECT_GT(g.height - g.scaleHeight, 10 * ty) << "no frame was drawn: " << g;
    // What the form says of its outer geometry is where the frame is.
    EXPECT_NEAR(g.frame.height() * ty, g.height, ty) << g;
    EXPECT_NEAR(g.frame.y() * ty, g.top, ty) << g;
  }
  // Centred over the owner's frame.
  const QRect over = WindowOf(owner)->frameGeometry();
  EXPECT_NEAR(seen.front().frame.center().x(), over.center().x(), 1);
  EXPECT_NEAR(seen.front().frame.center().y(), over.center().y(), 1);
}

const ReopenCase kReopenCases[] = {
    {"Hidden", [](Form& f) { f.Hide(); }},
    {"Unloaded", [](Form& f) { f.Unload(); }},
};
INSTANTIATE_TEST_SUITE_P(Closings, FramedReopening, ::testing::ValuesIn(kReopenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A window sized before it is framed is laid out again once the frame takes
// its share: the last Resize sees the inside the window ends with.
TEST(FramedResize, LastResizeSeesTheFinalInside) {
  Form form;
  form.SetCaption("Obrazy");
  form.Move(0, 0, 9000, 7500);
  double laidOutFor = -1;
  form.OnResize = [&] { laidOutFor = form.ScaleHeight(); };
  ShowFramed(form);
  EXPECT_GT(form.Height() - form.ScaleHeight(), 10 * Screen::TwipsPerPixelY());
  EXPECT_EQ(laidOutFor, form.ScaleHeight());
  form.SetWindowState(WindowState::Maximized);
  Settle();
  EXPECT_EQ(laidOutFor, form.ScaleHeight());
  EXPECT_NEAR(form.ScaleHeight() / Screen::TwipsPerPixelY(), WindowOf(form)->height(), 1);
}

}  // namespace
}  // namespace platform
