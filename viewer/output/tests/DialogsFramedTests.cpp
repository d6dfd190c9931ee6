// The viewer's dialogs in the frame a user's desktop draws (openbox or
// metacity on a private Xvfb display), each opened the way a user opens it:
// from the menu or the button of the main window or of the maximised image
// window, on the sample disc. An offscreen window has no frame: a dialog
// sized by its outer size there shows every control, and on a desktop loses
// the title bar's height of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <platform/Application.h>
#include <platform/Control.h>
#include <platform/Form.h>
#include <platform/KeyCode.h>
#include <platform/Screen.h>
#include <platform/Screenshot.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>
#include <testing/FramedDesktop.h>

#include "AppInfo.h"
#include "DICOM.h"
#include "DcmOpeningCases.h"
#include "DisplayFormats.h"
#include "EntryChoice.h"
#include "EnvironmentScope.h"
#include "FormPrinting.h"
#include "ImageWindowDialogs.h"
#include "ImageWindowHandOver.h"
#include "ProgramOnDisc.h"
#include "SampleCt.h"
#include "Utils.h"
#include "frmKavrinLite.h"
#include "frmMemoryDC.h"
#include "frmSetWindowing.h"
#include "frmWindowingO.h"
#include "modRegistry.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(testing_fixtures::FramedDesktop());

double Tx() { return platform::Screen::TwipsPerPixelX(); }
double Ty() { return platform::Screen::TwipsPerPixelY(); }

// Where a window stands on the screen, the frame its window manager draws
// included, and its inside, in pixels, and where the inside really is.
struct Geometry {
  double left, top, width, height, insideWidth, insideHeight;
  int originX, originY;
  bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << g.left << "," << g.top << " " << g.width << "x" << g.height << " inside " << g.insideWidth << "x"
            << g.insideHeight << " at " << g.originX << "," << g.originY;
}

Geometry GeometryOf(const platform::Form& form) {
  const platform::PixelPoint origin = platform::Screenshot::Origin(form);
  return {form.Left() / Tx(),          form.Top() / Ty(),           form.OnScreenWidth() / Tx(),
          form.OnScreenHeight() / Ty(), form.ScaleWidth() / Tx(),   form.ScaleHeight() / Ty(),
          origin.X,                     origin.Y};
}

// The window as the display server has it.
struct OnDisplay {
  testing_fixtures::ScreenRect frame, inside;
};

OnDisplay DisplayOf(const platform::Form& form) {
  const unsigned long id = platform::Screenshot::WindowId(form);
  return {testing_fixtures::FrameOnScreen(id), testing_fixtures::InsideOnScreen(id)};
}

int Round(double pixels) { return static_cast<int>(std::lround(pixels)); }

// The window layer and the display server agree on where the window stands:
// the inside (its menu bar above) is where the display has it; with
// `framed`, the manager has framed it where the form says its frame stands;
// maximised, it takes the whole screen.
bool Agree(const platform::Form& form, const Geometry& g, const OnDisplay& d, bool framed) {
  const testing_fixtures::ScreenRect screen{0, 0, 1280, 800};
  if (d.inside.width == 0) return false;
  if (g.originX != d.inside.x || Round(g.insideWidth) != d.inside.width ||
      g.originY + Round(g.insideHeight) != d.inside.y + d.inside.height)
    return false;
  const bool maximised = form.WindowState() == platform::WindowState::Maximized;
  if (!framed) return !maximised || d.inside == screen;
  const testing_fixtures::ScreenRect said{Round(g.left), Round(g.top), Round(g.width), Round(g.height)};
  return d.frame.height - d.inside.height > 10 && said == d.frame && (!maximised || d.frame == screen);
}

