// The corner texts of the image window as the program assembles it: whose
// patient they name and how their numbers are written.

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
