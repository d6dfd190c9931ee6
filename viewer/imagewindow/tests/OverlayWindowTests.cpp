// The corner texts of the image window as the program assembles it: whose
// patient they name and how their numbers are written.

#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Screen.h>
#include <platform/Screenshot.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>

#include <testing/ImageWriter.h>

#include "DICOM.h"
#include "DisplayFormats.h"
#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

using platform::Simulate;
using testing::SampleCt;
using testing_fixtures::ImageSpec;

// What pane `pane` shows in its four corners, one text.
std::string Corners(frmImageNew& window, int pane) {
  return window.lblInfoTL(pane).Caption() + "\n" + window.lblInfoTR(pane).Caption() + "\n" +
         window.lblInfoBL(pane).Caption() + "\n" + window.lblInfoBR(pane).Caption();
}

// Another patient's image whose file carries no Modality (0008,0060).
ImageSpec WithoutModality() {
  ImageSpec spec;
  spec.patientName = "Nowak^Anna";
  spec.patientId = "KL000003";
  spec.rows = spec.columns = 64;
  spec.attributes = {testing_fixtures::Removed({0x0008, 0x0060})};
  return spec;
}

class OverlayWindow : public ::testing::Test {
 protected:
  void SetUp() override { platform::Application::Ensure(); }

  ::viewer::testing::EnvironmentScope env;
  ImageWindowAssembly assembly{ImageWindowSettings("KavrinLite", env.Program(), env.Temp())};
  frmImageNew& window = assembly.Window();
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
};

// Patient 1's CT first, then, with the left "DCM" button, an image of
// another patient whose file has no modality: the corners name only the
// patient of the image shown.
TEST_F(OverlayWindow, AFileWithoutModalityOpenedAloneNamesItsOwnPatient) {
  SampleCt ct = SampleCt::Read(DICOM::SelectedPatients());
  ASSERT_EQ(ct.status, 0);
  window.Move(0, 0, 15000, 10000);
  ASSERT_GE(ct.Open(assembly, DICOM::SelectedPatients()), 1);
  SampleCt::Settle(window);
  ASSERT_NE(Corners(window, 0).find("KL000001"), std::string::npos) << Corners(window, 0);

  const std::string file = env.Temp() + "nomodality.dcm";
  testing_fixtures::WriteImage(WithoutModality(), file);
  responder.AnswerFileDialog(file);
  Simulate::MouseDown(assembly.plcReadImg(), 1);
  SampleCt::Settle(window);

  ASSERT_NE(window.State().sCurrFile.find("nomodality"), std::string::npos);
  const std::string shown = Corners(window, 0);
  EXPECT_NE(shown.find("ID: KL000003"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Nowak Anna"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("KL000001"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Testowy"), std::string::npos) << shown;
}

// One series of two images: pane 0 a CT of one patient, pane 1 a file of
// another without modality. The window's one set of tables is filled for
// pane 0 just before pane 1.
TEST_F(OverlayWindow, PaneOneFromAFileWithoutModalityShowsNoneOfPaneZerosPatient) {
  const std::filesystem::path folder = env.Temp() + "disc";
  std::filesystem::create_directories(folder);
  ImageSpec ctSpec;
  ctSpec.modality = "CT";
  ctSpec.patientName = "Testowy^Jan";
  ctSpec.patientId = "KL000001";
  ctSpec.rows = ctSpec.columns = 64;
  ctSpec.instanceNumber = 2;
  testing_fixtures::WriteImage(ctSpec, folder / "IM0002");
  testing_fixtures::WriteImage(WithoutModality(), folder / "IM0001");

  // Numbered so that the window, which sorts the series as it opens it,
  // puts the CT first.
  clsDICOMPatients list;
  auto study = std::make_shared<clstDICOMStudy>();
  study->AddSeriesRecord();
  for (const char* number : {"1", "2"}) {
    clsImageRecord record;
    record.ObjectFile = std::string("IM000") + number;
    record.ImageNumbe = number;
    record.NumberOfFr = "1";
    study->SeriesRecord(1)->InsertImageRecord(&record);
  }
  list.InsertPATDAT(study);
  window.Move(0, 0, 15000, 10000);
  ASSERT_GE(SampleCt::Show(assembly, list, folder.string() + "/"), 1);
  SampleCt::Settle(window);
  window.Command8_Click(1);
  SampleCt::Settle(window);
  ASSERT_GE(window.State().GetPanesCount(), 2);

  ASSERT_NE(Corners(window, 0).find("ID: KL000001"), std::string::npos) << Corners(window, 0);
  const std::string second = Corners(window, 1);
  EXPECT_NE(second.find("ID: KL000003"), std::string::npos) << second;
  EXPECT_NE(second.find("Nowak Anna"), std::string::npos) << second;
  EXPECT_EQ(second.find("KL000001"), std::string::npos) << second;
  EXPECT_EQ(second.find("Testowy"), std::string::npos) << second;
}

