/*
 * Builds a throwaway installation for JPEG codec tests and supplies helpers that inspect files
 * through DCMTK. The constructor points the machine registry and the temporary folder at
 * subfolders of the scratch directory, records the installation folder in that registry and writes
 * the settings file into it. The destructor puts each changed environment variable back. The free
 * helpers read and write raw files, ask dcmdump for a transfer syntax, pull native pixel bytes out
 * of a file and build the image specs the tests share.
 */
#include "JpegTestBed.h"

#include <platform/RegistryStore.h>
#include <testing/ImageWriter.h>
#include <testing/ToolRun.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

namespace dcmtklib::testing {

JpegTestBed::JpegTestBed(const std::string& settings) {
  // The install folder must exist before the registry names it and before WriteSettings opens a
  // file inside it, since an ofstream does not create folders.
  std::filesystem::create_directories(scratch_ / "install");
  Set("KAVRIN_MACHINE_REGISTRY", Path("machine"));
  // The per-user folder (default log) stays inside the scratch folder too.
  Set("TMPDIR", Path("tmp"));
  std::filesystem::create_directories(scratch_ / "tmp");
  // The installation path is stored with a trailing slash, e.g. <scratch>/install/, and the key is
  // created if the store does not have it yet.
  platform::RegistryStore(Path("machine"))
      .WriteString("Software\\Norvale\\Orvane", "Localisation", Path("install") + "/", platform::KeyCreation::CreateKey);
  WriteSettings(settings);
}

JpegTestBed::~JpegTestBed() {
  // A variable that was unset before Set is removed again rather than restored to an empty value.
  for (const SavedVariable& variable : saved_) {
    if (variable.set) {
      setenv(variable.name.c_str(), variable.value.c_str(), 1);
    } else {
      unsetenv(variable.name.c_str());
    }
  }
}

void JpegTestBed::Set(const std::string& name, const std::string& value) {
  const char* old = std::getenv(name.c_str());
  // Keeps whether the variable existed at all, so the destructor can tell an unset variable from
  // one set to an empty string.
  saved_.push_back({name, old != nullptr, old ? old : ""});
  setenv(name.c_str(), value.c_str(), 1);
}

void JpegTestBed::WriteSettings(const std::string& settings) const { WriteBytes(SettingsPath(), settings); }

std::string JpegTestBed::Image(const std::string& name, const testing_fixtures::ImageSpec& spec) const {
  const std::string path = Path(name);
  testing_fixtures::WriteImage(spec, path);
  return path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reading through stream iterators in binary mode takes the whole file unchanged; a file that
  // fails to open gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Truncates any earlier content, so the file holds exactly these bytes afterwards.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string DumpedTransferSyntax(const std::string& file) {
  const auto result = testing_fixtures::RunTool({"dcmdump", "-M", "-Un", "+P", "0002,0010", file});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::smatch match;
  static const std::regex uid(R"(UI \[([0-9.]+)\])");
  // Captures the digits and dots inside the first "UI [...]", e.g. "UI [1.2.3]" gives 1.2.3;
  // without a match the whole output is returned, so a failing comparison shows what dcmdump
  // printed.
  return std::regex_search(result.out, match, uid) ? match[1].str() : result.out;
}

std::vector<std::uint8_t> PixelBytes(const std::string& file) {
  DcmFileFormat format;
  EXPECT_TRUE(format.loadFile(file.c_str()).good()) << file;
  DcmDataset& dataset = *format.getDataset();
  if (DcmXfer(dataset.getOriginalXfer()).isEncapsulated()) {
    // Converting to explicit VR little endian decodes the compressed frames in memory, so the
    // element found below holds native pixels.
    EXPECT_TRUE(dataset.chooseRepresentation(EXS_LittleEndianExplicit, nullptr).good()) << file;
  }
  DcmElement* element = nullptr;
  // A file with no Pixel Data gives an empty vector.
  if (dataset.findAndGetElement(DCM_PixelData, element).bad()) return {};
  // Words are held in the host's order whatever the file's; compare them as
  // little endian bytes.
  const Uint32 length = element->getLength();
  std::vector<Uint8> bytes(length);
  if (element->getVR() == EVR_OW) {
    Uint16* words = nullptr;
    if (element->getUint16Array(words).good() && words) {
      // getLength counts bytes, so there are length/2 words; each is split low byte first, e.g.
      // 0x1234 becomes 0x34 then 0x12.
      for (Uint32 i = 0; i < length / 2; ++i) {
        bytes[2 * i] = static_cast<Uint8>(words[i] & 0xff);
        bytes[2 * i + 1] = static_cast<Uint8>(words[i] >> 8);
      }
      return bytes;
    }
  }
  Uint8* data = nullptr;
  // Used for OB data and when the word array cannot be had; if this read fails too, the vector
  // keeps its length of zero bytes.
  if (element->getUint8Array(data).good() && data) bytes.assign(data, data + length);
  return bytes;
}

void RunDcmtkTool(const std::vector<std::string>& argv) {
  const auto result = testing_fixtures::RunTool(argv);
  // An ASSERT in a void helper ends only this helper, not the calling test, but the failure still
  // marks the test as failed.
  ASSERT_EQ(result.exitCode, 0) << argv.front() << ": " << result.err;
}

testing_fixtures::ImageSpec SignedCt(uint16_t bitsStored) {
  testing_fixtures::ImageSpec spec;
  spec.modality = "CT";
  spec.rows = 24;
  spec.columns = 20;
  spec.bitsAllocated = 16;
  spec.bitsStored = bitsStored;
  spec.pixelSigned = true;
  // Both ends of the stored range, zero and -1, and a pattern no predictor
  // guesses well.
  const int32_t low = -(1 << (bitsStored - 1));
  const int32_t high = (1 << (bitsStored - 1)) - 1;
  spec.pixel = [=](uint32_t, uint32_t row, uint32_t column, uint32_t) -> int32_t {
    // Row 0 alternates high on even and low on odd columns; row 1 alternates -1 on even and 0 on
    // odd columns.
    if (row == 0) return column % 2 ? low : high;
    if (row == 1) return column % 2 ? 0 : -1;
    const uint32_t mixed = (row * 7919u + column * 104729u) ^ (row * column * 31u);
    // The remainder lies from 0 to high-low, so adding low keeps each value inside the signed
    // range, e.g. -2048 to 2047 for 12 bits.
    return low + static_cast<int32_t>(mixed % static_cast<uint32_t>(high - low + 1));
  };
  return spec;
}

testing_fixtures::ImageSpec Grey8() {
  testing_fixtures::ImageSpec spec;
  spec.modality = "OT";
  spec.rows = 32;
  spec.columns = 24;
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  return spec;
}

testing_fixtures::ImageSpec Rgb8() {
  // Starts from Grey8, so size, depth and modality stay those of the grey spec and only the colour
  // layout changes.
  testing_fixtures::ImageSpec spec = Grey8();
  spec.photometric = "RGB";
  spec.samplesPerPixel = 3;
  return spec;
}

}  // namespace dcmtklib::testing
