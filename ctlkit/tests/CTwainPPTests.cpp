/*
 * Tests two parts of CTwainPP. The first part is the static conversion between a float and a
 * fixed-point whole/fraction pair. The second part is the client flow against the sources that the
 * ScanSetup fixture provides. The fixture class is the client's ITwainResult receiver, and it also
 * owns a registered window whose procedure records every message in one shared static list. A test
 * must call SetOwnerWindow and Create before OpenSource. GetBitmap then starts a transfer, and
 * WaitForTransfer pumps the application until the done message reaches that list. Modal observers
 * stand in for the user in the source's dialog and in the source chooser.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <ctlkit/CDIBUse.h>
#include <ctlkit/CTwainPP.h>
#include <platform/Application.h>
#include <platform/DialogBase.h>
#include <platform/GlobalMemory.h>
#include <platform/WindowMessages.h>

#include "ScanSetup.h"

namespace ctlkit {
namespace {

// One fixed-point row: the value and the whole part and 16-bit fraction it must split into. The
// fraction is the fractional part times 65536, so 0.5 gives 32768, and 29.7 gives 0.7 × 65536 ≈
// 45875.2, kept as 45875.
struct FixCase {
  const char* name;
  float value;
  short whole;
  unsigned short fraction;
};
// Makes gtest print only the case name for a failing row, not the raw bytes of the struct.
void PrintTo(const FixCase& c, std::ostream* os) { *os << c.name; }

const FixCase kFixes[] = {
    {"Half", 0.5f, 0, 32768},
    {"A4Height", 29.7f, 29, 45875},
    {"Whole", 21.0f, 21, 0},
};

class TwainFixedPointTest : public ::testing::TestWithParam<FixCase> {};

TEST_P(TwainFixedPointTest, SplitsIntoWholeAndFraction) {
  const FixCase& c = GetParam();
  short whole = 0;
  unsigned short fraction = 0;
  CTwainPP::SetFloatToIntPair(c.value, whole, fraction);
  EXPECT_EQ(whole, c.whole);
  EXPECT_EQ(fraction, c.fraction);
  float back = 0;
  CTwainPP::SetFix32ToFloat(platform::twain::TW_FIX32{whole, fraction}, back);
  // The round trip may lose at most one fraction step, 1/65536, so 29.7 comes back within that of
  // itself.
  EXPECT_NEAR(back, c.value, 1.0 / 65536);
}

// The name lambda turns each row into a readable test name such as
// Values/TwainFixedPointTest.Half.
INSTANTIATE_TEST_SUITE_P(Values, TwainFixedPointTest, ::testing::ValuesIn(kFixes),
                         [](const auto& info) { return std::string(info.param.name); });

// The receiver and the owner window of a client, as the scanner dialog is.
class TwainClientTest : public ::testing::Test, public CTwainPP::ITwainResult {
 protected:
  // The application must exist before a window can be registered. The message list is static and
  // shared by every test in the process, so it is emptied here for each new fixture.
  TwainClientTest() {
    platform::Application::Ensure();
    window_ = platform::RegisterWindow(&OwnerProcedure);
    ownerMessages().clear();
  }
  // Close runs even when the test already closed the client; a second Close only returns 0. The
  // source is closed before the window it uses is unregistered.
  ~TwainClientTest() override {
    client_.Close();
    platform::UnregisterWindow(window_);
  }

  void OnTwainImageInfo(int width, int height) override {
    infoWidth_ = width;
    infoHeight_ = height;
  }
  // Whatever Attach returns is handed back to the client as the callback's result; the delivered
  // DIB ends up in image_.
  int OnTwainBitmap(void* dib) override { return image_.Attach(dib); }
  void OnTwainError(CTwainPP::ETWainError error) override { errors_.push_back(error); }

  // A function-local static, so the static window procedure, which has no fixture pointer, can
  // still record messages.
  static std::vector<unsigned>& ownerMessages() {
    static std::vector<unsigned> messages;
    return messages;
  }
  static std::intptr_t OwnerProcedure(platform::WindowHandle, unsigned message, std::uintptr_t, std::intptr_t) {
    ownerMessages().push_back(message);
    return 0;
  }

  // The order is owner window, then Create with this fixture as receiver, then OpenSource. The &&
  // skips OpenSource when Create fails.
  bool Open(const char* source) {
    client_.SetOwnerWindow(window_);
    return client_.Create(window_, this) == 1 && client_.OpenSource(source) == 1;
  }
  // Waits for the message the client posts when the transfer is over.
  bool WaitForTransfer() {
    // Pumps messages until the done message shows up in the owner's list, giving up after 20000; a
    // false result makes the caller's ASSERT fail instead of hanging.
    return platform::Application::RunUntil(
        [] {
          for (unsigned m : ownerMessages())
            if (m == CTwainPP::kTransferDoneMessage) return true;
          return false;
        },
        20000);
  }
  DibLayout Layout() {
    DibLayout layout;
    // The image is a global memory block. It is locked to read the DIB header, with its size
    // passed so Read stays inside the block, and unlocked again before returning.
    auto* block = static_cast<const std::uint8_t*>(platform::GlobalLock(image_.GetHandle()));
    EXPECT_TRUE(DibLayout::Read(block, platform::GlobalSize(image_.GetHandle()), layout));
    platform::GlobalUnlock(image_.GetHandle());
    return layout;
  }

  fixtures::ScanSetup setup_;
  platform::WindowHandle window_ = nullptr;
  // The client is named for the manager and traces through the dummy tracer.
  CTwainPP client_{"ctlkit tests", &CTwainPP::m_TracerDummy};
  CDIBUse image_;
  std::vector<int> errors_;
  // -1 marks that no image-info callback has arrived yet.
  int infoWidth_ = -1;
  int infoHeight_ = -1;
};

TEST_F(TwainClientTest, ListsSourcesAndOpensOnlyAnExactName) {
  client_.SetOwnerWindow(window_);
  ASSERT_EQ(client_.Create(window_, this), 1);
  // With no selector EnumSources counts every source. With a selector it stops at the matching
  // name and fills in the selector's source identity.
  EXPECT_EQ(client_.EnumSources(nullptr), 2u);
  CTwainPP::CSourceSelector selector("test:1");
  EXPECT_EQ(client_.EnumSources(&selector), 1u) << "the position of the source found";
  EXPECT_STREQ(selector.m_Source.m_Id.ProductName, "test:1");
  EXPECT_EQ(client_.OpenSource("nosuch"), 0);
  // Opening needs the exact name: "TEST:1" is refused even though "test:1" exists.
  EXPECT_EQ(client_.OpenSource("TEST:1"), 0) << "opening compares letter case";
  EXPECT_EQ(client_.OpenSource("test:1"), 1);
  EXPECT_STREQ(client_.GetSourceName(), "test:1");
  EXPECT_EQ(client_.IsDeviceOnline(), 1);
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(client_.Close(), 1);
  EXPECT_EQ(client_.Close(), 0) << "nothing left to close";
}

TEST_F(TwainClientTest, MissingManagerIsReportedOnce) {
  // The manager library path is global to CTwainPP. It is saved and put back right after the
  // failing Create so later tests load the working manager again. The final check demands exactly
  // one error entry.
  const std::string saved = CTwainPP::GetManagerLibrary();
  CTwainPP::SetManagerLibrary("libno-such-twain-manager.so");
  EXPECT_EQ(client_.Create(window_, this), 0);
  CTwainPP::SetManagerLibrary(saved);
  EXPECT_EQ(errors_, std::vector<int>{CTwainPP::TWERR_NO_MANAGER});
}

// One acquisition row. A bitCount of 0 means GetBitmap must refuse to start; errors lists exactly
// the errors the receiver must get.
struct AcquireCase {
  const char* name;
  int imageType;
  int brightness;
  float maxWidth;  // centimetres
  int bitCount;    // 0: no acquisition starts
  std::vector<int> errors;
  int widthPixels;  // at 72 dots per inch
};
void PrintTo(const AcquireCase& c, std::ostream* os) { *os << c.name; }

// Widths are centimetres / 2.54 × 72: 20 cm is 566.9, kept as 567 pixels; 10 cm is 283.5, checked
// as 283 within one pixel. Image types 0 and 7 give 24-bit colour, 1 gives 8-bit grey and 2 gives
// 1-bit black and white.
const AcquireCase kAcquisitions[] = {
    // The virtual device is 20 cm wide: an A4 width stays 20 cm (567 pixels), 10 cm is 283.
    {"Grey", 1, 0, 21.0f, 8, {}, 567},
    {"Colour", 0, 0, 21.0f, 24, {}, 567},
    {"BlackAndWhite", 2, 0, 21.0f, 1, {}, 567},
    {"OtherTypeIsColour", 7, 0, 21.0f, 24, {}, 567},
    {"NarrowerThanTheDevice", 1, 0, 10.0f, 8, {}, 283},
    {"BrightnessTheDeviceCannotTake", 1, 200, 21.0f, 0, {CTwainPP::TWERR_SELECT_OPTION}, 0},
};

class TwainAcquireTest : public TwainClientTest, public ::testing::WithParamInterface<AcquireCase> {};

TEST_P(TwainAcquireTest, TakesOneImagePerEnable) {
  const AcquireCase& c = GetParam();
  ASSERT_TRUE(Open("test:0"));
  CTwainPP::SBitmapOptions options;
  options.m_ImageType = c.imageType;
  options.m_Resolution = 72;
  options.m_Brightness = c.brightness;
  options.m_MaxWidth = c.maxWidth;
  options.m_MaxHeight = 29.7f;
  // The first argument 0 acquires without the source's own dialog; the dialog tests below pass 1
  // to show it.
  const int started = client_.GetBitmap(0, options);
  EXPECT_EQ(started, c.bitCount != 0 ? 1 : 0);
  if (started) {
    ASSERT_TRUE(WaitForTransfer());
    ASSERT_NE(image_.GetHandle(), nullptr);
    const DibLayout layout = Layout();
    EXPECT_EQ(layout.bitCount, c.bitCount);
    EXPECT_NEAR(layout.width, c.widthPixels, 1);
    // The image-info callback must report the same size as the DIB that was delivered.
    EXPECT_EQ(infoWidth_, layout.width);
    EXPECT_EQ(infoHeight_, layout.height);
  }
  EXPECT_EQ(errors_, c.errors);
}

INSTANTIATE_TEST_SUITE_P(Options, TwainAcquireTest, ::testing::ValuesIn(kAcquisitions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwainClientTest, WithoutASourceNothingStarts) {
  client_.SetOwnerWindow(window_);
  ASSERT_EQ(client_.Create(window_, this), 1);
  // No source was opened, so even default options start nothing and the receiver gets
  // TWERR_NOT_READY.
  EXPECT_EQ(client_.GetBitmap(0, {}), 0);
  EXPECT_EQ(errors_, std::vector<int>{CTwainPP::TWERR_NOT_READY});
}

TEST_F(TwainClientTest, HookedWindowStillGetsItsOwnMessages) {
  ASSERT_TRUE(Open("test:0"));
  CTwainPP::SBitmapOptions options{1, 72, 0, 0, 5.0f, 5.0f};
  ASSERT_EQ(client_.GetBitmap(0, options), 1);
  // While the source is enabled, the client marks the owner window as hooked through its user
  // data.
  EXPECT_NE(platform::GetWindowUserData(window_), 0) << "hooked while the source is enabled";
  // A message of the window's own must still reach the owner procedure through the hook, so it is
  // the first one recorded.
  platform::SendWindowMessage(window_, 0x8005);
  EXPECT_EQ(ownerMessages().front(), 0x8005u);
  ASSERT_TRUE(WaitForTransfer());
  EXPECT_EQ(std::count(ownerMessages().begin(), ownerMessages().end(), 0xC1A5u), 0) << "the source's own message is swallowed";
  EXPECT_EQ(platform::GetWindowUserData(window_), 0) << "the transfer's end removes the hook";
  EXPECT_TRUE(errors_.empty());
}

// If the window's user data is already taken, GetBitmap returns 0 and reports no error. The value
// is set back to 0 so teardown finds the window as it was set up.
TEST_F(TwainClientTest, WindowInUseByAnotherSubclassIsNotHooked) {
  ASSERT_TRUE(Open("test:0"));
  platform::SetWindowUserData(window_, 1);
  EXPECT_EQ(client_.GetBitmap(0, CTwainPP::SBitmapOptions{1, 72, 0, 0, 5.0f, 5.0f}), 0);
  EXPECT_TRUE(errors_.empty());
  platform::SetWindowUserData(window_, 0);
}

}  // namespace
}  // namespace ctlkit

namespace ctlkit {
namespace {

// Answers the source's own dialog: picks the mode of that name, then scans
// or cancels.
class SourceDialogAnswer {
 public:
  // Installs a callback for the next modal dialog that selects every item in list 10 whose text
  // equals mode, so the last match wins. It then closes the dialog with OK or Cancel. The
  // destructor removes the callback so later dialogs are not answered.
  SourceDialogAnswer(std::string mode, bool scan) {
    platform::DialogBase::SetModalObserver([mode, scan](platform::DialogBase& d) {
      constexpr int kModeList = 10;
      for (int i = 0; i < d.ComboCount(kModeList); ++i) {
        if (d.ComboText(kModeList, i) == mode) d.ChooseComboItem(kModeList, i);
      }
      d.ClickItem(scan ? platform::DialogBase::IDOK : platform::DialogBase::IDCANCEL);
    });
  }
  ~SourceDialogAnswer() { platform::DialogBase::SetModalObserver(nullptr); }
};

TEST_F(TwainClientTest, SourcesOwnDialogChoosesTheMode) {
  ASSERT_TRUE(Open("test:0"));
  SourceDialogAnswer answer("Color", true);
  // Grey was asked for, but the dialog shown by the first argument 1 picks "Color".
  ASSERT_EQ(client_.GetBitmap(1, CTwainPP::SBitmapOptions{1, 72, 0, 0, 5.0f, 5.0f}), 1);
  ASSERT_TRUE(WaitForTransfer());
  ASSERT_NE(image_.GetHandle(), nullptr);
  EXPECT_EQ(Layout().bitCount, 24) << "the dialog's colour mode wins over the grey asked for";
  EXPECT_TRUE(errors_.empty());
}

TEST_F(TwainClientTest, CancelledSourceDialogEndsWithoutAnImage) {
  ASSERT_TRUE(Open("test:0"));
  SourceDialogAnswer answer("Gray", false);
  ASSERT_EQ(client_.GetBitmap(1, CTwainPP::SBitmapOptions{1, 72, 0, 0, 5.0f, 5.0f}), 1);
  // Even a cancelled dialog ends with the done message, so the owner is not left waiting.
  ASSERT_TRUE(WaitForTransfer()) << "the owner learns that no image comes";
  EXPECT_EQ(image_.GetHandle(), nullptr);
  EXPECT_EQ(platform::GetWindowUserData(window_), 0) << "the source's close request removes the hook";
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace ctlkit

namespace ctlkit {
namespace {

TEST_F(TwainClientTest, WithoutANameTheUserChoosesAmongSeveralSources) {
  client_.SetOwnerWindow(window_);
  ASSERT_EQ(client_.Create(window_, this), 1);
  int choosers = 0;
  // The observer counts how many modal dialogs appear and picks "test:1" in list 10. It is removed
  // right after OpenSource so no later dialog is answered by it.
  platform::DialogBase::SetModalObserver([&choosers](platform::DialogBase& d) {
    ++choosers;
    constexpr int kSourceList = 10;
    for (int i = 0; i < d.ComboCount(kSourceList); ++i) {
      if (d.ComboText(kSourceList, i) == "test:1") d.ChooseComboItem(kSourceList, i);
    }
    d.ClickItem(platform::DialogBase::IDOK);
  });
  // A null name makes OpenSource show the source chooser instead of looking up a name.
  EXPECT_EQ(client_.OpenSource(nullptr), 1);
  platform::DialogBase::SetModalObserver(nullptr);
  EXPECT_EQ(choosers, 1);
  EXPECT_STREQ(client_.GetSourceName(), "test:1");
}

TEST_F(TwainClientTest, CancelledChoiceOpensNothing) {
  client_.SetOwnerWindow(window_);
  ASSERT_EQ(client_.Create(window_, this), 1);
  // Escape cancels the chooser, so OpenSource returns 0 and the source name stays empty.
  platform::DialogBase::SetModalObserver([](platform::DialogBase& d) { d.PressEscape(); });
  EXPECT_EQ(client_.OpenSource(nullptr), 0);
  platform::DialogBase::SetModalObserver(nullptr);
  EXPECT_STREQ(client_.GetSourceName(), "");
}

}  // namespace
}  // namespace ctlkit