// Where a window stands once the display shows it where the window layer
// says it is; with `framed`, once the window manager has framed it there too.
// A manager under load may answer late: the wait is for that answer, not for
// a pause; at the cap the test fails, saying what was seen.
Geometry Hold(const platform::Form& form, bool framed = false) {
  if (platform::Application::RunUntil([&] { return Agree(form, GeometryOf(form), DisplayOf(form), framed); },
                                      15000))
    return GeometryOf(form);
  const OnDisplay d = DisplayOf(form);
  ADD_FAILURE() << form.Caption() << (framed ? " never framed" : " never shown") << " where the window layer says: "
                << GeometryOf(form) << "; on the display framed at " << d.frame << ", inside at " << d.inside;
  return GeometryOf(form);
}

Geometry Settle(const platform::Form& form) { return Hold(form, true); }

bool Shown(const platform::Control& control) {
  for (const platform::Control* c = &control; c != nullptr;
       c = dynamic_cast<const platform::Control*>(&c->Parent())) {
    if (!c->Visible()) return false;
  }
  return true;
}

// Where the control lies beyond the form's inside (pixels from the inside's
// top left corner); nothing when it lies wholly inside.
std::optional<std::string> Outside(const platform::Form& form, const platform::Control& c) {
  const platform::PixelPoint origin = platform::Screenshot::Origin(form);
  const double insideWidth = std::round(form.ScaleWidth() / Tx());
  const double insideHeight = std::round(form.ScaleHeight() / Ty());
  const double x = std::round(c.ScreenLeft() / Tx()) - origin.X;
  const double y = std::round(c.ScreenTop() / Ty()) - origin.Y;
  const double w = std::round(c.Parent().ScaleToPixelsX(c.Width()));
  const double h = std::round(c.Parent().ScaleToPixelsY(c.Height()));
  if (x >= 0 && y >= 0 && x + w <= insideWidth && y + h <= insideHeight) return std::nullopt;
  std::ostringstream where;
  where << (c.Name().empty() ? c.ToolTipText() : c.Name()) << " at " << x << "," << y << " " << w << "x" << h
        << " in " << insideWidth << "x" << insideHeight;
  return where.str();
}

// The shown controls that do not lie wholly inside the form's inside.
std::vector<std::string> ControlsOutside(const platform::Form& form) {
  std::vector<std::string> outside;
  for (const platform::Control* c : form.Controls())
    if (Shown(*c))
      if (auto where = Outside(form, *c)) outside.push_back(*where);
  return outside;
}

// Answers as scripted, and lets the test look at the windows while a
// question is asked.
class LookingResponder : public platform::ScriptedResponder {
 public:
  using ScriptedResponder::AnswerMessageBox;
  int AnswerMessageBox(const platform::MessageBoxRequest& request) override {
    if (onQuestion) onQuestion(request);
    return ScriptedResponder::AnswerMessageBox(request);
  }
  std::function<void(const platform::MessageBoxRequest&)> onQuestion;
};

struct Program : ProgramOnDisc<LookingResponder> {
  // The main window where a user has put it, clear of the screen's edges,
  // or where the program puts it.
  void Start(bool placed = true) {
    ShowMain();
    if (!placed) return;
    main.Move(4500, 3000);
    Settle(main);
  }

  void OpenImageWindow() {
    if (window.Visible()) return;
    platform::Simulate::Click(main.plcDispImages);
    Settle(window);
  }
};

// One program for the tests of a suite: starting it costs more than a test.
std::unique_ptr<Program>& Shared() {
  static std::unique_ptr<Program> program;
  return program;
}

Program& TheProgram() {
  if (!Shared()) {
    Shared() = std::make_unique<Program>();
    Shared()->Start();
  }
  return *Shared();
}

enum class Place {
  LowerRightAtCentre,  // its lower right corner at the owner's centre
  Centred,             // its centre at the owner's centre
  Below,               // its top left corner at the owner's bottom left one, on the screen
  Own,                 // where it puts itself
};

