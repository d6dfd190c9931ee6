// The image window's auxiliary parts: opening one more file, the magnifier
// and the full-resolution copy.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/ScriptedResponder.h>
#include <platform/Screenshot.h>
#include <platform/Simulate.h>

#include "DCMclass.h"
#include "DICOM.h"
#include "DcmOpeningCases.h"
#include "EntryChoice.h"
#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "MagnifierGlass.h"
#include "SampleCt.h"
#include "Utils.h"
#include "AppInfo.h"
#include "clsDICOMPatients.h"
#include "clsFullRes.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clsStudyRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "frmPowiekszacz.h"
#include "modRegistry.h"

namespace viewer {
namespace {

using platform::Simulate;
using testing::SampleCt;

// --- magnifier arithmetic ---------------------------------------------------------

struct FactorCase {
  // Label that the value-parameterised suite prints in place of the whole struct.
  const char* name;
  // The factor handed to the glass's ScrollValue setter, which takes the caller's variable by
  // reference.
  float factor;
  // What the caller's variable holds after the call: a factor not above 1 is rewritten to 2, a
  // larger one is left as it was.
  float callerAfter;
  // What the glass's ScrollValue getter returns afterwards, the reciprocal of the factor kept: 2
  // gives 0.5, 4 gives 0.25.
  float scrollValue;
};

// Lets gtest name a failing parameter by its label instead of dumping its bytes.
void PrintTo(const FactorCase& c, std::ostream* os) { *os << c.name; }
// One, Zero and Negative are all not above 1, so each ends at factor 2 and scroll value 0.5. Four
// and OneAndAHalf pass unchanged, giving 0.25 and 1 / 1.5.
const FactorCase kFactors[] = {
    {"One", 1, 2, 0.5f}, {"Zero", 0, 2, 0.5f}, {"Negative", -3, 2, 0.5f}, {"Four", 4, 4, 0.25f},
    {"OneAndAHalf", 1.5f, 1.5f, 1 / 1.5f},
};
class MagnifierFactor : public ::testing::TestWithParam<FactorCase> {};
// Checks both sides of the setter: the rewrite of the caller's variable and the value the glass
// keeps.
TEST_P(MagnifierFactor, NotAboveOneBecomesTwo) {
  MagnifierGlass glass;
  float factor = GetParam().factor;
  glass.ScrollValue(factor);
  // An exact float comparison is enough here, because the variable is either left untouched or
  // replaced by the literal 2.
  EXPECT_EQ(factor, GetParam().callerAfter);
  // Compares with a tolerance, since 1 / 1.5 has no exact float value.
  EXPECT_FLOAT_EQ(glass.ScrollValue(), GetParam().scrollValue);
}
INSTANTIATE_TEST_SUITE_P(Magnifier, MagnifierFactor, ::testing::ValuesIn(kFactors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Magnifier, WithoutAFactorShowsTwiceTheSize) {
  MagnifierGlass glass;
  // With no factor set the glass behaves as if the factor were 2: a 262 x 262 glass takes its view
  // from a 131 x 131 source.
  const PixelBox size = glass.SourceSize(262, 262);
  EXPECT_EQ(size.width, 131);
  EXPECT_EQ(size.height, 131);
}

// One cursor x tried against pane 0, and whether the glass should move there.
struct SpotCase {
  const char* name;
  int x;
  // True when LastX should become the cursor x; false when it should keep the value that Start
  // gave it.
  bool taken;
};

void PrintTo(const SpotCase& c, std::ostream* os) { *os << c.name; }
// Pane 0 at left 100, 400 wide; a 262-pixel glass at factor 2: half size 65.
const SpotCase kSpots[] = {
    {"LeftEdgeOutside", 162, false}, {"LeftEdgeInside", 163, true}, {"RightEdgeInside", 440, true},
    {"RightEdgeOutside", 441, false}, {"Middle", 310, true},
};
// Tried once for each horizontal position in kSpots, with y held at 300.
class MagnifierSpot : public ::testing::TestWithParam<SpotCase> {};
// The table puts the accepted range of x at 163 to 440 inclusive for this pane and glass size.
// Positions outside it leave LastX alone, but the first Track after Start still reports a new
// view.
TEST_P(MagnifierSpot, FollowsTheCursorOnlyWhileTheSourceStaysOverPaneZero) {
  MagnifierGlass glass;
  const PixelBox pane{100, 100, 400, 400};
  glass.Start(pane);
  const int startX = glass.LastX();
  EXPECT_TRUE(glass.Track(GetParam().x, 300, 262, 262, pane, 2000, 2000));
  // A rejected x leaves LastX at the value Start set.
  EXPECT_EQ(glass.LastX(), GetParam().taken ? GetParam().x : startX);
  // The other axis follows on its own.
  EXPECT_EQ(glass.LastY(), 300);
  // A cursor left where it was, on the pane or off it, asks for no new view.
  EXPECT_FALSE(glass.Track(GetParam().x, 300, 262, 262, pane, 2000, 2000));
}

// 300, 300 is the pane's centre (100 + 400 / 2). The first Track after Start still asks for a view
// there, a repeat at the same point does not, and a second Start arms the glass again.
TEST(Magnifier, FirstViewComesEvenWithTheCursorOnThePaneCentre) {
  MagnifierGlass glass;
  const PixelBox pane{100, 100, 400, 400};
  glass.Start(pane);
  EXPECT_TRUE(glass.Track(300, 300, 262, 262, pane, 2000, 2000));
  EXPECT_FALSE(glass.Track(300, 300, 262, 262, pane, 2000, 2000));
  glass.Start(pane);
  EXPECT_TRUE(glass.Track(300, 300, 262, 262, pane, 2000, 2000)) << "a glass opened again shows a view";
}
INSTANTIATE_TEST_SUITE_P(Magnifier, MagnifierSpot, ::testing::ValuesIn(kSpots),
                         [](const auto& info) { return std::string(info.param.name); });

// A text stored as the magnifier's filter setting, and the filter index expected from it.
struct FilterCase {
  const char* name;
  const char* stored;
  // -1 means no filter.
  int filter;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
// With 5 as the second argument, stored 1 to 6 map to index 0 to 5, so stored 6 gives 5. Zero, 7,
// negatives, non-numbers, fractions and the empty text all give -1.
const FilterCase kFilters[] = {{"Zero", "0", -1},      {"One", "1", 0},          {"Six", "6", 5},
                               {"Seven", "7", -1},     {"Negative", "-2", -1},   {"NotANumber", "abc", -1},
                               {"Fraction", "2.5", -1}, {"Empty", "", -1}};
class MagnifierFilter : public ::testing::TestWithParam<FilterCase> {};
TEST_P(MagnifierFilter, StoredValueChoosesTheFilterOrNone) {
  EXPECT_EQ(MagnifierGlass::GlassFilter(GetParam().stored, 5), GetParam().filter);
}
INSTANTIATE_TEST_SUITE_P(Magnifier, MagnifierFilter, ::testing::ValuesIn(kFilters),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the full-resolution copy -------------------------------------------------------

platform::Picture Gradient(int width, int height) {
  // A grey palette, so that the palette index of a pixel equals its red, green and blue value.
  std::vector<platform::Color> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(platform::Rgb(i, i, i));
  auto picture = platform::Picture::Create8Bit(width, height, palette);
  // Rows of the 8-bit bitmap are WidthBytes apart, which can exceed the width. The buffer is
  // therefore indexed by stride and not by width.
  const auto stride = static_cast<size_t>(picture.GetObject().WidthBytes);
  std::vector<uint8_t> bits(stride * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bits[static_cast<size_t>(y) * stride + x] = static_cast<uint8_t>((x + 3 * y) & 0xFF);
  picture.SetBitmapBits(bits.data(), bits.size());
  return picture;
}

// A rectangle asked of the kept 40 x 30 gradient, and the rectangle the copy is expected to use.
struct PartCase {
  const char* name;
  int32_t left, top, width, height;
  int32_t usedLeft, usedTop, usedWidth, usedHeight;  // after clamping to the kept 40 x 30
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }
// Worked clamps. A width of 2000 from left 4 is cut to 40 - 4 = 36, and a height of 20 from top 25
// is cut to 30 - 25 = 5. A negative start moves to 0 but keeps its width of 10. A start past the
// picture clamps to 40, 30 with a zero size.
const PartCase kParts[] = {
    {"Inside", 4, 5, 10, 8, 4, 5, 10, 8},
    {"WiderThanTheImage", 4, 5, 2000, 8, 4, 5, 36, 8},
    {"PastTheBottom", 0, 25, 10, 20, 0, 25, 10, 5},
    {"NegativeStart", -7, -3, 10, 10, 0, 0, 10, 10},
    {"StartOutside", 60, 50, 10, 10, 40, 30, 0, 0},
};
class FullResPart : public ::testing::TestWithParam<PartCase> {};
TEST_P(FullResPart, CopiesOnlyWhatLiesInBothPictures) {
  platform::Application::Ensure();
  clsFullRes kept;
  // GetImage returns 0 when it has kept the picture.
  ASSERT_EQ(kept.GetImage(Gradient(40, 30)), 0);
  const auto& c = GetParam();
  platform::Picture view;
  // GetPart returns 0 even when the clamped part is empty. The rectangle actually used is left in
  // the NewLeft, NewTop, NewWidth and NewHeight fields.
  EXPECT_EQ(kept.GetPart(view, c.left, c.top, c.width, c.height), 0);
  EXPECT_EQ(kept.NewLeft, c.usedLeft);
  EXPECT_EQ(kept.NewTop, c.usedTop);
  EXPECT_EQ(kept.NewWidth, c.usedWidth);
  EXPECT_EQ(kept.NewHeight, c.usedHeight);
  // An empty part makes no picture, so there are no pixels to compare.
  if (c.usedWidth == 0) return;
  ASSERT_EQ(view.GetObject().Width, c.usedWidth);
  ASSERT_EQ(view.GetObject().Height, c.usedHeight);
  for (int y = 0; y < c.usedHeight; ++y)
    for (int x = 0; x < c.usedWidth; ++x) {
      // The grey the gradient holds at the matching place in the kept picture, offset by the used
      // left and top.
      const int v = (c.usedLeft + x + 3 * (c.usedTop + y)) & 0xFF;
      // Only the low 24 colour bits are compared; anything above them is masked off.
      ASSERT_EQ(view.PixelAt(x, y) & 0xFFFFFF, platform::Rgb(v, v, v)) << x << "," << y;
    }
}
INSTANTIATE_TEST_SUITE_P(FullRes, FullResPart, ::testing::ValuesIn(kParts),
                         [](const auto& info) { return std::string(info.param.name); });

// An odd width of 511 is kept as 512. An 8-bit source keeps 1 byte per pixel and a 24-bit source
// keeps 3. All -1 arguments reuse the last rectangle. An empty picture is refused with -2 and
// clears the kept size.
TEST(FullRes, OddWidthIsRoundedUpAndMinusOneRepeatsTheLastRectangle) {
  platform::Application::Ensure();
  clsFullRes kept;
  ASSERT_EQ(kept.GetImage(Gradient(511, 20)), 0);
  EXPECT_EQ(kept.Width(), 512);
  EXPECT_EQ(kept.BytesPerPixel(), 1);
  platform::Picture view;
  // Sets the rectangle that the all -1 call below is expected to repeat.
  kept.GetPart(view, 3, 4, 50, 6);
  EXPECT_EQ(kept.GetPart(view, -1, -1, -1, -1), 0);
  EXPECT_EQ(kept.NewLeft, 3);
  EXPECT_EQ(kept.NewTop, 4);
  EXPECT_EQ(kept.NewWidth, 50);
  EXPECT_EQ(kept.NewHeight, 6);
  ASSERT_EQ(kept.GetImage(platform::Picture::Create24Bit(8, 8)), 0);
  EXPECT_EQ(kept.BytesPerPixel(), 3);
  // An empty picture is refused with -2, and the sizes kept before are cleared.
  EXPECT_EQ(kept.GetImage(platform::Picture()), -2);
  EXPECT_EQ(kept.Width(), 0);
  EXPECT_EQ(kept.Height(), 0);
}

// --- the window with the sample CT ----------------------------------------------------

class ImageWindowTools : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Application::Ensure();
    // The sample CT must read with status 0 before the fixture goes on; the result kept in ct
    // comes from a second read.
    ASSERT_EQ(SampleCt::Read(DICOM::SelectedPatients()).status, 0);
    ct = SampleCt::Read(DICOM::SelectedPatients());
    // Gives the window a large size in the units that the tests later divide by 15 to get pixels,
    // so 15000 x 10000 is 1000 x 666 pixels.
    window.Move(0, 0, 15000, 10000);
    // Open must show at least one image, or every test of the fixture stops here.
    ASSERT_GE(ct.Open(assembly, DICOM::SelectedPatients()), 1);
    SampleCt::Settle(window);
  }

  // Writes a text file into the temporary folder and returns its path, for the file dialog to hand
  // back.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = env.Temp() + name;
    std::ofstream(path) << text;
    return path;
  }

  ::viewer::testing::EnvironmentScope env;
  // Members are built in declaration order: env comes first because the assembly's settings read
  // env.Program() and env.Temp().
  SampleCt ct;
  ImageWindowAssembly assembly{ImageWindowSettings("KavrinLite", env.Program(), env.Temp())};
  // A reference into the assembly, so it is declared after the assembly.
  frmImageNew& window = assembly.Window();
  platform::ScriptedResponder responder;
  // Declared after the responder, so it is built after it and destroyed before it.
  platform::ResponderScope scope{responder};
};

// Mouse button 1 on plcReadImg, with the dialog answered, replaces the list by one entry holding
// only the chosen file.
TEST_F(ImageWindowTools, LeftButtonShowsTheChosenFileAlone) {
  const std::string file = SampleCt::Disc() + "DICOM/PAT1/STUDY1/CTJPLL/IM0001";
  responder.AnswerFileDialog(file);
  Simulate::MouseDown(assembly.plcReadImg(), 1);
  SampleCt::Settle(window);
  EXPECT_TRUE(responder.Errors().empty());
  auto& list = DICOM::SelectedPatients();
  ASSERT_EQ(list.count(), 1);
  auto entry = list.PatientData(1);
  auto image = entry->SeriesRecord(1)->ImageRecord(1);
  EXPECT_EQ(image->ObjectFile, "IM0001");
  // The entry's device name is fixed, whatever the disc holds.
  EXPECT_EQ(image->DeviceName, "MAG0");
  EXPECT_EQ(entry->SeriesRecord(1)->ImagesCount(), 1);
  // The accession number field holds the file's instance UID.
  EXPECT_FALSE(image->SOPInstanc.empty());
  EXPECT_EQ(entry->DStudy()->AccessionN, image->SOPInstanc);
  EXPECT_EQ(entry->DStudy()->typ, "CT");
  // MainPath keeps a trailing slash.
  EXPECT_EQ(window.State().MainPath.back(), '/');
  EXPECT_NE(window.State().sCurrFile.find("CTJPLL"), std::string::npos);
  // Samples every eighth pixel. More than 8 distinct colours shows a real image in the pane rather
  // than a blank or flat one.
  std::set<platform::Color> levels;
  const auto picture = window.Picture1(0).Image();
  for (int y = 0; y < picture.GetObject().Height; y += 8)
    for (int x = 0; x < picture.GetObject().Width; x += 8) levels.insert(picture.PixelAt(x, y));
  EXPECT_GT(levels.size(), 8u);
}

// Button 2 appends the file as a new last entry whose ObjectFile is the full path, and moves the
// current study to it.
TEST_F(ImageWindowTools, OtherButtonAddsTheFileAsAnotherEntryByItsFullPath) {
  const int before = DICOM::SelectedPatients().count();
  const std::string file = SampleCt::Disc() + "DICOM/PAT1/STUDY2/MRJPLL/IM0001";
  responder.AnswerFileDialog(file);
  Simulate::MouseDown(assembly.plcReadImg(), 2);
  SampleCt::Settle(window);
  auto& list = DICOM::SelectedPatients();
  ASSERT_EQ(list.count(), before + 1);
  EXPECT_EQ(list.PatientData(static_cast<int16_t>(before + 1))->SeriesRecord(1)->ImageRecord(1)->ObjectFile, file);
  EXPECT_EQ(window.State().CWindowing().CurrentStudy(), before + 1);
  EXPECT_NE(window.State().sCurrFile.find("MRJPLL"), std::string::npos);
}

// A text file, an empty file and a path that does not exist leave the list and the shown file as
// they were.
TEST_F(ImageWindowTools, AFileThatIsNoDicomChangesNothingAndSaysNothing) {
  const int before = DICOM::SelectedPatients().count();
  const std::string shown = window.State().sCurrFile;
  for (const std::string& file : {Write("notes.txt", "not an image\n"), Write("empty.dcm", ""),
                                  env.Temp() + "missing.dcm"}) {
    responder.AnswerFileDialog(file);
    Simulate::MouseDown(assembly.plcReadImg(), 1);
    SampleCt::Settle(window);
    EXPECT_EQ(DICOM::SelectedPatients().count(), before) << file;
    EXPECT_EQ(window.State().sCurrFile, shown) << file;
  }
  // No path means the dialog was cancelled; that too changes nothing.
  responder.AnswerFileDialog(std::nullopt);
  Simulate::MouseDown(assembly.plcReadImg(), 1);
  EXPECT_EQ(DICOM::SelectedPatients().count(), before);
  EXPECT_TRUE(responder.Errors().empty());
  // The only questions put to the user were file dialogs, so no message box was raised.
  for (const auto& question : responder.Asked())
    EXPECT_EQ(question.What, platform::ScriptedResponder::Kind::FileDialog);
}

// Another patient's file opened with "DCM" over the CT's panes of any
// format: the maximised window shows that file alone, as an opening from
// 1x1 does, and no pane keeps a picture or text of the CT.
using testing::OpeningCase;
using testing::kOpenings;

// The sample-CT fixture, tried once for each opening case in kOpenings.
class FileOpening : public ImageWindowTools, public ::testing::WithParamInterface<OpeningCase> {
 protected:
  // The reload that follows an opening, and the commands it defers: a
  // loaded machine may take longer than they usually do.
  void AwaitReload() {
    // Waits up to 10000 ms until the refresh timer is off and the deferred queue is both empty and
    // idle. If the wait runs out, the message says which of the three conditions still held.
    const auto& deferred = window.State().Deferred;
    const bool done = platform::Application::RunUntil(
        [&] { return !assembly.tmrRefresh->Enabled() && deferred.Empty() && !deferred.Enabled(); }, 10000);
    ASSERT_TRUE(done) << "the reload after the opening did not end within 10 s: its timer "
                      << (assembly.tmrRefresh->Enabled() ? "still waits" : "ran") << ", deferred commands "
                      << (deferred.Empty() ? "none" : "left") << (deferred.Enabled() ? ", still running" : "");
  }
};

// After the size saved in the user settings, opening the file must still leave the window
// maximised, at the same bounds, with one pane.
TEST_P(FileOpening, ShowsTheFileAloneInTheMaximisedWindow) {
  const OpeningCase& c = GetParam();
  window.SetWindowState(platform::WindowState::Maximized);
  SampleCt::Settle(window);
  Simulate::Click(window.Command8(c.format));
  SampleCt::Settle(window);
  ASSERT_EQ(window.State().GetPanesCount(), DisplayFormats::FormatToPanes(c.format));
  // The maximised bounds, compared again after the opening.
  const std::vector<double> maximised{window.Left(), window.Top(), window.Width(), window.Height()};
  const int before = DICOM::SelectedPatients().count();
  // An earlier session closed the window unmaximised, 792 x 573 pixels.
  modRegistry::CreateRegKey("HKEY_CURRENT_USER\\Software\\Norvale\\KavrinLite\\Size", false);
  Utils::SaveUserSetting("View", "Size", "1500;2400;8595;11880;", "KavrinLite");

  responder.AnswerFileDialog(SampleCt::Disc() + "DICOM/PAT2/STUDY2/USRGB/IM0001");
  // Press and release of the case's button, as a user's click sends them.
  Simulate::MouseDown(assembly.plcReadImg(), c.button);
  Simulate::MouseUp(assembly.plcReadImg(), c.button);
  ASSERT_NO_FATAL_FAILURE(AwaitReload());
  EXPECT_TRUE(responder.Errors().empty());

  EXPECT_EQ(window.WindowState(), platform::WindowState::Maximized);
  EXPECT_EQ((std::vector<double>{window.Left(), window.Top(), window.Width(), window.Height()}), maximised);
  auto& state = window.State();
  EXPECT_EQ(state.GetPanesCount(), 1);
  // The 1x1 format button is marked green. The format button clicked before loses its mark, unless
  // it was the 1x1 button itself.
  EXPECT_EQ(window.Command8(0).BackColor(), platform::colors::Green) << "the 1x1 button is marked";
  if (c.format != 0) {
    EXPECT_NE(window.Command8(c.format).BackColor(), platform::colors::Green);
  }
  // Every pane after the first is hidden and empty, and all of its labels are blank.
  for (int i = 1; i < ViewerState::kMaxPanes; ++i) {
    SCOPED_TRACE("pane " + std::to_string(i));
    EXPECT_FALSE(window.Picture1(i).Visible());
    EXPECT_TRUE(window.Picture1(i).Picture().IsEmpty());
    for (auto* labels : {&window.labCW, &window.lblInfoTL, &window.lblInfoTR, &window.lblInfoBL, &window.lblInfoBR,
                         &window.lblInfoPosL, &window.lblInfoPosB})
      EXPECT_EQ((*labels)(i).Caption(), "");
  }
  // Replaced, or added as the last entry.
  auto& list = DICOM::SelectedPatients();
  // The left button leaves the file as the only entry; the other button appends it after the
  // entries counted before.
  const int entry = c.button == platform::LeftButton ? 1 : before + 1;
  ASSERT_EQ(list.count(), entry);
  auto study = list.PatientData(static_cast<int16_t>(entry))->DStudy();
  EXPECT_EQ(window.Caption(), EntryChoice::PatientCaption(study->PatientNam, study->PatientID));
  EXPECT_NE(state.sCurrFile.find("USRGB"), std::string::npos);
  EXPECT_EQ(state.PaneDCM(0).GetModality(), "US");
  ASSERT_TRUE(window.Picture1(0).Visible());
  ASSERT_FALSE(window.Picture1(0).Picture().IsEmpty());

  // The 1x1 button now changes nothing: the pane is the one it gives.
  const auto box = [&] {
    const auto& pane = window.Picture1(0);
    return std::vector<double>{pane.Left(), pane.Top(), pane.Width(), pane.Height()};
  };
  const std::vector<double> place = box();
  // The picture bits before the click, so the test can show that the click does not repaint the
  // pane.
  const auto bits = SampleCt::Bits(window.Picture1(0).Picture());
  Simulate::Click(window.Command8(0));
  SampleCt::Settle(window);
  EXPECT_EQ(box(), place);
  EXPECT_EQ(SampleCt::Bits(window.Picture1(0).Picture()), bits);
}

INSTANTIATE_TEST_SUITE_P(Dcm, FileOpening, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

// The file opened is the last entry of the list: no "next study" arrow
// leads past it. Added to the list, it is reached again from the entry
// before it, and the arrows show its place as the user steps.
class FileOpeningArrows : public FileOpening {};

// Both buttons with format 0. The arrows' expectations differ only by whether the list is replaced
// or extended.
const OpeningCase kArrowOpenings[] = {
    {"LeftButton", 0, platform::LeftButton},
    {"RightButton", 0, platform::RightButton},
};

TEST_P(FileOpeningArrows, NoNextStudyAfterTheFileOpened) {
  const OpeningCase& c = GetParam();
  auto& previous = assembly.Navigation().plcPt(0);
  auto& next = assembly.Navigation().plcPt(1);
  const int before = DICOM::SelectedPatients().count();
  // The appended entry then has entries before it for the previous arrow to reach.
  ASSERT_GE(before, 2) << "the disc lists several patients";
  responder.AnswerFileDialog(SampleCt::Disc() + "DICOM/PAT2/STUDY2/USRGB/IM0001");
  Simulate::MouseDown(assembly.plcReadImg(), c.button);
  Simulate::MouseUp(assembly.plcReadImg(), c.button);
  AwaitReload();
  ASSERT_TRUE(responder.Errors().empty());
  auto& state = window.State();
  ASSERT_NE(state.sCurrFile.find("USRGB"), std::string::npos);
  // The list replaced by the file alone has no entry before or after it, so both arrows stay
  // hidden.
  if (c.button == platform::LeftButton) {
    EXPECT_FALSE(previous.Visible()) << "the file alone";
    EXPECT_FALSE(next.Visible()) << "the file alone";
    return;
  }
  const int added = before + 1;
  ASSERT_EQ(state.CWindowing().CurrentStudy(), added);
  EXPECT_TRUE(previous.Visible());
  EXPECT_FALSE(next.Visible()) << "entry " << added << " of " << added << " has none after it";

  // Steps back to the last entry that was there before, then forward again to the appended file.
  Simulate::Click(previous);
  SampleCt::Settle(window);
  EXPECT_EQ(state.CWindowing().CurrentStudy(), before);
  EXPECT_EQ(state.sCurrFile.find("USRGB"), std::string::npos);
  ASSERT_TRUE(next.Visible()) << "the file added lies after this entry";
  Simulate::Click(next);
  SampleCt::Settle(window);
  EXPECT_EQ(state.CWindowing().CurrentStudy(), added);
  EXPECT_NE(state.sCurrFile.find("USRGB"), std::string::npos);
  EXPECT_TRUE(previous.Visible());
  EXPECT_FALSE(next.Visible());
}

INSTANTIATE_TEST_SUITE_P(Dcm, FileOpeningArrows, ::testing::ValuesIn(kArrowOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+Z shows the magnifier as a modal form. The driver records whether that form was the
// magnifier and hides it, so the modal call returns.
TEST_F(ImageWindowTools, CtrlZOpensTheMagnifierOnlyWithOnePane) {
  bool shown = false;
  responder.DriveModalForm([&](platform::Form& form) {
    shown = &form == &assembly.Magnifier();
    form.Hide();
  });
  Simulate::Key(window, 'Z', 2);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(responder.Errors().empty());
  // Switches to a format with at least two panes; Ctrl+Z then shows nothing, because no new
  // question is asked.
  window.Command8_Click(1);
  SampleCt::Settle(window);
  ASSERT_GE(window.State().GetPanesCount(), 2);
  const auto asked = responder.Asked().size();
  Simulate::Key(window, 'Z', 2);
  EXPECT_EQ(responder.Asked().size(), asked);
}

// The magnifier's view at the cursor is the image window's own pixels there,
// enlarged by the factor; with a filter the view is grey.
TEST_F(ImageWindowTools, MagnifierShowsThePaneUnderTheCursorEnlarged) {
  ASSERT_EQ(window.State().GetPanesCount(), 1);
  // A magnifier built over the window and loaded with pane 0's image, outside any modal loop.
  frmPowiekszacz glass(window);
  glass.Load();
  glass.LoadData(window.State().PaneDCM(0));
  // Passed by reference; 2 is above 1, so it is kept as the factor.
  float factor = 2;
  glass.Glass().ScrollValue(factor);
  // The pane's bounds in window pixels, 15 units to a pixel.
  const PixelBox pane{static_cast<int>(window.Picture1(0).Left()) / 15, static_cast<int>(window.Picture1(0).Top()) / 15,
                      static_cast<int>(window.Picture1(0).Width()) / 15,
                      static_cast<int>(window.Picture1(0).Height()) / 15};
  const platform::PixelPoint origin = platform::Screenshot::Origin(window);
  // The cursor is put off the pane's centre by (+37, -21) so the glass has to move.
  const int cx = pane.left + pane.width / 2 + 37;
  const int cy = pane.top + pane.height / 2 - 21;
  // The magnifier reads the cursor through this hook in screen coordinates. The window's screen
  // origin is added here, and LastX and LastY come back relative to it.
  glass.cursor = [&] { return platform::PixelPoint{origin.X + cx, origin.Y + cy}; };
  glass.Tick();
  ASSERT_EQ(glass.Glass().LastX(), cx);
  ASSERT_EQ(glass.Glass().LastY(), cy);
  const auto view = glass.picGlassMag.Picture();
  ASSERT_FALSE(view.IsEmpty());
  const auto shot = platform::Screenshot::Of(window);
  const int w = view.GetObject().Width;
  const int h = view.GetObject().Height;
  // The window rectangle the view was taken from. Each view pixel maps to source.left + x *
  // source.width / w, and likewise for y.
  const PixelBox source = glass.Glass().Source(w, h);
  int differing = 0;
  // Every fifth pixel of the view must equal the screenshot's pixel at its mapped place.
  for (int y = 0; y < h; y += 5)
    for (int x = 0; x < w; x += 5)
      if ((view.PixelAt(x, y) & 0xFFFFFF) !=
          (shot.PixelAt(source.left + x * source.width / w, source.top + y * source.height / h) & 0xFFFFFF))
        ++differing;
  EXPECT_EQ(differing, 0);
  // At factor 2 the source is half as wide as the view.
  EXPECT_EQ(source.width, w / 2);
}

TEST_F(ImageWindowTools, MagnifierWithAFilterShowsAGreyFilteredView) {
  frmPowiekszacz glass(window);
  glass.Load();
  glass.LoadData(window.State().PaneDCM(0));
  const platform::PixelPoint origin = platform::Screenshot::Origin(window);
  const int cx = static_cast<int>(window.Picture1(0).Left() + window.Picture1(0).Width() / 2) / 15;
  const int cy = static_cast<int>(window.Picture1(0).Top() + window.Picture1(0).Height() / 2) / 15;
  // The cursor starts one pixel right of the pane's centre.
  int at = 1;
  glass.cursor = [&] { return platform::PixelPoint{origin.X + cx + at, origin.Y + cy}; };
  glass.Tick();
  const auto plain = glass.picGlassMag.Picture();
  // Any setting of the section creates it; then the filter's value is kept.
  Utils::GetUserSetting("Filter", "ZoomGlass", AppInfo::ExeName(), "0");
  // Filter setting 4, which the stored-value table maps to filter index 3.
  Utils::SaveUserSetting("Filter", "ZoomGlass", "4", AppInfo::ExeName());
  // Moving the cursor away and back makes each Tick see movement, so a new view is drawn with the
  // filter now stored.
  at = 0;
  glass.Tick();
  at = 1;
  glass.Tick();
  const auto filtered = glass.picGlassMag.Picture();
  ASSERT_FALSE(plain.IsEmpty());
  ASSERT_FALSE(filtered.IsEmpty());
  int differing = 0;
  for (int y = 0; y < filtered.GetObject().Height; y += 3)
    for (int x = 0; x < filtered.GetObject().Width; x += 3) {
      const auto c = filtered.PixelAt(x, y);
      // Every sampled pixel of the filtered view has equal red and green, as a grey does.
      ASSERT_EQ(platform::RedOf(c), platform::GreenOf(c));
      if ((c & 0xFFFFFF) != (plain.PixelAt(x, y) & 0xFFFFFF)) ++differing;
    }
  // The filter changed at least one sampled pixel compared with the unfiltered view.
  EXPECT_GT(differing, 0);
}

}  // namespace
}  // namespace viewer
