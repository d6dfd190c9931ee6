// The reference picture: choosing the candidates of the active image,
// loading one, its line, placing the picture, the reference menu and the
// picture's mouse tool.

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Clipboard.h>
#include <platform/Events.h>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "EnvironmentScope.h"
#include "ReferenceFakes.h"
#include "ReferenceImage.h"
#include "ReferenceImageBox.h"
#include "clsDICOMPatients.h"
#include "clsINI.h"
#include "clsImageRecord.h"
#include "clsStudyRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::FakeReferenceView;
using testing_fixtures::Element;
using testing_fixtures::ImageSpec;
using testing_fixtures::Removed;
using testing_fixtures::Sequence;
using testing_fixtures::Tag;
using testing_fixtures::Text;

// Tags the fixture writes into or removes from each test image.
constexpr Tag kSpacing{0x0028, 0x0030};
constexpr Tag kPosition{0x0020, 0x0032};
constexpr Tag kOrientation{0x0020, 0x0037};
constexpr Tag kReferencedImageSequence{0x0008, 0x1140};
constexpr Tag kReferencedSopClass{0x0008, 0x1150};
constexpr Tag kReferencedSopInstance{0x0008, 0x1155};
// Used both as each image's own class and in every referenced-image item.
constexpr const char* kCtClass = "1.2.840.10008.5.1.4.1.1.2";

const std::string kCoronalUid = "1.2.826.0.1.3680043.9.7777.1";
const std::string kSagittalUid = "1.2.826.0.1.3680043.9.7777.2";
const std::string kLostUid = "1.2.826.0.1.3680043.9.7777.3";  // a record whose file is gone
const std::string kParallelUid = "1.2.826.0.1.3680043.9.7777.4";
const std::string kNoGeometryUid = "1.2.826.0.1.3680043.9.7777.5";
const std::string kAxialUid = "1.2.826.0.1.3680043.9.7777.6";
const std::string kUnknownUid = "1.2.826.0.1.3680043.9.7777.99";  // in no record of the study

// One fixture image; its references become items of the referenced-image sequence in the listed
// order, which is the order the candidate test expects after unusable entries drop out.
struct Plane {
  std::string uid;
  std::string name;
  std::string position;     // "" leaves it out
  std::string orientation;  // "" leaves it out
  std::vector<std::string> references;
};

// A 64 x 64 study, 1 mm pixels: an axial slice at z = 10 naming a coronal
// and a sagittal localizer whose first rows lie at z = 32, an unknown image
// and one whose file is gone; an axial image at z = -35.5 that names none;
// an image without geometry.
const std::vector<Plane> kPlanes = {
    {kCoronalUid, "coronal", "-32\\0\\32", "1\\0\\0\\0\\0\\-1", {}},
    {kSagittalUid, "sagittal", "0\\-32\\32", "0\\1\\0\\0\\0\\-1", {}},
    {kLostUid, "lost", "-32\\0\\32", "1\\0\\0\\0\\0\\-1", {}},
    {kParallelUid, "parallel", "-32\\-32\\-35.5", "1\\0\\0\\0\\1\\0", {}},
    {kNoGeometryUid, "nogeometry", "", "", {}},
    {kAxialUid, "axial", "-32\\-32\\10", "1\\0\\0\\0\\1\\0", {kCoronalUid, kUnknownUid, kLostUid, kSagittalUid}},
};

// 22 * 213 / 64 = 73.22: the localizer's first row is at z = 32, the slice at z = 10, so 22 rows
// of 1 mm lower on the 64-row image, scaled to the fake's 213-pixel picture.
constexpr float kPictureRow22 = 22.0f * 213.0f / 64.0f;  // row 22 of 64 on a 213-pixel picture

// Renders a file into the object with one fixed set of options; the values it hands back through
// its out parameters are discarded.
void Load(DCMclass& object, const std::string& path) {
  clsWin win;
  bool lut = false;
  bool pixels = true;
  int32_t size = -1, width = 0, height = 0;
  object.dLoadPicture1(path, "", win, true, false, 1, true, lut, true, size, width, height, false, 1, pixels);
}

