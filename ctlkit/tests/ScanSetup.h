#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <orvane/RegistryFunctions.h>

namespace ctlkit::fixtures {

// One test's own world: a machine registry naming a suite folder of its
// own (where "scaner.inf" lives) and SANE reading only our configuration,
// which offers the virtual devices "test:0" and "test:1". The environment
// is put back afterwards.
class ScanSetup {
 public:
  ScanSetup() {
    char pattern[] = "/tmp/ctlkit-scan-XXXXXX";
    root_ = mkdtemp(pattern);
    Save("KAVRIN_MACHINE_REGISTRY", machine_);
    Save("XDG_CONFIG_HOME", user_);
    Save("SANE_CONFIG_DIR", sane_);
    setenv("KAVRIN_MACHINE_REGISTRY", (root_ / "machine").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "user").c_str(), 1);
    setenv("SANE_CONFIG_DIR", KAVRIN_SOURCE_DIR "/ctlkit/tests/sane", 1);
    std::filesystem::create_directories(root_ / "suite");
    orvane::SetRegKeyString(orvane::HKEY_LOCAL_MACHINE, "Software\\Norvale\\Orvane", "Localisation",
                            (root_ / "suite/").c_str());
  }
  ~ScanSetup() {
    Restore("KAVRIN_MACHINE_REGISTRY", machine_);
    Restore("XDG_CONFIG_HOME", user_);
    Restore("SANE_CONFIG_DIR", sane_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScanSetup(const ScanSetup&) = delete;
  ScanSetup& operator=(const ScanSetup&) = delete;

  std::string SettingsPath() const { return (root_ / "suite" / "scaner.inf").string(); }
  std::string File(const std::string& name) const { return (root_ / name).string(); }
  void WriteSettings(const std::string& text) const { std::ofstream(SettingsPath(), std::ios::binary) << text; }
  // Settings of one scanner that the virtual device takes (it has no
  // brightness or contrast of its own, so only the neutral 0 is accepted).
  void WriteScanner(const std::string& name, int type, int brightness = 0, bool configured = true) const {
    std::string text;
    if (configured) text += "[General]\nScanner=" + name + "\n";
    text += "[" + name + "]\nBrightness=" + std::to_string(brightness) + "\nContrast=0\nTypeOfImage=" +
            std::to_string(type) + "\nResolution=0\nScaling=100\nMode=0\n";
    WriteSettings(text);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  struct Value {
    bool set = false;
    std::string text;
  };
  static void Save(const char* name, Value& value) {
    const char* v = std::getenv(name);
    value = Value{v != nullptr, v ? v : ""};
  }
  static void Restore(const char* name, const Value& value) {
    if (value.set) {
      setenv(name, value.text.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::filesystem::path root_;
  Value machine_, user_, sane_;
};

}  // namespace ctlkit::fixtures
