#pragma once

// The assembled image window on the sample disc's CT with the output part
// plugged in, in a fresh per-user environment, answering its questions from
// a script.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Responder.h>
#include <platform/ScriptedResponder.h>

#include "EnvironmentScope.h"
#include "FormOutput.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"

namespace viewer::testing {

class OutputWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Application::Ensure();
    ct = SampleCt::Read(list);
    ASSERT_EQ(ct.status, 0);
    ASSERT_GE(ct.images, 2);
    window.Move(0, 0, 15000, 10000);
    ASSERT_GE(ct.Open(assembly, list), 1);
    SampleCt::Settle(window);
    std::filesystem::create_directories(out);
  }

  std::string Out(const std::string& name) const { return (out / name).string(); }
  // Files of a folder whose names begin with the prefix.
  static std::vector<std::string> FilesIn(const std::filesystem::path& folder, const std::string& prefix = "") {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (e.path().filename().string().starts_with(prefix)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  EnvironmentScope env;
  clsDICOMPatients list;
  SampleCt ct;
  ImageWindowAssembly assembly;
  frmImageNew& window = assembly.Window();
  std::vector<std::string> opened;
  FormOutput output{assembly, [this](const std::string& page) { opened.push_back(page); }, env.Program()};
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
  std::filesystem::path out = env.root / "saved";
};

}  // namespace viewer::testing