// Writes the six images to disk, records them under one CT study and series, makes study 1 and
// series 1 current, wires the fake bar and the line painter, and shows the axial slice, so every
// test starts with the z = 10 slice in the active pane.
class ReferenceStudy : public ::testing::Test {
 protected:
  ReferenceStudy() {
    auto study = std::make_shared<clstDICOMStudy>();
    study->DStudy()->PatientNam = "Testowy^Jan";
    study->AddSeriesRecord();
    auto series = study->SeriesRecord(1);
    series->SeriesRec()->Modality = "CT";
    for (const Plane& plane : kPlanes) {
      ImageSpec spec;
      spec.modality = "CT";
      spec.sopClassUid = kCtClass;
      spec.sopInstanceUid = plane.uid;
      spec.rows = spec.columns = 64;
      // An empty text writes Removed(tag), leaving the attribute out; that is how the nogeometry
      // image loses position and orientation.
      auto set = [&](Tag tag, const std::string& text) {
        spec.attributes.push_back(text.empty() ? Removed(tag) : Text(tag, text));
      };
      set(kSpacing, "1\\1");
      set(kPosition, plane.position);
      set(kOrientation, plane.orientation);
      // One item per referenced UID, each with the CT class and that UID.
      std::vector<std::vector<Element>> items;
      for (const auto& uid : plane.references)
        items.push_back({Text(kReferencedSopClass, kCtClass), Text(kReferencedSopInstance, uid)});
      // An image naming nothing gets no sequence at all rather than an empty one.
      if (!items.empty()) spec.attributes.push_back(Sequence(kReferencedImageSequence, items));
      const fs::path file = env_.root / "disc" / plane.name;
      fs::create_directories(file.parent_path());
      testing_fixtures::WriteImage(spec, file);
      // The file is written and then deleted, so the record exists while its file does not.
      if (plane.uid == kLostUid) fs::remove(file);
      clsImageRecord record;
      record.SOPInstanc = plane.uid + std::string(1, '\0');  // as padded UIDs are stored
      // Only the bare name is stored; with MainPath ending in a slash, the tests expect the found
      // file to equal Path(name).
      record.ObjectFile = plane.name;
      record.NumberOfFr = "1";
      series->InsertImageRecord(&record);
    }
    clsDICOMPatients list;
    list.InsertPATDAT(study);
    state_.Studies = {study};
    // The trailing slash is kept in the text.
    state_.MainPath = (env_.root / "disc").string() + "/";
    state_.CWindowing().Create(list);
    state_.CWindowing().CurrentStudy(1);
    state_.CWindowing().CurrentSeries(1);
    // The fake bar calls the reference's change handler, so moving the bar loads another candidate
    // as the real bar would.
    view_.onBarChange = [this] { reference_.scrRef_Change(); };
    // The reference asks the box to repaint its line after each load.
    reference_.SetLinePainter([this] { box_.PaintRefLine(); });
    ShowInActivePane("axial");
  }

  std::string Path(const std::string& name) const { return (env_.root / "disc" / name).string(); }
  void ShowInActivePane(const std::string& name) { Load(state_.PaneDCM(state_.iActivePane), Path(name)); }
  // Reads back a value that the reference menu stored in the test's settings file.
  std::string Ini(const std::string& key) const {
    return clsINI().GetFromIni("Display", key, ini_, "", "(none)", false);
  }

  testing::EnvironmentScope env_;
  // The same path is given to ReferenceImage below and read back by Ini.
  std::string ini_ = (env_.root / "Orvane.inf").string();
  ViewerState state_;
  FakeReferenceView view_;
  // Members start in declaration order, so state_, view_ and ini_ already exist when reference_
  // and box_ take them.
  ReferenceImage reference_{state_, view_, ini_};
  std::vector<float> drags_;
  // The drag callback only records its factor; drags_ is declared first so it exists before box_
  // can call it.
  ReferenceImageBox box_{state_, view_, reference_,
                         [this](const MousePoint&, MousePoint&, float factor) { drags_.push_back(factor); }};
};

