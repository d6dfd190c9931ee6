#pragma once

#include <cstdint>

// The integer results of dicomcore's exports. Callers (and tests) name these
// instead of repeating the numbers.
namespace dicomcore::Result {

inline constexpr std::int32_t Ok = 0;

// Frame.
inline constexpr std::int32_t LibraryVersion = 0x02800018;  // 2.128.24

// Arguments that would make a routine read or write outside the buffers it
// was given sizes for, a null buffer, or an unknown method: nothing is written.
inline constexpr std::int32_t InvalidArgument = -1;

// Display tables.
inline constexpr std::int32_t CalcStepsDone = -1;  // carries no information
inline constexpr std::int32_t FindMaxEmpty = -32000;
inline constexpr std::int32_t FindMinEmpty = 32000;

// Filters.
inline constexpr std::int32_t FilterRunDone = 1;
inline constexpr std::int32_t FilterNumberAbove = -1;
inline constexpr std::int32_t FilterNumberBelow = -2;
inline constexpr std::int32_t FilterNameUnknown = -1;
inline constexpr std::int32_t FilterCount = 5;
inline constexpr std::int32_t FilterNotRun = 0;  // type 0 or no memory

// Geometry.
inline constexpr std::int32_t BlindDone = 1;
inline constexpr std::int32_t BlindColumnsOutside = -1;
inline constexpr std::int32_t BlindRowsOutside = -2;
inline constexpr std::int32_t TakeTabTooLarge = -1;

// Raw files.
inline constexpr std::int32_t FileFailure = -1;

// Image operations on held objects.
inline constexpr std::int32_t ElementMissing = -999999;
inline constexpr std::int32_t NoMemory = -999998;
inline constexpr std::int32_t ValueNotReadable = -999997;

}  // namespace dicomcore::Result
