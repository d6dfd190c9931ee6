// The image window's tools as a new user meets them: the tool strip at the
// smallest window, the pictures and tool tips of the buttons, the reference
// picture in the pane's corner and the texts of every pane; the VOI button in
// its row of the strip once a series has brought it out, then in later
// openings of the window.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/PictureBox.h>
#include <platform/Screen.h>
#include <platform/Services.h>
#include <platform/Screenshot.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>
#include <platform/Timer.h>

#include "AppInfo.h"
#include "DICOM.h"
#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "ImageWindowHandOver.h"
#include "SampleCt.h"
#include "ToolIcons.h"
#include "ToolStripLayout.h"
#include "Utils.h"
#include "clsDICOMPatients.h"
#include "frmKavrinLite.h"

namespace viewer {
namespace {

using namespace platform;
using testing::SampleCt;

// --- the flow of the strip ---------------------------------------------------------

struct FlowCase {
  const char* name;
  std::vector<ToolStripLayout::Item> items;
  double width;
  int rows;
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

ToolStripLayout::Item Button(int group) { return {360, 360, group, false}; }

std::vector<ToolStripLayout::Item> Strip(std::vector<int> groupSizes, bool info) {
  std::vector<ToolStripLayout::Item> items;
  for (size_t g = 0; g < groupSizes.size(); ++g)
    for (int i = 0; i < groupSizes[g]; ++i) items.push_back(Button(static_cast<int>(g)));
  if (info) items.push_back({3000, 255, static_cast<int>(groupSizes.size()), true});
  return items;
}

const FlowCase kFlows[] = {
    {"WideWindowOneRow", Strip({11, 12}, false), 30000, 1},
    {"SmallWindowWrapsWholeGroups", Strip({11, 12, 10}, true), 11760, 2},
    {"GroupWiderThanTheWindowIsBroken", Strip({40}, false), 6000, 3},
    {"StatusTextOnARowOfItsOwn", Strip({11}, true), 6000, 2},
};

class StripFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(StripFlow, EveryControlInsideAndNoneOverAnother) {
  const FlowCase& c = GetParam();
  const auto flow = ToolStripLayout::Flow(c.items, c.width);
  ASSERT_EQ(flow.places.size(), c.items.size());
  std::set<double> rows;
  for (size_t i = 0; i < c.items.size(); ++i) {
    const auto& a = flow.places[i];
    rows.insert(a.top);
    EXPECT_GE(a.left, 0) << i;
    EXPECT_LE(a.left + a.width, c.width) << i;
    EXPECT_LE(a.top + c.items[i].height, flow.height) << i;
    for (size_t j = i + 1; j < c.items.size(); ++j) {
      const auto& b = flow.places[j];
      const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left ||
                         a.top + c.items[i].height <= b.top || b.top + c.items[j].height <= a.top;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  EXPECT_EQ(static_cast<int>(rows.size()), c.rows);
  if (c.items.back().stretch) {
    EXPECT_GE(flow.places.back().width, c.items.back().width);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, StripFlow, ::testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the pictures ---------------------------------------------------------------------

std::vector<std::uint8_t> Bits(const Picture& picture) {
  std::vector<std::uint8_t> bits(picture.ByteCount());
  bits.resize(picture.GetBitmapBits(bits.data(), bits.size()));
  return bits;
}

TEST(ToolIconsTest, EveryButtonPictureShowsSomethingOfItsOwn) {
  std::set<std::vector<std::uint8_t>> seen;
  for (int i = 0; i < ToolIcons::kIcons; ++i) {
    const Picture icon = ToolIcons::Of(static_cast<ToolIcons::Icon>(i));
    ASSERT_FALSE(icon.IsEmpty()) << i;
    std::set<Color> colours;
    for (int y = 0; y < ToolIcons::kSize; ++y)
      for (int x = 0; x < ToolIcons::kSize; ++x) colours.insert(icon.PixelAt(x, y));
    EXPECT_GE(colours.size(), 2u) << "icon " << i << " is a plain square";
    EXPECT_TRUE(seen.insert(Bits(icon)).second) << "icon " << i << " looks like another";
  }
  for (int f = 0; f < DisplayFormats::kFormats; ++f)
    EXPECT_TRUE(seen.insert(Bits(ToolIcons::Format(f))).second) << "format " << f;
  EXPECT_TRUE(ToolIcons::Format(DisplayFormats::kFormats).IsEmpty());
}

// --- the window at 800 x 600 ------------------------------------------------------------

class SmallWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto ct = SampleCt::Read(list_);
    ASSERT_EQ(ct.status, 0);
    ASSERT_GE(ct.Open(assembly_, list_), 1);
    window_.Move(0, 0, 800 * Screen::TwipsPerPixelX(), 600 * Screen::TwipsPerPixelY());
    SampleCt::Settle(window_);
    // The second slice names the localizer.
    window_.scrImages.SetValue(2);
    SampleCt::Settle(window_);
  }
  void Format(int index) {
    window_.Command8_Click(index);
    SampleCt::Settle(window_);
  }
  void Shot(const std::string& name) {
    Screenshot::Of(window_).SavePng(std::string(KAVRIN_BIN_DIR) + "/" + name + ".png");
  }

  testing::EnvironmentScope env_;
  clsDICOMPatients list_;
  ImageWindowAssembly assembly_{ImageWindowSettings("KavrinLite", env_.Program(), env_.Temp())};
  frmImageNew& window_ = assembly_.Window();
};

TEST_F(SmallWindow, EveryStripControlIsInsideTheWindowAndNoneCoversAnother) {
  struct Box {
    const Control* control;
    double left, top, right, bottom;
  };
  // What shows, and what keeps its room for when it shows.
  std::vector<Box> boxes;
  ASSERT_GE(window_.ToolStrip().size(), 35u);
  for (const auto& item : window_.ToolStrip()) {
    if (!frmImageNew::HoldsRoom(item)) continue;
    const Control& c = *item.control;
    boxes.push_back({&c, c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()});
  }
  ASSERT_GE(boxes.size(), 25u);
  const double inside = window_.ScaleWidth();
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_GE(boxes[i].left, 0) << i;
    EXPECT_LE(boxes[i].right, inside) << "control " << i << " lies past the window's edge";
    EXPECT_LE(boxes[i].bottom, window_.picMenu.Height()) << "control " << i << " hangs out of the strip";
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const bool apart = boxes[i].right <= boxes[j].left || boxes[j].right <= boxes[i].left ||
                         boxes[i].bottom <= boxes[j].top || boxes[j].bottom <= boxes[i].top;
      EXPECT_TRUE(apart) << "controls " << i << " and " << j << " overlap";
    }
  }
  EXPECT_GE(window_.Picture1(0).Top(), window_.picMenu.Height()) << "the panes start below the strip";
  // The longest note of the strip shows whole in the room the strip leaves it.
  const std::string note = "Obrazy nie są prostopadłe do siebie. Obraz linii na topogramie może być zafałszowany";
  PictureBox ruler(window_);
  ruler.SetVisible(false);
  ruler.SetFont(window_.lblInfo.Font());
  const double lines = std::ceil(ruler.TextWidth(note) / window_.lblInfo.Width());
  EXPECT_LE(lines * ruler.TextHeight("Ag"), window_.lblInfo.Height() + 15) << "the note is cut off";
  EXPECT_GE(window_.Picture3.Top(), window_.picMenu.Height()) << "the tool panel starts below the strip";
  Screenshot::Of(window_.picMenu).SavePng(std::string(KAVRIN_BIN_DIR) + "/image-window-tool-strip.png");
}

TEST_F(SmallWindow, PictureButtonsAndIconMenusHavePicturesAndTips) {
  std::vector<PictureButton*> buttons = {
      &window_.CommandX,      &window_.Picture4,      &window_.CommandGraph,        &window_.plcFullRes,
      &window_.plcBlind,      &window_.plcCine,       &window_.plcZoom,             &window_.plcOptions,
      &window_.plcPrintDICOM, &window_.plcOK,         &window_.plcInvert,           &window_.plcVOI,
      &window_.CommandMPR,    &window_.plcKeepWindow, &window_.plcRotateLeft,       &window_.plcRotateRight,
      &window_.plcRotate180,  &window_.plcMirrorVertical, &window_.plcMirrorHorizontal,
      assembly_.Reference().plcRefImage.get()};
  for (int i = 0; i < 2; ++i)
    for (auto* arrows : {&window_.plcSer, &window_.plcIMG, &window_.plcFrm}) buttons.push_back(&(*arrows)(i));
  for (int i = 0; i < DisplayFormats::kFormats; ++i) buttons.push_back(&window_.Command8(i));
  auto& mouse = assembly_.MouseTools();
  for (auto* tool : {&mouse.plcLine, &mouse.plcROI, &mouse.plcCursor, &mouse.plcAngle, &mouse.plcMoveGraphics,
                     &mouse.plcRemoveGraphics, &mouse.plcUnsetGraphics, &mouse.plcHistogram, &mouse.plcMoveEdit,
                     &mouse.plcAutoWindow})
    buttons.push_back(tool->get());
  // The list of tips, for a person to read beside the strip's screenshot.
  std::ofstream tips(std::string(KAVRIN_BIN_DIR) + "/image-window-tool-tips.txt");
  for (PictureButton* b : buttons) {
    EXPECT_TRUE(b->HasPicture()) << b->ToolTipText();
    EXPECT_FALSE(b->ToolTipText().empty());
    tips << b->ToolTipText() << "\n";
  }
  // Every item of the icon menus but the two histogram items of the graphic tools.
  for (auto* menu : {&window_.SelectionMenu, &window_.SelRotMenu, &window_.SelGraphMenu})
    for (int i = 0; i < menu->LBLmenu.Count(); ++i)
      EXPECT_EQ(menu->IMenu(i).Picture().IsEmpty(), menu == &window_.SelGraphMenu && (i == 5 || i == 6))
          << menu->LBLmenu(i).Caption();
}

TEST_F(SmallWindow, NoButtonOfTheToolPanelCoversAnother) {
  auto& mouse = assembly_.MouseTools();
  std::vector<const Control*> panel = {&window_.CommandMPR,         &window_.plcKeepWindow,  &window_.plcRotateLeft,
                                       &window_.plcRotateRight,     &window_.plcRotate180,   &window_.plcMirrorHorizontal,
                                       &window_.plcMirrorVertical};
  for (auto* tool : {&mouse.plcLine, &mouse.plcROI, &mouse.plcCursor, &mouse.plcAngle, &mouse.plcMoveGraphics,
                     &mouse.plcRemoveGraphics, &mouse.plcUnsetGraphics, &mouse.plcHistogram, &mouse.plcMoveEdit,
                     &mouse.plcAutoWindow})
    panel.push_back(tool->get());
  for (size_t i = 0; i < panel.size(); ++i)
    for (size_t j = i + 1; j < panel.size(); ++j) {
      const Control& a = *panel[i];
      const Control& b = *panel[j];
      const bool apart = a.Left() + a.Width() <= b.Left() || b.Left() + b.Width() <= a.Left() ||
                         a.Top() + a.Height() <= b.Top() || b.Top() + b.Height() <= a.Top();
      EXPECT_TRUE(apart) << a.ToolTipText() << " / " << b.ToolTipText();
    }
}

TEST_F(SmallWindow, MprButtonTellsWhyItDoesNothing) {
  ScriptedResponder responder;
  ResponderScope scope(responder);
  responder.AnswerMessageBox(Ok);
  window_.CommandMPR.PerformClick();
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_FALSE(responder.Asked()[0].Prompt.empty());
}

TEST_F(SmallWindow, LocalizerKeepsToItsCornerInOneAndFourPanes) {
  for (int format : {0, 2}) {
    Format(format);
    const auto& picture = window_.picReferenceImg;
    const auto& pane = window_.Picture1(0);
    ASSERT_TRUE(picture.Visible()) << "format " << format;
    const double shorter = std::min(pane.Width(), pane.Height());
    EXPECT_LE(picture.Width() * picture.Height(), shorter * shorter / 9 + 2 * shorter * Screen::TwipsPerPixelX())
        << "format " << format << ": more than a corner's share";
    EXPECT_GE(picture.Left(), pane.Left());
    EXPECT_LE(picture.Top() + picture.Height(), pane.Top() + pane.Height());
    const auto& values = window_.labCW(0);
    if (values.Visible()) {
      EXPECT_LE(picture.Top() + picture.Height(), pane.Top() + values.Top()) << "the window values stay in view";
    }
    Shot("image-window-800x600-" + std::to_string(DisplayFormats::FormatToPanes(format)) + "-panes");
  }
}

TEST_F(SmallWindow, EveryPaneOfSixteenHasItsTextsFittedToThePane) {
  Format(7);
  ASSERT_EQ(window_.State().GetPanesCount(), 16);
  const float active = window_.lblInfoTR(0).FontSize();
  int checked = 0;
  for (int i = 0; i < 16; ++i) {
    if (!window_.Picture1(i).Visible() || window_.lblInfoTR(i).Caption().empty()) continue;
    ++checked;
    EXPECT_NEAR(window_.lblInfoTR(i).FontSize(), active, 0.5) << "pane " << i;
    EXPECT_NEAR(window_.lblInfoTL(i).FontSize(), window_.lblInfoTR(i).FontSize(), 0.01) << "pane " << i;
  }
  EXPECT_GE(checked, 8);
  Shot("image-window-800x600-16-panes");
}


// --- the navigation frame, on the panel and dropped below the strip ---------------

// A window size, with or without the tool panel.
struct SizeCase {
  const char* name;
  int width, height;  // of the window, in pixels
  bool panel;         // the tool panel shown
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

const SizeCase kFrameCases[] = {
    {"Panel1280x800", 1280, 800, true},
    {"DropDown1280x800", 1280, 800, false},
    {"Panel800x600", 800, 600, true},
    {"DropDown800x600", 800, 600, false},
};

struct Rect {
  double left, top, right, bottom;
};

bool Apart(const Rect& a, const Rect& b) {
  return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

class NavigationFrame : public ::testing::TestWithParam<SizeCase> {
 protected:
  void SetUp() override {
    const auto ct = SampleCt::Read(list_);
    ASSERT_EQ(ct.status, 0);
    // Every series of the entry, so that the series bar is there.
    window_.CWindowing().Create(list_);
    window_.Load();
    window_.Load1(1);
    window_.SetUp();
    ASSERT_GE(assembly_.RefreshID(list_, SampleCt::Disc(), "", 0, ct.entry), 1);
    window_.Show();
    window_.Move(0, 0, GetParam().width * Screen::TwipsPerPixelX(), GetParam().height * Screen::TwipsPerPixelY());
    SampleCt::Settle(window_);
    if (window_.Picture3.Visible() != GetParam().panel) Simulate::ChooseMenu(window_.mnuHideGraphics);
    SampleCt::Settle(window_);
    ASSERT_EQ(window_.Picture3.Visible(), GetParam().panel);
    // Without the panel, the frame drops down from the counter label.
    if (!GetParam().panel) Simulate::Click(window_.Label2);
    ASSERT_TRUE(window_.Frame1.Visible());
    ASSERT_GE(window_.State().lSeriesCount, 2) << "the entry needs two series";
  }

  Rect FrameRect() const {
    const auto& f = window_.Frame1;
    return {f.Left(), f.Top(), f.Left() + f.Width(), f.Top() + f.Height()};
  }

  testing::EnvironmentScope env_;
  clsDICOMPatients list_;
  ImageWindowAssembly assembly_{ImageWindowSettings("KavrinLite", env_.Program(), env_.Temp())};
  frmImageNew& window_ = assembly_.Window();
};

// Every shown control of the frame lies whole inside it, none over another,
// the frame inside the window (and on the panel when the panel is shown),
// clear of the strip's counters and arrows; the series and image bars show
// with a size, each under its text.
TEST_P(NavigationFrame, EveryControlShowsWholeAndNoneCoversAnother) {
  // The second series has the images, so the image bar shows too.
  window_.scrSeries.SetValue(2);
  SampleCt::Settle(window_);
  ASSERT_TRUE(window_.Frame1.Visible());
  const Rect frame = FrameRect();
  EXPECT_GE(frame.left, 0);
  EXPECT_LE(frame.right, window_.ScaleWidth()) << "the frame runs past the window's edge";
  EXPECT_LE(frame.bottom, window_.ScaleHeight());
  if (GetParam().panel) {
    EXPECT_LE(frame.right, window_.Picture3.Left() + window_.Picture3.Width());
    EXPECT_GE(frame.top, window_.picMenu.Top() + window_.picMenu.Height());
  }
  std::vector<std::pair<const platform::Control*, Rect>> inside;
  for (platform::Control* c : window_.Controls()) {
    if (&c->Parent() != static_cast<platform::Container*>(&window_.Frame1) || !c->Visible()) continue;
    inside.push_back({c, {c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()}});
  }
  for (size_t i = 0; i < inside.size(); ++i) {
    const Rect& r = inside[i].second;
    EXPECT_GE(r.left, 0) << i;
    EXPECT_LE(r.right, frame.right - frame.left) << "control " << i << " is cut at the frame's right edge";
    EXPECT_LE(r.bottom, frame.bottom - frame.top) << "control " << i << " is cut at the frame's bottom";
    for (size_t j = i + 1; j < inside.size(); ++j)
      EXPECT_TRUE(Apart(r, inside[j].second)) << "controls " << i << " and " << j << " overlap";
  }
  const std::pair<const platform::ScrollBar*, const platform::TextBox*> bars[] = {
      {&window_.scrSeries, &window_.lblSeria}, {&window_.scrImages, &window_.txtImageInfo}};
  for (const auto& [bar, text] : bars) {
    EXPECT_TRUE(bar->Visible());
    EXPECT_GT(bar->Width(), 1000);
    EXPECT_GT(bar->Height(), 0);
    EXPECT_TRUE(text->Visible());
    EXPECT_FALSE(text->Text().empty());
    EXPECT_NEAR(bar->Top(), text->Top() + text->Height(), 120) << "the text stands right above its bar";
  }
  std::vector<const platform::Control*> strip = {&window_.Label1, &window_.Label2, &window_.Label3,
                                                 &window_.Label4};
  for (int i = 0; i < 2; ++i)
    for (const auto* arrows : {&assembly_.Navigation().plcPt, &window_.plcSer, &window_.plcIMG, &window_.plcFrm})
      strip.push_back(&(*arrows)(i));
  for (const platform::Control* c : strip) {
    if (!c->Visible()) continue;
    const Rect r{c->Left(), window_.picMenu.Top() + c->Top(), c->Left() + c->Width(),
                 window_.picMenu.Top() + c->Top() + c->Height()};
    EXPECT_TRUE(Apart(r, frame)) << c->ToolTipText() << " lies under the frame";
  }
  Screenshot::Of(window_).SavePng(std::string(KAVRIN_BIN_DIR) + "/image-window-navigation-" + GetParam().name + ".png");
}

// The wheel has one road in this window: over a bar as anywhere else it
// steps the images, and the bar under the pointer does not move by itself.
TEST_P(NavigationFrame, WheelOverABarStepsTheImagesAsElsewhere) {
  auto& series = window_.scrSeries;
  auto& images = window_.scrImages;
  series.SetValue(2);
  SampleCt::Settle(window_);
  ASSERT_EQ(window_.CWindowing().CurrentSeries(), 2);
  ASSERT_TRUE(images.Visible());
  ASSERT_GE(images.Max(), 4);
  ASSERT_EQ(images.Value(), 1);
  Simulate::Wheel(series, -120);  // towards the user: the next image
  SampleCt::Settle(window_);
  EXPECT_EQ(images.Value(), 2);
  EXPECT_EQ(series.Value(), 2) << "the series bar answered the wheel itself";
  Simulate::Wheel(images, -120);
  SampleCt::Settle(window_);
  EXPECT_EQ(images.Value(), 3);
  EXPECT_EQ(window_.State().lCurrImage, 3);
  Simulate::Wheel(window_.picMenu, -120);
  SampleCt::Settle(window_);
  EXPECT_EQ(images.Value(), 4);
  EXPECT_EQ(series.Value(), 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NavigationFrame, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the full-resolution view --------------------------------------------------------

const SizeCase kFullResCases[] = {
    {"Panel1280x800", 1280, 800, true},
    {"NoPanel1280x800", 1280, 800, false},
    {"Panel800x600", 800, 600, true},
};

class FullResolution : public ::testing::TestWithParam<SizeCase> {
 protected:
  void SetUp() override {
    const auto ct = SampleCt::Read(list_);
    ASSERT_EQ(ct.status, 0);
    ASSERT_GE(ct.Open(assembly_, list_), 1);
    window_.Move(0, 0, GetParam().width * Screen::TwipsPerPixelX(), GetParam().height * Screen::TwipsPerPixelY());
    SampleCt::Settle(window_);
    if (window_.Picture3.Visible() != GetParam().panel) Simulate::ChooseMenu(window_.mnuHideGraphics);
    SampleCt::Settle(window_);
    ASSERT_EQ(window_.Picture3.Visible(), GetParam().panel);
  }

  testing::EnvironmentScope env_;
  clsDICOMPatients list_;
  ImageWindowAssembly assembly_{ImageWindowSettings("KavrinLite", env_.Program(), env_.Temp())};
  frmImageNew& window_ = assembly_.Window();
};

// The pane stretched over the free area lies inside the window, right of
// the panel: its red frame shows on the right too, where the image's last
// columns come when the user drags them into view.
TEST_P(FullResolution, PaneAndItsFrameLieInsideTheWindow) {
  Simulate::Click(window_.plcFullRes);
  SampleCt::Settle(window_);
  // The window's timer draws the frame after the picture is shown.
  Application::RunUntil([&] { return !window_.tmrRunDelay.Enabled(); }, 5000);
  ASSERT_EQ(window_.plcFullRes.Tag(), "F");
  const PictureBox& pane = window_.Picture1(0);
  const double right = pane.Left() + pane.Width();
  EXPECT_GE(pane.Left(), GetParam().panel ? window_.Picture3.Width() : 0);
  EXPECT_LE(right, window_.ScaleWidth()) << "the pane runs past the window's right edge";
  EXPECT_LE(pane.Top() + pane.Height(), window_.ScaleHeight()) << "the pane runs past the window's bottom";
  EXPECT_GT(pane.Width(), window_.ScaleWidth() - window_.Picture3.Width() - 300) << "the pane is not stretched";

  const Screenshot shot = Screenshot::Of(window_);
  const int x = static_cast<int>(std::lround(right / Screen::TwipsPerPixelX()));
  const int y = static_cast<int>(std::lround((pane.Top() + pane.Height() / 2) / Screen::TwipsPerPixelY()));
  bool red = false;
  for (int dx = -2; dx <= 1; ++dx) red = red || shot.PixelAt(x + dx, y) == colors::Red;
  EXPECT_TRUE(red) << "no red frame at the pane's right edge, x " << x << " of " << shot.Width();
  shot.SavePng(std::string(KAVRIN_BIN_DIR) + "/image-window-full-resolution-" + GetParam().name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, FullResolution, ::testing::ValuesIn(kFullResCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the VOI button after a series with a table, and in later openings ----------

// The program's main window with its image window, as in a run of the
// program; the program asks the user nothing.
class ProgramWindows : public ::testing::Test {
 protected:
  void SetUp() override { platform::Application::Ensure(); }
  void TearDown() override {
    DICOM::SelectedPatients().Clear();
    for (const auto& question : responder_.Asked()) ADD_FAILURE() << "asked: " << question.Prompt;
  }

  testing::EnvironmentScope env_;
  ScriptedResponder responder_;
  ResponderScope scope_{responder_};
  ImageWindowHandOver image_{ImageWindowSettings(AppInfo::ExeName(), env_.Program(), env_.Temp())};
  frmKavrinLite main_{{&image_, nullptr, nullptr}, [] {}, env_.Program()};
  frmImageNew& window_ = image_.Window();
};

// The main window on the sample disc, the same image window over every
// opening.
class VoiButtonInStrip : public ProgramWindows {
 protected:
  void SetUp() override {
    ProgramWindows::SetUp();
    // The user has seen the hint on opening images. Reading makes the key.
    Utils::GetUserSetting("ShowHelp", "View", AppInfo::ExeName(), "");
    Utils::SaveUserSetting("ShowHelp", "View", "1", AppInfo::ExeName());
    main_.SetCommandLine(SampleCt::Disc() + "DICOMDIR");
    main_.Load();
    ASSERT_FALSE(main_.Ended());
  }

  // Opens the image window on a series the way a user does: the series'
  // node in the tree, then the display button.
  void Open(const char* node) {
    Simulate::ClickNode(main_.PatView.Node(node));
    main_.plcDispImages_Click();
    SampleCt::Settle(window_);
  }

  // The VOI button stands inside the strip, as tall as the buttons beside
  // it, over no control of the strip that shows; shown or hidden, so that
  // showing it needs no new layout.
  void ExpectVoiButtonInItsPlace() {
    const Control& voi = window_.plcVOI;
    const auto& strip = window_.ToolStrip();
    const auto at = std::find_if(strip.begin(), strip.end(), [&](const auto& c) { return c.control == &voi; });
    ASSERT_NE(at, strip.end()) << "the strip does not lay the button out";
    ASSERT_TRUE(at != strip.begin() && at + 1 != strip.end());
    for (const Control* neighbour : {(at - 1)->control, (at + 1)->control})
      EXPECT_EQ(voi.Height(), neighbour->Height()) << "beside " << neighbour->ToolTipText();
    EXPECT_GE(voi.Left(), 0);
    EXPECT_GE(voi.Top(), 0);
    EXPECT_LE(voi.Left() + voi.Width(), window_.ScaleWidth()) << "past the window's edge";
    EXPECT_LE(voi.Top() + voi.Height(), window_.picMenu.Height()) << "hangs out of the strip";
    const Rect box{voi.Left(), voi.Top(), voi.Left() + voi.Width(), voi.Top() + voi.Height()};
    for (const auto& item : strip) {
      const Control& c = *item.control;
      if (&c == &voi || !c.Visible()) continue;
      EXPECT_TRUE(Apart(box, {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()}))
          << "covers " << c.ToolTipText();
    }
  }
};

struct LaterOpening {
  const char* node;  // the main window's tree node of the series
  const char* modality;
};

// What a user opens after the radiograph with its VOI table, in one run.
const LaterOpening kLaterOpenings[] = {
    {"p0003_s001", "XA"},
    {"p0001_s002", "CT"},
};

TEST_F(VoiButtonInStrip, SitsInItsRowAfterASeriesWithItsTableAndInLaterOpenings) {
  Open("p0002_s002");
  ASSERT_TRUE(window_.plcVOI.Visible()) << "the radiograph's VOI table brings the button out";
  {
    SCOPED_TRACE("the radiograph with its VOI table");
    ExpectVoiButtonInItsPlace();
  }
  window_.plcOK_Click();
  for (const LaterOpening& later : kLaterOpenings) {
    SCOPED_TRACE(later.node);
    Open(later.node);
    ASSERT_EQ(window_.State().PaneDCM(0).GetModality(), later.modality);
    ExpectVoiButtonInItsPlace();
    window_.plcOK_Click();
  }
  main_.plcOK_Click();
}

// --- one file named on the command line ----------------------------------------

// The program started on one file, as a user starts it from a file manager:
// the image window comes at its design size, with the tool panel.
class OneFileStart : public ProgramWindows {};

// No row of the strip is kept for buttons that this opening hides (one
// patient, one series, one image): no empty band runs across the strip.
// Every tool the panel shows lies inside the window.
void ExpectStripAndPanelInside(frmImageNew& window) {
  std::vector<std::pair<double, double>> shown;
  for (const auto& item : window.ToolStrip())
    if (item.control->Visible())
      shown.push_back({item.control->Top(), item.control->Top() + item.control->Height()});
  ASSERT_FALSE(shown.empty());
  std::sort(shown.begin(), shown.end());
  // Less than any row of buttons; more than the margins and gaps between them.
  constexpr double kEmptyBand = 200;
  double covered = 0;
  for (const auto& [top, bottom] : shown) {
    EXPECT_LE(top - covered, kEmptyBand) << "nothing shows from " << covered << " to " << top << " twips";
    covered = std::max(covered, bottom);
  }
  EXPECT_LE(window.picMenu.Height() - covered, kEmptyBand)
      << "nothing shows from " << covered << " to the strip's bottom at " << window.picMenu.Height();

  int tools = 0;
  for (const Control* c : window.Controls()) {
    const Container* parent = &c->Parent();
    const Control* holder = nullptr;
    if (parent == static_cast<const Container*>(&window.Picture3)) holder = &window.Picture3;
    if (parent == static_cast<const Container*>(&window.Frame1)) holder = &window.Frame1;
    if (holder == nullptr || !holder->Visible() || !c->Visible()) continue;
    ++tools;
    const double bottom = holder->Top() + c->Top() + c->Height();
    const double right = holder->Left() + c->Left() + c->Width();
    const std::string name = c->ToolTipText().empty() ? c->Name() : c->ToolTipText();
    EXPECT_LE(bottom, window.ScaleHeight()) << name << " is cut off at the window's bottom";
    EXPECT_LE(right, window.ScaleWidth()) << name;
  }
  EXPECT_GE(tools, 15);
}

TEST_F(OneFileStart, NoStripRowForHiddenButtonsAndEveryPanelToolInside) {
  // A folder with Polish letters, as a clinic names its exports.
  const std::filesystem::path folder = std::filesystem::path(env_.Temp()) / "Badania Łódź";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(SampleCt::Disc() + "DICOM/PAT1/STUDY1/CTAX/IM0001", folder / "IM0001.dcm");
  main_.SetCommandLine((folder / "IM0001.dcm").string());

  bool looked = false;
  int ticks = 0;
  platform::Timer look(window_);
  look.OnTimer = [&] {
    ++ticks;
    const bool settled =
        window_.Visible() && window_.State().Deferred.Empty() && !window_.State().Deferred.Enabled();
    if (!settled && ticks < 200) return;
    look.SetEnabled(false);
    looked = settled;
    if (settled) {
      EXPECT_EQ(window_.WindowState(), WindowState::Normal) << "one file opens the window at its design size";
      ExpectStripAndPanelInside(window_);
      Screenshot::Of(window_).SavePng(std::string(KAVRIN_BIN_DIR) + "/image-window-one-file.png");
    }
    window_.plcOK_Click();
  };
  look.SetInterval(50);
  // Returns once the image window is closed.
  main_.Load();
  EXPECT_TRUE(looked) << "the image window did not settle";
  EXPECT_TRUE(main_.Ended());
}

}  // namespace
}  // namespace viewer