// --- texts after a change of format ------------------------------------------------------

struct FormatCase {
  const char* name;
  int format;         // the format button pressed before "1x1"
  int lastPane;       // the last pane of that format
  bool decimalPoint;  // the user's number format writes decimals with "."
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

const FormatCase kFormatChanges[] = {
    {"TwoByOne", 1, 1, false},   {"TwoByTwo", 2, 3, false},       {"ThreeByThree", 5, 8, false},
    {"FourBySix", 9, 19, false}, {"TwoByTwoPoint", 2, 3, true},
};

// Patient 1's second series, the CT, opens at its image 20 (table position
// 47.5 mm), the following images at 5 mm steps below it.
class OverlayFormats : public OverlayWindow, public ::testing::WithParamInterface<FormatCase> {
 protected:
  void SetUp() override {
    OverlayWindow::SetUp();
    // The corners as a Polish user reads them ("Obraz: ", "Pozycja: ").
    ASSERT_EQ(modStrInfos::Load_StrInfos(std::string(KAVRIN_BIN_DIR) + "/orvane_polish.lang"), 0);
    ASSERT_EQ(SampleCt::Read(list).status, 0);
    window.Move(0, 0, 15000, 10000);
    ASSERT_GE(SampleCt::Show(assembly, list, SampleCt::Disc()), 1);
    SampleCt::Settle(window);
    window.State().bDecimalPoint = GetParam().decimalPoint;
    Simulate::Click(window.plcSer(1));
    SampleCt::Settle(window);
    ASSERT_EQ(window.State().CWindowing().CurrentSeries(), 2);
    first = Corners(window, 0);
    ASSERT_NE(first.find("Obraz: 20/20"), std::string::npos) << first;
  }
  void TearDown() override { modStrInfos::Clear(); }
  // The position of image 20, written as the user writes decimals.
  std::string Position() const { return GetParam().decimalPoint ? "Pozycja: 47.5mm" : "Pozycja: 47,5mm"; }
  void ChooseFormat(int format) {
    Simulate::Click(window.Command8(format));
    SampleCt::Settle(window);
  }

