// The image options dialog: which texts become settings, and what goes to
// the per-user store.

#include <clocale>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/KeyCode.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>

#include <testing/ImageWriter.h>

#include "Config.h"
#include "DCMclass.h"
#include "ImageOptionRules.h"
#include "PresetStoreScope.h"
#include "Utils.h"
#include "frmImgOpc.h"

namespace viewer {
namespace {

// Tests the image options dialog frmImgOpc and the ImageOptionRules that turn its texts into
// settings. Each table case runs one text through all four rules, and a rule gives nullopt for a
// text it refuses, so a refused field keeps its setting. The dialog tests set known Config values,
// then open the dialog as the image window does: Load, Reload, then a modal showing whose actions
// run from the responder's callback. OK must store only the accepted fields. Closing stores
// nothing except the print-scale menu items, which go to the per-user store at once. Further tests
// cover zoom separators, the stored filter choice and that a closed dialog holds no image.
constexpr const char* kApp = "KavrinLite";

struct FieldCase {
  const char* name;
  const char* text;
  std::optional<double> matrix;
  std::optional<double> fps;
  std::optional<double> quality;
  std::optional<double> zoom;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// From the cases: the matrix raises values under 512 to 512 and refuses 40000; frames per second
// take 1 to 127, rounding 1.5 to 2. JPEG quality is held between 10 and 100, and the zoom takes
// 1.5, 5 and 5.9 but refuses 1 and 6. All four rules refuse zero, negatives, words, trailing
// letters and empty text, and all take a point or a comma.
const FieldCase kFields[] = {
    {"Small", "300", 512, std::nullopt, 100, std::nullopt},
    {"Zero", "0", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"Negative", "-5", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"Word", "abc", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"TrailingLetters", "12abc", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"Beyond16Bits", "40000", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"Empty", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"Large", "5000", 5000, std::nullopt, 100, std::nullopt},
    {"One", "1", 512, 1, 10, std::nullopt},
    {"Five", "5", 512, 5, 10, 5},
    {"Six", "6", 512, 6, 10, std::nullopt},
    {"Fps127", "127", 512, 127, 100, std::nullopt},
    {"Fps128", "128", 512, std::nullopt, 100, std::nullopt},
    {"Quality150", "150", 512, std::nullopt, 100, std::nullopt},
    {"DecimalPoint", "1.5", 512, 2, 10, 1.5},
    {"DecimalComma", "5,9", 512, 6, 10, 5.9},
};

class OptionFields : public ::testing::TestWithParam<FieldCase> {};

template <typename T>
std::optional<double> AsDouble(const std::optional<T>& value) {
  return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
}

TEST_P(OptionFields, StoreOnlyWhatTheirRangeTakes) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(AsDouble(ImageOptionRules::Matrix(c.text)), c.matrix);
  EXPECT_EQ(AsDouble(ImageOptionRules::FramesPerSecond(c.text)), c.fps);
  EXPECT_EQ(AsDouble(ImageOptionRules::JpegQuality(c.text)), c.quality);
  const auto zoom = ImageOptionRules::MagnifierZoom(c.text);
  ASSERT_EQ(zoom.has_value(), c.zoom.has_value());
  if (zoom) EXPECT_FLOAT_EQ(*zoom, static_cast<float>(*c.zoom));
}

INSTANTIATE_TEST_SUITE_P(ImageOptions, OptionFields, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

class ImageOptionsTest : public ::testing::Test {
 public:
  void SetUp() override {
    platform::Application::Ensure();
    // Known starting values, so a setting still at 1300 or 6 after OK shows that its text was
    // refused.
    Config::SetDCMPrintMatrix(1300);
    Config::SetWINPrintMatrix(1300);
    Config::SetBMPPrintMatrix(1300);
    Config::SetBMPAVIMatrix(768);
    Config::SetAVI_FPS(6);
    Config::SetJPGQuality(75);
    Config::SetAddJPEGorBMP(false);
  }

  static std::string Stored(const char* name, const char* subkey) {
    return Utils::GetUserSetting(name, subkey, kApp, "");
  }
  static void Store(const char* name, const char* subkey, const std::string& value) {
    Utils::GetUserSetting(name, subkey, kApp, "");
    Utils::SaveUserSetting(name, subkey, value, kApp);
  }

  // Opens the dialog as the image window's "Parametry" does; `action` runs
  // while it is shown.
  void Open(std::function<void()> action) {
    // The callback is queued before ShowModal and runs while the dialog is modal, so the action's
    // click or key is what closes it.
    responder.DriveModalForm([action](platform::Form&) { action(); });
    options.Load();
    options.Reload();
    options.ShowModal();
  }

  testing::PresetStoreScope scope;
  platform::ScriptedResponder responder;
  platform::ResponderScope responderScope{responder};
  frmImgOpc options{kApp};
};

TEST_F(ImageOptionsTest, OkStoresTheAcceptedFieldsOnly) {
  // 300 is raised to 512, and 40000, abc and 128 are refused. 5000 is taken, quality 5 is raised
  // to 10, and option button 1 turns AddJPEGorBMP on.
  Open([this] {
    options.txtPrintDCMMatrix.SetText("300");
    options.txtPrintWINMatrix.SetText("40000");
    options.txtPrintBMPMatrix.SetText("abc");
    options.txtPrintAVIMatrix.SetText("5000");
    options.txtFPS.SetText("128");
    options.txtJPEGq.SetText("5");
    options.opcBMPJPEG(1).SetValue(true);
    options.plcOK.PerformClick();
  });
  EXPECT_EQ(Config::DCMPrintMatrix(), 512);
  EXPECT_EQ(Config::WINPrintMatrix(), 1300);
  EXPECT_EQ(Config::BMPPrintMatrix(), 1300);
  EXPECT_EQ(Config::BMPAVIMatrix(), 5000);
  EXPECT_EQ(Config::AVI_FPS(), 6);
  EXPECT_EQ(Config::JPGQuality(), 10);
  EXPECT_TRUE(Config::AddJPEGorBMP());
  EXPECT_TRUE(responder.Errors().empty());
}

// The separator of the desktop's number format, which the zoom field shows.
std::string WithUserSeparator(std::string number) {
  // Replaces each '.' by the current C locale's decimal point, so "3.5" becomes "3,5" where the
  // comma is the separator.
  for (char& c : number)
    if (c == '.') c = *std::localeconv()->decimal_point;
  return number;
}

TEST_F(ImageOptionsTest, ZoomFieldShowsTheConfiguredFactorAndOkKeepsIt) {
  float zoom = 3.5F;
  Config::SetMagnifierZoom(zoom);
  Open([this] {
    EXPECT_EQ(options.txtGlass.Text(), WithUserSeparator("3.5"));
    options.plcOK.PerformClick();
  });
  EXPECT_FLOAT_EQ(Config::MagnifierZoom(), 3.5F);
}

struct TypedZoomCase {
  const char* name;
  const char* typed;
  float stored;
  const char* shownAgain;  // with "." standing for the user's separator
};

void PrintTo(const TypedZoomCase& c, std::ostream* os) { *os << c.name; }

const TypedZoomCase kTypedZooms[] = {
    {"Point", "1.5", 1.5F, "1.5"},
    {"Comma", "5,9", 5.9F, "5.9"},
    {"Hundredths", "2,25", 2.25F, "2.25"},
    {"Whole", "4", 4.0F, "4"},
    {"Six", "6", 3.0F, "3"},
};

class TypedMagnifierZoom : public ImageOptionsTest, public ::testing::WithParamInterface<TypedZoomCase> {};

// Either separator is taken in every locale; the next opening shows the
// stored factor, and OK on it keeps it.
TEST_P(TypedMagnifierZoom, IsStoredAndComesBackUnchanged) {
  const TypedZoomCase& c = GetParam();
  // 3.0 is what stays when the typed text is refused, as in the Six case, since 6 is outside the
  // zoom's range.
  float zoom = 3.0F;
  Config::SetMagnifierZoom(zoom);
  Open([this, &c] {
    options.txtGlass.SetText(c.typed);
    options.plcOK.PerformClick();
  });
  EXPECT_FLOAT_EQ(Config::MagnifierZoom(), c.stored);
  std::string shown;
  // A second dialog shows what the first stored; OK on that shown text must store the same factor
  // again.
  frmImgOpc again{kApp};
  responder.DriveModalForm([&](platform::Form&) {
    shown = again.txtGlass.Text();
    again.plcOK.PerformClick();
  });
  again.Load();
  again.Reload();
  again.ShowModal();
  EXPECT_EQ(shown, WithUserSeparator(c.shownAgain));
  EXPECT_FLOAT_EQ(Config::MagnifierZoom(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(ImageOptions, TypedMagnifierZoom, ::testing::ValuesIn(kTypedZooms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageOptionsTest, CloseStoresNothingButPrintBoxesAreStoredAtOnce) {
  Open([this] {
    options.txtPrintDCMMatrix.SetText("2000");
    // GrayScale starts unchecked; the click stores "True" at once, and Escape then closes without
    // storing the typed 2000.
    EXPECT_EQ(options.mnuPrintGrayScale.Value(), 0);
    platform::Simulate::Click(options.mnuPrintGrayScale);
    platform::Simulate::Key(options.txtPrintDCMMatrix, platform::KeyEscape);
  });
  EXPECT_EQ(Config::DCMPrintMatrix(), 1300);
  EXPECT_EQ(Stored("View", "GrayScale"), "True");
  EXPECT_EQ(Stored("View", "LineScale"), "");
  EXPECT_TRUE(options.PrintGrayScale());
}

TEST_F(ImageOptionsTest, FillingFromTheStoreWritesNothing) {
  Store("View", "LineScale", "TRUE");
  Store("View", "GrayScale", "yes");
  Open([this] {
    // Only "TRUE" reads as checked, not "yes", and filling the items leaves both stored texts as
    // they were, case included.
    EXPECT_EQ(options.mnuPrintLineScale.Value(), 1);
    EXPECT_EQ(options.mnuPrintGrayScale.Value(), 0);
    options.plcClose.PerformClick();
  });
  EXPECT_EQ(Stored("View", "LineScale"), "TRUE");
  EXPECT_EQ(Stored("View", "GrayScale"), "yes");
}

struct FilterCase {
  const char* name;
  std::string stored;
  int selected;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// A stored index within the list is selected; empty, non-numeric, negative, past-the-list and
// overlong values fall back to entry 0.
const FilterCase kFilters[] = {
    {"Second", "2", 2},
    {"Nothing", "", 0},
    {"NotANumber", "abc", 0},
    {"PastTheList", "99", 0},
    {"Negative", "-1", 0},
    {"TooLongToRead", std::string(300, '1'), 0},
};

class FilterChoice : public ImageOptionsTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterChoice, SelectsTheStoredEntryOrTheFirstAndOkWritesItBack) {
  if (!GetParam().stored.empty()) Store("Filter", "ZoomGlass", GetParam().stored);
  Open([this] {
    EXPECT_EQ(options.cmbFilters.ListIndex(), GetParam().selected);
    options.plcOK.PerformClick();
  });
  // OK writes the selected index back as digits; the check is skipped for the 300-character value.
  if (GetParam().stored.size() < 255) EXPECT_EQ(Stored("Filter", "ZoomGlass"), std::to_string(GetParam().selected));
}

INSTANTIATE_TEST_SUITE_P(ImageOptions, FilterChoice, ::testing::ValuesIn(kFilters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageOptionsTest, SingleFrameImageLeavesFrameChoiceDisabled) {
  Open([this] {
    // No image is handed to the dialog here, so the frame choice stays disabled.
    EXPECT_FALSE(options.plcFrameCheck.Enabled());
    options.plcClose.PerformClick();
  });
}

// The dialog is handed the active pane's object for one showing; the window
// frees that object when it reads the image again (the next image, a refresh
// after a resize). Closed, the dialog holds no image: loaded again, as the
// window does when it reads the line-scale box, it shows no image's frames.
class ClosedOptions : public ImageOptionsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // An 8 by 8, three-frame, 8-bit image, so the frame choice is enabled while the dialog shows it.
  static std::shared_ptr<DCMclass> MultiFrameImage() {
    testing_fixtures::ImageSpec spec;
    spec.columns = spec.rows = 8;
    spec.frames = 3;
    spec.bitsAllocated = spec.bitsStored = 8;
    const auto bytes = testing_fixtures::EncodeImage(spec);
    auto image = std::make_shared<DCMclass>();
    image->AnalyzeDICOMBuffer(bytes.data(), bytes.size(), false, false);
    return image;
  }
};

TEST_P(ClosedOptions, HoldNoImageOfTheirShowing) {
  const std::string way = GetParam();
  // Kept alive here, so that reading it after the close shows as a wrong
  // frame choice and not as a read of freed memory.
  const auto image = MultiFrameImage();
  ASSERT_GT(image->GetFramesNo(), 1);
  bool enabledWhileShown = false;
  responder.DriveModalForm([&](platform::Form&) {
    enabledWhileShown = options.plcFrameCheck.Enabled();
    if (way == "Ok") options.plcOK.PerformClick();
    if (way == "Close") options.plcClose.PerformClick();
    if (way == "Esc") platform::Simulate::Key(options.txtFPS, platform::KeyEscape);
    if (way == "TitleBar") platform::Simulate::CloseBox(options);
  });
  options.Load();
  options.LoadData(*image);
  options.Reload();
  options.ShowModal();
  EXPECT_TRUE(enabledWhileShown) << "the frame choice of a multi-frame image";
  // Every way of closing must leave the dialog unloaded.
  ASSERT_FALSE(options.IsLoaded());

  // LineScaleOn loads the dialog again with no image handed to it, so the frame choice must come
  // back disabled.
  options.LineScaleOn();
  EXPECT_TRUE(options.IsLoaded());
  EXPECT_FALSE(options.plcFrameCheck.Enabled()) << "the dialog read the image of its last showing";
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosedOptions, ::testing::Values("Ok", "Close", "Esc", "TitleBar"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace viewer
