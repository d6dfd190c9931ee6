// The cropping tool: the rubber band, the band as image pixels through the
// zoom and pan the picture shows, and the release that cuts the image and
// writes it as a new series (or, for CR and DX, a further image), read back
// with DCMTK; the refusals, the two "No" answers, a failed save, a JPEG
// source, Orthanc taking the new files and the whole window on the sample
// disc.

#include <dcmtk/dcmdata/dctk.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <algorithm>
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Picture.h>
#include <platform/ProcessList.h>
#include <platform/RegistryStore.h>
#include <platform/Responder.h>
#include <platform/Services.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>
#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/Peers.h>
#include <testing/ScratchDir.h>

#include "CroppingTool.h"
#include "DCMclass.h"
#include "ImagePath.h"
#include "ImageWindowAssembly.h"
#include "MaskingSwitch.h"
#include "PaneFixture.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing_fixtures::ImageSpec;

// The picture is drawn at the image's own size: 64 pixels of 15 twips.
constexpr double kPane = 960;

// The pane is a square of 960 twips and the inside is 15000 by 10000 twips at 15 twips a pixel.
// These fixed sizes drive every worked number below.
class FakeCroppingView : public ICroppingView {
 public:
  // The band starts at 60 by 60 twips, the least size the rubber-band cases expect to be kept.
  PaneRect band{0, 0, 60, 60};
  bool bandShown = true;
  // Answers are taken one per question in order. Once the queue is empty, every further question
  // is answered No.
  std::deque<bool> answers;
  std::vector<std::string> asked;
  // Runs as question n (from 1) is asked.
  std::function<void(size_t)> onAsk;
  std::vector<std::string> status;
  int beeps = 0;
  int resets = 0;
  bool busy = false;
  // bitmap is the path last shown and picture is the size read from that file, which FitTest
  // checks.
  std::string bitmap;
  platform::BitmapInfo picture;
  // The three menu states start opposite to what a finished release sets, so tests can see each
  // one change.
  bool dataOff = true, patientOff = true, buttonFace = false;
  std::map<NavBar, ScrollPosition> bars;
  std::map<NavBar, bool> shown;
  std::string seriesText;
  std::map<NavBar, std::pair<bool, bool>> arrows;

  PaneRect RubberBand() const override { return band; }
  void SetRubberBandSize(double width, double height) override {
    band.Width = width;
    band.Height = height;
  }
  void ShowRubberBand(bool visible) override { bandShown = visible; }
  PaneRect PaneBox(int) const override { return {0, 0, kPane, kPane}; }
  double InsideWidth() const override { return 15000; }
  double InsideHeight() const override { return 10000; }
  int TwipsPerPixelX() const override { return 15; }
  int TwipsPerPixelY() const override { return 15; }
  void SetBusy(bool on) override { busy = on; }
  void DoEvents() override {}
  void Beep() override { ++beeps; }
  void SetStatusText(const std::string& text) override { status.push_back(text); }
  bool AskYesNo(const std::string& prompt, const std::string&, bool) override {
    asked.push_back(prompt);
    // The hook runs after the prompt is recorded and before the answer is taken, so a test can
    // change state while a question is open.
    if (onAsk) onAsk(asked.size());
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  // A text number comes back as "t" and the number, so prompts, statuses and labels are compared
  // by number alone.
  std::string Text(int number) const override { return "t" + std::to_string(number); }
  void ShowPaneBitmap(int, const std::string& file) override {
    bitmap = file;
    // The file is read at once, so it must exist when it is shown.
    picture = platform::Picture::Load(file).GetObject();
  }
  void ShowWindowLabel(int) override {}
  void LoadInfo2Tbl(int) override {}
  void PutInfo(int) override {}
  void Resize() override {}
  void SetDataOffChecked(bool checked) override { dataOff = checked; }
  void SetPatientDataOffChecked(bool checked) override { patientOff = checked; }
  void SetBlindButtonFace() override { buttonFace = true; }
  void ResetActiveWindow() override { ++resets; }
  ScrollPosition Bar(NavBar bar) const override {
    auto found = bars.find(bar);
    // A bar that was never set reads as a default position.
    return found == bars.end() ? ScrollPosition{} : found->second;
  }
  void SetBarMax(NavBar bar, int max) override { bars[bar].Max = max; }
  void SetBarValue(NavBar bar, int value) override { bars[bar].Value = value; }
  // A bar never shown or hidden counts as hidden.
  bool BarVisible(NavBar bar) const override { return shown.count(bar) != 0 && shown.at(bar); }
  void ShowBarControls(NavBar bar, bool visible) override { shown[bar] = visible; }
  void SetSeriesText(const std::string& text) override { seriesText = text; }
  void SetArrows(NavBar bar, bool previous, bool next) override { arrows[bar] = {previous, next}; }
};

// What a written file holds, read with DCMTK.
struct Written {
  // read stays false when the file fails to load, and every other field is then empty.
  bool read = false;
  uint16_t rows = 0, columns = 0;
  std::vector<uint16_t> pixels;
  std::map<std::string, std::string> text;  // by "gggg,eeee"
  std::string syntax;
};

// Reads only what the tests compare: size, 16-bit pixels, chosen text elements, the meta instance
// UID and the stored transfer syntax.
Written ReadBack(const std::string& file) {
  Written w;
  DcmFileFormat format;
  if (format.loadFile(file.c_str()).bad()) return w;
  w.read = true;
  DcmDataset& data = *format.getDataset();
  data.findAndGetUint16(DCM_Rows, w.rows);
  data.findAndGetUint16(DCM_Columns, w.columns);
  const Uint16* values = nullptr;
  unsigned long count = 0;
  // Pixels are filled only when the pixel data reads as 16-bit words.
  if (data.findAndGetUint16Array(DCM_PixelData, values, &count).good() && values)
    w.pixels.assign(values, values + count);
  for (const DcmTagKey& key : {DCM_SeriesInstanceUID, DCM_SeriesNumber, DCM_SOPInstanceUID, DCM_InstanceNumber,
                               DCM_WindowCenter, DCM_WindowWidth, DCM_StudyInstanceUID, DCM_PatientID,
                               DCM_ImagePositionPatient, DCM_ImageOrientationPatient, DCM_PixelSpacing,
                               DCM_ImageType}) {
    OFString value;
    // Each key gets a fresh string, so an absent element leaves its entry empty rather than
    // carrying the last value over.
    data.findAndGetOFStringArray(key, value);
    char name[16];
    // For example, DCM_SeriesInstanceUID gives "0020,000e". Lowercase hex matches the keys the
    // tests look up.
    std::snprintf(name, sizeof name, "%04x,%04x", key.getGroup(), key.getElement());
    w.text[name] = value.c_str();
  }
  OFString meta;
  format.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPInstanceUID, meta);
  // The meta header's instance UID is kept under its own tag so it can be compared with 0008,0018.
  w.text["0002,0003"] = meta.c_str();
  // This is the transfer syntax the file was stored in, as DCMTK recorded it when loading.
  w.syntax = DcmXfer(data.getOriginalXfer()).getXferID();
  return w;
}

