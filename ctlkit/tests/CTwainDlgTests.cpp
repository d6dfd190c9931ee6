/*
 * Tests a scanner dialog and the exported StartScan and StartScanner functions against test
 * scanners set up by ScanSetup. StartScan either shows the dialog, which a DialogScript drives
 * from inside its modal loop, or scans hidden with the configured scanner and settings. It returns
 * the byte count of a BMP image through its pointer argument, or -1 with the pointer left null.
 * The checks read BMP header fields with U32, wait on the dialog's status text, and read the
 * settings file to see what saving wrote.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include <ctlkit/CTwainDlg.h>
#include <ctlkit/CTwainPP.h>
#include <ctlkit/ScanExports.h>
#include <orvane/CConfigFile.h>
#include <platform/Application.h>

#include "ScanSetup.h"

namespace ctlkit {
namespace {

// Upper bound of each status wait, in milliseconds.
constexpr int kWaitMs = 20000;
const std::string kReadyWith = "Bereit zum Scannen mit ";

std::uint32_t U32(const char* p) {
  std::uint32_t v = 0;
  // Builds the value from four bytes with the first as the lowest, as BMP headers store numbers.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

bool WaitForStatus(CTwainDlg& dialog, const std::string& status) {
  // The status must match exactly, so the bare prefix matches only a status that names no scanner.
  return platform::Application::RunUntil([&] { return dialog.GetStatusText() == status; }, kWaitMs);
}

// Acts in the dialog from inside its modal loop, as a user would.
class DialogScript {
 public:
  explicit DialogScript(std::function<void(CTwainDlg&)> script) {
    // Casting the reference throws std::bad_cast if another kind of dialog opens while the script
    // is installed; copying is deleted so only one destructor clears the observer.
    platform::DialogBase::SetModalObserver([script](platform::DialogBase& d) { script(dynamic_cast<CTwainDlg&>(d)); });
  }
  ~DialogScript() { platform::DialogBase::SetModalObserver(nullptr); }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;
};

// One scan with the dialog's button, waiting for the image to arrive.
void Scan(CTwainDlg& d, int button = CTwainDlg::IDC_SCAN) {
  ASSERT_TRUE(d.IsItemEnabled(button));
  d.ClickItem(button);
  // After a scan the status drops the scanner name, so the bare text marks its end.
  ASSERT_TRUE(WaitForStatus(d, "Bereit zum Scannen")) << d.GetStatusText();
}

class ScannerDialogTest : public ::testing::Test {
 protected:
  fixtures::ScanSetup setup_;
};

TEST_F(ScannerDialogTest, ShownScanHandsOutTheBytesOfABmpFile) {
  setup_.WriteScanner("test:0", 1);
  DialogScript script([](CTwainDlg& d) {
    ASSERT_TRUE(WaitForStatus(d, kReadyWith + "test:0"));
    EXPECT_EQ(d.GetWindowText(), "Skanowanie na [test:0]");
    EXPECT_EQ(d.ComboCount(CTwainDlg::IDC_SCANNERS), 2);
    EXPECT_EQ(d.ComboText(CTwainDlg::IDC_SCANNERS, d.ComboGetCurSel(CTwainDlg::IDC_SCANNERS)), "test:0");
    Scan(d);
    EXPECT_FALSE(d.GetPreview().GetBitmap().IsEmpty());
    d.ClickItem(CTwainDlg::IDOK);
  });
  char* image = nullptr;
  const int length = StartScan(&image, true, "test:0");
  ASSERT_GT(length, 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(std::string(image, 2), "BM");
  EXPECT_EQ(U32(image + 2), static_cast<std::uint32_t>(length)) << "bfSize";
  // 1078 is the 14-byte file header plus the 40-byte info header plus 256 colour entries of 4
  // bytes.
  EXPECT_EQ(U32(image + 10), 1078u) << "bfOffBits of an 8-bit image";
  // 20 cm at 72 dots per inch; rows padded to whole 4 bytes.
  const std::uint32_t width = U32(image + 14 + 4);
  // The width is read at offset 18 and the height at 22, and each row is rounded up to a multiple
  // of 4: 567 becomes 568.
  EXPECT_NEAR(width, 567, 1);
  EXPECT_EQ(length, static_cast<int>(1078 + ((width + 3) & ~3u) * U32(image + 14 + 8)));
}

struct CloseCase {
  const char* name;
  int acquireWith;  // button
  int closeWith;    // button, or 0 for Escape, -1 for the close box
  bool handedOut;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

// Escape and the close box hand the scan out just as OK does; Discard drops it, and a preview
// alone gives nothing to hand out.
const CloseCase kCloses[] = {
    {"ScanThenAccept", CTwainDlg::IDC_SCAN, CTwainDlg::IDOK, true},
    {"ScanThenDiscard", CTwainDlg::IDC_SCAN, CTwainDlg::IDC_DISCARD, false},
    {"ScanThenEscape", CTwainDlg::IDC_SCAN, 0, true},
    {"ScanThenCloseBox", CTwainDlg::IDC_SCAN, -1, true},
    {"PreviewThenAccept", CTwainDlg::IDC_PREVIEW_BUTTON, CTwainDlg::IDOK, false},
};

class ScannerClosingTest : public ScannerDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ScannerClosingTest, HandsOutOnlyAScannedImageNotDiscarded) {
  const CloseCase& c = GetParam();
  setup_.WriteScanner("test:0", 1);
  DialogScript script([&c](CTwainDlg& d) {
    ASSERT_TRUE(WaitForStatus(d, kReadyWith + "test:0"));
    Scan(d, c.acquireWith);
    if (c.closeWith > 0) {
      d.ClickItem(c.closeWith);
    } else if (c.closeWith == 0) {
      d.PressEscape();
    } else {
      d.PressCloseBox();
    }
  });
  char* image = nullptr;
  const int length = StartScan(&image, true, "test:0");
  if (c.handedOut) {
    EXPECT_GT(length, 0);
    EXPECT_NE(image, nullptr);
  } else {
    EXPECT_EQ(length, -1);
    EXPECT_EQ(image, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, ScannerClosingTest, ::testing::ValuesIn(kCloses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScannerDialogTest, HiddenScanUsesTheConfiguredScannerAndItsSettings) {
  // The second argument picks the image type: 0 yields a 24-bit image here, and 1 an 8-bit one in
  // the other tests.
  setup_.WriteScanner("test:1", 0);
  int shown = 0;
  // The observer only counts how often the dialog is visible in its modal loop, and the hidden
  // scan must leave the count at 0.
  DialogScript script([&shown](CTwainDlg& d) { shown += d.IsWindowVisible() ? 1 : 0; });
  char* image = nullptr;
  const int length = StartScan(&image, false, "");
  ASSERT_GT(length, 0);
  // 54 is the two headers alone, 14 + 40, and byte 28 is the bit count.
  EXPECT_EQ(U32(image + 10), 54u) << "a colour image has no colour table";
  EXPECT_EQ(image[14 + 14], 24) << "biBitCount";
  EXPECT_EQ(shown, 0);
}

TEST_F(ScannerDialogTest, StartScannerReplacesTheFile) {
  const std::string path = setup_.File("scan.bmp");
  setup_.WriteScanner("test:0", 0);
  // StartScanner writes the image to the file and returns its size.
  const int colour = StartScanner(path.c_str(), false, "test:0");
  ASSERT_GT(colour, 0);
  EXPECT_EQ(static_cast<int>(fixtures::ScanSetup::Read(path).size()), colour);
  setup_.WriteScanner("test:0", 1);
  // Windows-style separators name the same file.
  std::string windowsPath = path;
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  // The grey image is smaller, so a matching file size shows the file was cut to the new length,
  // not only overwritten from its start.
  const int grey = StartScanner(windowsPath.c_str(), false, "test:0");
  ASSERT_GT(grey, 0);
  ASSERT_LT(grey, colour);
  const std::string written = fixtures::ScanSetup::Read(path);
  ASSERT_EQ(static_cast<int>(written.size()), grey) << "no bytes of the longer image are left";
  char* image = nullptr;
  EXPECT_EQ(StartScan(&image, false, "test:0"), grey);
  EXPECT_EQ(std::memcmp(written.data(), image, grey), 0);
}

TEST_F(ScannerDialogTest, TwoScansHandOutTheSecond) {
  setup_.WriteScanner("test:0", 1);
  DialogScript script([](CTwainDlg& d) {
    ASSERT_TRUE(WaitForStatus(d, kReadyWith + "test:0"));
    Scan(d);
    // Switching to colour before the second scan lets the bit count of 24 show which image is
    // handed out.
    d.ClickItem(CTwainDlg::IDC_TYPE_COLOUR);
    Scan(d);
    d.ClickItem(CTwainDlg::IDOK);
  });
  char* image = nullptr;
  ASSERT_GT(StartScan(&image, true, nullptr), 0);
  EXPECT_EQ(image[14 + 14], 24);
}

TEST_F(ScannerDialogTest, ClickingScanAgainDuringAScanKeepsTheFirst) {
  setup_.WriteScanner("test:0", 1);
  DialogScript script([](CTwainDlg& d) {
    ASSERT_TRUE(WaitForStatus(d, kReadyWith + "test:0"));
    // The second Scan click and the Preview click come while the first scan runs; afterwards the
    // ready status returns and an image is still handed out.
    d.ClickItem(CTwainDlg::IDC_SCAN);
    d.ClickItem(CTwainDlg::IDC_SCAN);
    d.ClickItem(CTwainDlg::IDC_PREVIEW_BUTTON);
    EXPECT_TRUE(WaitForStatus(d, "Bereit zum Scannen")) << d.GetStatusText();
    d.ClickItem(CTwainDlg::IDOK);
  });
  char* image = nullptr;
  EXPECT_GT(StartScan(&image, true, "test:0"), 0);
}

TEST_F(ScannerDialogTest, ScanAfterARefusedStartWorks) {
  // The third argument sets the saved brightness. 200 is refused when the preview starts, and
  // moving the slider to 0 lets the next scan succeed.
  setup_.WriteScanner("test:0", 1, 200);
  DialogScript script([](CTwainDlg& d) {
    ASSERT_TRUE(WaitForStatus(d, kReadyWith + "test:0"));
    d.ClickItem(CTwainDlg::IDC_PREVIEW_BUTTON);
    ASSERT_TRUE(WaitForStatus(d, "FEHLER: Konnte Scanneroption nicht anwählen!"));
    d.SliderSetPos(CTwainDlg::IDC_BRIGHTNESS, 0);
    Scan(d);
    d.ClickItem(CTwainDlg::IDOK);
  });
  char* image = nullptr;
  EXPECT_GT(StartScan(&image, true, "test:0"), 0);
}

TEST_F(ScannerDialogTest, SavingWritesTheSelectedScannersSettings) {
  DialogScript script([](CTwainDlg& d) {
    // No scanner is configured, so the status names none until index 1, test:1, is chosen.
    ASSERT_TRUE(WaitForStatus(d, kReadyWith));
    d.ChooseComboItem(CTwainDlg::IDC_SCANNERS, 1);
    ASSERT_TRUE(WaitForStatus(d, kReadyWith + "test:1"));
    d.ClickItem(CTwainDlg::IDC_TYPE_BW);
    d.ClickItem(CTwainDlg::IDC_RES_720);
    d.SliderSetPos(CTwainDlg::IDC_BRIGHTNESS, 200);
    d.SetItemText(CTwainDlg::IDC_SCALING, "150");
    d.ClickItem(CTwainDlg::IDC_SAVE_CONFIG);
    d.PressEscape();
  });
  char* image = nullptr;
  // Escape without a scan hands out nothing, but the saved settings stay.
  EXPECT_EQ(StartScan(&image, true, nullptr), -1);
  orvane::CConfigFile settings(setup_.SettingsPath());
  settings.EnableSave(false);
  EXPECT_EQ(settings.GetString("Scanner", "General"), "test:1");
  EXPECT_EQ(settings.GetInt("Brightness", "test:1", -1), 200);
  EXPECT_EQ(settings.GetInt("Contrast", "test:1", -1), 0) << "choosing a scanner loads no settings";
  // Choices are stored as indexes: black and white as type 2, and the 720 button as resolution 3.
  EXPECT_EQ(settings.GetInt("TypeOfImage", "test:1", -1), 2);
  EXPECT_EQ(settings.GetInt("Resolution", "test:1", -1), 3);
  EXPECT_EQ(settings.GetInt("Scaling", "test:1", -1), 150);
  EXPECT_EQ(settings.GetInt("Mode", "test:1", -1), 0);
}

struct FailureCase {
  const char* name;
  const char* managerLibrary;  // nullptr: ours
  const char* scanner;
  int brightness;
  const char* shownStatus;  // what the shown dialog ends up saying
  bool scanButton;          // whether the user can still try a scan
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// In the first three cases no scanner opens, so the status stays the bare prefix with Scan and
// Save disabled. Only the refused brightness lets a scan be tried and then shows the error.
const FailureCase kFailures[] = {
    {"NoSourceManager", "libno-such-twain-manager.so", "test:0", 0, "Bereit zum Scannen mit ", false},
    {"ScannerNotInstalled", nullptr, "nosuch", 0, "Bereit zum Scannen mit ", false},
    {"NameDiffersInCase", nullptr, "TEST:0", 0, "Bereit zum Scannen mit ", false},
    {"RefusedCapability", nullptr, "test:0", 200, "FEHLER: Konnte Scanneroption nicht anwählen!", true},
};

class ScannerFailureTest : public ScannerDialogTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  void SetUp() override {
    // The manager library is a static setting, so SetUp keeps the old value and TearDown restores
    // it for later tests.
    saved_ = CTwainPP::GetManagerLibrary();
    if (GetParam().managerLibrary) CTwainPP::SetManagerLibrary(GetParam().managerLibrary);
    setup_.WriteScanner(GetParam().scanner, 1, GetParam().brightness);
  }
  void TearDown() override { CTwainPP::SetManagerLibrary(saved_); }
  std::string saved_;
};

TEST_P(ScannerFailureTest, HiddenScanEndsWithoutAnImage) {
  char* image = nullptr;
  EXPECT_EQ(StartScan(&image, false, GetParam().scanner), -1);
  EXPECT_EQ(image, nullptr);
}

TEST_P(ScannerFailureTest, ShownDialogSaysWhatWentWrong) {
  const FailureCase& c = GetParam();
  DialogScript script([&c](CTwainDlg& d) {
    if (c.scanButton) {
      ASSERT_TRUE(WaitForStatus(d, kReadyWith + c.scanner));
      d.ClickItem(CTwainDlg::IDC_SCAN);
    }
    EXPECT_TRUE(WaitForStatus(d, c.shownStatus)) << d.GetStatusText();
    EXPECT_EQ(d.IsItemEnabled(CTwainDlg::IDC_SCAN), c.scanButton);
    EXPECT_EQ(d.IsItemEnabled(CTwainDlg::IDC_SAVE_CONFIG), c.scanButton);
    d.ClickItem(CTwainDlg::IDOK);
  });
  char* image = nullptr;
  // OK without a scanned image still hands out nothing.
  EXPECT_EQ(StartScan(&image, true, c.scanner), -1);
}

INSTANTIATE_TEST_SUITE_P(Causes, ScannerFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScannerDialogTest, ConfiguredNameInOtherCaseIsSelectedButNotOpened) {
  // The configured name differs from test:1 only in case. The list selects test:1 anyway, but the
  // scanner is not opened and Scan stays disabled.
  setup_.WriteScanner("TEST:1", 1);
  DialogScript script([](CTwainDlg& d) {
    ASSERT_TRUE(WaitForStatus(d, kReadyWith));
    EXPECT_EQ(d.ComboText(CTwainDlg::IDC_SCANNERS, d.ComboGetCurSel(CTwainDlg::IDC_SCANNERS)), "test:1");
    EXPECT_FALSE(d.IsItemEnabled(CTwainDlg::IDC_SCAN));
    d.PressEscape();
  });
  char* image = nullptr;
  EXPECT_EQ(StartScan(&image, true, ""), -1);
}

}  // namespace
}  // namespace ctlkit

namespace ctlkit {
namespace {

TEST_F(ScannerDialogTest, HiddenScanWhoseSourceDialogIsCancelledEnds) {
  setup_.WriteSettings("[General]\nScanner=test:0\n[test:0]\nBrightness=0\nContrast=0\nTypeOfImage=1\nResolution=0\n"
                       "Scaling=100\nMode=1\n");
  int sourceDialogs = 0;
  // The empty script is replaced at once by the observer below; the DialogScript still clears the
  // observer when the test ends.
  DialogScript script([](CTwainDlg&) {});
  platform::DialogBase::SetModalObserver([&sourceDialogs](platform::DialogBase& d) {
    // The scanner dialog itself is left alone; every other dialog is counted and cancelled.
    if (dynamic_cast<CTwainDlg*>(&d) != nullptr) return;
    ++sourceDialogs;
    d.ClickItem(platform::DialogBase::IDCANCEL);
  });
  char* image = nullptr;
  // Cancelling that dialog ends the hidden scan without an image, after exactly one such dialog.
  EXPECT_EQ(StartScan(&image, false, ""), -1);
  EXPECT_EQ(sourceDialogs, 1);
}

}  // namespace
}  // namespace ctlkit

namespace ctlkit {
namespace {

TEST_F(ScannerDialogTest, CancelledSourceDialogLeavesTheScannerReady) {
  // These settings name no scanner under [General], yet the dialog becomes ready with test:0, the
  // name passed to StartScan.
  setup_.WriteSettings("[test:0]\nBrightness=0\nContrast=0\nTypeOfImage=1\nResolution=0\nScaling=100\nMode=1\n");
  platform::DialogBase::SetModalObserver([](platform::DialogBase& d) {
    if (auto* scanner = dynamic_cast<CTwainDlg*>(&d)) {
      ASSERT_TRUE(WaitForStatus(*scanner, kReadyWith + "test:0"));
      scanner->ClickItem(CTwainDlg::IDC_SCAN);
      // After the cancelled source dialog, the status returns to ready with the scanner name and
      // Scan is enabled again.
      EXPECT_TRUE(WaitForStatus(*scanner, kReadyWith + "test:0")) << scanner->GetStatusText();
      EXPECT_TRUE(scanner->IsItemEnabled(CTwainDlg::IDC_SCAN));
      scanner->ClickItem(CTwainDlg::IDOK);
    } else {
      d.ClickItem(platform::DialogBase::IDCANCEL);  // the source's own dialog
    }
  });
  char* image = nullptr;
  EXPECT_EQ(StartScan(&image, true, "test:0"), -1);
  // No DialogScript is used here, so the observer is cleared by hand.
  platform::DialogBase::SetModalObserver(nullptr);
}

}  // namespace
}  // namespace ctlkit
