#include "JpegLibrary.h"

#include "JpegCodecs.h"
#include "JpegFailure.h"
#include "MessageHook.h"

#include <orvane/CConfigFile.h>
#include <orvane/FlatOptions.h>
#include <platform/Paths.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcvr.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmjpeg/djrplol.h>
#include <dcmtk/dcmjpeg/djrploss.h>

#include <filesystem>
#include <limits>
#include <system_error>

namespace dcmtklib {
namespace {

constexpr const char* kSettingsFileName = "dcmjpeg.inf";
constexpr const char* kDefaultLogName = "dcmjpeg.log";
// Values above this many bytes (the pixel data above all) are read from the
// file only when a step needs them.
constexpr Uint32 kMaxReadLength = 4096;

std::string XferName(E_TransferSyntax syntax) { return DcmXfer(syntax).getXferName(); }

std::string Required(const char* path, const char* what) {
  if (path == nullptr || *path == '\0') throw JpegFailure(kFailed, std::string("Error: no ") + what + " file given");
  return path;
}

// Writing the output over the input would destroy the input when writing
// fails half-way, and DCMTK may still read pixel data from it.
void RefuseSameFile(const std::string& input, const std::string& output) {
  std::error_code error;
  if (std::filesystem::equivalent(input, output, error)) {
    throw JpegFailure(kFailed, "Error: input and output are the same file: " + input);
  }
}

void Load(DcmFileFormat& file, const std::string& input, E_TransferSyntax readSyntax) {
  const OFCondition status = file.loadFile(input.c_str(), readSyntax, EGL_noChange, kMaxReadLength, ERM_autoDetect);
  if (status.bad()) throw JpegFailure(kFailed, std::string("Error: ") + status.text() + ": reading file: " + input);
}

void Save(DcmFileFormat& file, const std::string& output, E_TransferSyntax syntax, const WriteOptions& write) {
  const OFCondition status =
      file.saveFile(output.c_str(), syntax, write.encoding, write.groupLength, write.padding, write.filePad,
                    write.itemPad, write.writeDataset ? EWM_dataset : EWM_fileformat);
  if (status.bad()) throw JpegFailure(kFailed, std::string("Error: ") + status.text() + ": writing file: " + output);
}

Uint16 ReadUint16(DcmDataset& dataset, const DcmTagKey& tag, const std::string& input) {
  Uint16 value = 0;
  const OFCondition status = dataset.findAndGetUint16(tag, value);
  if (status.bad()) throw JpegFailure(kFailed, std::string("Error: ") + status.text() + ": reading file: " + input);
  return value;
}

void CheckDictionary() {
  if (!dcmDataDict.isDictionaryLoaded()) {
    throw JpegFailure(kNoDataDictionary,
                      "no data dictionary loaded, check environment variable: " DCM_DICT_ENVIRONMENT_VARIABLE);
  }
}

void ApplyNewVr(bool enable) {
  dcmEnableUnknownVRGeneration.set(enable);
  dcmEnableUnlimitedTextVRGeneration.set(enable);
}

}  // namespace

JpegLibrary::JpegLibrary() = default;

JpegLibrary::~JpegLibrary() { MessageHook::Remove(this); }

JpegLibrary& JpegLibrary::Instance() {
  static JpegLibrary library;
  return library;
}

void JpegLibrary::SetLog(const char* logFile, int level) {
  logPath_ = logFile ? logFile : "";
  // The viewer passes an empty path each time it sets up a study; once a
  // reading has placed the log, that must not silence it for the rest of the run.
  log_.OpenLog(logPath_.empty() ? settingsLogPath_.c_str() : logPath_.c_str());
  log_.SetLogLevel(level);
}

void JpegLibrary::WriteDcmtkLog(const char* text) {
  if (text != nullptr && *text != '\0') log_.AddLogEntry(text);
}

void JpegLibrary::Note(const std::string& message) const {
  if (verbose_) MessageHook::Write(message);
}

void JpegLibrary::LoadJpegSettings() {
  if (settingsFile_) return;
  char folder[256] = {};
  // A machine with no installation folder configured (a fresh one) reads the
  // settings beside the program; a missing file gives every default.
  std::string settingsFolder;
  if (orvane::GetOrvaneMainPath(folder)) {
    settingsFolder = folder;
  } else {
    try {
      settingsFolder = platform::ProgramFolder();
    } catch (const std::exception&) {
      return;  // no folder at all: no settings, and the next call looks again
    }
  }
  auto file = std::make_unique<orvane::CConfigFile>(settingsFolder + kSettingsFileName);
  file->EnableSave(false);
  settingsFile_ = std::move(file);
}

void JpegLibrary::BeginReading(int defaultDebugLevel) {
  MessageHook::Install([this](const char* line) { WriteDcmtkLog(line); }, this);
  const GlobalSettings global = ReadGlobalSection(*settingsFile_, defaultDebugLevel);
  if (logPath_.empty()) {
    // Without a "LogFile" the log stays with the user: a fixed folder shared
    // by every user would let one user's log be read or planted by another.
    settingsLogPath_ = global.logFile.empty() ? platform::PrivateTempFolder() + kDefaultLogName : global.logFile;
    log_.OpenLog(settingsLogPath_.c_str());
  }
  log_.SetLogLevel(global.debugLevel);
  verbose_ = global.verbose;
  MessageHook::SetCodecsVerbose(verbose_);
}

bool JpegLibrary::StartReading(bool& read, int defaultDebugLevel) {
  LoadJpegSettings();
  if (!settingsFile_) throw JpegFailure(kNoSettings, "");
  if (read) return false;
  // Set before anything is read: a failed first reading is not repeated.
  read = true;
  BeginReading(defaultDebugLevel);
  return true;
}

void JpegLibrary::ReadCompressSettings() {
  if (!StartReading(compressSettingsRead_, 0)) return;
  compress_ = ReadCompressSection(*settingsFile_);
  ApplyNewVr(compress_.enableNewVr);
  JpegCodecs::RegisterDecoders(compress_.decoder);
  JpegCodecs::RegisterEncoders(compress_.encoder);
  CheckDictionary();
}

void JpegLibrary::ReadDecompressSettings() {
  if (!StartReading(decompressSettingsRead_, 5)) return;
  decompress_ = ReadDecompressSection(*settingsFile_);
  ApplyNewVr(decompress_.enableNewVr);
  JpegCodecs::RegisterDecoders(decompress_.decoder);
  CheckDictionary();
}

void JpegLibrary::Compress(const char* inputFile, const char* outputFile) {
  ReadCompressSettings();
  const std::string input = Required(inputFile, "input");
  const std::string output = Required(outputFile, "output");
  // An unknown word must not pass an uncompressed copy off as a compressed one.
  if (!compress_.outputTransferSyntax) {
    throw JpegFailure(kFailed, "Error: \"Encode\" names no JPEG process: \"" + compress_.encodeWord + "\"");
  }
  const E_TransferSyntax target = *compress_.outputTransferSyntax;
  RefuseSameFile(input, output);
  JpegCodecs::EnsureDecoders();
  JpegCodecs::EnsureEncoders();

  DcmFileFormat file;
  Load(file, input, compress_.readTransferSyntax);
  DcmDataset& dataset = *file.getDataset();
  if (DcmXfer(dataset.getOriginalXfer()).isEncapsulated()) {
    Note("DICOM file is already compressed, convert to uncompressed xfer syntax first");
    if (dataset.chooseRepresentation(EXS_LittleEndianExplicit, nullptr) != EC_Normal) {
      throw JpegFailure(kFailed, "No conversion from compressed original to uncompressed xfer syntax possible!");
    }
  }
  Note("Convert DICOM file to compressed transfer syntax");
  const DJ_RPLossless lossless(compress_.selectionValue, compress_.pointTransform);
  const DJ_RPLossy lossy(compress_.quality);
  const DcmRepresentationParameter* parameters =
      IsLosslessJpeg(target) ? static_cast<const DcmRepresentationParameter*>(&lossless) : &lossy;
  // The result is not looked at: whether the data set can be written in the
  // target syntax tells whether the encoder took the image.
  dataset.chooseRepresentation(target, parameters);
  if (!dataset.canWriteXfer(target)) {
    throw JpegFailure(kFailed, "No conversion to transfer syntax " + XferName(target) + " possible!");
  }
  Note("Output transfer syntax " + XferName(target) + " can be written");
  // Writing takes the SOP class and instance anew from the data set.
  delete file.getMetaInfo()->remove(DCM_MediaStorageSOPClassUID);
  delete file.getMetaInfo()->remove(DCM_MediaStorageSOPInstanceUID);
  Note("creating output file " + output);
  Save(file, output, target, compress_.write);
  MessageHook::Write("Compress input file " + input + " to " + output + " successfully finished.");
}

void JpegLibrary::Decompress(const char* inputFile, const char* outputFile) {
  ReadDecompressSettings();
  const std::string input = Required(inputFile, "input");
  const std::string output = Required(outputFile, "output");
  const E_TransferSyntax target = decompress_.outputTransferSyntax;
  RefuseSameFile(input, output);
  JpegCodecs::EnsureDecoders();

  DcmFileFormat file;
  Load(file, input, EXS_Unknown);
  DcmDataset& dataset = *file.getDataset();
  Note("decompressing file");
  const OFCondition status = dataset.chooseRepresentation(target, nullptr);
  if (status.bad()) {
    throw JpegFailure(kFailed, std::string("Error: ") + status.text() + ": decompressing file: " + input);
  }
  if (!dataset.canWriteXfer(target)) {
    throw JpegFailure(kFailed, "Error: no conversion to transfer syntax " + XferName(target) + " possible");
  }
  Note("creating output file " + output);
  Save(file, output, target, decompress_.write);
  Note("Decompress input file " + input + " to " + output + " successfully finished.");
}

void JpegLibrary::DecompressToArray(const char* inputFile, std::int32_t* rows, std::int32_t* columns,
                                    std::int32_t* size) {
  ReadDecompressSettings();
  const std::string input = Required(inputFile, "input");
  if (rows == nullptr || columns == nullptr || size == nullptr) {
    throw JpegFailure(kFailed, "Error: no variables for the image size: " + input);
  }
  const E_TransferSyntax target = decompress_.outputTransferSyntax;
  JpegCodecs::EnsureDecoders();

  DcmFileFormat file;
  Load(file, input, EXS_Unknown);
  DcmDataset& dataset = *file.getDataset();
  Note("decompressing file");
  *rows = ReadUint16(dataset, DCM_Rows, input);
  *columns = ReadUint16(dataset, DCM_Columns, input);
  std::int64_t bytes = std::int64_t{*rows} * *columns;
  // A frame of 2 GB or more has no 32-bit size; a wrapped number would send
  // a caller's buffer the wrong way.
  const auto store = [&] {
    if (bytes > std::numeric_limits<std::int32_t>::max()) throw JpegFailure(kFailed, "Error: image too large: " + input);
    *size = static_cast<std::int32_t>(bytes);
  };
  store();
  bytes *= ReadUint16(dataset, DCM_BitsAllocated, input) / 8;
  store();
  bytes *= ReadUint16(dataset, DCM_SamplesPerPixel, input);
  store();

  const OFCondition status = dataset.chooseRepresentation(target, nullptr);
  if (status.bad()) {
    throw JpegFailure(kFailed, std::string("Error: ") + status.text() + ": decompressing file: " + input);
  }
  if (!dataset.canWriteXfer(target)) {
    throw JpegFailure(kFailed, "Error: no conversion to transfer syntax " + XferName(target) + " possible");
  }
  const Uint16* pixels = nullptr;
  dataset.findAndGetUint16Array(DCM_PixelData, pixels);
}

}  // namespace dcmtklib