// The axial slice names coronal, unknown, lost and sagittal; the unknown UID has no record and the
// lost one no file, so two candidates remain in order, the bar's maximum is 2 and the first one is
// loaded and placed.
TEST_F(ReferenceStudy, CandidatesAreTheNamedImagesOfTheStudyWithAFile) {
  reference_.ShowRefImage();
  EXPECT_EQ(state_.RefCandidates, (std::vector<std::string>{kCoronalUid, kSagittalUid}))
      << "an unknown image and one whose file is gone are no candidates";
  EXPECT_TRUE(view_.barVisible);
  EXPECT_EQ(view_.bar.Max, 2);
  EXPECT_TRUE(view_.chooseNextEnabled);
  EXPECT_TRUE(state_.bRefLoaded);
  EXPECT_EQ(state_.sRefFile, Path("coronal"));
  EXPECT_FALSE(view_.shown.IsEmpty());
  reference_.PlaceRefImage();
  EXPECT_TRUE(view_.pictureVisible);
  EXPECT_TRUE(fs::exists(state_.sRefTempName + ".bmp"));
  // Both the bitmap and the environment's temporary path sit in the same folder.
  EXPECT_EQ(fs::path(state_.sRefTempName).parent_path(), fs::path(env_.Temp()).parent_path())
      << "the bitmap lives in the private temporary folder";
}

// The parallel image names no references, so showing clears the candidates and hides the bar and
// picture, and a later placing must not bring back the coronal one.
TEST_F(ReferenceStudy, AnImageNamingNoReferenceHidesTheLastOne) {
  reference_.ShowRefImage();
  ASSERT_TRUE(state_.bRefLoaded);
  ShowInActivePane("parallel");
  reference_.ShowRefImage();
  EXPECT_TRUE(state_.RefCandidates.empty());
  EXPECT_FALSE(view_.barVisible);
  EXPECT_FALSE(view_.pictureVisible);
  reference_.PlaceRefImage();
  EXPECT_FALSE(view_.pictureVisible) << "placing brings back no reference of another image";
}

// With two candidates the bar steps 1, 2 and back to 1, each step loading its file through the
// wired change handler.
TEST_F(ReferenceStudy, ChoosingTheNextCandidateWrapsAround) {
  reference_.ShowRefImage();
  reference_.mnuChooseNextRef_Click();
  EXPECT_EQ(view_.bar.Value, 2);
  EXPECT_EQ(state_.sRefFile, Path("sagittal"));
  reference_.mnuChooseNextRef_Click();
  EXPECT_EQ(view_.bar.Value, 1);
  EXPECT_EQ(state_.sRefFile, Path("coronal"));
  const std::string bitmap = state_.sRefTempName;
  reference_.mnuChooseNextRef_Click();
  EXPECT_EQ(state_.sRefTempName, bitmap) << "every load rewrites the same bitmap";
}

// The lookup and the load run after the user's copy, and the clipboard must still hold that text
// afterwards.
TEST_F(ReferenceStudy, LookingUpAndLoadingLeaveTheClipboardAlone) {
  platform::Clipboard::SetText("copied by the user");
  reference_.ShowRefImage();
  reference_.mnuChooseNextRef_Click();
  std::string uid = kCoronalUid;
  EXPECT_EQ(reference_.FindRefImage(uid), Path("coronal"));
  EXPECT_EQ(platform::Clipboard::GetText(), "copied by the user");
}

// The text is taken by reference and overwritten with the file; the leading space and trailing NUL
// do not stop the match, an unknown UID comes back unchanged, and once CurrentStudy(5) is set the
// sagittal image is no longer found.
TEST_F(ReferenceStudy, FindRefImageGivesTheFileOrTheTextItself) {
  std::string padded = " " + kSagittalUid + std::string(1, '\0');
  EXPECT_EQ(reference_.FindRefImage(padded), Path("sagittal"));
  EXPECT_EQ(padded, Path("sagittal")) << "the caller's text is replaced";
  std::string unknown = kUnknownUid;
  EXPECT_EQ(reference_.FindRefImage(unknown), kUnknownUid);
  state_.CWindowing().CurrentStudy(5);
  std::string elsewhere = kSagittalUid;
  EXPECT_EQ(reference_.FindRefImage(elsewhere), kSagittalUid) << "only the current study is searched";
}

// The line against each kind of reference, for the axial slice at z = 10.
struct LineCase {
  // The file to load as reference, whether a line is expected, and the info text expected after
  // loading.
  const char* name;
  const char* reference;
  bool drawn;
  const char* info;
};

