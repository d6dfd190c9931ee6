/*
 * Parameterised gtest suites that drive OverlayFixture to show one synthetic image, then compare
 * the text tables the info overlay fills at each OverlayPlace. Each case sets the model counts,
 * fixture flags and an ImageSpec (modality, 16 x 32 size, frames, header attributes) and calls
 * Show. It then checks Table(place) only for the places it lists, and element 0 of every expected
 * table is empty. Further suites cover date and time formatting, panes with no file, a hidden
 * label, the reset text and a Latin-2 patient name. The matrix suite writes drawn sizes and zoom
 * into the pane's DCMclass and calls LoadInfo2Tbl again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "OverlayFixture.h"

namespace viewer {
namespace {

using overlay_testing::Attr;
using overlay_testing::Element;
using overlay_testing::ImageSpec;
using overlay_testing::OverlayFixture;
using P = OverlayPlace;
using Lines = std::vector<std::string>;

// A 100-character comment: the CT case expects the bottom-left table to hold only its first 64
// characters.
const std::string kComment100(100, 'c');

// Header of an image with every attribute the overlays show.
std::vector<Element> FullHeader() {
  // Multi-valued attributes use backslash separators. The expected CT tables show
  // "-10\\-20\\-35.4" as "Poz: -35.4mm" (the third value), "1500" as "ST:1.5s", "350" as "DFOV:
  // 35.0cm" and "045Y" as "45Y".
  return {Attr(0x0008, 0x1090, "ScanX"),        Attr(0x0008, 0x1010, "ST1"),
          Attr(0x0020, 0x0032, "-10\\-20\\-35.4"), Attr(0x0018, 0x0010, "IODINE"),
          Attr(0x0018, 0x1160, "B30f"),         Attr(0x0008, 0x0080, "Szpital"),
          Attr(0x0008, 0x0033, "101530.123"),   Attr(0x0018, 0x0050, "5"),
          Attr(0x0018, 0x0060, "120"),          Attr(0x0018, 0x1152, "250"),
          Attr(0x0018, 0x1150, "1500"),         Attr(0x0018, 0x1120, "-15"),
          Attr(0x0018, 0x1100, "350"),          Attr(0x0020, 0x4000, kComment100),
          Attr(0x0010, 0x1010, "045Y")};
}

// One overlay scenario; the defaults describe a single frame at zoom 1 in pane 0, with no series
// contrast and the patient shown.
struct TableCase {
  std::string name;
  std::string modality;
  std::vector<Element> attributes;
  // Only the places present in the map are checked, and each vector lists the table from element 0
  // onward.
  std::map<P, Lines> expected;  // element 0 first
  float zoom = 1.0f;
  int pane = 0;
  uint32_t frames = 1;
  // Passed to Model as the series contrast. The CT zoom case expects it shown bare ("Omnipaque"),
  // and the MR case expects "Kontrast: " with no value.
  std::string seriesContrast;
  // Copied to the fixture; the expected right-top tables then show " " in place of the name, ID
  // and birth lines.
  bool patientHidden = false;
};

// Lets gtest print a failing case by its name instead of its bytes.
std::ostream& operator<<(std::ostream& out, const TableCase& c) { return out << c.name; }

// base is taken by value, so the caller's vector is unchanged and the returned copy has more
// appended at its end.
std::vector<Element> With(std::vector<Element> base, std::vector<Element> more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

class OverlayTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(OverlayTables, LinesStandAtTheirPositions) {
  const TableCase& c = GetParam();
  OverlayFixture fx;
  // Three series and five images, matching the expected "Seria: 1/3" and "Obraz: 1/5" lines.
  fx.Model(3, 5, c.seriesContrast);
  fx.patientHidden = c.patientHidden;
  fx.state.lCurrFrame = 10;
  // These orientation letters are expected alone in the middle-bottom (P) and left-middle (R)
  // tables.
  fx.state.sOrientBottom = "P";
  fx.state.sOrientLeft = "R";
  ImageSpec spec;
  spec.modality = c.modality;
  // With 16 rows and 32 columns, CT, MR and CR show "16 x 32" (rows first), while the US and
  // lower-case "ct" cases show "32 x 16".
  spec.rows = 16;
  spec.columns = 32;
  spec.frames = c.frames;
  spec.attributes = c.attributes;
  fx.Show(spec, c.pane, c.zoom);
  // The place number is streamed so a failure names the table that differed.
  for (const auto& [place, lines] : c.expected) {
    EXPECT_EQ(fx.Table(place), lines) << "table " << static_cast<int>(place);
  }
}

// The name generator returns each case's name, so names must be unique valid identifiers within a
// suite.
INSTANTIATE_TEST_SUITE_P(
    Ct, OverlayTables,
    ::testing::Values(
        TableCase{"AllAttributes",
                  "CT",
                  FullHeader(),
                  {{P::LT,
                    {"", "ScanX ST1", "Badanie: 1", "Seria: 1/3", "Obraz: 1/5", "Poz: -35.4mm", "Kontrast: IODINE",
                     "", "16 x 32", "Filtr: B30f"}},
                   {P::RT,
                    {"", "Szpital", "Test Patient", "ID: TEST0001", "45Y 01/01/1970 ", "15/03/2024 ", "10:15:30 ",
                     "SW 5.0mm", "120kVp", " 250mAs", "ST:1.5s", "", ""}},
                   {P::RB, {"", "Tilt: -15.0", "DFOV: 35.0cm"}},
                   {P::LB, {"", std::string(64, 'c')}},
                   {P::MB, {"", "P"}},
                   {P::LM, {"", "R"}}}},
        TableCase{"ZoomLeavesTheStoredMatrixSeriesContrastShownBare",
                  "CT",
                  {Attr(0x0018, 0x0010, "IODINE")},
                  {{P::LT, {"", " ", "Badanie: 1", "Seria: 1/3", "Obraz: 1/5", "", "Omnipaque", "", "16 x 32"}}},
                  0.5f,
                  0,
                  1,
                  "Omnipaque"},
        TableCase{"NoneContrastIsNotShownAndKvpMissingPutsExposureOnLine8",
                  "CT",
                  {Attr(0x0018, 0x0010, "None"), Attr(0x0018, 0x1150, "20"), Attr(0x0018, 0x1152, "250")},
                  {{P::LT, {"", " ", "Badanie: 1", "Seria: 1/3", "Obraz: 1/5", "", "", "", "16 x 32"}},
                   {P::RT,
                    {"", "", "Test Patient", "ID: TEST0001", "01/01/1970 ", "15/03/2024 ", "10:15:00 ", "", "ST:0.0s", "",
                     "", "", ""}}},
                  1.0f,
                  0,
                  1,
                  "NONE"},
        TableCase{"KvpWithoutMasPutsExposureOnLine9DataCollectionFovAndHiddenPatient",
                  "CT",
                  {Attr(0x0018, 0x0060, "80"), Attr(0x0018, 0x1150, "1500"), Attr(0x0018, 0x0090, "500")},
                  {{P::RT,
                    {"", "", " ", " ", " ", "15/03/2024 ", "10:15:00 ", "", "80kVp", "ST:1.5s", "",
                     "", ""}},
                   {P::RB, {"", "DFOV: 50.0cm"}}},
                  1.0f,
                  0,
                  1,
                  "",
                  true},
        TableCase{"ZeroZoomLeavesTheMatrixLine",
                  "CT",
                  {Attr(0x0018, 0x1160, "B30f"), Attr(0x0008, 0x0080, "Szpital")},
                  {{P::LT, {"", " ", "Badanie: 1", "Seria: 1/3", "Obraz: 1/5", "", "", "", "16 x 32", "Filtr: B30f"}},
                   {P::RB, {"", ""}}},
                  0.0f}),
    [](const auto& info) { return info.param.name; });

// In the first case the field-of-view attribute "350.25" gives "DFOV: 35.0cm" although a spacing
// is present. In the second, with no such attribute, a 0.5 mm spacing over 32 columns and 16 rows
// gives 1.6 and 0.8 cm. "T2 (ax)" is expected as "T2  ax ", with each parenthesis turned into a
// space.
INSTANTIATE_TEST_SUITE_P(
    Mr, OverlayTables,
    ::testing::Values(
        TableCase{"WithoutProtocolAndCommentsBottomLeftHasFiveLines",
                  "MR",
                  {Attr(0x0008, 0x1090, "Mag"), Attr(0x0018, 0x0087, "1.5"), Attr(0x0008, 0x1010, "S2"),
                   Attr(0x0008, 0x103E, "T2 (ax)"), Attr(0x0020, 0x1041, "12.3"), Attr(0x0018, 0x0091, "8"),
                   Attr(0x0018, 0x0080, "3000"), Attr(0x0018, 0x0081, "90"), Attr(0x0018, 0x0050, "4"),
                   Attr(0x0018, 0x0088, "4.4"), Attr(0x0018, 0x1100, "350.25"), Attr(0x0028, 0x0030, "0.5\\0.25")},
                  {{P::LT,
                    {"", "Mag 1.5T S2", "Badanie: 1", "T2  ax ", "Seria: 1/3", "Obraz: 1/5", "Poz: 12.30mm", "",
                     "16 x 32", "", "", "DFOV: 35.0cm"}},
                   {P::LB, {"", "ET:8", "TR:3000", "TE:90", "SW:4.00mm/4.40mm", ""}},
                   {P::RT, {"", "", "Test Patient", "ID: TEST0001", "01/01/1970 ", "15/03/2024 ", "10:15:00 "}},
                   {P::RB, {"", "DFOV: 35.0cm"}}}},
        TableCase{"ProtocolCoilAndCommentsGiveSevenLines",
                  "MR",
                  {Attr(0x0018, 0x1030, "Brain"), Attr(0x0018, 0x1250, "Head"), Attr(0x0020, 0x4000, "note"),
                   Attr(0x0018, 0x0010, "Gd"), Attr(0x0018, 0x1120, "2"), Attr(0x0028, 0x0030, "0.5\\0.5"),
                   Attr(0x0008, 0x0033, "0930")},
                  {{P::LB, {"", "", "", "", "", "Prot:Brain", "Coil:Head", "note"}},
                   {P::LT, {"", " T ", "Badanie: 1", "", "Seria: 1/3", "Obraz: 1/5", "", "", "16 x 32",
                            "Kontrast: Gd", "", ""}},
                   {P::RT, {"", "", "Test Patient", "ID: TEST0001", "01/01/1970 ", "15/03/2024 ", "09:30 "}},
                   {P::RB, {"", "Tilt: 2.0", "DFOV: 1.6x0.8cm"}}}},
        TableCase{"SeriesContrastWithoutImageContrastShowsLabelAlone",
                  "MR",
                  {},
                  {{P::LT, {"", " T ", "Badanie: 1", "", "Seria: 1/3", "Obraz: 1/5", "", "", "16 x 32",
                            "Kontrast: ", "", ""}},
                   {P::RB, {"", ""}}},
                  1.0f,
                  0,
                  1,
                  "Gd"}),
    [](const auto& info) { return info.param.name; });

// The accession line "Nr:A123" pushes the dates down one line, kVp and mAs share one line, and the
// scan time ends in "sec". An 80-character comment is cut to 64, and contrast "NONE" leaves the
// bare "Kontrast" label, whereas CT hides "None".
INSTANTIATE_TEST_SUITE_P(
    Cr, OverlayTables,
    ::testing::Values(
        TableCase{"NoOptionalAttributesStillElevenLines",
                  "CR",
                  {},
                  {{P::LT, {"", "", "Badanie: 1", "", "Seria: 1/3", "Obraz: 1/5", "", "", "16 x 32", "", "", ""}},
                   {P::LB, {"", "", "", ""}},
                   {P::RT, {"", "", "Test Patient", "ID: TEST0001", "01/01/1970 ", "15/03/2024 ", "10:15:00 "}},
                   {P::RB, {"", ""}}}},
        TableCase{"AccessionMovesDatesDownAndExposureJoinsKvpAndMas",
                  "CR",
                  {Attr(0x0008, 0x0050, "A123"), Attr(0x0018, 0x0060, "70"), Attr(0x0018, 0x1152, "12"),
                   Attr(0x0018, 0x1150, "1500"), Attr(0x0018, 0x0015, "CHEST"), Attr(0x0018, 0x0010, "NONE"),
                   Attr(0x0020, 0x4000, std::string(80, 'k')), Attr(0x0018, 0x1100, "430")},
                  {{P::LT, {"", "", "Badanie: 1", "", "Seria: 1/3", "Obraz: 1/5", "CHEST", "", "16 x 32",
                            "Kontrast", "", "DFOV: 43.0cm"}},
                   {P::LB, {"", "", "", "", std::string(64, 'k')}},
                   {P::RT, {"", "", "Test Patient", "ID: TEST0001", "Nr:A123", "01/01/1970 ", "15/03/2024 ", "10:15:00 ",
                            "70kVp 12mAs", "ST:1.5sec"}}}}),
    [](const auto& info) { return info.param.name; });

// The US case in pane 2 with 40 frames adds a "Ramka" line. Lower-case "ct" gets the general
// layout, and its expected "20mAs" equals 200 times 100 divided by 1000.
INSTANTIATE_TEST_SUITE_P(
    Other, OverlayTables,
    ::testing::Values(
        TableCase{"MultiFrameInPaneTwoShowsFrameLine",
                  "US",
                  {Attr(0x0008, 0x1090, "Sono"), Attr(0x0018, 0x1160, "F1"), Attr(0x0018, 0x1100, "350.25"),
                   Attr(0x0020, 0x0032, "0\\0\\7"), Attr(0x0018, 0x0050, "2"), Attr(0x0018, 0x0060, "0"),
                   Attr(0x0008, 0x0033, "101530")},
                  {{P::LT, {"", "Test Patient", "Badanie: 1", "Seria: 1/3", "Obraz: 1/5", "Ramka: 12/40",
                            "Poz: 7.0mm", "", "", "32 x 16", "F1", "", "DFOV: 35.0cm"}},
                   {P::RT, {"", "", "Sono", "ID: TEST0001 01/01/1970 ", "15/03/2024 10:15:30 ", "SW 2.0mm", "",
                            ""}},
                   {P::RB, {"", ""}},
                   {P::LB, {"", ""}}},
                  1.0f,
                  2,
                  40},
        TableCase{"LowerCaseCtRunsTheGeneralOverlayWithHiddenPatient",
                  "ct",
                  {Attr(0x0018, 0x0060, "90"), Attr(0x0018, 0x1151, "200"), Attr(0x0018, 0x1150, "100")},
                  {{P::LT, {"", " ", "Badanie: 1", "Seria: 1/3", "Obraz: 1/5", "", "", "", "32 x 16"}},
                   {P::RT, {"", "", "   ", "15/03/2024 10:15:00 ", "90kVp 20mAs", "", "", ""}}},
                  1.0f,
                  0,
                  1,
                  "",
                  true}),
    [](const auto& info) { return info.param.name; });

// Dates and times show only the parts they hold.
struct DateTimeCase {
  // A case label that PrintTo uses in output.
  std::string name;
  // Study date as stored in the image spec.
  std::string studyDate;
  // Value of the image-time attribute.
  std::string time;
  std::string dateLine;
  std::string timeLine;
};

void PrintTo(const DateTimeCase& c, std::ostream* out) { *out << c.name; }

class OverlayDatesAndTimes : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(OverlayDatesAndTimes, FormatThePartsPresent) {
  const auto& c = GetParam();
  OverlayFixture fx;
  fx.Model(1, 1);
  ImageSpec spec;
  spec.modality = "CT";
  spec.studyDate = c.studyDate;
  spec.attributes = {Attr(0x0008, 0x0033, c.time)};
  fx.Show(spec);
  EXPECT_EQ(fx.Table(P::RT)[5], c.dateLine);
  EXPECT_EQ(fx.Table(P::RT)[6], c.timeLine);
}

// Fractional seconds are dropped, and a colon-form time is expected without the trailing space.
// "202403" yields "03/2024 ", and an empty image time yields the same "10:15:00 " the other suites
// show when they set no time.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayDatesAndTimes,
    ::testing::Values(DateTimeCase{"Plain", "20240315", "101530.5", "15/03/2024 ", "10:15:30 "},
                      DateTimeCase{"DottedDateColonTime", "2024.03.15", "10:15:30.123456", "15/03/2024 ", "10:15:30"},
                      DateTimeCase{"DashedDateHourMinute", "2024-03-15", "1015", "15/03/2024 ", "10:15 "},
                      DateTimeCase{"YearMonthHourOnly", "202403", "10", "03/2024 ", "10 "},
                      DateTimeCase{"EmptyDateAndImageTimeFallsBackToAnotherTime", "", "", "", "10:15:00 "}),
    [](const auto& info) { return info.param.name; });

// Tables filled by a CT shown in pane 2 are snapshotted. Loading a pane without a file (0) or an
// out-of-range pane (24) must leave them equal to the snapshot.
TEST(OverlayDispatch, AnObjectWithoutModalityLeavesTheLastTablesInPlace) {
  OverlayFixture fx;
  fx.Model(1, 1);
  ImageSpec ct;
  ct.modality = "CT";
  fx.Show(ct, 2);
  const auto before = fx.state.InfoTables;
  fx.overlay.LoadInfo2Tbl(0);  // pane 0 holds no file
  EXPECT_EQ(fx.state.InfoTables, before);
  fx.overlay.LoadInfo2Tbl(24);  // no such pane
  EXPECT_EQ(fx.state.InfoTables, before);
}

struct HiddenCase {
  std::string modality;
  // Each count equals the table's starting upper bound plus one.
  std::map<P, size_t> sizes;  // element count: upper bound + 1
};

void PrintTo(const HiddenCase& c, std::ostream* out) { *out << c.modality; }

class OverlayHiddenLabel : public ::testing::TestWithParam<HiddenCase> {};

// With the label hidden, a full header still leaves every listed table at its starting size with
// only empty strings.
TEST_P(OverlayHiddenLabel, LeavesEveryTableEmptyAtItsStartingBounds) {
  OverlayFixture fx;
  fx.Model(1, 1);
  fx.labelVisible = false;
  ImageSpec spec;
  spec.modality = GetParam().modality;
  spec.attributes = FullHeader();
  fx.Show(spec);
  for (const auto& [place, size] : GetParam().sizes) {
    EXPECT_EQ(fx.Table(place), Lines(size, "")) << static_cast<int>(place);
  }
}

// PrintToStringParamName prints each case through PrintTo, so the test names are the modality
// strings.
INSTANTIATE_TEST_SUITE_P(Cases, OverlayHiddenLabel,
                         ::testing::Values(HiddenCase{"CT", {{P::LT, 7}, {P::RT, 13}, {P::RB, 2}}},
                                           HiddenCase{"MR", {{P::LT, 2}, {P::RT, 12}, {P::LB, 2}}},
                                           HiddenCase{"CR", {{P::LT, 2}, {P::RT, 13}, {P::LB, 2}}},
                                           HiddenCase{"XA", {{P::LT, 8}, {P::RT, 8}, {P::MB, 2}}}),
                         ::testing::PrintToStringParamName());

// Called without Model or Show. The top-left table gets two message lines between empty ones,
// right-top nine empty lines and left-bottom two.
TEST(OverlayReset, TopLeftReadsTwoTextsThenTwoEmptyLines) {
  OverlayFixture fx;
  fx.overlay.ResetInfoTables();
  EXPECT_EQ(fx.Table(P::LT), (Lines{"", "Plik nie jest obrazem lub zawiera tylko nagłówek", "Wybierz kolejne obrazy", "", ""}));
  EXPECT_EQ(fx.Table(P::RT), Lines(9, ""));
  EXPECT_EQ(fx.Table(P::LB), Lines(2, ""));
}

// With character set "ISO_IR 101" the name bytes are decoded to UTF-8, and the "^" separator is
// shown as a space.
TEST(OverlayNames, ALatin2NameIsShownDecoded) {
  OverlayFixture fx;
  fx.Model(1, 1);
  ImageSpec spec;
  spec.modality = "CT";
  spec.specificCharacterSet = "ISO_IR 101";
  spec.patientName = "\xA3\xF3" "d\xBC^Zenon";  // Łódź in ISO 8859-2
  fx.Show(spec);
  EXPECT_EQ(fx.Table(P::RT)[2], "Łódź Zenon");
}

// The matrix line names the image's own size, however large it is drawn: the
// grey road keeps its zoom in step with the drawn size, 8-bit and colour
// pictures keep a zoom of 1 while their header holds the drawn size.
struct MatrixCase {
  // Case label used in test names.
  const char* name;
  // Modality string for the image spec.
  const char* modality;
  // Written to both bits allocated and bits stored.
  uint16_t bits;
  // Photometric interpretation string for the image spec.
  const char* photometric;
  // Samples per pixel for the image spec.
  uint16_t samples;
  // Image row count, before any drawing scale.
  uint16_t rows;
  // Image column count, before any drawing scale.
  uint16_t columns;
  // True when PixelZoom is set to the drawn scale; false keeps the zoom at 1.
  bool zoomFollows;
  // Line that must appear somewhere in the top-left table.
  const char* expected;
};

// The expected text is always the stored rows and columns, never the drawn size: rows first for
// CT, MR, XA and CR, columns first for US.
const MatrixCase kMatrixCases[] = {
    {"Ct16Bit", "CT", 16, "MONOCHROME2", 1, 512, 512, true, "512 x 512"},
    {"Mr16BitOblong", "MR", 16, "MONOCHROME2", 1, 192, 256, true, "192 x 256"},
    {"Xa8Bit", "XA", 8, "MONOCHROME2", 1, 512, 512, false, "512 x 512"},
    {"Cr8Bit", "CR", 8, "MONOCHROME1", 1, 640, 512, false, "640 x 512"},
    // Other modalities name the columns first.
    {"UsRgb", "US", 8, "RGB", 3, 480, 640, false, "640 x 480"},
    {"UsPalette", "US", 8, "PALETTE COLOR", 1, 256, 256, false, "256 x 256"},
};

void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }

// Drawn at the size of a small, a middle and a large pane.
const double kDrawnScales[] = {338.0 / 512, 680.0 / 512, 930.0 / 512};

// Each matrix case runs at each of the three drawn scales.
class OverlayMatrix : public ::testing::TestWithParam<std::tuple<MatrixCase, double>> {};

TEST_P(OverlayMatrix, NamesTheImagesOwnSize) {
  // The first Show fills the pane; the sizes are then overwritten and the tables reloaded.
  const auto& [c, scale] = GetParam();
  OverlayFixture fx;
  fx.Model(1, 1);
  ImageSpec spec;
  spec.modality = c.modality;
  spec.rows = c.rows;
  spec.columns = c.columns;
  spec.bitsAllocated = spec.bitsStored = c.bits;
  spec.photometric = c.photometric;
  spec.samplesPerPixel = c.samples;
  fx.Show(spec);
  // What fitting the picture leaves in the object.
  DCMclass& object = fx.state.PaneDCM(0);
  // Stores the drawn size in the object, rounded to whole pixels. For example, 512 columns at
  // 680/512 become 680.
  object.GetCols(static_cast<int32_t>(std::lround(c.columns * scale)));
  object.GetRows(static_cast<int32_t>(std::lround(c.rows * scale)));
  // Only the grey-road cases have their zoom follow the scale; the others keep 1.
  object.PixelZoom(c.zoomFollows ? static_cast<float>(scale) : 1.0f);
  fx.overlay.LoadInfo2Tbl(0);
  const Lines& lines = fx.Table(P::LT);
  // The line is searched for anywhere in the table because its index differs by modality.
  EXPECT_NE(std::find(lines.begin(), lines.end(), c.expected), lines.end()) << ::testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OverlayMatrix, ::testing::Combine(::testing::ValuesIn(kMatrixCases),
                                                                  ::testing::ValuesIn(kDrawnScales)),
                         [](const auto& info) {
                           // The suffix is the drawn size of a 512-pixel side, e.g. Ct16Bit_338,
                           // Ct16Bit_680 and Ct16Bit_930.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(static_cast<int>(std::lround(512 * std::get<1>(info.param))));
                         });

}  // namespace
}  // namespace viewer
