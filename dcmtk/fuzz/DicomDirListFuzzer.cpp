// Feeds arbitrary bytes to CreateDicomDirFromList as the caller's file list,
// over a small medium of its own; with the append flag the same bytes stand
// first as the existing DICOMDIR that is read and added to.
//   byte 0: bits 0-2 the number of paths, bit 3 append, bit 4 icons
//   the rest: the packed list
#include <dcmtklib/DicomDirExports.h>

#include <orvane/DebugOutput.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/oflog/oflog.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void WriteImage(const fs::path& file, const char* instance) {
  DcmFileFormat format;
  DcmDataset& dataset = *format.getDataset();
  dataset.putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
  dataset.putAndInsertString(DCM_SOPInstanceUID, instance);
  dataset.putAndInsertString(DCM_StudyInstanceUID, "1.2.826.0.1.3680043.2.1143.2");
  dataset.putAndInsertString(DCM_SeriesInstanceUID, "1.2.826.0.1.3680043.2.1143.3");
  dataset.putAndInsertString(DCM_PatientID, "FUZZ");
  dataset.putAndInsertString(DCM_Modality, "CT");
  dataset.putAndInsertString(DCM_InstanceNumber, "1");
  dataset.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  dataset.putAndInsertUint16(DCM_SamplesPerPixel, 1);
  dataset.putAndInsertUint16(DCM_Rows, 4);
  dataset.putAndInsertUint16(DCM_Columns, 4);
  dataset.putAndInsertUint16(DCM_BitsAllocated, 16);
  dataset.putAndInsertUint16(DCM_BitsStored, 12);
  dataset.putAndInsertUint16(DCM_HighBit, 11);
  dataset.putAndInsertUint16(DCM_PixelRepresentation, 0);
  const std::vector<Uint16> pixels(16, 100);
  dataset.putAndInsertUint16Array(DCM_PixelData, pixels.data(), static_cast<unsigned long>(pixels.size()));
  format.saveFile(file.c_str(), EXS_LittleEndianExplicit);
}

// The medium: an image beside the DICOMDIR, one a folder down, a text file;
// removed when the process ends.
struct Medium {
  Medium() {
    std::string pattern = (fs::temp_directory_path() / "dicomdir-fuzz-XXXXXX").string();
    root = mkdtemp(pattern.data());
    fs::create_directories(root / "A");
    WriteImage(root / "IM1", "1.2.826.0.1.3680043.2.1143.4.1");
    WriteImage(root / "A" / "IM2", "1.2.826.0.1.3680043.2.1143.4.2");
    std::ofstream(root / "TEXT") << "not a DICOM file\n";
  }
  ~Medium() {
    std::error_code error;
    fs::remove_all(root, error);
  }
  fs::path root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (orvane::SwitchDebugString(false), OFLog::configure(OFLogger::OFF_LOG_LEVEL), true);
  (void)quiet;
  static const Medium medium;
  const fs::path& root = medium.root;
  if (size == 0) return 0;
  const std::int32_t count = data[0] & 7;
  const bool append = (data[0] & 8) != 0;
  const bool icons = (data[0] & 16) != 0;
  // Callers end every path with its zero byte within 1023 characters; the
  // padding keeps an unterminated input inside that contract.
  std::string list(reinterpret_cast<const char*>(data) + 1, size - 1);
  list.append(std::size_t(count) * 1026, '\0');

  const fs::path dicomDir = root / "DICOMDIR";
  std::error_code error;
  fs::remove(dicomDir, error);
  fs::remove(root / "DICOMDIR.BAK", error);
  if (append) std::ofstream(dicomDir, std::ios::binary).write(list.data(), static_cast<std::streamsize>(size - 1));
  CreateDicomDirFromList(dicomDir.c_str(), list.data(), count, icons, append, nullptr, 0);
  return 0;
}