// The parallel image still gets a line but sets the not-perpendicular warning; the image without
// geometry gets neither a line nor a warning.
const LineCase kLines[] = {
    {"CoronalIsPerpendicular", "coronal", true, ""},
    {"SagittalIsPerpendicular", "sagittal", true, ""},
    {"ParallelWarns", "parallel", true, ReferenceImage::kNotPerpendicular},
    {"NoGeometryGivesNoLine", "nogeometry", false, ""},
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ReferenceLines : public ReferenceStudy, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReferenceLines, StoreDrawAndExplainTheLine) {
  const LineCase& c = GetParam();
  // A line from an earlier reference must not survive.
  state_.RefLine = {1, 64, 5, 5};
  // Loads the reference directly, bypassing the candidate list and the bar.
  reference_.LoadRefImage(Path(c.reference));
  ASSERT_TRUE(state_.bRefLoaded);
  EXPECT_EQ(view_.info, c.info);
  if (!c.drawn) {
    // With no line, both stored ends hold the sentinel kNoRefLine, no width is kept and nothing is
    // drawn.
    EXPECT_EQ(state_.RefLine.x1, ViewerState::kNoRefLine);
    EXPECT_EQ(state_.RefLine.y2, ViewerState::kNoRefLine);
    EXPECT_EQ(state_.RefColumns, 0);
    EXPECT_TRUE(view_.lines.empty());
    return;
  }
  // The object holds the size it rendered: the line comes in the picture's pixels.
  EXPECT_EQ(state_.RefColumns, 213);
  ASSERT_EQ(view_.lines.size(), 1u);
  // Only the count of lines is checked for the parallel image.
  if (std::string(c.reference) != "parallel") {
    // Row 22 of 64 (z = 32 - 10) across the whole picture.
    EXPECT_NEAR(view_.lines[0].y1, kPictureRow22, 0.5);
    EXPECT_NEAR(view_.lines[0].y2, kPictureRow22, 0.5);
    // The line is extended to the picture's edges: columns 0 to 212 of 213.
    EXPECT_EQ(view_.lines[0].x1, 0);
    EXPECT_EQ(view_.lines[0].x2, 212);
  }
}

