// Files on a disc that are not what their DICOMDIR promises, opened in the
// image window as the program assembles it, offscreen: the pane tells what
// is wrong with the file and shows no picture that could pass for an image.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <platform/Events.h>

#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "LoadCode.h"
#include "OwnDisc.h"
#include "SampleCt.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::SampleCt;

testing_fixtures::ImageSpec Ct() {
  testing_fixtures::ImageSpec s;
  s.modality = "CT";
  s.rows = 256;
  s.columns = 256;
  s.patientName = "Kowalski^Jan";
  s.attributes.push_back(testing_fixtures::Text({0x0020, 0x0037}, "DS", "1\\0\\0\\0\\1\\0"));
  return s;
}

struct DamageCase {
  const char* name;
  void (*damage)(const fs::path&);
  const char* text;  // what the pane's first corner line says
};

// Cut 5000 bytes before the end: well inside the pixel data.
void CutInsidePixels(const fs::path& file) { fs::resize_file(file, fs::file_size(file) - 5000); }

const DamageCase kDamages[] = {{"CutInsidePixelData", CutInsidePixels, LoadCode::DamagedText}};

class DamagedFileFormTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  testing::EnvironmentScope env;
  testing::OwnDisc disc;
};

TEST_P(DamagedFileFormTest, ThePaneSaysTheFileIsDamaged) {
  ASSERT_EQ(disc.Write({Ct()}, GetParam().damage), 0);
  ImageWindowAssembly assembly(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  auto& window = assembly.Window();
  disc.Open(assembly);
  window.Move(0, 0, 15000, 10000);
  SampleCt::Settle(window);

  EXPECT_TRUE(window.Picture1(0).Picture().IsEmpty()) << "no black picture stands for the image";
  const std::string corner = window.lblInfoTL(0).Caption();
  EXPECT_NE(corner.find(GetParam().text), std::string::npos) << corner;
  EXPECT_EQ(corner.find("Kowalski"), std::string::npos) << "no patient texts over a picture that is not there";
  EXPECT_EQ(window.labCW(0).Caption().find_first_of("0123456789"), std::string::npos) << window.labCW(0).Caption();
  for (auto* letters : {&window.lblInfoPosL(0), &window.lblInfoPosB(0)})
    EXPECT_FALSE(letters->Visible() && !letters->Caption().empty()) << "no orientation beside no picture: "
                                                                    << letters->Caption();
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileFormTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
