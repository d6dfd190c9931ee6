#pragma once

#include <testing/ImageSpec.h>
#include <testing/ScratchDir.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dcmtklib::testing {

// An installation of the suite for one test: the machine registry names a
// folder of the scratch directory as the installation folder, which holds
// the given "dcmjpeg.inf". The environment is put back afterwards.
class JpegTestBed {
 public:
  explicit JpegTestBed(const std::string& settings);
  ~JpegTestBed();
  JpegTestBed(const JpegTestBed&) = delete;
  JpegTestBed& operator=(const JpegTestBed&) = delete;

  std::string Path(const std::string& name) const { return (scratch_ / name).string(); }
  std::string SettingsPath() const { return Path("install/dcmjpeg.inf"); }
  void WriteSettings(const std::string& settings) const;
  // A file of the scratch folder written from the spec.
  std::string Image(const std::string& name, const testing_fixtures::ImageSpec& spec) const;

 private:
  struct SavedVariable {
    std::string name;
    bool set;
    std::string value;
  };
  void Set(const std::string& name, const std::string& value);

  testing_fixtures::ScratchDir scratch_{"dcmtk-jpeg"};
  std::vector<SavedVariable> saved_;
};

// Bytes of a file ("" when it cannot be read).
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The transfer syntax UID of a file's meta information as dcmdump prints it.
std::string DumpedTransferSyntax(const std::string& file);

// The native pixel data of a file (decoded first when it is encapsulated),
// as bytes in little endian order.
std::vector<std::uint8_t> PixelBytes(const std::string& file);

// Runs a DCMTK tool and fails the test when it does not end with 0.
void RunDcmtkTool(const std::vector<std::string>& argv);

// Image specs the tests share.
testing_fixtures::ImageSpec SignedCt(uint16_t bitsStored);
testing_fixtures::ImageSpec Grey8();
testing_fixtures::ImageSpec Rgb8();

}  // namespace dcmtklib::testing
