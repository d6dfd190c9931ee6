/*
 * Sets up a private registry and the printers for the tests. A global gtest environment makes a
 * temporary folder with machine and user parts, points the registry variables at them, and
 * registers the built library if its file exists. Teardown deletes the folder again. Before each
 * test, PelloraTest::SetUp installs the two recording printers afresh and clears any error
 * information left over, so no test sees another test's printer choice or error.
 */
#include "PelloraFixture.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include <platform/Printer.h>

namespace pellora::testing {

namespace {

// A registry of the tests' own: the library is registered there as a
// program's installation would register it.
class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/pellora-tests-XXXXXX";
    folder_ = mkdtemp(pattern);
    std::filesystem::create_directories(folder_ / "machine");
    std::filesystem::create_directories(folder_ / "user");
    setenv("KAVRIN_MACHINE_REGISTRY", (folder_ / "machine").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_ / "user").c_str(), 1);
    // Registration runs only when the library file is present; when it runs, a failed registration
    // fails SetUp.
    if (std::filesystem::exists(LibraryPath())) {
      ASSERT_EQ(platform::com::RegisterServer(LibraryPath()), platform::com::S_OK);
    }
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps TearDown from throwing if the folder cannot be removed.
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
};

// Registered during static initialisation, so gtest runs this environment's SetUp before any test
// and owns the object.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

std::string LibraryPath() { return std::string(KAVRIN_BIN_DIR) + "/libpellora.so"; }

void InstallPrinters() {
  // Office is the default. Fixed has a smaller printable area and cannot turn its page, and Office
  // is given paper size 9.
  platform::SetPrinterCatalogue({{"Office", "Fixed"}, "Office", [](const std::string& name) {
                                   std::unique_ptr<platform::RecordingSurface> printer;
                                   if (name == "Fixed") {
                                     printer = std::make_unique<platform::RecordingSurface>(9000, 12000, 9720, 12720,
                                                                                            name);
                                     printer->SetCanTurn(false);
                                   } else {
                                     printer = std::make_unique<platform::RecordingSurface>(
                                         kOfficeWidth, kOfficeHeight, 11900, 16840, name);
                                     printer->SetPaperSize(9);
                                   }
                                   return printer;
                                 }});
}

platform::RecordingSurface& CurrentRecording() {
  // The reference cast throws std::bad_cast if the current printer is not a RecordingSurface.
  return dynamic_cast<platform::RecordingSurface&>(platform::CurrentPrinter());
}

std::string LastErrorDescription() {
  auto info = platform::com::GetErrorInfo();
  // Returns an empty string when no error information is waiting.
  return info ? info->description : std::string();
}

void PelloraTest::SetUp() {
  InstallPrinters();
  platform::com::ClearErrorInfo();
}

}  // namespace pellora::testing
