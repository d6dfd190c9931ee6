#pragma once

#include <cstdint>

// The integer results of discwriter's exports; 0 is success. Callers and
// tests name these instead of repeating the numbers. Codes of orvane's TCP
// messages (1280, 1281, 1286, 1287, 1288) pass through unchanged.
namespace discwriter::Result {

inline constexpr std::int32_t Ok = 0;

// Rimage server.
inline constexpr std::int32_t RimageUnreachable = -1;  // also: no reply in time
inline constexpr std::int32_t RimageBadReply = -2;     // missing, cut short or carrying an error
// The combined archive stage query cannot decide.
inline constexpr std::int32_t StageUndecided = -1;

// Burn-server log file.
inline constexpr std::int32_t LogFileWrite = 20;
// Configuration file "orvane.inf".
inline constexpr std::int32_t ConfigMissing = 51;
inline constexpr std::int32_t ConfigVanished = 257;
// The Rimage device already handles the requested media type.
inline constexpr std::int32_t MediaAlreadyHandled = 285;
// The service of a Nero burn server could not be started.
inline constexpr std::int32_t ServiceStartFailed = 810;

// Job database.
inline constexpr std::int32_t NoConnection = 1024;
inline constexpr std::int32_t StatementFailed = 1025;
inline constexpr std::int32_t JobNotFound = 1026;
inline constexpr std::int32_t NoStageRule = 1026;  // stage value of a job kind without a stage rule
// A priority name other than "High", "Normal" and "Low".
inline constexpr std::int32_t UnknownPriority = 290;
// An update of a record without an order number.
inline constexpr std::int32_t NoOrderId = 291;
// A waiting-disc count for no study.
inline constexpr std::int32_t NoStudyUid = 56;
// A Nero job asked for a drive number below 1.
inline constexpr std::int32_t InvalidDrive = 1536;

// Network (orvane's codes, named here for callers of discwriter).
inline constexpr std::int32_t NetworkStartFailed = 1280;
inline constexpr std::int32_t NoSocket = 1281;
inline constexpr std::int32_t SendFailed = 1286;
inline constexpr std::int32_t NoReplyInTime = 1287;
inline constexpr std::int32_t ReceiveFailed = 1288;

// Burn server: no reply, or a reply of the wrong size.
inline constexpr std::int32_t BadServerReply = 1290;

// Recorders and their settings.
inline constexpr std::int32_t RecorderNotDefined = 1536;  // job start
inline constexpr std::int32_t NoPostgresServerName = 1539;
inline constexpr std::int32_t WrongRecorderType = 1540;
inline constexpr std::int32_t CommandRecorderNotDefined = 1541;  // commands

}  // namespace discwriter::Result
