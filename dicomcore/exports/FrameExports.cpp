/*
 * Exports the debug controls, each acting on the DebugSettings family held in LibraryState.
 */
#include <dicomcore/FrameExports.h>
#include <dicomcore/ResultCodes.h>

#include "DebugSettings.h"
#include "ExportGuard.h"
#include "LibraryState.h"

using namespace dicomcore;

namespace {
// Looks the family up on every call, so all four exports share one settings object.
DebugSettings& Settings() { return LibraryState::Instance().Family<DebugSettings>(); }
}  // namespace

DICOMCORE_EXPORT std::int32_t TestDLL(std::int32_t level, const char* name) {
  return Guard(Result::LibraryVersion, [&] { return Settings().TestDll(level, name); });
}

DICOMCORE_EXPORT std::int32_t SetDebugFlag(std::int32_t flag) {
  return Guard(flag, [&] { return Settings().SetFlag(flag); });
}

DICOMCORE_EXPORT std::int32_t SetDebugLevel(std::int32_t level) {
  // The Guard code is the low 16 bits of level read as signed, e.g. 0x18000 gives -32768.
  return Guard(static_cast<std::int16_t>(level & 0xFFFF), [&] { return Settings().SetLevel(level); });
}

DICOMCORE_EXPORT std::int32_t SetDebugFileName(const char* name) {
  return Guard(Result::Ok, [&] { return Settings().SetFileName(name); });
}