INSTANTIATE_TEST_SUITE_P(Reference, ReferenceLines, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

// A reference is loaded first, so the failing load must clear it: the loaded flag drops, the
// picture is emptied and hidden, and no bitmap is left behind; an empty path fails the same way.
TEST_F(ReferenceStudy, AFileThatCannotBeRenderedLeavesNoPicture) {
  reference_.ShowRefImage();
  ASSERT_TRUE(state_.bRefLoaded);
  reference_.LoadRefImage(Path("lost"));
  EXPECT_FALSE(state_.bRefLoaded);
  EXPECT_TRUE(view_.shown.IsEmpty());
  EXPECT_FALSE(view_.pictureVisible);
  EXPECT_FALSE(fs::exists(state_.sRefTempName + ".bmp")) << "no blank bitmap stands for the reference";
  reference_.LoadRefImage("");
  EXPECT_FALSE(state_.bRefLoaded);
}

// The first click makes the active image itself the reference, with no bar and no line; while the
// flag is on, showing another image keeps that reference and draws the new image's line; the
// second click turns it off and falls back to the first candidate.
TEST_F(ReferenceStudy, DisplayAsReferenceKeepsTheChosenImageUntilChosenAgain) {
  ShowInActivePane("parallel");
  reference_.mnuDispRef_Click();
  EXPECT_TRUE(state_.bShowAsRef);
  EXPECT_EQ(state_.sRefFile, Path("parallel"));
  EXPECT_FALSE(view_.barVisible);
  EXPECT_TRUE(view_.lines.empty()) << "the image shown is the reference itself: no line";

  ShowInActivePane("axial");
  reference_.ShowRefImage();
  EXPECT_EQ(state_.sRefFile, Path("parallel")) << "the chosen image stays the reference";
  EXPECT_EQ(view_.lines.size(), 1u) << "with the line of the current image";

  reference_.mnuDispRef_Click();
  EXPECT_FALSE(state_.bShowAsRef);
  EXPECT_EQ(state_.sRefFile, Path("coronal"));
}

// Clicks toggle the reference tick and store yes or no; the corner click changes nothing while the
// reference is off. Once the series is CR, a click that would tick the reference leaves it off and
// stores no.
TEST_F(ReferenceStudy, MenuChecksAreStoredAndRadiographsGetNoReference) {
  reference_.mnuRefImage_Click();
  EXPECT_FALSE(view_.refImageChecked);
  EXPECT_FALSE(view_.pictureVisible);
  EXPECT_EQ(Ini("ShowReference"), "no");

  reference_.mnuDispOnImage_Click();
  EXPECT_TRUE(view_.inCornerChecked) << "the corner option waits for the reference to be on";

  reference_.mnuRefImage_Click();
  EXPECT_TRUE(view_.refImageChecked);
  EXPECT_TRUE(view_.pictureVisible);
  EXPECT_EQ(Ini("ShowReference"), "yes");

  reference_.mnuDispOnImage_Click();
  EXPECT_FALSE(view_.inCornerChecked);
  EXPECT_EQ(Ini("RefInCorner"), "no");

  reference_.mnuRefImage_Click();
  state_.Studies[0]->SeriesRecord(1)->SeriesRec()->Modality = "CR";
  reference_.mnuRefImage_Click();
  EXPECT_FALSE(view_.refImageChecked);
  EXPECT_EQ(Ini("ShowReference"), "no");
}

TEST_F(ReferenceStudy, CaptionOfTheLargeViewNamesPatientAndPosition) {
  ShowInActivePane("parallel");
  // The position shown is the image's z, -35.5 for the parallel image, with one decimal;
  // bDecimalPoint false swaps the point for a comma, and an image without geometry gives an empty
  // caption.
  EXPECT_EQ(reference_.GetReferenceString(), "Reference: Testowy^Jan Pos: -35.5mm");
  state_.bDecimalPoint = false;
  EXPECT_EQ(reference_.GetReferenceString(), "Reference: Testowy^Jan Pos: -35,5mm");
  ShowInActivePane("nogeometry");
  EXPECT_EQ(reference_.GetReferenceString(), "");
}

// --- placing ---------------------------------------------------------------------------

struct PlaceCase {
  // Panes shown, the corner tick, the navigation frame, the first pane's box and the picture's
  // height, then the expected visibility and the picture's left and top.
  const char* name;
  int panes;
  bool corner;
  bool frameVisible;
  PaneRect pane;
  double pictureHeight;
  bool visible;
  double left;
  double top;
};

// Corner cases put the picture at the pane's left, 45 above its bottom: 630 + 7000 - 45 - 3195 =
// 4390. With a top of -300, -300 + 3200 - 45 - 3195 = -340 becomes 0. A 2000-high pane is shorter
// than the 3195 picture, so it hides. Without the corner, the top is 150 below the tool panel: 600
// + 8000 + 150 = 8750. Hidden cases leave the fake's 60 and 3600 in place.
const PlaceCase kPlaces[] = {
    {"OnePaneCorner", 1, true, true, {4590, 630, 7000, 7000}, 3195, true, 4590, 630 + 7000 - 45 - 3195},
    {"SeveralPanesCorner", 4, true, true, {4590, 630, 3500, 3500}, 3195, true, 4590, 630 + 3500 - 45 - 3195},
    {"SeveralPanesTopNeverNegative", 4, true, true, {4590, -300, 3400, 3200}, 3195, true, 4590, 0},
    {"TallerThanThePaneIsHidden", 12, true, true, {4590, 630, 2000, 2000}, 3195, false, 60, 3600},
    {"BelowTheToolPanel", 4, false, true, {4590, 630, 3500, 3500}, 3195, true, 60, 600 + 8000 + 150},
    {"HiddenWithTheNavigationFrame", 1, false, false, {4590, 630, 7000, 7000}, 3195, false, 60, 3600},
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class ReferencePlacing : public ReferenceStudy, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ReferencePlacing, PutsThePictureInTheCornerOrBelowThePanel) {
  const PlaceCase& c = GetParam();
  // The flag alone is set, with nothing loaded, so only placing is tested.
  state_.bRefLoaded = true;
  state_.SetPanesCount(c.panes);
  view_.inCornerChecked = c.corner;
  view_.frameVisible = c.frameVisible;
  view_.firstPane = c.pane;
  view_.picture.Height = c.pictureHeight;
  view_.pictureVisible = true;
  reference_.PlaceRefImage();
  EXPECT_EQ(view_.pictureVisible, c.visible);
  EXPECT_EQ(view_.picture.Left, c.left);
  EXPECT_EQ(view_.picture.Top, c.top);
}

INSTANTIATE_TEST_SUITE_P(Reference, ReferencePlacing, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Each condition is tested alone: no reference loaded, then the menu unticked, and each hides a
// picture that was visible.
TEST_F(ReferenceStudy, ThePictureShowsOnlyWithTheMenuTickedAndAReferenceLoaded) {
  view_.pictureVisible = true;
  state_.bRefLoaded = false;
  reference_.PlaceRefImage();
  EXPECT_FALSE(view_.pictureVisible);
  state_.bRefLoaded = true;
  view_.refImageChecked = false;
  reference_.PlaceRefImage();
  EXPECT_FALSE(view_.pictureVisible);
}

// --- the picture as a tool --------------------------------------------------------------

TEST_F(ReferenceStudy, RightButtonOpensTheMenuOrStepsWithShiftAndPreparesADrag) {
  // A right press without Shift opens the menu once; with Shift it steps to the next candidate
  // instead. Both record the press point and a positive drag factor. In the full-resolution view a
  // press neither opens the menu nor records the point, and a click on the picture opens no menu.
  reference_.ShowRefImage();
  box_.picReferenceImg_MouseDown(platform::RightButton, 0, 10, 20);
  EXPECT_EQ(view_.popups, 1);
  EXPECT_EQ(state_.RefDragStart, (std::array<float, 2>{10, 20}));
  EXPECT_GT(state_.RefDragFactor, 0);

  box_.picReferenceImg_MouseDown(platform::RightButton, platform::ShiftKey, 30, 40);
  EXPECT_EQ(view_.bar.Value, 2) << "Shift steps to the next candidate";
  EXPECT_EQ(view_.popups, 1);
  EXPECT_EQ(state_.RefDragStart, (std::array<float, 2>{30, 40}));

  view_.fullRes = true;
  box_.picReferenceImg_MouseDown(platform::RightButton, 0, 50, 60);
  EXPECT_EQ(view_.popups, 1);
  EXPECT_EQ(state_.RefDragStart, (std::array<float, 2>{30, 40})) << "nothing at all in the full-resolution view";
  box_.plcRefImage_Click();
  EXPECT_EQ(view_.popups, 1);
}

TEST_F(ReferenceStudy, DraggingWithTheWindowButtonWindowsTheReference) {
  reference_.ShowRefImage();
  // The right button is made the window button, so only a right drag with no modifier may window.
  Config::SetWindowButton(platform::RightButton);
  box_.picReferenceImg_MouseDown(platform::LeftButton, 0, 10, 10);
  box_.picReferenceImg_MouseMove(platform::LeftButton, 0, 40, 40);
  EXPECT_TRUE(drags_.empty()) << "the left button is not the window button";
  box_.picReferenceImg_MouseMove(platform::RightButton, platform::CtrlKey, 40, 40);
  EXPECT_TRUE(drags_.empty()) << "a modifier stops the drag";
  box_.picReferenceImg_MouseMove(platform::RightButton, 0, 40, 40);
  ASSERT_EQ(drags_.size(), 1u);
  // The move passes the factor recorded at the press.
  EXPECT_EQ(drags_[0], state_.RefDragFactor);
  state_.RefDCM().IsFixedWindow(true);
  box_.picReferenceImg_MouseMove(platform::RightButton, 0, 80, 80);
  // With a fixed window on the reference object, further moves add no drag.
  EXPECT_EQ(drags_.size(), 1u) << "a fixed window is never dragged";
}

// The lines are cleared first, so the one counted must come from the mouse-up.
TEST_F(ReferenceStudy, MouseUpDrawsTheLineAgain) {
  reference_.ShowRefImage();
  view_.lines.clear();
  box_.picReferenceImg_MouseUp();
  EXPECT_EQ(view_.lines.size(), 1u);
}

// Row 22 of 64 scaled to the 600-pixel view is 22 * 600 / 64 = 206.25, across x 0 to about 600.
// The view's object is released once shown, while its bitmap file stays on disk.
TEST_F(ReferenceStudy, DoubleClickOpensTheLargeViewWithCaptionAndLine) {
  reference_.ShowRefImage();
  view_.largeVisible = true;  // the view draws while it is shown
  box_.picReferenceImg_DblClick();
  ASSERT_EQ(view_.largeCaptions.size(), 1u);
  EXPECT_EQ(view_.largeCaptions[0], "Reference: Testowy^Jan Pos: 10.0mm");
  ASSERT_FALSE(view_.largeLines.empty());
  const auto& line = view_.largeLines.back();
  const double k = 600.0 / 64.0;
  EXPECT_NEAR(line.y1, 22 * k, 1.0);
  EXPECT_NEAR(line.y2, 22 * k, 1.0);
  EXPECT_EQ(line.x1, 0);
  EXPECT_NEAR(line.x2, 600, 3.0) << "across the large picture";
  EXPECT_FALSE(state_.RefLargeDCM) << "the large view's object goes when the view closes";
  EXPECT_TRUE(fs::exists(state_.sRefLargeTempName + ".bmp"));
}

// --- the line on the picture and the drag factor ---------------------------------------------

struct EdgeCase {
  // The stored line's two points, whether a segment is expected, and the expected segment on a 100
  // x 80 picture.
  const char* name;
  float x1, y1, x2, y2;
  bool drawn;
  PixelSegment expected;
};

// A picture of 100 x 80 pixels.
const EdgeCase kEdges[] = {
    {"VerticalSpansTheHeight", 30, 10, 30, 50, true, {30, 0, 30, 79}},
    {"HorizontalSpansTheWidth", 10, 40, 60, 40, true, {0, 40, 99, 40}},
    {"DiagonalEndsOnTheLastRow", 10, 20, 20, 30, true, {0, 10, 69, 79}},
    {"LeftEndAboveTheTopStartsAtRowZero", 20, 0, 40, 20, true, {20, 0, 99, 79}},
    {"RightEndBelowTheBottomEndsOnTheLastRow", 0, 40, 50, 70, true, {0, 40, 65, 79}},
    {"RightEndAboveTheTopStaysOutside", 0, 50, 50, 20, true, {0, 50, 99, -9.4f}},
    {"BothEndsTheSameDrawNothing", 5, 5, 5, 5, false, {}},
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class LineToEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(LineToEdges, ExtendsTheStoredLine) {
  const EdgeCase& c = GetParam();
  // The width and height are the 100 x 80 picture; an empty optional means no line.
  const auto segment = ReferenceImageBox::ExtendToEdges(c.x1, c.y1, c.x2, c.y2, 100, 80);
  ASSERT_EQ(segment.has_value(), c.drawn);
  if (!segment) return;
  EXPECT_NEAR(segment->X1, c.expected.X1, 0.01);
  EXPECT_NEAR(segment->Y1, c.expected.Y1, 0.01);
  EXPECT_NEAR(segment->X2, c.expected.X2, 0.01);
  EXPECT_NEAR(segment->Y2, c.expected.Y2, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Picture, LineToEdges, ::testing::ValuesIn(kEdges),
                         [](const auto& info) { return std::string(info.param.name); });

// The inputs for the drag factor and the factor expected from them.
struct FactorCase {
  const char* name;
  RefDragInputs in;
  float factor;
};

// S = 200 pixels; the CR case takes the outer height, 3000 twips at 15 a pixel.
const FactorCase kFactors[] = {
    {"SixteenBitsNarrowRange", {16, 16, 3000, false, false, false, 200, 15, 3000}, 0.5f},
    {"SixteenBitsWideRange", {16, 16, 5000, false, false, false, 200, 15, 3000}, 1.0f},
    {"SixteenBitsBothLutFlagsHalve", {16, 16, 5000, false, true, true, 200, 15, 3000}, 0.5f},
    {"EightOfSixteenBits", {8, 16, 255, false, false, false, 200, 15, 3000}, 0.6f},
    {"EightBits", {8, 8, 255, false, false, false, 200, 15, 3000}, 0.3f},
    {"TwelveBitCrWithoutLut", {12, 16, 4095, true, false, false, 200, 15, 3000}, 2.0f},
    {"TwelveBitCrWithTheWindowLut", {12, 16, 4095, true, true, false, 200, 15, 3000}, 1.0f},
    {"TwelveBitCtNarrowRange", {12, 16, 3000, false, false, false, 200, 15, 3000}, 0.5f},
};

void PrintTo(const FactorCase& c, std::ostream* os) { *os << c.name; }

class DragFactors : public ::testing::TestWithParam<FactorCase> {};

// EXPECT_FLOAT_EQ allows only a few units in the last place, so each factor must come out as the
// listed value, not just near it.
TEST_P(DragFactors, FollowBitsRangeAndLookupTables) {
  EXPECT_FLOAT_EQ(ReferenceImageBox::DragFactor(GetParam().in), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Picture, DragFactors, ::testing::ValuesIn(kFactors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