  clsDICOMPatients list;
  std::string first;  // pane 0's corners as the series opened in one pane
};

// Back to one pane, pane 0 shows image 20 and must name it, not the image
// of the last pane of the format before.
TEST_P(OverlayFormats, OnePaneAfterManyNamesTheImageItShows) {
  const FormatCase& c = GetParam();
  ChooseFormat(c.format);
  ASSERT_EQ(window.State().GetPanesCount(), DisplayFormats::FormatToPanes(c.format));
  const std::string last = Corners(window, c.lastPane);
  ASSERT_NE(last.find("Obraz: " + std::to_string(20 - c.lastPane) + "/20"), std::string::npos) << last;

  ChooseFormat(0);
  ASSERT_EQ(window.State().GetPanesCount(), 1);
  const std::string shown = Corners(window, 0);
  EXPECT_NE(shown.find("Obraz: 20/20"), std::string::npos) << shown;
  EXPECT_NE(shown.find(Position()), std::string::npos) << shown;
  EXPECT_EQ(shown, first);

  // And back: every pane names its own image again.
  ChooseFormat(c.format);
  for (int p : {0, c.lastPane}) {
    const std::string again = Corners(window, p);
    EXPECT_NE(again.find("Obraz: " + std::to_string(20 - p) + "/20"), std::string::npos) << "pane " << p << "\n"
                                                                                          << again;
  }
}

INSTANTIATE_TEST_SUITE_P(Sample, OverlayFormats, ::testing::ValuesIn(kFormatChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the corner columns side by side ----------------------------------------------------

// Where the yellow of one line of a corner text lies, in pixels from the
// pane's left edge, and the band of the line.
struct InkLine {
  int first = -1;  // -1: no text on the line
  int last = -1;
  int top = 0;
  int bottom = 0;
};

bool Yellow(platform::Color c) {
  const int r = platform::RedOf(c), g = platform::GreenOf(c), b = platform::BlueOf(c);
  return r >= 100 && g >= 100 && b <= std::min(r, g) - 60;
}

int Px(double twips) { return static_cast<int>(std::lround(twips / platform::Screen::TwipsPerPixelX())); }

// The lines of `label` as the pane shows them, each text's own: the other
// texts of the pane are hidden while the pane is grabbed (the localizer in
// its corner, with its yellow line, lies over the pane, not in it).
std::vector<InkLine> InkOf(frmImageNew& window, int pane, const platform::Label& label) {
  std::vector<platform::Label*> all;
  for (auto* labels : {&window.lblInfoTL, &window.lblInfoTR, &window.lblInfoBL, &window.lblInfoBR, &window.labCW,
                       &window.lblInfoPosL, &window.lblInfoPosB})
    all.push_back(&(*labels)(pane));
  std::vector<bool> shown;
  for (platform::Label* l : all) {
    shown.push_back(l->Visible());
    if (l != &label) l->SetVisible(false);
  }
  const platform::Screenshot shot = platform::Screenshot::Of(window.Picture1(pane));
  for (size_t k = 0; k < all.size(); ++k) all[k]->SetVisible(shown[k]);

  size_t count = 1;
  for (size_t at = 0; (at = label.Caption().find("\r\n", at)) != std::string::npos; at += 2) ++count;
  const int left = Px(label.Left()), top = Px(label.Top()), width = Px(label.Width()), height = Px(label.Height());
  std::vector<InkLine> lines;
  for (size_t k = 0; k < count; ++k) {
    InkLine line;
    line.top = top + static_cast<int>(k) * height / static_cast<int>(count);
    line.bottom = top + static_cast<int>(k + 1) * height / static_cast<int>(count);
    // The middle of the line: no descender of the line above reaches it.
    const int inset = std::max(1, (line.bottom - line.top) / 5);
    for (int y = line.top + inset; y < line.bottom - inset; ++y)
      for (int x = left; x < left + width; ++x) {
        if (!Yellow(shot.PixelAt(x, y))) continue;
        if (line.first < 0 || x < line.first) line.first = x;
        line.last = std::max(line.last, x);
      }
    lines.push_back(line);
  }
  return lines;
}

struct ColumnsCase {
  const char* name;
  int format;
  int width, height;  // the window's inside (with its menu bar), in pixels
};

void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

// The inside of a window maximised on a screen of 1280 x 800 under GNOME's
// frame, and on a screen of 1024 x 768.
const ColumnsCase kColumns[] = {
    {"OnePane", 0, 1280, 763},       {"FourByFour", 7, 1280, 763}, {"FourBySix", 9, 1280, 763},
    {"FourByFour1024", 7, 1024, 731},
};

// Patient 1's CT, the corners as a Polish user reads them.
class CornerColumns : public OverlayWindow, public ::testing::WithParamInterface<ColumnsCase> {
 protected:
  void SetUp() override {
    OverlayWindow::SetUp();
    ASSERT_EQ(modStrInfos::Load_StrInfos(std::string(KAVRIN_BIN_DIR) + "/orvane_polish.lang"), 0);
    const SampleCt ct = SampleCt::Read(list);
    ASSERT_EQ(ct.status, 0);
    // The window's outer size holds a frame of 4 pixels at the sides and
    // the bottom and 23 at the top besides its inside.
    window.Move(0, 0, (GetParam().width + 8) * platform::Screen::TwipsPerPixelX(),
                (GetParam().height + 27) * platform::Screen::TwipsPerPixelY());
    ASSERT_EQ(window.ScaleWidth(), GetParam().width * platform::Screen::TwipsPerPixelX());
    // The series alone, the tool panel hidden, as the main window opens it.
    ASSERT_GE(ct.Open(assembly, list), 1);
    window.HideGraphics();
    SampleCt::Settle(window);
    ASSERT_FALSE(window.Picture3.Visible());
    ASSERT_NE(Corners(window, 0).find("Obraz: 20/20"), std::string::npos) << Corners(window, 0);
    Simulate::Click(window.Command8(GetParam().format));
    SampleCt::Settle(window);
    ASSERT_EQ(window.State().GetPanesCount(), DisplayFormats::FormatToPanes(GetParam().format));
  }
  void TearDown() override { modStrInfos::Clear(); }

  clsDICOMPatients list;
};

// Each line of the right column ends at the label's right edge, the label
// at the pane's margin; where the panes are narrow, no line of the left
// column comes up to a line of the right one beside it.
TEST_P(CornerColumns, RightLinesEndAtTheMarginAndNoneMeetsTheLeftColumn) {
  const int panes = window.State().GetPanesCount();
  int checked = 0;
  for (int p = 0; p < panes; ++p) {
    SCOPED_TRACE("pane " + std::to_string(p));
    const int paneWidth = Px(window.Picture1(p).Width());
    std::vector<InkLine> left, right;
    for (platform::Label* label : {&window.lblInfoTR(p), &window.lblInfoBR(p)}) {
      if (!label->Visible() || label->Caption().empty()) continue;
      const int edge = Px(label->Left() + label->Width());
      EXPECT_NEAR(edge, paneWidth - 4, 1) << label->Caption();
      for (const InkLine& line : InkOf(window, p, *label)) {
        if (line.first < 0) continue;
        ++checked;
        EXPECT_GE(line.last, edge - 3) << "a line ends short of the right edge in\n" << label->Caption();
        right.push_back(line);
      }
    }
    for (platform::Label* label : {&window.lblInfoTL(p), &window.labCW(p), &window.lblInfoBL(p)}) {
      if (!label->Visible() || label->Caption().empty()) continue;
      for (const InkLine& line : InkOf(window, p, *label))
        if (line.first >= 0) left.push_back(line);
    }
    for (const InkLine& a : left)
      for (const InkLine& b : right) {
        if (a.top >= b.bottom || b.top >= a.bottom) continue;
        // More than a space between words: twice the margin at the pane's edge.
        EXPECT_GE(b.first - a.last - 1, 8) << "lines meet at y " << a.top << ".." << a.bottom;
      }
  }
  EXPECT_GE(checked, 8);
  platform::Screenshot::Of(window).SavePng(std::string(KAVRIN_BIN_DIR) + "/image-window-corners-" +
                                           GetParam().name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Sample, CornerColumns, ::testing::ValuesIn(kColumns),
                         [](const auto& info) { return std::string(info.param.name); });

// --- numbers in the corners -------------------------------------------------------------

struct SeparatorCase {
  const char* name;
  const char* file;  // on the sample disc
  bool decimalPoint;  // the user's number format writes decimals with "."
  std::vector<std::string> texts;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }

const SeparatorCase kSeparators[] = {
    {"MrComma", "DICOM/PAT1/STUDY2/MR/IM0001", false, {"20,00mm", "SW:5,00mm/10,00mm", "DFOV: 23,0x23,0cm", "1,5T "}},
    {"MrPoint", "DICOM/PAT1/STUDY2/MR/IM0001", true, {"20.00mm", "SW:5.00mm/10.00mm", "DFOV: 23.0x23.0cm", "1.5T "}},
    {"CtComma", "DICOM/PAT1/STUDY1/CTAX/IM0001", false, {"-47,5mm", "SW 5,0mm"}},
    {"CtPoint", "DICOM/PAT1/STUDY1/CTAX/IM0001", true, {"-47.5mm", "SW 5.0mm"}},
};

class OverlaySeparator : public OverlayWindow, public ::testing::WithParamInterface<SeparatorCase> {};

// Whatever the process's own number format, every decimal number in the
// corners is written with the user's separator.
TEST_P(OverlaySeparator, EveryCornerNumberUsesTheUsersSeparator) {
  const SeparatorCase& c = GetParam();
  clsDICOMPatients list;
  ASSERT_GE(SampleCt::OpenOneImage(assembly, list, SampleCt::Disc(), c.file), 1);
  window.State().bDecimalPoint = c.decimalPoint;
  Simulate::ChooseMenu(window.mnuOFFData);
  Simulate::ChooseMenu(window.mnuOFFData);
  SampleCt::Settle(window);

  const std::string shown = Corners(window, 0);
  for (const std::string& text : c.texts) EXPECT_NE(shown.find(text), std::string::npos) << text << " in\n" << shown;
  std::set<char> separators;
  const std::regex number(R"(\d([.,])\d)");
  for (auto it = std::sregex_iterator(shown.begin(), shown.end(), number); it != std::sregex_iterator(); ++it)
    separators.insert(it->str(1)[0]);
  EXPECT_EQ(separators, (std::set<char>{c.decimalPoint ? '.' : ','})) << shown;
}

INSTANTIATE_TEST_SUITE_P(Sample, OverlaySeparator, ::testing::ValuesIn(kSeparators),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
