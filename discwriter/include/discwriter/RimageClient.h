#pragma once

#include "discwriter/t_cd_task.h"

#include <cstdint>
#include <string_view>

// The client of the Rimage server: one bare task record each way per TCP
// connection, no length in front.

namespace discwriter {

enum RimageCommand : std::int16_t {
  kRimageStart = 1,
  kRimageStatus = 3,
  kRimageAbort = 5,
  kRimageReloadBin = 7,
};

inline constexpr int kRimageDefaultPort = 7654;
inline constexpr int kRimageReplyTimeout = 30;

// The state code of a reply's state text: 1000..1004 for "image_..." states,
// 2000..2004 for "cd_..." states, 1001 for any other text.
int RimageStateCode(std::string_view state);
// The leading decimal digits of a text (0 when there are none); a number
// beyond 32 bits stops at the largest value.
std::uint32_t LeadingNumber(std::string_view text);
// What a status reply means for the request's job: -2 when the reply carries
// an error, else the state code; a reply for another job counts as still in
// progress (1001) and tells no job number. jobNumber receives the job's number.
int RimageStatusOf(const t_cd_task& request, const t_cd_task& reply, std::uint32_t& jobNumber);

extern "C" {
int RI_InitNetwork();
void RI_StopNetwork();
int RI_StartTask(const char* clientId, const char* orderId, const char* imageDir, std::int16_t copies,
                 const char* priority, const char* label, const char* btwFile, const char* btwText);
int RI_Status(const char* clientId, const char* orderId, std::uint32_t* jobNumber);
int RI_Abort(const char* clientId, const char* orderId);
int RI_ReloadBin(const char* unused1, const char* unused2);
}

}  // namespace discwriter
