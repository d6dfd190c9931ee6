// The thumbnail window over the sample disc: every series shown 128 pixels
// wide (JPEG files too), images in the order of their numbers, windowing by
// dragging, keep-window, presets, the clipboard and the full viewer's file.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Clipboard.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Screenshot.h>
#include <platform/Simulate.h>
#include <testing/ScratchDir.h>

#include "Config.h"
#include "DCMclass.h"
#include "DICOM.h"
#include "ThumbnailViewer.h"
#include "ThumbnailWindowDialog.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "frmMemoryDC.h"
#include "frmSetWindowing.h"
#include "modDICOMDIR_READ.h"

namespace viewer {
namespace {

using platform::Simulate;

// --- display order ----------------------------------------------------------

struct OrderCase {
  // Each case names its input image numbers, one per record, with records counted from 1 in list
  // order.
  const char* name;
  std::vector<std::string> numbers;
  std::vector<int32_t> records;  // in display order
};

// GoogleTest calls this overload to print a case by its name in failure messages instead of
// dumping its bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// Worked reading of the first case: records 1 to 4 carry "10", "2", "2", "1", so record 4 (number
// 1) leads, records 2 and 3 (both 2) keep their record order, and record 1 (number 10) ends. "x"
// has no number and sorts before every numbered record. "12abc" counts as 12 and " 7" as 7, so a
// leading space is skipped.
const OrderCase kOrders[] = {
    {"TenTwoTwoOne", {"10", "2", "2", "1"}, {4, 2, 3, 1}},
    {"NotNumericComesFirst", {"3", "x", "1"}, {2, 3, 1}},
    {"LeadingDigitsCount", {"12abc", "2", " 7"}, {2, 3, 1}},
    {"AlreadyInOrder", {"1", "2", "3"}, {1, 2, 3}},
    {"Negative", {"1", "-4"}, {2, 1}},
    {"Empty", {}, {}},
};

class ImageOrder : public ::testing::TestWithParam<OrderCase> {};

// BuildImageOrder returns entries in display order; only their record field is compared.
TEST_P(ImageOrder, ShowsRecordsByNumberKeepingEqualNumbersInRecordOrder) {
  std::vector<int32_t> records;
  for (const auto& entry : ThumbnailViewer::BuildImageOrder(GetParam().numbers)) records.push_back(entry.record);
  EXPECT_EQ(records, GetParam().records);
}

// The name lambda turns each case's name into the test name, so every row shows up as its own
// test.
INSTANTIATE_TEST_SUITE_P(Thumbnails, ImageOrder, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

// --- one drag step ----------------------------------------------------------

struct DragCase {
  const char* name;
  int dx, dy;
  int32_t width, center;  // expected, from width 400, centre 40
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

// With the factor 200/128 = 1.5625, 64 pixels right give 64 × 1.5625 = 100 more width, 10 down
// give 15.625 and the centre drops by 16, and 8 up give 12.5 and it rises by 12. Going 300 left
// would take 468.75 off the width, which is clamped to 1.
const DragCase kDrags[] = {
    {"SixtyFourRightWidensByHundred", 64, 0, 500, 40},
    {"TenDownLowersCentreBySixteen", 0, 10, 400, 24},
    {"EightUpRaisesCentreByTwelve", 0, -8, 400, 52},
    {"LeftPastZeroGivesWidthOne", -300, 0, 1, 40},
    {"NoTravelNoChange", 0, 0, 400, 40},
};

class DragStep : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragStep, MovesTheWindowByTheTravelTimesTheFactor) {
  const auto& c = GetParam();
  // Arguments: width, centre, press point (10, 10), current point shifted by the case's travel,
  // then the pixels-to-units factor. Positive dy lowers the centre.
  const auto [width, center] = ThumbnailViewer::DragWindow(400, 40, 10, 10, 10 + c.dx, 10 + c.dy, 200.0f / 128);
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(center, c.center);
}

INSTANTIATE_TEST_SUITE_P(Thumbnails, DragStep, ::testing::ValuesIn(kDrags),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the window over the sample disc -------------------------------------------

class ThumbnailWindow : public ::testing::Test {
 protected:
  // SetUp points the per-user config and machine registry at the scratch directory, so stored
  // presets from elsewhere never reach these tests.
  void SetUp() override {
    platform::Application::Ensure();
    ::setenv("XDG_CONFIG_HOME", (root.Path() / "config").c_str(), 1);
    ::setenv("KAVRIN_MACHINE_REGISTRY", (root.Path() / "machine").c_str(), 1);
    std::filesystem::create_directories(root.Path() / "config");
    std::filesystem::create_directories(root.Path() / "machine");
    std::filesystem::create_directories(root.Path() / "temp");
    // The temp directory is passed with a trailing slash; the close tests look for files built
    // from this base.
    Config::SetTempDir((root.Path() / "temp").string() + "/");
    // Window button 1 sets which button drags the window; the drag tests all press button 1.
    Config::SetWindowButton(1);
    modDICOMDIR_READ reader;
    // The sample disc's DICOMDIR fills the global selected-patients list that every test below
    // walks; a failed read stops the test here.
    ASSERT_EQ(reader.ReadDICOMDIR(Disc() + "DICOMDIR", "DICOMDIR", DICOM::SelectedPatients()), 0);
    window.Load();
  }
  // ExitSub runs the window's own clean-up after every test.
  void TearDown() override { window.ExitSub(); }

  static std::string Disc() { return std::string(KAVRIN_SAMPLE_DISC) + "/"; }

  // The entry and series of the longest series (the axial CT).
  std::pair<int, std::string> LongestSeries() {
    auto& list = DICOM::SelectedPatients();
    // Entries and series are counted from 1. If no series has an image, the first entry and an
    // empty UID come back; on ties the first series found wins.
    std::pair<int, std::string> best{1, ""};
    int most = 0;
    for (int e = 1; e <= list.count(); ++e) {
      auto study = list.PatientData(static_cast<int16_t>(e));
      for (int s = 1; s <= study->SeriesCount(); ++s)
        if (study->SeriesRecord(s)->ImagesCount() > most) {
          most = study->SeriesRecord(s)->ImagesCount();
          best = {e, study->SeriesRecord(s)->SeriesRec()->SeriesInst};
        }
    }
    return best;
  }

  void OpenCt() {
    const auto [entry, uid] = LongestSeries();
    // The third argument is 0 in every call here; the fourth is the entry number as a 16-bit
    // value.
    window.RefreshID(Disc(), uid, 0, static_cast<int16_t>(entry));
  }

  DCMclass& Image() { return *window.Viewer().Image(); }

  // The members are built in order: the scratch root, then the preset dialog, then the window that
  // is handed a pointer to it.
  testing_fixtures::ScratchDir root{"thumbnails"};
  frmSetWindowing presets{"KavrinLite"};
  frmMemoryDC window{&presets};
};

TEST_F(ThumbnailWindow, EverySeriesOfTheDiscShowsItsFirstImage128PixelsWide) {
  auto& list = DICOM::SelectedPatients();
  int shown = 0;
  for (int e = 1; e <= list.count(); ++e) {
    auto study = list.PatientData(static_cast<int16_t>(e));
    for (int s = 1; s <= study->SeriesCount(); ++s) {
      const std::string uid = study->SeriesRecord(s)->SeriesRec()->SeriesInst;
      window.RefreshID(Disc(), uid, 0, static_cast<int16_t>(e));
      SCOPED_TRACE(window.Viewer().ImageFile());
      const auto picture = window.Picture1.Picture();
      ASSERT_FALSE(picture.IsEmpty());
      // Whatever a series' image size, the thumbnail picture is kPictureSize wide.
      EXPECT_EQ(picture.GetObject().Width, ThumbnailViewer::kPictureSize);
      // "xxxx" in the window text marks an image without a picture, as the missing-file test below
      // shows.
      EXPECT_EQ(window.WindowText().find("xxxx"), std::string::npos);
      ++shown;
    }
  }
  // The disc is expected to hold more than five series in all.
  EXPECT_GT(shown, 5);
}

TEST_F(ThumbnailWindow, JpegCodedSeriesIsDecoded) {
  auto& list = DICOM::SelectedPatients();
  bool found = false;
  for (int e = 1; e <= list.count() && !found; ++e) {
    auto study = list.PatientData(static_cast<int16_t>(e));
    for (int s = 1; s <= study->SeriesCount() && !found; ++s) {
      auto record = study->SeriesRecord(s)->ImageRecord(1);
      // Only the series whose first image file name holds "CTJPLL" is decoded here; the flag stops
      // both loops after it.
      if (record->ObjectFile.find("CTJPLL") == std::string::npos) continue;
      found = true;
      window.RefreshID(Disc(), study->SeriesRecord(s)->SeriesRec()->SeriesInst, 0, static_cast<int16_t>(e));
      const auto picture = window.Picture1.Picture();
      ASSERT_FALSE(picture.IsEmpty());
      // A decoded CT slice has more than a handful of grey levels.
      std::set<platform::Color> levels;
      // Every fourth pixel of the 128 columns is sampled; an undecoded or blank picture would give
      // only a few colours.
      for (int y = 0; y < picture.GetObject().Height; y += 4)
        for (int x = 0; x < 128; x += 4) levels.insert(picture.PixelAt(x, y));
      EXPECT_GT(levels.size(), 20u);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(ThumbnailWindow, ImagesNumberedTenTwoTwoOneShowInNumberOrder) {
  const auto [entry, uid] = LongestSeries();
  auto study = DICOM::SelectedPatients().PatientData(static_cast<int16_t>(entry));
  auto series = study->SeriesRecord(study->checkSeries(uid));
  const char* numbers[] = {"10", "2", "2", "1"};
  // Only the first four records are renumbered; the rest get 105 and up, so they sort after and
  // positions 1 to 4 show just these four.
  for (int i = 0; i < 4; ++i) series->ImageRecord(i + 1)->ImageNumbe = numbers[i];
  for (int i = 5; i <= series->ImagesCount(); ++i) series->ImageRecord(i)->ImageNumbe = std::to_string(100 + i);
  window.RefreshID(Disc(), uid, 0, static_cast<int16_t>(entry));
  std::vector<int32_t> records;
  for (int p = 1; p <= 4; ++p) {
    // Scroll positions count from 1 in display order; CurrentImage reports the record number shown
    // at that position.
    window.scrImages.SetValue(p);
    records.push_back(window.Viewer().CurrentImage());
    // The file shown must end with the record's file name, taken after its last slash or
    // backslash.
    EXPECT_NE(window.Viewer().ImageFile().find(series->ImageRecord(records.back())->ObjectFile.substr(
                  series->ImageRecord(records.back())->ObjectFile.find_last_of("\\/") + 1)),
              std::string::npos);
  }
  EXPECT_EQ(records, (std::vector<int32_t>{4, 2, 3, 1}));
}

// An image whose file the disc may not reach (here a name leading out of it)
// shows no picture: never the image shown before it.
TEST_F(ThumbnailWindow, AnImageWithoutAFileShowsNoPictureNotTheOneBefore) {
  const auto [entry, uid] = LongestSeries();
  auto study = DICOM::SelectedPatients().PatientData(static_cast<int16_t>(entry));
  auto series = study->SeriesRecord(study->checkSeries(uid));
  ASSERT_GE(series->ImagesCount(), 2);
  // Numbering each record by its own index makes display position equal record number, so position
  // 2 shows record 2.
  for (int i = 1; i <= series->ImagesCount(); ++i) series->ImageRecord(i)->ImageNumbe = std::to_string(i);
  auto refused = series->ImageRecord(2);
  // The record is given a name leading out of the disc, an empty path and the Refused status.
  refused->ObjectFile = "..\\IM2";
  refused->FilePath.clear();
  refused->FileStatus = MediumFileStatus::Refused;
  window.RefreshID(Disc(), uid, 0, static_cast<int16_t>(entry));
  // Showing a good image first ensures an empty picture after the step can't be the earlier one
  // left in place.
  window.scrImages.SetValue(1);
  ASSERT_FALSE(window.Picture1.Picture().IsEmpty());
  window.scrImages.SetValue(2);
  ASSERT_EQ(window.Viewer().CurrentImage(), 2);
  EXPECT_TRUE(window.Picture1.Picture().IsEmpty());
  EXPECT_NE(window.WindowText().find("xxxx"), std::string::npos) << window.WindowText();
}

TEST_F(ThumbnailWindow, DraggingSixtyFourPixelsRightWidensTheWindowByHundred) {
  OpenCt();
  ASSERT_EQ(window.Picture1.Picture().GetObject().Height, 128);
  const int32_t width = Image().GetWidth();
  const int32_t center = Image().GetCenter();
  // Arguments: control, button 1, shift state 0, then x and y in pixels on the 128-pixel picture.
  Simulate::MouseDown(window.Picture1, 1, 0, 20, 60);
  Simulate::MouseMove(window.Picture1, 1, 0, 84, 60);
  // 64 pixels right widen the window by 100, and the later 10 pixels down lower the centre by 16,
  // as in the drag table.
  EXPECT_EQ(Image().GetWidth(), width + 100);
  Simulate::MouseMove(window.Picture1, 1, 0, 84, 70);
  EXPECT_EQ(Image().GetCenter(), center - 16);
  Simulate::MouseUp(window.Picture1, 1, 0, 84, 70);
  EXPECT_EQ(Image().GetWidth(), width + 100);
  // The window text is "W:" and the width, a line break, then "C:" and the centre, each formatted
  // by ThumbnailViewer::Number.
  EXPECT_EQ(window.WindowText(), "W:" + ThumbnailViewer::Number(width + 100) + "\nC:" +
                                     ThumbnailViewer::Number(center - 16));
}

// Dragging the series bar's thumb shows each series it passes; the series
// indicator hands the focus to the series bar, the image indicator to the
// image bar.
TEST_F(ThumbnailWindow, SeriesBarFollowsItsThumbAndIndicatorsPassTheFocusOn) {
  auto& list = DICOM::SelectedPatients();
  int entry = 0;
  for (int e = 1; e <= list.count() && entry == 0; ++e)
    if (list.PatientData(static_cast<int16_t>(e))->SeriesCount() >= 3) entry = e;
  ASSERT_NE(entry, 0) << "an entry of three series or more on the disc";
  window.RefreshID(Disc(), "", 0, static_cast<int16_t>(entry));
  window.Show();
  platform::Application::DoEvents();
  ASSERT_TRUE(window.ScrollSeries.Visible());
  std::vector<int> shown;
  // The label's existing change handler is saved and still called from the wrapper, so the
  // window's own work isn't lost.
  const auto inner = window.lblSeria.OnChange;
  window.lblSeria.OnChange = [&] {
    shown.push_back(window.Viewer().CurrentSeries());
    if (inner) inner();
  };
  // Dragging the thumb to series 3 from series 1 passes series 2, and the label must have shown it
  // on the way.
  platform::Simulate::DragThumb(window.ScrollSeries, 3);
  EXPECT_EQ(window.Viewer().CurrentSeries(), 3);
  EXPECT_NE(std::find(shown.begin(), shown.end(), 2), shown.end()) << "the series passed on the way";
  EXPECT_TRUE(window.ScrollSeries.HasFocus());

  // The loop stops at the first series whose image bar shows, which means a series of several
  // images.
  for (int s = 1; s <= list.PatientData(static_cast<int16_t>(entry))->SeriesCount() && !window.scrImages.Visible(); ++s)
    window.ScrollSeries.SetValue(s);
  ASSERT_TRUE(window.scrImages.Visible()) << "a series of several images";
  platform::Simulate::Click(window.txtImageInfo);
  EXPECT_TRUE(window.scrImages.HasFocus());
}

TEST_F(ThumbnailWindow, AltClickGoesBackToTheImagesOwnWindow) {
  OpenCt();
  const int32_t width = Image().GetWidth();
  // Preset 1 sets ValueWidth; the press with shift state 4, named Alt in the test name, clears it
  // back to 0 and restores the image's width.
  window.Viewer().MenuPreset(1);
  ASSERT_NE(window.ValueWidth(), 0);
  Simulate::MouseDown(window.Picture1, 1, 4, 20, 20);
  EXPECT_EQ(window.ValueWidth(), 0);
  EXPECT_EQ(Image().GetWidth(), width);
}

TEST_F(ThumbnailWindow, KeepWindowCarriesADragOverToTheNextImage) {
  OpenCt();
  // The button toggles the keep-window switch: this click turns it on and the later click turns it
  // off.
  Simulate::Click(window.plcKeepWindow);
  ASSERT_TRUE(window.Viewer().KeepWindow());
  Simulate::MouseDown(window.Picture1, 1, 0, 20, 60);
  Simulate::MouseMove(window.Picture1, 1, 0, 84, 60);
  Simulate::MouseUp(window.Picture1, 1, 0, 84, 60);
  const int32_t width = Image().GetWidth();
  // Stepping to image 2 keeps the width the drag gave image 1.
  window.scrImages.SetValue(2);
  EXPECT_EQ(window.Viewer().CurrentImage(), 2);
  EXPECT_EQ(Image().GetWidth(), width);
  // Switched off, the next image opens with its own window again.
  Simulate::Click(window.plcKeepWindow);
  window.scrImages.SetValue(3);
  EXPECT_NE(Image().GetWidth(), width);
}

TEST_F(ThumbnailWindow, WithoutKeepWindowAPresetCarriesOverButADragDoesNot) {
  OpenCt();
  const int32_t own = Image().GetWidth();
  Simulate::MouseDown(window.Picture1, 1, 0, 20, 60);
  Simulate::MouseMove(window.Picture1, 1, 0, 84, 60);
  Simulate::MouseUp(window.Picture1, 1, 0, 84, 60);
  window.scrImages.SetValue(2);
  EXPECT_EQ(Image().GetWidth(), own);
  // The CT presets are the built-in list while nothing is stored.
  ASSERT_EQ(window.mnuWBone.Caption(), "Bone");
  // Menu presets count from 1 and the Presets vector from 0, so preset 4 is element 3; each pair
  // holds the centre first, then the width.
  window.Viewer().MenuPreset(4);
  const auto preset = window.Viewer().Presets()[3];
  window.scrImages.SetValue(3);
  EXPECT_EQ(Image().GetWidth(), preset.second);
  EXPECT_EQ(Image().GetCenter(), preset.first);
}

TEST_F(ThumbnailWindow, CtrlCPutsTheThumbnailOnTheClipboard) {
  OpenCt();
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  responder.AnswerMessageBox(platform::Ok);
  // The 2 is the shift state for Ctrl; the message box it may raise is answered Ok.
  Simulate::Key(window, 'C', 2);
  EXPECT_TRUE(responder.Errors().empty());
  const auto copied = platform::Clipboard::GetPicture();
  const auto shown = window.Picture1.Picture();
  ASSERT_FALSE(copied.IsEmpty());
  ASSERT_EQ(copied.GetObject().Width, shown.GetObject().Width);
  ASSERT_EQ(copied.GetObject().Height, shown.GetObject().Height);
  // Every seventh pixel is compared with its top byte masked off, so only the colour bytes must
  // match.
  for (int y = 0; y < shown.GetObject().Height; y += 7)
    for (int x = 0; x < shown.GetObject().Width; x += 7)
      ASSERT_EQ(copied.PixelAt(x, y) & 0xFFFFFF, shown.PixelAt(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST_F(ThumbnailWindow, FullViewerIsGivenOnlyFilesInsideTheMedium) {
  OpenCt();
  const std::string inside = window.Viewer().FullImagePath();
  ASSERT_FALSE(inside.empty());
  // rfind from position 0 returning 0 means the path begins with the disc's canonical path.
  EXPECT_EQ(inside.rfind(std::filesystem::canonical(Disc()).string(), 0), 0u);
  const auto [entry, uid] = LongestSeries();
  auto study = DICOM::SelectedPatients().PatientData(static_cast<int16_t>(entry));
  auto record = study->SeriesRecord(study->checkSeries(uid))->ImageRecord(window.Viewer().CurrentImage());
  // With the path cleared, only ObjectFile decides the file, so each name below must be refused
  // and give an empty path.
  record->FilePath.clear();
  for (const char* outside : {"..\\..\\..\\etc\\passwd", "/etc/passwd", "DICOM\\NOSUCH", "a & rm -rf x"}) {
    record->ObjectFile = outside;
    EXPECT_EQ(window.Viewer().FullImagePath(), "") << outside;
  }
}

// The window text goes over the picture in readable yellow letters, not a
// pixel or two of them.
TEST_F(ThumbnailWindow, WindowTextIsPrintedReadablyAtTheLowerLeftCorner) {
  OpenCt();
  const auto image = window.Picture1.Image();
  const int height = image.GetObject().Height;
  int yellow = 0;
  // The lower-left corner, 60 pixels wide and 30 high, is counted for text pixels.
  for (int y = height - 30; y < height; ++y)
    for (int x = 0; x < 60; ++x) {
      const auto c = image.PixelAt(x, y);
      // A pixel counts when red and green are above 150 and the byte at bits 16 to 23 is below
      // 100.
      if (platform::RedOf(c) > 150 && platform::GreenOf(c) > 150 && ((c >> 16) & 0xFF) < 100) ++yellow;
    }
  EXPECT_GT(yellow, 40);
}

// Every way of closing the window does the same clean-up.
struct CloseCase {
  const char* name;
  // Each case closes the window in one way; all must leave the same state behind.
  void (*close)(frmMemoryDC& window);
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

// Key 27 is Esc.
const CloseCase kCloses[] = {
    {"Esc", [](frmMemoryDC& window) { Simulate::Key(window, 27); }},
    {"ExitButton", [](frmMemoryDC& window) { Simulate::Click(window.cmdExit); }},
    {"TitleBarX", [](frmMemoryDC& window) { Simulate::CloseBox(window); }},
};

// Inheriting the fixture gives each closing way the same loaded disc and window.
class ThumbnailClose : public ThumbnailWindow, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ThumbnailClose, DeletesTheDecodedImageAndCountsAsClosed) {
  // A JPEG-coded image leaves both the decoded file and the bitmap.
  auto& list = DICOM::SelectedPatients();
  for (int e = 1; e <= list.count(); ++e) {
    auto study = list.PatientData(static_cast<int16_t>(e));
    for (int s = 1; s <= study->SeriesCount(); ++s)
      if (study->SeriesRecord(s)->ImageRecord(1)->ObjectFile.find("CTJPLL") != std::string::npos) {
        // Each JPEG-coded series found is opened with the mini display on; the last one opened is
        // what stays shown.
        window.SetDispMini(true);
        window.RefreshID(Disc(), study->SeriesRecord(s)->SeriesRec()->SeriesInst, 0, static_cast<int16_t>(e));
      }
  }
  ASSERT_TRUE(window.DispMini()) << "the disc holds the JPEG-coded CT";
  // Shown modeless, the window leaves both the decoded .dcm and the .bmp under its temp base until
  // it closes.
  window.ShowModeless();
  const std::string base = window.Viewer().TempBase();
  ASSERT_TRUE(std::filesystem::exists(base + ".bmp"));
  ASSERT_TRUE(std::filesystem::exists(base + ".dcm"));
  GetParam().close(window);
  EXPECT_FALSE(window.Visible());
  EXPECT_FALSE(window.DispMini());
  EXPECT_FALSE(std::filesystem::exists(base + ".bmp"));
  EXPECT_FALSE(std::filesystem::exists(base + ".dcm"));
  // Loading the window again means TearDown's ExitSub runs on a loaded window, as in every other
  // test.
  window.Load();
}

INSTANTIATE_TEST_SUITE_P(Ways, ThumbnailClose, ::testing::ValuesIn(kCloses),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the window dialog -----------------------------------------------------------

TEST_F(ThumbnailWindow, DialogAppliesOnlyChangedValuesAndOnce) {
  OpenCt();
  // After AfterManualWindow the window is kept, so the typed values are expected to carry to the
  // next image.
  window.Viewer().AfterManualWindow();
  ThumbnailWindowDialog dialog(window.Viewer(), Image());
  // Apply returns false when both fields equal the current values; it returns true only when it
  // changes the image.
  EXPECT_FALSE(dialog.Apply(dialog.CentreField(), dialog.WidthField()));
  EXPECT_TRUE(dialog.Apply("100", "500"));
  EXPECT_EQ(Image().GetCenter(), 100);
  EXPECT_EQ(Image().GetWidth(), 500);
  EXPECT_FALSE(dialog.Apply("100", "500"));
  // The kept window carries the typed values to the next image.
  window.scrImages.SetValue(2);
  EXPECT_EQ(Image().GetWidth(), 500);
}

TEST_F(ThumbnailWindow, DialogAutoFillsTheImagesAutomaticWindowWithoutApplying) {
  OpenCt();
  ThumbnailWindowDialog dialog(window.Viewer(), Image());
  const int32_t width = Image().GetWidth();
  // Entry 8 fills the fields with the image's automatic centre and width as text, but the image's
  // width must stay as it was.
  const auto [centre, autoWidth] = dialog.Choose(8, dialog.Presets());
  EXPECT_EQ(centre, std::to_string(Image().GetAutoCenter()));
  EXPECT_EQ(autoWidth, std::to_string(Image().GetAutoWidth()));
  EXPECT_EQ(Image().GetWidth(), width);
}

TEST_F(ThumbnailWindow, DialogOfferstheBuiltInListWhenTheSuiteStoresNone) {
  OpenCt();
  ThumbnailWindowDialog dialog(window.Viewer(), Image());
  const PresetList list = dialog.Presets();
  EXPECT_EQ(list.names[0], "P.F.");
  EXPECT_EQ(list.names[6], "ears");
  EXPECT_EQ(list.centres[5], -600);
  // Entry 4 of the built-in list gives centre "800" and width "2000" as text.
  EXPECT_EQ(dialog.Choose(4, list), std::make_pair(std::string("800"), std::string("2000")));
}

struct GroupCase {
  const char* name;
  const char* modality;
  const char* group;
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }
// Groups are matched regardless of case ("ct" gives "CT"); DX, NM and an empty modality fall into
// "Other".
const GroupCase kGroups[] = {{"Mr", "MR", "MR"}, {"LowerCt", "ct", "CT"}, {"Cr", "CR", "CR"},
                             {"DxIsOther", "DX", "Other"}, {"NmIsOther", "NM", "Other"}, {"Empty", "", "Other"}};
class DialogGroup : public ::testing::TestWithParam<GroupCase> {};
TEST_P(DialogGroup, ReadsTheSuitesGroupOfTheModality) {
  // Group is static, so no window or image is needed for it.
  EXPECT_EQ(ThumbnailWindowDialog::Group(GetParam().modality), GetParam().group);
}
INSTANTIATE_TEST_SUITE_P(Thumbnails, DialogGroup, ::testing::ValuesIn(kGroups),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