struct DialogCase {
  const char* name;
  bool fromImageWindow;
  bool modal;
  // The user's road to the dialog (a modal one's returns when it is closed).
  std::function<void(Program&)> open;
  // The dialog's own way out.
  std::function<void(Program&, platform::Form&)> close;
  Place place;
  std::function<platform::Form&(Program&)> modeless = nullptr;
  // The window it is opened over, opened as the user does, when not the
  // main or the image window.
  std::function<platform::Form&(Program&)> over = nullptr;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

void Choose(platform::Menu& item) { platform::Simulate::ChooseMenu(item); }
void Escape(Program&, platform::Form& dialog) { platform::Simulate::Key(dialog, platform::KeyEscape); }

const DialogCase kDialogs[] = {
    {"ServerChoiceOfMainWindow", false, true, [](Program& p) { Choose(p.main.mnuSelectDCMServer); }, Escape,
     Place::LowerRightAtCentre},
    {"ServerChoiceOfImageWindow", true, true, [](Program& p) { Choose(p.window.mnuSelectDCMServer); }, Escape,
     Place::LowerRightAtCentre},
    {"PrinterChoice", true, true, [](Program& p) { Choose(*p.printing.mnuSelectPrinter); }, Escape,
     Place::LowerRightAtCentre},
    // Its only way out, OK, applies the fields: the test unloads it instead.
    {"Configuration", false, true, [](Program& p) { Choose(p.main.mnuConfig); },
     [](Program&, platform::Form& dialog) { dialog.Unload(); }, Place::Centred},
    {"InfoOfMainWindow", false, true, [](Program& p) { Choose(p.main.mnuInfo); }, Escape, Place::Centred},
    {"InfoOfImageWindow", true, true, [](Program& p) { Choose(p.window.mnuInfo); }, Escape, Place::Centred},
    {"Thumbnails", false, false, [](Program& p) { platform::Simulate::Click(p.main.plcDispMiniImages); },
     [](Program& p, platform::Form&) { platform::Simulate::Click(p.main.plcDispMiniImages); }, Place::Below,
     [](Program& p) -> platform::Form& { return p.thumbnails; }},
    {"PresetEditor", true, true, [](Program& p) { Choose(p.window.mnuSetWindowing); },
     [](Program& p, platform::Form&) { platform::Simulate::Click(p.presets.plcCancel); }, Place::Centred},
    {"ImageOptions", true, true, [](Program& p) { Choose(p.window.mnuParams); }, Escape, Place::Centred},
    {"Magnifier", true, true,
     [](Program& p) { platform::Simulate::Click(*p.image.Assembly().MouseTools().plcZoomGlass); }, Escape,
     Place::Own},
    {"ManualWindow", true, true, [](Program& p) { Choose(p.window.mnuWHand); }, Escape, Place::Centred},
    {"HeaderDump", true, true, [](Program& p) { platform::Simulate::DoubleClick(p.window.Picture1(0)); }, Escape,
     Place::Own},
    {"ManualWindowOfThumbnails", false, true, [](Program& p) { Choose(p.thumbnails.mnuWHand); },
     [](Program&, platform::Form& dialog) {
       platform::Simulate::Click(dynamic_cast<frmWindowingO&>(dialog).plcCancel);
     },
     Place::Centred, nullptr,
     [](Program& p) -> platform::Form& {
       if (!p.thumbnails.Visible()) platform::Simulate::Click(p.main.plcDispMiniImages);
       return p.thumbnails;
     }},
};

class FramedDialogs : public ::testing::TestWithParam<DialogCase>, testing_fixtures::FramedByManager {
 protected:
  static void TearDownTestSuite() { Shared().reset(); }
};

// Each opening shows the dialog in the frame the previous one had, with
// every control inside, where its owner puts it. It is opened again as soon
// as it is closed, before the manager has let go of it: the window came back
// where the last showing's frame stood, a title bar higher.
TEST_P(FramedDialogs, HoldEveryControlAndKeepTheirPlaceOverFiveOpenings) {
  const DialogCase& c = GetParam();
  Program& p = TheProgram();
  if (c.fromImageWindow) {
    p.OpenImageWindow();
    ASSERT_EQ(p.window.WindowState(), platform::WindowState::Maximized) << "the image window opens maximised";
  }
  platform::Form& owner = c.over ? c.over(p) : c.fromImageWindow ? static_cast<platform::Form&>(p.window) : p.main;
  const Geometry over = Settle(owner);
  const size_t errorsBefore = p.responder.Errors().size();
  std::vector<Geometry> seen;
  const auto look = [&](platform::Form& dialog) {
    const Geometry g = Settle(dialog);
    seen.push_back(g);
    EXPECT_GT(g.height - g.insideHeight, 10) << "no frame was drawn: " << g;
    EXPECT_EQ(ControlsOutside(dialog), std::vector<std::string>{}) << g;
    // The inside is where the window layer says the frame is.
    EXPECT_GE(g.originX, g.left) << g;
    EXPECT_GE(g.originY, g.top) << g;
    EXPECT_LE(g.originX + g.insideWidth, g.left + g.width + 0.5) << g;
    EXPECT_LE(g.originY + g.insideHeight, g.top + g.height + 0.5) << g;
    c.close(p, dialog);
  };
  for (int opening = 0; opening < 5; ++opening) {
    const size_t before = seen.size();
    if (c.modal) {
      p.responder.DriveModalForm(look);
      c.open(p);
    } else {
      c.open(p);
      look(c.modeless(p));
    }
    ASSERT_EQ(seen.size(), before + 1) << "opening " << opening + 1 << " showed nothing";
  }
  for (const Geometry& g : seen) EXPECT_EQ(g, seen.front());
  const Geometry& g = seen.front();
  const double centreX = over.left + over.width / 2, centreY = over.top + over.height / 2;
  switch (c.place) {
    case Place::LowerRightAtCentre:
      // The owner's geometry reaches the dialog as whole twips.
      EXPECT_NEAR(g.left + g.width, centreX, 1.5) << g << " over " << over;
      EXPECT_NEAR(g.top + g.height, centreY, 1.5) << g << " over " << over;
      break;
    case Place::Centred:
      EXPECT_NEAR(g.left + g.width / 2, centreX, 1) << g << " over " << over;
      EXPECT_NEAR(g.top + g.height / 2, centreY, 1) << g << " over " << over;
      break;
    case Place::Below:
      EXPECT_NEAR(g.left, over.left, 1) << g << " below " << over;
      EXPECT_NEAR(g.top, over.top + over.height, 1) << g << " below " << over;
      break;
    case Place::Own:
      break;
  }
  EXPECT_EQ(std::vector<std::string>(p.responder.Errors().begin() + static_cast<long>(errorsBefore),
                                     p.responder.Errors().end()),
            std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(OfTheViewer, FramedDialogs, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

class FramedWindows : public ::testing::Test, testing_fixtures::FramedByManager {
 protected:
  static void TearDownTestSuite() { Shared().reset(); }
};

// The tree reaches down to 810 twips above the window's bottom, the bottom
// of an outer size counted with the designed frame: the same inside shows
// the same picture under every frame, the tree neither cut by a tall title
// bar nor leaving a band below it where there is none.
TEST_F(FramedWindows, MainWindowTreeReachesItsBottomMargin) {
  Program& p = TheProgram();
  const Geometry g = Settle(p.main);
  EXPECT_EQ(g.insideWidth, 567);
  EXPECT_NEAR(p.main.PatView.Top() + p.main.PatView.Height(), p.main.Height() - 810, Ty());
  EXPECT_EQ(ControlsOutside(p.main), std::vector<std::string>{});
  const double below = (p.main.ScaleHeight() - p.main.PatView.Top() - p.main.PatView.Height()) / Ty();
  EXPECT_GE(below, 1) << "the tree's bottom edge is cut: " << g;
  EXPECT_LE(below, 12) << "an empty band below the tree: " << g;
}

// Patient 1's first series, a square CT, in the maximised image window: the
// first pane is the one the 1x1 button gives, and the panes of every format
// lie whole inside the window's inside, whatever the title bar takes.
TEST_F(FramedWindows, PanesOfEveryFormatLieInsideTheImageWindow) {
  Program& p = TheProgram();
  // A fresh opening, as a user's first, of patient 1's 20-image CT: enough
  // images for every pane of every format but 4x6.
  if (p.window.Visible()) platform::Simulate::Click(p.window.plcOK);
  platform::Simulate::ClickNode(p.main.PatView.Node("p0001_s002"));
  p.OpenImageWindow();
  ASSERT_EQ(p.window.WindowState(), platform::WindowState::Maximized);
  ASSERT_EQ(p.window.State().lImagesCount, 20) << "the CT";
  const auto pane = [&](int i) {
    const platform::PictureBox& box = p.window.Picture1(i);
    return std::vector<double>{box.Left(), box.Top(), box.Width(), box.Height()};
  };
  const std::vector<double> first = pane(0);
  struct Format {
    const char* name;
    int index;
    int panes;
  };
  // Every format button; one pane last: the window is left as it was opened.
  const Format formats[] = {{"2x1", 1, 2},  {"2x2", 2, 4},  {"3x2", 3, 6},  {"3x4", 4, 12},
                            {"3x3", 5, 9},  {"2x4", 6, 8},  {"4x4", 7, 16}, {"4x5", 8, 20},
                            {"4x6", 9, 24}, {"2x6(D)", 10, 18}, {"1x1", 0, 1}};
  for (const Format& format : formats) {
    platform::Simulate::Click(p.window.Command8(format.index));
    const Geometry g = Settle(p.window);
    if (format.panes == 1) {
      EXPECT_EQ(first, pane(0)) << "the first pane differs from the 1x1 button's";
    }
    std::vector<std::string> outside;
    std::vector<const platform::Control*> shown;
    for (int i = 0; i < format.panes; ++i) shown.push_back(&p.window.Picture1(i));
    // Each pane that has an image is on the screen, the last column's among them.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const platform::Control* c) { return Shown(*c); }),
              std::min(format.panes, 20))
        << format.name;
    // The lines around the active pane and the reference picture are the window's own.
    for (int i = 0; i < 4; ++i) shown.push_back(&p.window.lround(i));
    shown.push_back(&p.window.picReferenceImg);
    for (const platform::Control* c : shown)
      if (Shown(*c))
        if (auto where = Outside(p.window, *c)) outside.push_back(*where);
    EXPECT_EQ(outside, std::vector<std::string>{}) << format.name << " in " << g;
    // A pane square as its image: the layout gave it its room.
    EXPECT_NEAR(p.window.Picture1(0).Width(), p.window.Picture1(0).Height(), Ty()) << format.name;
  }
}

// The cut picture is shown while the user is asked whether to keep it: the
// pane with it and its window line stay inside the maximised window.
TEST_F(FramedWindows, CutIsShownInsideTheWindowWhileItsSavingIsAsked) {
  Program& p = TheProgram();
  p.OpenImageWindow();
  ASSERT_EQ(p.window.WindowState(), platform::WindowState::Maximized);
  // With the tools beside the panes, as the magnifier and the cut are used.
  if (p.window.mnuHideGraphics.Checked()) Choose(p.window.mnuHideGraphics);
  Settle(p.window);
  platform::Simulate::Click(p.window.plcBlind);
  ASSERT_TRUE(p.window.State().bBlindMode) << "cropping comes on for the sample CT";
  std::vector<std::string> asked;
  std::vector<std::string> outside;
  p.responder.onQuestion = [&](const platform::MessageBoxRequest& question) {
    asked.push_back(question.Title);
    Settle(p.window);
    for (const platform::Control* c : {static_cast<const platform::Control*>(&p.window.Picture1(0)),
                                       static_cast<const platform::Control*>(&p.window.labCW(0))})
      if (auto where = Outside(p.window, *c)) outside.push_back(*where);
  };
  p.responder.AnswerMessageBox(platform::Yes);  // cut it
  p.responder.AnswerMessageBox(platform::No);   // but do not keep it
  // A tall cut, as high as the pane allows.
  auto& pane = p.window.Picture1(0);
  const int height = static_cast<int>(pane.Parent().ScaleToPixelsY(pane.Height()));
  const int width = static_cast<int>(pane.Parent().ScaleToPixelsX(pane.Width()));
  platform::Simulate::MouseDown(pane, 1, 0, width / 4, 4);
  platform::Simulate::MouseMove(pane, 1, 0, width / 2, height - 4);
  platform::Simulate::MouseUp(pane, 1, 0, width / 2, height - 4);
  p.responder.onQuestion = nullptr;
  ASSERT_EQ(asked.size(), 2u) << "both questions were asked";
  EXPECT_EQ(outside, std::vector<std::string>{});
}

// Another patient's file opened with "DCM" over patient 1's 20-image CT in
// any format, with either button: the maximised window shows that file as an
// opening from 1x1 does, still maximised, its pane inside the window, and no
// pane keeps a picture or text of the CT.
using testing::OpeningCase;
using testing::kOpenings;

class FramedFileOpening : public ::testing::TestWithParam<OpeningCase>, testing_fixtures::FramedByManager {
 protected:
  static void TearDownTestSuite() { Shared().reset(); }
};

TEST_P(FramedFileOpening, ShowsTheFileAloneInTheMaximisedWindow) {
  const OpeningCase& c = GetParam();
  Program& p = TheProgram();
  // Patient 1's second series opened afresh from the main window.
  if (p.window.Visible()) platform::Simulate::Click(p.window.plcOK);
  // An earlier session closed the window unmaximised, 792 x 573 pixels.
  modRegistry::CreateRegKey("HKEY_CURRENT_USER\\Software\\Norvale\\" + AppInfo::ExeName() + "\\Size", false);
  Utils::SaveUserSetting("View", "Size", "1500;2400;8595;11880;", AppInfo::ExeName());
  platform::Simulate::ClickNode(p.main.PatView.Node("p0001_s002"));
  p.OpenImageWindow();
  ASSERT_EQ(p.window.WindowState(), platform::WindowState::Maximized);
  ASSERT_EQ(p.window.State().lImagesCount, 20) << "the CT";
  platform::Simulate::Click(p.window.Command8(c.format));
  const Geometry maximised = Settle(p.window);
  ASSERT_EQ(p.window.State().GetPanesCount(), DisplayFormats::FormatToPanes(c.format));
  const size_t errorsBefore = p.responder.Errors().size();

  p.responder.AnswerFileDialog(testing::SampleCt::Disc() + "DICOM/PAT2/STUDY2/USRGB/IM0001");
  platform::Simulate::MouseDown(p.image.Assembly().plcReadImg(), c.button);
  platform::Simulate::MouseUp(p.image.Assembly().plcReadImg(), c.button);
  // The reload that follows the opening.
  platform::Application::RunUntil([&] { return !p.image.Assembly().tmrRefresh->Enabled(); }, 10000);
  const Geometry g = Settle(p.window);
  EXPECT_EQ(std::vector<std::string>(p.responder.Errors().begin() + static_cast<long>(errorsBefore),
                                     p.responder.Errors().end()),
            std::vector<std::string>{});

  EXPECT_EQ(p.window.WindowState(), platform::WindowState::Maximized);
  EXPECT_EQ(g, maximised);
  auto& state = p.window.State();
  EXPECT_EQ(state.GetPanesCount(), 1);
  for (int i = 1; i < ViewerState::kMaxPanes; ++i) {
    SCOPED_TRACE("pane " + std::to_string(i));
    EXPECT_FALSE(p.window.Picture1(i).Visible());
    EXPECT_TRUE(p.window.Picture1(i).Picture().IsEmpty());
    for (auto* labels : {&p.window.labCW, &p.window.lblInfoTL, &p.window.lblInfoTR, &p.window.lblInfoBL,
                         &p.window.lblInfoBR, &p.window.lblInfoPosL, &p.window.lblInfoPosB})
      EXPECT_EQ((*labels)(i).Caption(), "");
  }
  auto& list = DICOM::SelectedPatients();
  auto study = list.PatientData(static_cast<int16_t>(list.count()))->DStudy();
  EXPECT_EQ(p.window.Caption(), EntryChoice::PatientCaption(study->PatientNam, study->PatientID));
  EXPECT_EQ(state.PaneDCM(0).GetModality(), "US");
  ASSERT_TRUE(p.window.Picture1(0).Visible());
  ASSERT_FALSE(p.window.Picture1(0).Picture().IsEmpty());
  for (const platform::Control* shown : {static_cast<const platform::Control*>(&p.window.Picture1(0)),
                                         static_cast<const platform::Control*>(&p.window.labCW(0))})
    EXPECT_EQ(Outside(p.window, *shown), std::nullopt) << g;

  // The 1x1 button now changes nothing: the pane is the one it gives.
  const auto box = [&] {
    const platform::PictureBox& pane = p.window.Picture1(0);
    return std::vector<double>{pane.Left(), pane.Top(), pane.Width(), pane.Height()};
  };
  const std::vector<double> place = box();
  const auto bits = testing::SampleCt::Bits(p.window.Picture1(0).Picture());
  platform::Simulate::Click(p.window.Command8(0));
  Settle(p.window);
  EXPECT_EQ(box(), place);
  EXPECT_EQ(testing::SampleCt::Bits(p.window.Picture1(0).Picture()), bits);
  EXPECT_EQ(p.window.WindowState(), platform::WindowState::Maximized);
}

INSTANTIATE_TEST_SUITE_P(Dcm, FramedFileOpening, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

bool OnTheScreen(const Geometry& g) {
  return g.left >= 0 && g.top >= 0 && g.left + g.width <= 1280 && g.top + g.height <= 800;
}

class FramedLateManager : public ::testing::Test, testing_fixtures::FramedByManager {
 protected:
  static void SetUpTestSuite() { Shared().reset(); }
};

// The viewer started on a display with no window manager, patient 1's
// series opened, then the desktop's manager comes (as at a session whose
// manager starts after the programs, or restarts). The main window, never
// placed, kept its inside at the screen's corner and its title bar above the
// screen; the first dialog opened sat half a frame too low; the series opened
// again after 2x2 came back unmaximised in the size the window had taken
// itself. Every frame ends on the screen, the dialog is centred over its
// owner, the image window is maximised with its pane inside.
TEST_F(FramedLateManager, FramesEndOnTheScreenTheDialogIsCentredAndTheSeriesOpensMaximised) {
  testing_fixtures::LateWindowManager late;
  Program p;
  p.Start(false);
  Hold(p.main);
  platform::Simulate::Click(p.main.plcDispImages);
  Hold(p.window);
  ASSERT_EQ(p.window.WindowState(), platform::WindowState::Maximized);
  ASSERT_TRUE(late.Arrive()) << "the window manager did not start";
  // Nothing asks where the main window is before the dialog is opened, as
  // nothing does in the program.
  Geometry over = Settle(p.window);
  std::vector<Geometry> seen;
  p.responder.DriveModalForm([&](platform::Form& dialog) {
    seen.push_back(Settle(dialog));
    Escape(p, dialog);
  });
  Choose(p.window.mnuInfo);
  ASSERT_EQ(seen.size(), 1u) << "the Info box was not shown";
  const Geometry& info = seen.front();
  EXPECT_NEAR(info.left + info.width / 2, over.left + over.width / 2, 1) << info << " over " << over;
  EXPECT_NEAR(info.top + info.height / 2, over.top + over.height / 2, 1) << info << " over " << over;

  const Geometry main = Settle(p.main);
  EXPECT_TRUE(OnTheScreen(main)) << "the main window is framed at " << main;

  platform::Simulate::Click(p.window.Command8(2));
  Settle(p.window);
  platform::Simulate::Click(p.window.plcOK);
  platform::Simulate::Click(p.main.plcDispImages);
  over = Settle(p.window);
  EXPECT_EQ(p.window.WindowState(), platform::WindowState::Maximized);
  EXPECT_TRUE(OnTheScreen(over)) << "the image window is framed at " << over;
  EXPECT_EQ(over.width, 1280) << over;
  EXPECT_EQ(over.height, 800) << over;
  EXPECT_EQ(Outside(p.window, p.window.Picture1(0)), std::nullopt);
  EXPECT_EQ(p.responder.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace viewer
