#pragma once

#include <cstdint>
#include <string>

// Starting and cancelling burning jobs. A job goes where its recorder's type
// says: a row of the robot table (Dbase), a direct burn through the burning
// library (Nero with DirectBurn), or the recorder's burn server (all others).

namespace discwriter {

extern "C" {
// Orders `copies` discs of `imageDir` on the recorder named `recorderName`.
// 0 or a code of ResultCodes.h (for a direct burn: the burning library's
// result of the last copy, -1 for no copy; for a burn server: its answer).
int CDB_StartJob(const char* clientId, const char* orderId, const char* imageDir, std::int16_t copies,
                 const char* priority, const char* label, const char* btwFile, const char* btwText,
                 const char* recorderName, std::uint8_t dvd, int deviceNumber, std::int32_t firstBurnValue,
                 int copyFlagBase, std::int32_t lastBurnValue, const char* studyUid);
// Cancels an order: numbers above 1000000 are robot jobs (the number less
// 1000000), all others go to the burn server at address and port.
int CDB_BreakJob(const char* address, int port, const char* orderNumber);
}

// "High" and "Low" (case ignored) as written here; anything else "Normal".
const char* JobPriorityName(const char* priority);
// The burning library's copy flags for copy `index` (from 0) of `copies`.
int CopyFlags(int index, int copies, int base);
// The number in the service name and the drive settings file (below 1: 1).
int NeroDeviceNumber(int deviceNumber);
// "NERO_SERV <n>", the service of a Nero recorder's burn server.
std::string NeroServiceName(int deviceNumber);

// The longest wait for a burn server's service to come up, in seconds (under
// the limit of ReplyTimeouts.h).
inline constexpr int kBurnServiceStartSeconds = 60;

}  // namespace discwriter
