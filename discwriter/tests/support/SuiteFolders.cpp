/*
 * Builds a temporary suite installation. The constructor makes a unique folder with installation
 * and working subfolders, and points the machine registry variable at a private store inside it.
 * It records the installation folder there with a trailing slash and switches into the working
 * folder. The destructor restores the old folder and the variable, then deletes the tree. The file
 * helpers write and read whole files byte for byte.
 */
#include "SuiteFolders.h"

#include <orvane/RegistryFunctions.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace discwriter::testing {

namespace fs = std::filesystem;

SuiteFolders::SuiteFolders() {
  std::string pattern = (fs::temp_directory_path() / "discwriter-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable string.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  root_ = pattern;
  fs::create_directories(Installation());
  fs::create_directories(Work());
  const char* registry = std::getenv("KAVRIN_MACHINE_REGISTRY");
  // Whether the variable existed is kept apart from its text, so the destructor can unset it
  // rather than set it to empty.
  hadRegistry_ = registry != nullptr;
  if (registry) previousRegistry_ = registry;
  setenv("KAVRIN_MACHINE_REGISTRY", (root_ / "machine").c_str(), 1);
  if (orvane::SetRegKeyString(orvane::HKEY_LOCAL_MACHINE, "Software\\Norvale\\Orvane", "Localisation",
                              (Installation().string() + "/").c_str()) != 0)
    throw std::runtime_error("registry");
  previousFolder_ = fs::current_path();
  fs::current_path(Work());
}

SuiteFolders::~SuiteFolders() {
  std::error_code ignored;
  // The error-code overloads keep the destructor from throwing when the old folder or the tree is
  // already gone.
  fs::current_path(previousFolder_, ignored);
  if (hadRegistry_) {
    setenv("KAVRIN_MACHINE_REGISTRY", previousRegistry_.c_str(), 1);
  } else {
    unsetenv("KAVRIN_MACHINE_REGISTRY");
  }
  fs::remove_all(root_, ignored);
}

void SuiteFolders::WriteOrvaneInf(const std::string& text) const { WriteFile(Installation() / "orvane.inf", text); }

void SuiteFolders::WriteOrvaneInfInWork(const std::string& text) const { WriteFile(Work() / "orvane.inf", text); }

void SuiteFolders::Unregister() const { fs::remove_all(root_ / "machine"); }

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RecorderSection(int index, const std::string& name, const std::string& type, int port,
                            const std::string& more) {
  return "[Recorder" + std::to_string(index) + "]\r\nRecorderName=" + name + "\r\nRecorderAddress=127.0.0.1\r\n" +
         "RecorderPort=" + std::to_string(port) + "\r\nRecorderType=" + type + "\r\n" + more;
}

}  // namespace discwriter::testing