// Stored values rising by 40 a row and 1 a column.
int32_t Gradient(uint32_t, uint32_t row, uint32_t column, uint32_t) { return static_cast<int32_t>(row * 40 + column); }

ImageSpec Image(const std::string& modality, int instance = 1) {
  // 64 by 64 pixels at window 40/400. With Gradient, the pixel at row 8, column 16 holds 8·40 + 16
  // = 336.
  ImageSpec s = testing::WindowedImage(64, 64, "40", "400", Gradient, modality);
  s.instanceNumber = instance;
  // All images share one series UID, and each gets an instance UID ending in its number, so
  // several files form one series.
  s.seriesInstanceUid = "1.2.826.0.1.3680043.9.7777.1";
  s.sopInstanceUid = "1.2.826.0.1.3680043.9.7777.1." + std::to_string(instance);
  return s;
}

class CroppingTest : public testing::PaneFixture<> {
 public:
  CroppingTest() : PaneFixture("cropping") {}

  void SetUp() override {
    PaneFixture::SetUp();
    // The area equals kPane, so the picture is drawn at 64 pixels for 960 twips.
    view.area = static_cast<int>(kPane);
    // The tool reads folder through its lambda each time, so a test may change it before the
    // release.
    folder = env.Temp();
  }

  // Shows the files as one series, the first in pane 0, with the tool on.
  void Show(const std::vector<std::string>& files, const std::string& modality = "CT") {
    ShowFirst(files);
    // The modality is set on the series record the tool reads, so CT, MR, CR and DX follow the
    // argument.
    state.Studies[0]->SeriesRecord(1)->SeriesRec()->Modality = modality;
    state.lImagesCount = static_cast<int32_t>(files.size());
    state.lSeriesCount = 1;
    state.bBlindMode = true;
    state.iBlindStep = 2;
    // The image bar spans all files and the series bar one series, the start the release then
    // updates.
    fake.bars[NavBar::Images] = {1, 1, static_cast<int>(files.size())};
    fake.bars[NavBar::Series] = {1, 1, 1};
  }

  void Release(const PaneRect& band, std::deque<bool> answers) {
    fake.band = band;
    fake.answers = std::move(answers);
    // The mouse-up handler runs the whole release: questions, cut, save, records and redisplay.
    tool.MU_Blind(0, 1, 0, 0, 0);
  }

  // Files the tool left in its folder under the process's extension.
  std::vector<std::string> Saved() const {
    std::vector<std::string> found;
    // Only files with the running process's id as extension count, so the fixture's own .dcm
    // sources are ignored.
    const std::string extension = "." + std::to_string(platform::CurrentProcessId());
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == extension) found.push_back(entry.path().string());
    return found;
  }

  std::shared_ptr<clstDICOMStudy> Study() { return state.Studies[0]; }

  std::string folder;
  FakeCroppingView fake;
  // The folder lambda reads the member on every call, and the id lambda names the running process,
  // whose id the written files carry as extension.
  CroppingTool tool{state, fake, [this] { return folder; }, [] { return platform::CurrentProcessId(); }};
};

// --- rubber band -------------------------------------------------------------------

struct BandCase {
  const char* name;
  // x and y are the pointer in twips, and width and height the band expected after the move.
  float x, y;
  double width, height;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

// The press is at (1000, 1000). A move to (3000, 2500) gives 2000 by 1500, and a move left of or
// above the press keeps 60 on that side. A 30-twip move is under 60, so 60 is kept.
const BandCase kBands[] = {
    {"RightAndDownGrows", 3000, 2500, 2000, 1500},
    {"LeftOfThePressKeepsTheLeast", 500, 2500, 60, 1500},
    {"AboveThePressKeepsTheLeast", 3000, 900, 2000, 60},
    {"BarelyMovedKeepsTheLeast", 1030, 1030, 60, 60},
};

class RubberBandTest : public CroppingTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(RubberBandTest, GrowsFromThePressRightAndDownOnly) {
  const auto& c = GetParam();
  state.sngDownX = 1000;
  state.sngDownY = 1000;
  fake.band = {1000, 1000, 60, 60};
  // Hidden first, so the test proves the move shows the band.
  fake.bandShown = false;
  // The move handler gets the pointer at (x, y) with the press point taken from sngDownX and
  // sngDownY.
  tool.MM_Blind(0, 1, 0, c.x, c.y);
  EXPECT_DOUBLE_EQ(fake.band.Width, c.width);
  EXPECT_DOUBLE_EQ(fake.band.Height, c.height);
  EXPECT_TRUE(fake.bandShown);
}

INSTANTIATE_TEST_SUITE_P(Moves, RubberBandTest, ::testing::ValuesIn(kBands),
                         [](const auto& info) { return std::string(info.param.name); });

// --- band to pixels ------------------------------------------------------------------

struct PixelCase {
  const char* name;
  float zoom;
  int32_t offsetX, offsetY;
  PaneRect band;
  PixelRect expected;
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

// At 15 twips a pixel, BandInTheMiddle's 240, 480, 480 and 240 twips become 16, 32, 32 and 16
// pixels, expected as top 32, left 16, width 32, height 16. At zoom 2 the pane shows the centre 32
// pixels from 16. Panned right by 8, a band at pane pixel 32 reads column 24. Panned down by 8, a
// 16-pixel band covers rows -8 to 8 and is cut to 0 to 8. A band starting at 1060 twips lies past
// column 64 and gets width 0, while 300 twips of height give 20.
const PixelCase kPixels[] = {
    {"WholePaneIsWholeImage", 1, 0, 0, {0, 0, kPane, kPane}, {0, 0, 64, 64}},
    {"QuarterAtTopLeft", 1, 0, 0, {0, 0, kPane / 2, kPane / 2}, {0, 0, 32, 32}},
    {"BandInTheMiddle", 1, 0, 0, {kPane / 4, kPane / 2, kPane / 2, kPane / 4}, {32, 16, 32, 16}},
    {"PastTheRightAndBottomEdgeIsCut", 1, 0, 0, {kPane * 3 / 4, kPane * 3 / 4, kPane, kPane}, {48, 48, 16, 16}},
    {"LeastBandIsFourPixels", 1, 0, 0, {150, 300, 60, 60}, {20, 10, 4, 4}},
    {"ZoomTwoShowsTheCentreHalf", 2, 0, 0, {0, 0, kPane, kPane}, {16, 16, 32, 32}},
    {"ZoomTwoLeftHalfOfThePane", 2, 0, 0, {0, 0, kPane / 2, kPane}, {16, 16, 16, 32}},
    {"PannedRightShowsColumnsFurtherLeft", 1, 8, 0, {kPane / 2, 0, kPane / 4, kPane}, {0, 24, 16, 64}},
    {"PannedDownBandOnTheEmptyStripIsCut", 1, 0, 8, {0, 0, kPane, kPane / 4}, {0, 0, 64, 8}},
    {"ZoomAndPanTogether", 2, -8, 0, {0, 0, kPane / 2, kPane / 2}, {16, 24, 16, 16}},
    {"BandBesideTheImageCutsNothing", 1, 0, 0, {kPane + 100, 0, 300, 300}, {0, 64, 0, 20}},
};

class BandToPixelsTest : public CroppingTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(BandToPixelsTest, BandLandsOnThePixelsThePictureShows) {
  const auto& c = GetParam();
  const std::string file = Write(Image("CT"), "ct.dcm");
  Show({file});
  clsWin& record = Record(1);
  record.sZoom = c.zoom;
  record.offsetX = c.offsetX;
  record.offsetY = c.offsetY;
  int32_t centre = record.Center, width = record.Width;
  // As the zoom and pan drags render.
  renderer.RenderWindowed(0, centre, width, record, 0, true, true, true, false);

