#pragma once

#include "TestFolder.h"

#include <cstdlib>
#include <string>

namespace orvane::testing {

// Points the machine and user registry roots at folders of their own for one
// test, and puts the environment back afterwards.
class RegistryFolders {
 public:
  RegistryFolders() : machine_(Saved("KAVRIN_MACHINE_REGISTRY")), user_(Saved("XDG_CONFIG_HOME")) {
    setenv("KAVRIN_MACHINE_REGISTRY", folder_.File("machine").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder_.File("user").c_str(), 1);
  }
  ~RegistryFolders() {
    Restore("KAVRIN_MACHINE_REGISTRY", machine_);
    Restore("XDG_CONFIG_HOME", user_);
  }
  RegistryFolders(const RegistryFolders&) = delete;
  RegistryFolders& operator=(const RegistryFolders&) = delete;

  const TestFolder& Folder() const { return folder_; }

 private:
  struct Value {
    bool set;
    std::string text;
  };
  static Value Saved(const char* name) {
    const char* value = std::getenv(name);
    return Value{value != nullptr, value ? value : ""};
  }
  static void Restore(const char* name, const Value& value) {
    if (value.set) {
      setenv(name, value.text.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  TestFolder folder_;
  Value machine_;
  Value user_;
};

}  // namespace orvane::testing
