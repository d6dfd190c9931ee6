// The image window opened on one file and closed, three times over as three
// runs of the program over the same user settings: it comes back where and
// as large as it was, and what is stored stays what was shown.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <platform/KeyCode.h>
#include <platform/Simulate.h>

#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "Utils.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "modRegistry.h"

namespace viewer {
namespace {

using namespace platform;
using testing::SampleCt;

std::string Geometry(const frmImageNew& window) {
  auto text = [](double twips) { return std::to_string(static_cast<long>(twips)) + ";"; };
  return text(window.Top()) + text(window.Left()) + text(window.Height()) + text(window.Width());
}

struct RunCase {
  const char* name;
  bool settle;  // the window's first pictures and texts are done before Esc
  const char* stored;
  const char* shown;  // and stored again at every close
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

const RunCase kRuns[] = {
    {"EscOnceShown", true, "1500;2400;9000;13500;", "1500;2400;9000;13500;"},
    {"EscAtOnce", false, "1500;2400;9000;13500;", "1500;2400;9000;13500;"},
    // What a window that crept upwards stored: its title bar comes back on the screen.
    {"TitleBarAboveTheScreen", true, "-600;-30;9000;13500;", "0;-30;9000;13500;"},
    {"TitleBarAboveTheScreenEscAtOnce", false, "-600;-30;9000;13500;", "0;-30;9000;13500;"},
};

class WindowPlacement : public ::testing::TestWithParam<RunCase> {
 protected:
  // One run: a new window shows the CT's first slice as a study of one image.
  std::string Run() {
    clsDICOMPatients list;
    auto study = std::make_shared<clstDICOMStudy>();
    study->AddSeriesRecord();
    clsImageRecord record;
    record.ObjectFile = "IM0001";
    record.ImageNumbe = "1";
    record.NumberOfFr = "1";
    study->SeriesRecord(1)->InsertImageRecord(&record);
    list.InsertPATDAT(study);
    ImageWindowAssembly assembly{ImageWindowSettings("KavrinLite", env.Program(), env.Temp())};
    frmImageNew& window = assembly.Window();
    EXPECT_GE(SampleCt::Show(assembly, list, SampleCt::Disc() + "DICOM/PAT1/STUDY1/CTJPLL/"), 0);
    if (GetParam().settle) SampleCt::Settle(window);
    const std::string shown = Geometry(window);
    Simulate::Key(window, KeyEscape);
    EXPECT_FALSE(window.Visible());
    return shown;
  }

  testing::EnvironmentScope env;
};

TEST_P(WindowPlacement, ThreeRunsKeepTheStoredAndTheShownGeometry) {
  modRegistry::CreateRegKey("HKEY_CURRENT_USER\\Software\\Norvale\\KavrinLite\\Size", false);
  Utils::SaveUserSetting("View", "Size", GetParam().stored, "KavrinLite");
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    EXPECT_EQ(Run(), GetParam().shown) << "shown";
    EXPECT_EQ(Utils::GetUserSetting("View", "Size", "KavrinLite", ""), GetParam().shown) << "stored";
  }
}

INSTANTIATE_TEST_SUITE_P(Closes, WindowPlacement, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