  const PixelRect cut = CroppingTool::BandToPixels(c.band, kPane, kPane, state.PaneDCM(0));
  EXPECT_EQ(cut.top, c.expected.top);
  EXPECT_EQ(cut.left, c.expected.left);
  EXPECT_EQ(cut.width, c.expected.width);
  EXPECT_EQ(cut.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(Bands, BandToPixelsTest, ::testing::ValuesIn(kPixels),
                         [](const auto& info) { return std::string(info.param.name); });

// --- release -------------------------------------------------------------------------

TEST_F(CroppingTest, CtCropIsWrittenAsANewSeriesAndAdded) {
  const std::string file = Write(Image("CT"), "ct.dcm");
  Show({file});
  // The band of 240, 120, 480 and 240 twips is 16, 8, 32 and 16 pixels: a cut of 32 columns by 16
  // rows. Both questions are answered Yes.
  Release({kPane / 4, kPane / 8, kPane / 2, kPane / 4}, {true, true});

  // For CT the second question is t161. CR asks t160 instead, as checked below.
  EXPECT_EQ(fake.asked, (std::vector<std::string>{"t92", "t161"}));
  ASSERT_EQ(state.BlindFiles().size(), 1u);
  const std::string target = state.BlindFiles()[0];
  // The target is the only process-numbered file left in the folder.
  EXPECT_EQ(Saved(), std::vector<std::string>{target});
  EXPECT_EQ(fs::path(target).parent_path(), fs::path(folder).parent_path()) << "written in the private folder";
  EXPECT_EQ(fake.status.back(), "t164");
  // A release that writes turns cropping mode off.
  EXPECT_FALSE(state.bBlindMode);

  const Written w = ReadBack(target);
  ASSERT_TRUE(w.read);
  EXPECT_EQ(w.rows, 16);
  EXPECT_EQ(w.columns, 32);
  ASSERT_EQ(w.pixels.size(), 16u * 32u);
  // Cut out, not blanked: the first pixel is the one at the band's corner.
  EXPECT_EQ(w.pixels[0], Gradient(0, 8, 16, 0));
  // The last pixel is at row 8 + 15 = 23 and column 16 + 31 = 47, holding 967.
  EXPECT_EQ(w.pixels.back(), Gradient(0, 23, 47, 0));
  const Written source = ReadBack(file);
  // 0020,000e is the series instance UID and 0008,0018 the SOP instance UID, and both must be new.
  EXPECT_NE(w.text.at("0020,000e"), source.text.at("0020,000e"));
  EXPECT_NE(w.text.at("0008,0018"), source.text.at("0008,0018"));
  EXPECT_EQ(w.text.at("0002,0003"), w.text.at("0008,0018")) << "the meta header names the new instance";
  // Series number 2 as the study's second series, instance 1, and the record's window 40/400.
  EXPECT_EQ(w.text.at("0020,0011"), "2");
  EXPECT_EQ(w.text.at("0020,0013"), "1");
  EXPECT_EQ(w.text.at("0028,1050"), "40");
  EXPECT_EQ(w.text.at("0028,1051"), "400");
  // Study instance UID and patient ID are copied from the source.
  EXPECT_EQ(w.text.at("0020,000d"), source.text.at("0020,000d"));
  EXPECT_EQ(w.text.at("0010,0020"), source.text.at("0010,0020"));

  // The study has a second series of one image with the file's values.
  ASSERT_EQ(Study()->SeriesCount(), 2);
  auto series = Study()->SeriesRecord(2);
  ASSERT_EQ(series->ImagesCount(), 1);
  EXPECT_EQ(series->ImageRecord(1)->ObjectFile, target);
  EXPECT_EQ(series->ImageRecord(1)->ImageNumbe, "1");
  EXPECT_EQ(series->SeriesRec()->SeriesNumb, "2");
  EXPECT_EQ(series->SeriesRec()->SeriesInst, w.text.at("0020,000e"));
  EXPECT_EQ(series->SeriesRec()->StudyInsta, source.text.at("0020,000d"));
  // Its own display records, apart from the first series'.
  auto node = state.CWindowing().CurWin(1);
  // The windowing tree gains a second series node with its own display record for one image.
  ASSERT_EQ(node->SeriesCount(), 2);
  EXPECT_NE(node->CurWin(2), node->CurWin(1));
  EXPECT_EQ(node->CurWin(2)->ImageCount(), 1);
  EXPECT_EQ(state.lSeriesCount, 2);
  EXPECT_EQ(state.lImagesCount, 1);
  // The series bar is moved to the new series, 2 of 2, and shown.
  EXPECT_EQ(fake.bars[NavBar::Series].Max, 2);
  EXPECT_EQ(fake.bars[NavBar::Series].Value, 2);
  EXPECT_TRUE(fake.shown[NavBar::Series]);
  // The label joins texts 82 and 72.
  EXPECT_EQ(fake.seriesText, "t82t72");
  EXPECT_EQ(fake.arrows[NavBar::Series], std::make_pair(true, false)) << "on the last series: back only";
  // The pane shows the cut picture, menus as they were before the tool.
  const DCMclass& shown = state.PaneDCM(0);
  // The pane object's columns over its pixel zoom give back the 32 cut columns, whatever
  // enlargement the fit chose.
  EXPECT_EQ(std::lround(shown.GetCols() / shown.PixelZoom()), 32);
  // The cut is shown from the session's temp-prefixed bitmap.
  EXPECT_EQ(fake.bitmap, state.sTempPrefix + ".bmp");
  EXPECT_FALSE(fake.dataOff);
  EXPECT_FALSE(fake.patientOff);
  EXPECT_TRUE(fake.buttonFace);
  EXPECT_FALSE(fake.busy);
}

// The cut's first pixel, 16 columns and 8 rows into the source, lies
// elsewhere in the patient: rows are 0.5 mm apart, columns 0.25 mm.
struct PlaceCase {
  const char* name;
  const char* orientation;
  const char* position;  // expected of the cut, "" when the source has no usable geometry
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// The source lies at (10, -20, 30). Sixteen columns of 0.25 mm and eight rows of 0.5 mm are 4 mm
// along each direction. Axial (1,0,0) and (0,1,0) give (14, -16, 30). Oblique 4·(0.6, 0.8, 0) +
// 4·(-0.8, 0.6, 0) = (-0.8, 5.6, 0) gives (9.2, -14.4, 30).
const PlaceCase kPlaces[] = {
    {"Axial", "1\\0\\0\\0\\1\\0", "14\\-16\\30"},
    {"Sagittal", "0\\1\\0\\0\\0\\-1", "10\\-16\\26"},
    {"Oblique", "0.6\\0.8\\0\\-0.8\\0.6\\0", "9.2\\-14.4\\30"},
    {"NoOrientation", "", ""},
};

class CutPlaceTest : public CroppingTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(CutPlaceTest, TheCutIsPlacedWhereItsFirstPixelLiesAndMarkedDerived) {
  ImageSpec spec = Image("CT");
  spec.attributes.push_back(testing_fixtures::Text({0x0020, 0x0032}, "DS", "10\\-20\\30"));
  spec.attributes.push_back(testing_fixtures::Text({0x0028, 0x0030}, "DS", "0.5\\0.25"));
  spec.attributes.push_back(testing_fixtures::Text({0x0008, 0x0008}, "CS", "ORIGINAL\\PRIMARY\\AXIAL"));
  // NoOrientation writes no orientation at all, and the cut is then expected at the source's own
  // position.
  if (*GetParam().orientation != '\0')
    spec.attributes.push_back(testing_fixtures::Text({0x0020, 0x0037}, "DS", GetParam().orientation));
  const std::string file = Write(spec, "placed.dcm");
  Show({file});
  Release({kPane / 4, kPane / 8, kPane / 2, kPane / 4}, {true, true});
  ASSERT_EQ(state.BlindFiles().size(), 1u);
  const Written w = ReadBack(state.BlindFiles()[0]);
  ASSERT_TRUE(w.read);
  ASSERT_EQ(w.pixels.front(), Gradient(0, 8, 16, 0)) << "the cut starts 16 columns and 8 rows in";
  const std::string expected = *GetParam().position != '\0' ? GetParam().position : "10\\-20\\30";
  EXPECT_EQ(w.text.at("0020,0032"), expected);
  // The first two image type values become DERIVED and SECONDARY, and the third is kept.
  EXPECT_EQ(w.text.at("0008,0008"), "DERIVED\\SECONDARY\\AXIAL");
  EXPECT_EQ(w.text.at("0028,0030"), "0.5\\0.25") << "a cut keeps its pixels' size";
}

INSTANTIATE_TEST_SUITE_P(Orientations, CutPlaceTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// The window leaves 15000 - 150 twips across (990 pixels) and 10000 - 150
// down (657 pixels) for the cut picture.
struct FitCase {
  const char* name;
  PaneRect band;
  int width, height;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

// The space is 990 by 657 pixels. A 64 by 16 cut is four times wider than it is high, so 990 wide
// makes 247.5 high, rounded to 248. A 16 by 48 cut fills 657 high and 219 wide. A square cut is
// held to the smaller height, 657.
const FitCase kFits[] = {
    {"WideCutTakesTheWidth", {0, 0, kPane, kPane / 4}, 990, 248},
    {"TallCutTakesTheHeight", {0, 0, kPane / 4, kPane * 3 / 4}, 219, 657},
    {"SquareCutTakesTheHeight", {0, 0, kPane / 2, kPane / 2}, 657, 657},
};

class FitTest : public CroppingTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitTest, CutPictureFitsTheWindow) {
  const auto& c = GetParam();
  Show({Write(Image("CT"), "ct.dcm")});
  // Yes to the cut and No to saving, so the picture is shown and nothing is written.
  Release(c.band, {true, false});
  EXPECT_EQ(fake.picture.Width, c.width);
  EXPECT_EQ(fake.picture.Height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Cuts, FitTest, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CroppingTest, AutomaticWindowIsWrittenAsTheWindowShown) {
  const std::string file = Write(Image("MR"), "mr.dcm");
  Show({file}, "MR");
  Record(1).Center = 0;
  // A centre and width of zero on the record. The file must still carry 40/400, the window the
  // picture is shown with.
  Record(1).Width = 0;
  Release({0, 0, kPane, kPane}, {true, true});
  ASSERT_EQ(state.BlindFiles().size(), 1u);
  const Written w = ReadBack(state.BlindFiles()[0]);
  EXPECT_EQ(w.text.at("0028,1050"), "40");
  EXPECT_EQ(w.text.at("0028,1051"), "400");
}

TEST_F(CroppingTest, CrCropBecomesTheNextImageOfItsSeries) {
  std::vector<std::string> files;
  for (int i = 1; i <= 3; ++i) files.push_back(Write(Image("CR", i), "cr" + std::to_string(i) + ".dcm"));
  Show(files, "CR");
  // Numbers 1 to 3 are set on the records, and the new image is expected to be number 4.
  for (int i = 1; i <= 3; ++i) Study()->SeriesRecord(1)->ImageRecord(i)->ImageNumbe = std::to_string(i);
  // The record's window is not the file's: CR files keep their own.
  Record(1).Width = 999;
  Release({0, 0, kPane / 2, kPane / 2}, {true, true});

  EXPECT_EQ(fake.asked, (std::vector<std::string>{"t92", "t160"}));
  ASSERT_EQ(state.BlindFiles().size(), 1u);
  const std::string target = state.BlindFiles()[0];
  const Written w = ReadBack(target);
  const Written source = ReadBack(files[0]);
  EXPECT_EQ(w.columns, 32);
  // A CR cut keeps its series UID and number and gets only a new instance UID.
  EXPECT_EQ(w.text.at("0020,000e"), source.text.at("0020,000e"));
  EXPECT_EQ(w.text.at("0020,0011"), source.text.at("0020,0011"));
  EXPECT_NE(w.text.at("0008,0018"), source.text.at("0008,0018"));
  EXPECT_EQ(w.text.at("0020,0013"), "4");
  EXPECT_EQ(w.text.at("0028,1051"), "400");

  ASSERT_EQ(Study()->SeriesCount(), 1);
  auto series = Study()->SeriesRecord(1);
  ASSERT_EQ(series->ImagesCount(), 4);
  // The highest number first: the new image leads the series and is shown.
  EXPECT_EQ(series->ImageRecord(1)->ObjectFile, target);
  // The highest number sorts first, so image 1 of the series is the new one. The bar is at 1, with
  // only the next arrow on.
  EXPECT_EQ(series->ImageRecord(1)->ImageNumbe, "4");
  EXPECT_EQ(state.lImagesCount, 4);
  EXPECT_EQ(state.CWindowing().CurWin(1)->CurWin(1)->ImageCount(), 4);
  EXPECT_EQ(fake.bars[NavBar::Images].Max, 4);
  EXPECT_EQ(fake.bars[NavBar::Images].Value, 1);
  EXPECT_EQ(fake.arrows[NavBar::Images], std::make_pair(false, true));
}

TEST_F(CroppingTest, CrCropIsShownWhereverItsNumberSorts) {
  std::vector<std::string> files;
  for (int i = 1; i <= 3; ++i) files.push_back(Write(Image("DX", i), "dx" + std::to_string(i) + ".dcm"));
  Show(files, "DX");
  for (int i = 1; i <= 3; ++i) Study()->SeriesRecord(1)->ImageRecord(i)->ImageNumbe = std::to_string(i);
  // Reverse sorting puts number 4 last, so the new image is record 4 and the bar value is 4.
  state.bSortReverse = true;
  Release({0, 0, kPane / 2, kPane / 2}, {true, true});
  auto series = Study()->SeriesRecord(1);
  ASSERT_EQ(series->ImagesCount(), 4);
  EXPECT_EQ(series->ImageRecord(4)->ObjectFile, state.BlindFiles().at(0)) << "number 4 sorts last in reverse";
  EXPECT_EQ(fake.bars[NavBar::Images].Value, 4);
}

TEST_F(CroppingTest, NoToTheCutLeavesEverythingAsItWas) {
  const std::string file = Write(Image("CT"), "ct.dcm");
  Show({file});
  // No to the first question ends the release at once.
  Release({0, 0, kPane / 2, kPane / 2}, {false});
  EXPECT_EQ(fake.asked.size(), 1u);
  EXPECT_TRUE(Saved().empty());
  EXPECT_TRUE(state.BlindFiles().empty());
  EXPECT_EQ(Study()->SeriesCount(), 1);
  EXPECT_EQ(state.PaneDCM(0).GetCols(), 64) << "the image is not cut";
  // Even a refused cut hides the band, restores the data menu and turns the mode and busy state
  // off.
  EXPECT_FALSE(fake.bandShown);
  EXPECT_FALSE(fake.dataOff);
  EXPECT_FALSE(fake.buttonFace) << "the first cancel leaves the button to the release's end";
  EXPECT_FALSE(state.bBlindMode);
  EXPECT_FALSE(fake.busy);
}

// While the cut question is shown the window's deferred refresh reads the
// image into a new object of the pane's and frees the one it had: the cut is
// made on, and shown from, the object the pane holds after the question.
TEST_F(CroppingTest, TheCutGoesToThePanesObjectAsItIsAfterTheQuestion) {
  const std::string file = Write(Image("CT"), "ct.dcm");
  Show({file});
  // Kept alive here, so that cutting it after the question shows as the
  // wrong object and not as a write to freed memory.
  const auto before = state.SharedPaneDCM(0);
  // Question 1 reloads the file into pane 0, which swaps its object while the question is open.
  fake.onAsk = [&](size_t n) {
    if (n == 1) ShowFirst({file});
  };
  Release({kPane / 4, kPane / 8, kPane / 2, kPane / 4}, {true, false});
  // This confirms the reload really put a different object in the pane.
  ASSERT_NE(state.SharedPaneDCM(0), before);
  const DCMclass& shown = state.PaneDCM(0);
  EXPECT_EQ(std::lround(shown.GetCols() / shown.PixelZoom()), 32) << "the pane's object is cut";
  // The object kept from before stays at the source's 64 columns.
  EXPECT_EQ(before->GetCols(), 64) << "the object the pane had before the question was cut";
}

TEST_F(CroppingTest, NoToSavingWritesNothingAndShowsTheImageAgain) {
  const std::string file = Write(Image("CT"), "ct.dcm");
  Show({file});
  Release({0, 0, kPane / 2, kPane / 2}, {true, false});
  EXPECT_EQ(fake.asked.size(), 2u);
  // The save refusal leaves status t163 and resets the active window once.
  EXPECT_EQ(fake.status.back(), "t163");
  EXPECT_EQ(fake.resets, 1);
  EXPECT_TRUE(Saved().empty());
  EXPECT_TRUE(state.BlindFiles().empty());
  EXPECT_EQ(Study()->SeriesCount(), 1);
}

TEST_F(CroppingTest, FailedSaveAddsNoRecords) {
  const std::string file = Write(Image("CT"), "ct.dcm");
  Show({file});
  // A subfolder the test can delete. The tool reads folder through its lambda, so the change takes
  // effect.
  folder = env.Temp() + "crops/";
  fs::create_directories(folder);
  // The folder goes away while the user is asked.
  fake.onAsk = [&](size_t n) {
    // The second question is the save question, asked after the cut is confirmed.
    if (n == 2) fs::remove_all(folder);
  };
  Release({0, 0, kPane / 2, kPane / 2}, {true, true});
  // The failed write leaves status t165 and adds no series or file to the lists.
  EXPECT_EQ(fake.status.back(), "t165");
  EXPECT_TRUE(state.BlindFiles().empty());
  EXPECT_EQ(Study()->SeriesCount(), 1);
  EXPECT_EQ(state.lSeriesCount, 1);
}

TEST_F(CroppingTest, JpegSourceIsCutFromADecompressedCopyThatGoes) {
  // The JPEG library wants the suite's installation folder with its settings file.
  const fs::path install = env.root / "install";
  fs::create_directories(install);
  std::ofstream(install / "dcmjpeg.inf").flush();
  // The store under env.root/machine gets the install folder, with a trailing separator, as its
  // location value.
  platform::RegistryStore((env.root / "machine").string())
      .WriteString("Software\\Norvale\\Orvane", "Localisation", install.string() + "/",
                   platform::KeyCreation::CreateKey);
  ImageSpec spec = Image("CT");
  spec.transferSyntax = testing_fixtures::TransferSyntax::JpegLossless;
  const std::string file = Write(spec, "jpeg.dcm");
  Show({file});
  // Each 240 twips is 16 pixels: a 16 by 16 cut starting at row 16, column 16.
  Release({kPane / 4, kPane / 4, kPane / 4, kPane / 4}, {true, true});

  ASSERT_EQ(state.BlindFiles().size(), 1u) << fake.status.back();
  const Written w = ReadBack(state.BlindFiles()[0]);
  ASSERT_TRUE(w.read);
  // The written file is not stored in the JPEG lossless syntax of its source.
  EXPECT_NE(w.syntax, std::string(UID_JPEGProcess14SV1TransferSyntax));
  ASSERT_EQ(w.pixels.size(), 16u * 16u);
  // Row 16, column 16 of the gradient is 16·40 + 16 = 656, unchanged after decompression.
  EXPECT_EQ(w.pixels[0], Gradient(0, 16, 16, 0)) << "lossless: the very values";
  // The pane's own copy of the source is the window's; the tool's is gone.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path() == fs::path(state.sTempPrefix + ".dcm")) continue;
    EXPECT_NE(entry.path().extension(), ".dcm") << "the decompressed copy is deleted: " << entry.path();
  }
}

struct RefusedCase {
  const char* name;
  uint16_t bits;
  uint32_t frames;
  int turn = 0;  // a quarter turn (1) or a left-right mirror (2) before the cut
  // Defaults: no turn, and refusal status t271.
  const char* status = "t271";
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// An 8-bit or multi-frame image is refused with t271. A turned or mirrored 16-bit image is refused
// with t166.
const RefusedCase kRefused[] = {
    {"EightBits", 8, 1},
    {"MultiFrame", 16, 3},
    {"QuarterTurned", 16, 1, 1, "t166"},
    {"Mirrored", 16, 1, 2, "t166"},
};

class RefusedTest : public CroppingTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, NothingIsAskedOrWritten) {
  const auto& c = GetParam();
  ImageSpec spec = Image("CT");
  spec.bitsAllocated = c.bits;
  // The 16-bit images store 12 bits.
  spec.bitsStored = c.bits == 8 ? 8 : 12;
  spec.frames = c.frames;
  // The 8-bit image uses row + column, at most 126, since Gradient would reach 63·40 + 63 = 2583.
  if (c.bits == 8) spec.pixel = [](uint32_t, uint32_t row, uint32_t column, uint32_t) { return int32_t(row + column); };
  const std::string file = Write(spec, "refused.dcm");
  testing::ShowOneSeries(state, {file}, std::to_string(c.frames));
  // Shown through ShowOneSeries and DispImage so the frame count reaches the pane object.
  renderer.DispImage(0, file, Record(1, 1), -1, -1);
  if (c.turn == 1) state.PaneDCM(0).MakeRotate1(1, false, false);
  if (c.turn == 2) state.PaneDCM(0).MakeRotate1(0, false, true);
  // The mode is set directly, skipping the switch, so the refusal can only come from the release.
  state.bBlindMode = true;
  Release({0, 0, kPane / 2, kPane / 2}, {true, true});
  EXPECT_TRUE(fake.asked.empty());
  EXPECT_EQ(fake.status.back(), c.status);
  EXPECT_TRUE(Saved().empty());
  EXPECT_FALSE(state.bBlindMode);
}

INSTANTIATE_TEST_SUITE_P(Images, RefusedTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// The tool's button, for an image loaded into the pane.
class SwitchView : public IMaskingView {
 public:
  // Every tool reports off and every call does nothing, so only the loaded image decides the
  // switch.
  bool FullResOn() const override { return false; }
  bool PanToolOn() const override { return false; }
  void SwitchPanOff() override {}
  bool ZoomToolOn() const override { return false; }
  void SwitchZoomOff() override {}
  void Beep() override {}
  void SetStatusText(int) override {}
  void SetBlindButtonRed(bool) override {}
  void PlaceRubberBand() override {}
  bool DataOffChecked() const override { return false; }
  void SetDataOffChecked(bool) override {}
  void ClickDataOff() override {}
  bool PatientDataOffChecked() const override { return false; }
  void ShowWindowLabel(int) override {}
  void ShowPaneTexts(int) override {}
  void SetMaskPointer(const std::string&) override {}
  void ResetPointers() override {}
};

class SwitchTest : public CroppingTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SwitchTest, ButtonStaysOffForALoadedImage) {
  const auto& c = GetParam();
  ImageSpec spec = Image("CT");
  spec.bitsAllocated = c.bits;
  spec.bitsStored = c.bits == 8 ? 8 : 12;
  if (c.bits == 8) spec.pixel = [](uint32_t, uint32_t row, uint32_t column, uint32_t) { return int32_t(row + column); };
  const std::string file = Write(spec, "switch.dcm");
  Show({file});
  SwitchView switchView;
  MaskingSwitch button(state, switchView, folder);
  state.bBlindMode = false;
  button.plcBlind_Click();
  // Starting off, the click turns cropping on for the 16-bit image only.
  EXPECT_EQ(state.bBlindMode, c.bits == 16);
}

// RefusedCase is reused here, and only its bits field matters.
const RefusedCase kSwitched[] = {{"EightBits", 8, 1}, {"SixteenBits", 16, 1}};

INSTANTIATE_TEST_SUITE_P(Images, SwitchTest, ::testing::ValuesIn(kSwitched),
                         [](const auto& info) { return std::string(info.param.name); });

// Two crops of one image are two new series Orthanc keeps apart from the
// source and from each other.
TEST_F(CroppingTest, OrthancTakesEveryCropAsANewInstance) {
  const std::string file = Write(Image("CT"), "ct.dcm");
  Show({file});
  Release({0, 0, kPane / 2, kPane / 2}, {true, true});
  // The second crop from the whole image again, in the first series.
  state.CWindowing().CurrentSeries(1);
  renderer.DispImage(0, file, Record(1), -1, -1);
  // Turned on again, because the first release turned it off.
  state.bBlindMode = true;
  Release({kPane / 2, kPane / 2, kPane / 2, kPane / 2}, {true, true});
  ASSERT_EQ(state.BlindFiles().size(), 2u);
  std::set<std::string> series, instances;
  for (const auto& f : {file, state.BlindFiles()[0], state.BlindFiles()[1]}) {
    const Written w = ReadBack(f);
    series.insert(w.text.at("0020,000e"));
    instances.insert(w.text.at("0008,0018"));
  }
  // Source and both crops give three distinct series and three distinct instances.
  EXPECT_EQ(series.size(), 3u);
  EXPECT_EQ(instances.size(), 3u);

  testing_fixtures::ScratchDir scratch("crop-orthanc");
  testing_fixtures::OrthancPeer orthanc(scratch.Path() / "orthanc", {});
  orthanc.Upload({file, state.BlindFiles()[0], state.BlindFiles()[1]});
  // The server peer in a scratch folder stores all three uploads as separate instances.
  EXPECT_EQ(orthanc.CountInstances(), 3);
}

// --- the whole window on the sample disc ---------------------------------------------------

// The sample disc's first series of the modality: its entry and UID.
testing::SampleCt FindSeries(clsDICOMPatients& list, const std::string& modality) {
  // Read loads the sample list, and the UID is cleared so it doubles as "not found yet". Both
  // loops stop at the first series of the modality.
  testing::SampleCt found = testing::SampleCt::Read(list);
  found.uid.clear();
  // Entries are numbered from 1.
  for (int e = 1; e <= list.count() && found.uid.empty(); ++e) {
    auto study = list.PatientData(static_cast<int16_t>(e));
    for (int s = 1; s <= study->SeriesCount() && found.uid.empty(); ++s) {
      auto series = study->SeriesRecord(s);
      if (series->SeriesRec()->Modality != modality) continue;
      found.entry = e;
      found.images = series->ImagesCount();
      found.uid = series->SeriesRec()->SeriesInst;
    }
  }
  // If no series matches, the UID stays empty, which callers assert against.
  return found;
}

// Switches cropping on (both questions answered Yes) and drags a band over
// pane 0 with the left button, as a user would; false when cropping did not
// come on (nothing is dragged then).
bool CropByDrag(frmImageNew& window, platform::ScriptedResponder& responder, int x0, int y0, int x1, int y1) {
  responder.AnswerMessageBox(platform::Yes);
  // Two Yes answers are queued before the click. The CT window test expects none to be left
  // afterwards.
  responder.AnswerMessageBox(platform::Yes);
  window.plcBlind_Click();
  // If cropping did not come on, no mouse events are sent.
  if (!window.State().bBlindMode) return false;
  using platform::Simulate;
  Simulate::MouseDown(window.Picture1(0), 1, 0, x0, y0);
  Simulate::MouseMove(window.Picture1(0), 1, 0, x1, y1);
  // A press at one corner, a single move and a release at the far corner, all on pane 0's picture.
  Simulate::MouseUp(window.Picture1(0), 1, 0, x1, y1);
  // Settle lets the window finish its deferred work before state is read.
  testing::SampleCt::Settle(window);
  return true;
}

TEST(CroppingWindowTest, SampleCrCropIsShownAsAnImageOfItsSeries) {
  testing::EnvironmentScope env;
  clsDICOMPatients list;
  const auto cr = FindSeries(list, "CR");
  ASSERT_EQ(cr.status, 0);
  ASSERT_FALSE(cr.uid.empty());
  ImageWindowAssembly assembly(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  auto& window = assembly.Window();
  ASSERT_GE(cr.Open(assembly, list), 1);
  // The window gets the same 15000 by 10000 twips as the fake's inside.
  window.Move(0, 0, 15000, 10000);
  testing::SampleCt::Settle(window);
  auto& state = window.State();
  const int32_t series = state.CWindowing().CurrentSeries();
  // The series and image count are taken before the crop, so growth by one can be checked.
  const int32_t images = state.LookupCurrentSeries()->ImagesCount();

  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  // A drag from (20, 20) to (60, 50) pixels on pane 0.
  ASSERT_TRUE(CropByDrag(window, responder, 20, 20, 60, 50)) << "cropping comes on";
  EXPECT_TRUE(responder.Errors().empty());

  ASSERT_EQ(state.BlindFiles().size(), 1u);
  const std::string target = state.BlindFiles()[0];
  EXPECT_EQ(state.CWindowing().CurrentSeries(), series);
  EXPECT_EQ(state.LookupCurrentSeries()->ImagesCount(), images + 1);
  EXPECT_EQ(window.scrImages.Max(), images + 1);
  EXPECT_EQ(state.PaneDCM(0).FileName(), target) << "the new image is shown from its file";
  EXPECT_EQ(state.LookupCurrentSeries()->ImageRecord(state.lCurrImage)->ObjectFile, target);
  window.Unload();
  // Unloading the window deletes the crop file.
  EXPECT_FALSE(fs::exists(target));
}

TEST(CroppingWindowTest, SampleCtCropIsReachedAsTheNextSeriesAndGoesAtClose) {
  testing::EnvironmentScope env;
  clsDICOMPatients list;
  const auto ct = testing::SampleCt::Read(list);
  ASSERT_EQ(ct.status, 0);
  ImageWindowAssembly assembly(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  auto& window = assembly.Window();
  ASSERT_GE(ct.Open(assembly, list), 1);
  window.Move(0, 0, 15000, 10000);
  testing::SampleCt::Settle(window);
  auto& state = window.State();
  // The new series is expected to be numbered one past the current study's series count.
  const int32_t seriesBefore = state.Studies.at(state.CWindowing().CurrentStudy() - 1)->SeriesCount();
  const int32_t colsBefore = state.PaneDCM(0).GetOrgCols();
  // The source's column count and file path are taken now, before the pane shows the crop.
  const std::string sourceFile = ImageFilePath(*state.LookupCurrentSeries()->ImageRecord(state.lCurrImage), state.MainPath);

  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  ASSERT_TRUE(CropByDrag(window, responder, 10, 10, 40, 30)) << "cropping comes on";
  EXPECT_TRUE(responder.Errors().empty());
  EXPECT_EQ(responder.Pending(), 0u);

  ASSERT_EQ(state.BlindFiles().size(), 1u);
  const std::string target = state.BlindFiles()[0];
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(state.CWindowing().CurrentSeries(), seriesBefore + 1);
  EXPECT_EQ(state.PaneDCM(0).FileName(), target) << "the new series is shown from its file";
  EXPECT_LT(state.PaneDCM(0).GetOrgCols(), colsBefore);
  EXPECT_FALSE(state.bBlindMode);

  // The cut's position names where its first pixel lies in the source: as
  // many spacings along the row and column directions as the cut's offset.
  const Written cut = ReadBack(target);
  const Written source = ReadBack(sourceFile);
  ASSERT_TRUE(cut.read && source.read);
  EXPECT_EQ(cut.text.at("0008,0008").rfind("DERIVED\\", 0), 0u) << cut.text.at("0008,0008");
  auto numbers = [](std::string text) {
    std::vector<double> v;
    std::replace(text.begin(), text.end(), '\\', ' ');
    std::istringstream in(text);
    // The classic locale makes the dot parse as a decimal point whatever the user's locale is.
    in.imbue(std::locale::classic());
    for (double d; in >> d;) v.push_back(d);
    return v;
  };
  const auto from = numbers(source.text.at("0020,0032"));
  const auto to = numbers(cut.text.at("0020,0032"));
  const auto dir = numbers(source.text.at("0020,0037"));
  const auto spacing = numbers(source.text.at("0028,0030"));
  ASSERT_EQ(from.size(), 3u);
  ASSERT_EQ(to.size(), 3u);
  ASSERT_EQ(dir.size(), 6u);
  ASSERT_EQ(spacing.size(), 2u);
  double along = 0, down = 0;
  for (int i = 0; i < 3; ++i) {
    // The position change projected on the row direction (the first three orientation values),
    // over the column spacing (the second spacing value), counts columns. Projected on the column
    // direction, over the row spacing, it counts rows. In the axial case above, (4, 4, 0) gives
    // 4/0.25 = 16 columns and 4/0.5 = 8 rows.
    along += (to[i] - from[i]) * dir[i] / spacing[1];
    down += (to[i] - from[i]) * dir[i + 3] / spacing[0];
  }
  const long column = std::lround(along);
  const long row = std::lround(down);
  // Both offsets must lie within 1e-3 of whole pixels.
  EXPECT_NEAR(along, column, 1e-3);
  EXPECT_NEAR(down, row, 1e-3);
  ASSERT_GT(column + row, 0) << "the cut does not start at the first pixel";
  ASSERT_FALSE(cut.pixels.empty());
  // Row-major index of the source pixel at that row and column.
  EXPECT_EQ(cut.pixels.front(), source.pixels.at(static_cast<size_t>(row) * source.columns + column))
      << "the position names the pixel the cut begins with";

  window.Unload();
  EXPECT_FALSE(fs::exists(target));
}

// The crop names its file with the number of the program found by the
// window's program name; at close the window deletes the files of that
// number and its own crops, and nothing of anyone else, also when no
// number is found.
struct NumberedFilesCase {
  const char* name;
  bool programRuns;
};

void PrintTo(const NumberedFilesCase& c, std::ostream* os) { *os << c.name; }

// No fixture here: each case builds its own window with the program name under test.
class NumberedFilesTest : public ::testing::TestWithParam<NumberedFilesCase> {};

TEST_P(NumberedFilesTest, CloseTakesOnlyTheFilesOfTheProgramsNumber) {
  testing::EnvironmentScope env;
  clsDICOMPatients list;
  const auto ct = testing::SampleCt::Read(list);
  ASSERT_EQ(ct.status, 0);
  // No program runs by this name; the prefix match of a process name cannot
  // find it either.
  const std::string program =
      GetParam().programRuns ? ImageWindowSettings::ProgramFileName() : "QqNoViewerRunsByThisName";
  ImageWindowAssembly assembly(ImageWindowSettings(program, env.Program(), env.Temp()));
  auto& window = assembly.Window();
  ASSERT_GE(ct.Open(assembly, list), 1);
  window.Move(0, 0, 15000, 10000);
  testing::SampleCt::Settle(window);

  const std::string pid = std::to_string(platform::CurrentProcessId());
  const fs::path temp = env.Temp();
  // Another run's files, and names a "-1" or its "dcm" stand-in would match.
  const std::vector<std::string> foreign = {"study.dcm", "scan.-1", "notes.dcm",
                                            "other." + std::to_string(platform::CurrentProcessId() + 1)};
  // Each file gets one byte, so its survival can be checked after close.
  for (const auto& name : foreign) std::ofstream(temp / name) << "x";
  // A file with this process's id as extension, which only a known program number lets the close
  // remove.
  std::ofstream(temp / ("scratch." + pid)) << "x";

  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  ASSERT_TRUE(CropByDrag(window, responder, 10, 10, 40, 30)) << "cropping comes on";
  ASSERT_EQ(window.State().BlindFiles().size(), 1u);
  const fs::path target = window.State().BlindFiles()[0];
  // The extension is the process id when the program is found, and ".dcm" otherwise.
  EXPECT_EQ(target.extension(), GetParam().programRuns ? "." + pid : ".dcm");
  EXPECT_EQ(target.parent_path(), temp.parent_path());

  // Clicking OK closes the window and runs its clean-up of files.
  platform::Simulate::Click(window.plcOK);
  EXPECT_FALSE(fs::exists(target)) << "the window's own crop goes";
  EXPECT_EQ(fs::exists(temp / ("scratch." + pid)), !GetParam().programRuns)
      << "a file of the program's number goes, and only when the number is known";
  // The foreign files survive in both cases.
  for (const auto& name : foreign) EXPECT_TRUE(fs::exists(temp / name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Programs, NumberedFilesTest,
                         ::testing::Values(NumberedFilesCase{"ProgramFound", true},
                                           NumberedFilesCase{"ProgramNotFound", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
