#pragma once

// The assembled image window on a medium of the test's own (one series of
// black CT images of a chosen size), printing on a recording printer.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/RecordingSurface.h>
#include <platform/Responder.h>
#include <platform/ScriptedResponder.h>
#include <testing/DicomDirWriter.h>
#include <testing/Element.h>
#include <testing/ImageWriter.h>

#include "Config.h"
#include "EnvironmentScope.h"
#include "ImagePrinting.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"
#include "modDICOMDIR_READ.h"

namespace viewer::testing {

struct PrintSeries {
  int images = 1;
  int rows = 32;
  int cols = 32;
  int frames = 1;
};

class PrintWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Application::Ensure();
    window.Move(0, 0, 15000, 10000);
    // The smallest print matrix keeps every rendering quick.
    Config::SetWINPrintMatrix(512);
    Config::SetHeaderSpace(0);
  }

  // Writes the medium and shows its series in the window.
  void Open(const PrintSeries& series) {
    const std::filesystem::path disc = env.root / "disc";
    testing_fixtures::DicomDirOptions options;
    for (int i = 1; i <= series.images; ++i) {
      testing_fixtures::ImageSpec spec;
      spec.modality = "CT";
      spec.patientName = "Kowalski^Jan";
      spec.patientId = "PAT42";
      spec.studyId = "77";
      spec.studyDate = "20240315";
      spec.rows = static_cast<uint16_t>(series.rows);
      spec.columns = static_cast<uint16_t>(series.cols);
      spec.frames = static_cast<uint32_t>(series.frames);
      spec.instanceNumber = i;
      spec.pixel = [](uint32_t, uint32_t, uint32_t, uint32_t) { return 0; };  // black, so texts show
      spec.attributes = {testing_fixtures::Text({0x0008, 0x0080}, "Szpital Zachodni"),
                         testing_fixtures::Text({0x0028, 0x1050}, "2048"),
                         testing_fixtures::Text({0x0028, 0x1051}, "4096")};
      const std::string fileId = "DICOM/S1/IM" + std::to_string(i);
      testing_fixtures::WriteImage(spec, disc / fileId);
      options.files.push_back(fileId);
    }
    testing_fixtures::WriteDicomDir(disc, options);
    modDICOMDIR_READ reader;
    ASSERT_EQ(reader.ReadDICOMDIR((disc / "DICOMDIR").string(), "DICOMDIR", list), 0);
    ASSERT_GE(SampleCt::Show(assembly, list, disc.string() + "/"), 1);
    SampleCt::Settle(window);
  }

  // Log lines of the recording printer that start with the prefix.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : printer.Log())
      if (line.starts_with(prefix)) out.push_back(line);
    return out;
  }

  // Where the printer put each picture and how large: "at L,T size WxH".
  std::vector<std::string> Placements() const {
    std::vector<std::string> out;
    for (const auto& line : Lines("Picture ")) out.push_back(line.substr(line.find("at ")));
    return out;
  }

  // Bitmaps left in the per-user folder.
  std::vector<std::string> TempBitmaps() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(env.Temp()))
      if (e.path().extension() == ".bmp") names.push_back(e.path().filename().string());
    return names;
  }

  EnvironmentScope env;
  clsDICOMPatients list;
  ImageWindowAssembly assembly;
  frmImageNew& window = assembly.Window();
  platform::RecordingSurface printer;  // letter: 8 × 10.5 in printable
  std::vector<std::pair<std::string, std::string>> messages;  // text, title
  bool answer = true;
  std::vector<std::string> questions;
  ImagePrinting printing{window, assembly.Overlays(), &ImageWindowAssembly::Text,
                         ImagePrinting::Hooks{[this]() -> platform::Printer& { return printer; },
                                              [this](const std::string& text, const std::string& title) {
                                                messages.emplace_back(text, title);
                                              },
                                              [this](const std::string& text, const std::string&) {
                                                questions.push_back(text);
                                                return answer;
                                              }}};
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
};

}  // namespace viewer::testing
