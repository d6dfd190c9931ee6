#pragma once

namespace orvane {

// The suite's result codes (0 is success); GetErrorDesc gives their texts.
// Only the codes the library's callers test by name are listed.
enum ErrorCode : int {
  kOk = 0,
  kDicomBadFormat = 6,
  kDicomNotFound = 7,
  kFileRead = 13,
  kSystemPath = 14,
  kFileCreate = 19,
  kFileWrite = 20,
  kNotInstalled = 22,
  kOutOfMemory = 24,
  kElscintBadFormat = 25,
  kFileTooShort = 26,
  kDirCreate = 35,
  kFileCopy = 36,
  kBadDir = 37,
  kDirExists = 38,
  kDirMissing = 39,
  kDirDelete = 40,
  kFileDelete = 41,
  kServiceTimeout = 42,
  kServiceMissing = 43,
  kCancelled = 48,
  kFileNotFound = 49,
  kConfigMissing = 51,
  // Services, processes and the shared-memory block.
  kServiceStart = 44,
  kServiceStop = 45,
  kSystemCall = 46,
  kProcessCreate = 47,
  kSharedMemoryMissing = 52,
  kSharedMemoryMap = 53,
  kSharedMemoryIndex = 54,
  kTimeout = 1460,
};

}  // namespace orvane
