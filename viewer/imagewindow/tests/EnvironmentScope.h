#pragma once

// Per-user and machine registry stores and the per-user folder in fresh
// temporary folders for the lifetime of a test.

#include <cstdlib>
#include <string>

#include <testing/ScratchDir.h>

#include "Config.h"

namespace viewer::testing {

class EnvironmentScope {
 public:
  EnvironmentScope() {
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("KAVRIN_MACHINE_REGISTRY", (root / "machine").c_str(), 1);
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "machine");
    std::filesystem::create_directories(root / "temp");
    std::filesystem::create_directories(root / "program");
    Config::SetTempDir(Temp());
    // The pictures' folder keeps the first temporary folder it met for the
    // process's life: without this a later test would make an earlier
    // test's removed folder again.
    Config::ProcessKey("bmpimagespath", Temp());
  }

  std::string Temp() const { return (root / "temp").string() + "/"; }
  std::string Program() const { return (root / "program").string() + "/"; }

  testing_fixtures::ScratchDir root{"imagewindow"};
};

}  // namespace viewer::testing
