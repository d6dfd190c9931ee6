#pragma once

// A fresh per-user registry store for the lifetime of a test.

#include <cstdlib>
#include <filesystem>

#include <testing/ScratchDir.h>

namespace viewer::testing {

class PresetStoreScope {
 public:
  PresetStoreScope() {
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("KAVRIN_MACHINE_REGISTRY", (root / "machine").c_str(), 1);
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "machine");
  }

  testing_fixtures::ScratchDir root{"presets"};
};

}  // namespace viewer::testing
