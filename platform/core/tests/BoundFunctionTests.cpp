/*
 * Tests BoundFunction against the exports of libplatform_bindtest.so. A call through a binding
 * reaches the export, and each kind of failed binding is thrown as a RuntimeFailure with its own
 * number and a description naming the library or the entry point. A failed binding is not
 * remembered.
 */
#include <gtest/gtest.h>

#include <platform/BoundFunction.h>
#include <platform/Paths.h>

#include "TempFolder.h"

using platform::BoundFunction;
using platform::RuntimeFailure;

namespace {

constexpr const char* kLibrary = "libplatform_bindtest.so";

TEST(BoundFunction, CallsAnExportOfALibraryInTheProgramFolder) {
  static BoundFunction<int(int, int)> add{kLibrary, "BindTestAdd"};
  static BoundFunction<int(const char*, char*, int)> upper{kLibrary, "BindTestUpper"};
  EXPECT_EQ(add(2, 40), 42);
  char buffer[6];
  // BindTestUpper copies at most size - 1 characters, so six bytes hold "DICOM" and its
  // terminator, and the call returns 5.
  EXPECT_EQ(upper("dicomcore", buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "DICOM");
}

struct BindFailureCase {
  const char* name;
  const char* library;  // "@" stands for the test's temporary folder
  const char* entry;
  int number;
};

void PrintTo(const BindFailureCase& c, std::ostream* os) { *os << c.name; }
const BindFailureCase kFailures[] = {
    {"MissingLibrary", "libnothing.so", "BindTestAdd", platform::failure::kFileNotFound},
    // Only the program folder is searched, never the system's search path.
    {"SystemLibraryByBareName", "libm.so.6", "cos", platform::failure::kFileNotFound},
    {"MissingEntryPoint", "libplatform_bindtest.so", "CEcho1", platform::failure::kEntryPointNotFound},
    {"NotALibrary", "@/libbroken.so", "BindTestAdd", platform::failure::kDllLoadError},
};

class BindFailureTest : public testing::TestWithParam<BindFailureCase> {};

TEST_P(BindFailureTest, IsARunTimeFailureOfTheCall) {
  TempFolder dir;
  // Gives NotALibrary a file that exists but is not a library.
  dir.Write("libbroken.so", "not an ELF file");
  std::string library = GetParam().library;
  if (library.front() == '@') library = dir.Path().string() + library.substr(1);
  BoundFunction<int(int, int)> f{library, GetParam().entry};
  try {
    f(1, 2);
    FAIL() << "no failure";
  } catch (const RuntimeFailure& e) {
    EXPECT_EQ(e.Number(), GetParam().number) << e.what();
    // The description names the entry point when only that is missing, and the library otherwise.
    EXPECT_NE(e.Description().find(GetParam().number == platform::failure::kEntryPointNotFound
                                       ? GetParam().entry
                                       : library),
              std::string::npos)
        << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(BoundFunction, BindFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoundFunction, AFailedBindingIsTriedAgainAtTheNextCall) {
  TempFolder dir;
  const auto copy = dir / "libcopy.so";
  // The library does not exist yet when the binding is made.
  BoundFunction<int(int, int)> add{copy.string(), "BindTestAdd"};
  EXPECT_THROW(add(1, 1), RuntimeFailure);
  // Once the file is there, the same object binds at its next call.
  std::filesystem::copy_file(platform::ProgramFolder() + kLibrary, copy);
  EXPECT_EQ(add(1, 1), 2);
}

}  // namespace
