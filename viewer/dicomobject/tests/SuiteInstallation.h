#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <platform/RegistryStore.h>
#include <testing/ScratchDir.h>

namespace viewer {

// An installation of the suite for a test program: the machine registry names
// an installation folder with an empty "dcmjpeg.inf" (the JPEG library's
// defaults), and the user's settings and temporary files stay in a scratch
// folder. Register one per program with AddGlobalTestEnvironment.
class SuiteInstallation : public ::testing::Environment {
 public:
  explicit SuiteInstallation(const std::string& name) : dir_(name) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path dir = dir_.Path();
    fs::create_directories(dir / "install");
    fs::create_directories(dir / "tmp");
    std::ofstream(dir / "install" / "dcmjpeg.inf").flush();
    setenv("KAVRIN_MACHINE_REGISTRY", (dir / "machine").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "user").c_str(), 1);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    platform::RegistryStore((dir / "machine").string())
        .WriteString("Software\\Norvale\\Orvane", "Localisation", (dir / "install").string() + "/",
                     platform::KeyCreation::CreateKey);
  }

 private:
  testing_fixtures::ScratchDir dir_;
};

}  // namespace viewer
