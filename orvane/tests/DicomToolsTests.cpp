/*
 * Tests the folder-wide DICOM tools: JPEG compression of a source folder into an output folder,
 * and writing a header description beside each image. Before each test the fixture writes three
 * 8-bit images, one of them in a sub-folder, under a temporary folder. It also points the
 * installation location in the registry at an empty install folder. Compression is checked by
 * reading each output file's transfer syntax with dcmdump, and header decoding by copying a helper
 * program in as the reader.
 */
#include <orvane/DicomTools.h>
#include <orvane/ErrorCodes.h>
#include <orvane/RegistryFunctions.h>

#include "RegistryFolders.h"
#include "TestFolder.h"

#include <testing/ImageWriter.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RegistryFolders;
using testing::WriteFile;

// Full path of the helper executable under the binary directory; the header test copies it into
// the install folder under the reader's name.
const std::string kHelper = std::string(KAVRIN_BIN_DIR) + "/OrvaneProcessHelper";

// A source folder with two images (one with blanks in its name) and a
// sub-folder that must be left alone, in an installation of its own.
class DicomToolsTest : public ::testing::Test {
 protected:
  // Runs before each test; registering install_ under Localisation makes configuration files and
  // tools looked up there come from this test's own folder.
  DicomToolsTest() {
    testing_fixtures::ImageSpec image;
    image.bitsStored = 8;
    image.bitsAllocated = 8;
    testing_fixtures::WriteImage(image, source_ / "my image 1.dcm");
    testing_fixtures::WriteImage(image, source_ / "plain.dcm");
    testing_fixtures::WriteImage(image, source_ / "sub" / "nested.dcm");
    fs::create_directories(install_);
    SetRegKeyString(HKEY_LOCAL_MACHINE, "Software\\Norvale\\Orvane", "Localisation", install_.c_str());
  }
  // Runs dcmdump on the file and returns the first line it prints for (0002,0010). The single
  // quotes keep names with blanks as one shell argument. An empty string results when popen fails
  // or nothing is printed, so the callers' find for "JPEG" fails instead of crashing.
  static std::string TransferSyntaxOf(const fs::path& file) {
    const std::string command = "dcmdump -q +P 0002,0010 '" + file.string() + "'";
    // pclose as the deleter closes the pipe on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::array<char, 256> line{};
    return pipe && std::fgets(line.data(), line.size(), pipe.get()) ? line.data() : "";
  }

  // Declared before source_ and install_ so it is constructed first and their initialisers can use
  // its folder path.
  RegistryFolders registry_;
  fs::path source_ = registry_.Folder().Path() / "source folder";
  fs::path install_ = registry_.Folder().Path() / "install";
};

// Both top-level images must come out JPEG-encoded under their own names, while nothing from the
// sub-folder is copied or flattened into the output.
TEST_F(DicomToolsTest, CompressesEveryFileOfTheFolder) {
  std::string source = source_.string();
  std::string output = (registry_.Folder().Path() / "jpeg out").string();
  EXPECT_EQ(CompressDCMJPEG(source.data(), output.data()), 0);
  EXPECT_NE(TransferSyntaxOf(fs::path(output) / "my image 1.dcm").find("JPEG"), std::string::npos);
  EXPECT_NE(TransferSyntaxOf(fs::path(output) / "plain.dcm").find("JPEG"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(output) / "sub"));
  EXPECT_FALSE(fs::exists(fs::path(output) / "nested.dcm"));
  // Into an existing folder it goes on as before.
  EXPECT_EQ(CompressDCMJPEG(source.data(), output.data()), 0);
}

// The parent "missing" does not exist, so the output folder cannot be made; the errno value ENOENT
// comes back and no folder is left behind.
TEST_F(DicomToolsTest, AnOutputFolderThatCannotBeMadeGivesTheSystemError) {
  std::string source = source_.string();
  std::string output = (registry_.Folder().Path() / "missing" / "out").string();
  EXPECT_EQ(CompressDCMJPEG(source.data(), output.data()), ENOENT);
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(DicomToolsTest, TheCompressorCanBeChosenInTheConfiguration) {
  // Names a compressor path that cannot exist through orvane.inf in the registered install folder;
  // an empty output then shows the configured tool was the one tried.
  WriteFile((install_ / "orvane.inf").string(), "[Main]\nDcmcjpeg=/nonexistent/dcmcjpeg\n");
  std::string source = source_.string();
  std::string output = (registry_.Folder().Path() / "out").string();
  EXPECT_EQ(CompressDCMJPEG(source.data(), output.data()), 0) << "a failed start is only traced";
  EXPECT_TRUE(fs::is_empty(output));
}

// Decoding one file describes every image of its folder: each gets a ".txt" sibling holding the
// reader's output, while the sub-folder and its contents get none.
TEST_F(DicomToolsTest, DescribesEveryFileBesideTheGivenOne) {
  fs::copy_file(kHelper, install_ / "readdicomdir");
  std::string path = (source_ / "plain.dcm").string();
  EXPECT_EQ(DecodeDCMHeader(path.data()), 0);
  EXPECT_EQ(ReadFile((source_ / "my image 1.dcm.txt").string()), "header of " + (source_ / "my image 1.dcm").string() + "\n");
  EXPECT_TRUE(fs::exists(source_ / "plain.dcm.txt"));
  EXPECT_FALSE(fs::exists(source_ / "sub" / "nested.dcm.txt"));
  EXPECT_FALSE(fs::exists(source_ / "sub.txt"));

  fs::remove(source_ / "plain.dcm.txt");
  // A folder path ending in a backslash is taken as the folder itself, so plain.dcm.txt, removed
  // just above, is written again.
  std::string folder = source_.string() + "\\";
  EXPECT_EQ(DecodeDCMHeader(folder.data()), 0);
  EXPECT_TRUE(fs::exists(source_ / "plain.dcm.txt"));
}

// No reader is copied in here, so starting it fails; kProcessCreate is returned and no description
// file appears.
TEST_F(DicomToolsTest, WithoutTheReaderNothingIsWrittenAndTheFailedStartIsTold) {
  std::string path = (source_ / "plain.dcm").string();
  EXPECT_EQ(DecodeDCMHeader(path.data()), kProcessCreate);
  EXPECT_FALSE(fs::exists(source_ / "plain.dcm.txt"));
}

}  // namespace
}  // namespace orvane
