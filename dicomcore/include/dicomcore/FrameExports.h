#pragma once

#include <cstdint>

#include <dicomcore/ExportMacros.h>

// Presence test and debug setters. The caller binds these by name.
DICOMCORE_EXPORT std::int32_t TestDLL(std::int32_t level, const char* name);
DICOMCORE_EXPORT std::int32_t SetDebugFlag(std::int32_t flag);
DICOMCORE_EXPORT std::int32_t SetDebugLevel(std::int32_t level);
DICOMCORE_EXPORT std::int32_t SetDebugFileName(const char* name);
