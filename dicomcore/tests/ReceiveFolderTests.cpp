// An association that may receive data sets needs a folder of its own in the
// private temporary folder. When none can be made there, the call fails
// saying which folder and why; a verification needs no folder and works.
#include <dicomcore/NetworkExports.h>
#include <dicomcore/ResultCodes.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <testing/ImageWriter.h>
#include <testing/ScopedVariable.h>

#include "NetworkFixtures.h"
#include "TestNames.h"

namespace {

using namespace network_tests;
using namespace testing_fixtures;
namespace Result = dicomcore::Result;

using testing_fixtures::ScopedVariable;

struct UnusableTemp {
  const char* name;
  const char* tmpdir;  // under the test's scratch folder, where "file" is a plain file
  int reason;
};

const UnusableTemp kUnusableTemps[] = {
    {"PlainFile", "file", ENOTDIR},
    {"UnderAPlainFile", "file/inner", ENOTDIR},
    {"Missing", "missing/inner", ENOENT},
};

class UnusableTempFolder : public testing::TestWithParam<UnusableTemp> {
 protected:
  void SetUp() override {
    WriteImage(ImageSpec{}, image_);
    std::ofstream(scratch_ / "file") << "not a folder";
  }

  std::string Diagnostics() const {
    std::ifstream in(diagnostics_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Both the folder and the reason it could not be made are named.
  void ExpectToldWhy(const std::string& text) const {
    EXPECT_NE(text.find((scratch_ / GetParam().tmpdir).string()), std::string::npos) << text;
    EXPECT_NE(text.find(std::strerror(GetParam().reason)), std::string::npos) << text;
  }

  ScratchDir scratch_{"receive-folder"};
  ScratchDir peerFolder_{"receive-folder-peer"};
  StoreScpPeer peer_{peerFolder_.Path()};
  fs::path image_ = scratch_ / "image.dcm";
  fs::path diagnostics_ = scratch_ / "diagnostics.txt";
};

TEST_P(UnusableTempFolder, EchoWorksStoreAndFindSayWhichFolderAndWhy) {
  const std::string port = peer_.PortText();
  ScopedVariable sink("KAVRIN_DICOMCORE_DIAGNOSTICS", diagnostics_.string());
  ScopedVariable tmpdir("TMPDIR", (scratch_ / GetParam().tmpdir).string());

  EXPECT_EQ(Result::Ok, CEcho(kHost, port.c_str(), kOurTitle, "STORESCP", ""));
  EXPECT_EQ("", Diagnostics());

  EXPECT_NE(Result::Ok, SendFile1(kHost, port.c_str(), kOurTitle, "STORESCP", image_.c_str()));
  ExpectToldWhy(Diagnostics());
  fs::remove(diagnostics_);

  EXPECT_LT(PatientQuery(kHost, port.c_str(), kOurTitle, "STORESCP", "", "", nullptr, 1), 0);
  ExpectToldWhy(Diagnostics());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableTempFolder, testing::ValuesIn(kUnusableTemps), CaseName());

}  // namespace
