#pragma once

#include <cstdint>
#include <string>

// One ICMP echo to a node's address, for the node editor, and the texts of
// its statuses. Statuses use the numbers of the platform's IP status codes
// that the language file's texts follow (0 success, 11001 to 11018).
namespace viewer::modPing {

inline constexpr int32_t kSuccess = 0;
inline constexpr int32_t kDestinationNetUnreachable = 11002;
inline constexpr int32_t kDestinationHostUnreachable = 11003;
inline constexpr int32_t kTimedOut = 11010;
inline constexpr int32_t kTtlExpired = 11013;
inline constexpr int32_t kBadDestination = 11018;
inline constexpr int32_t kGeneralFailure = 11050;
// The system lets this program open no ICMP socket: nothing was sent.
inline constexpr int32_t kUnavailable = -1;

// The dotted quad as a 32-bit value with the first part in the lowest byte;
// 0 unless the text is four decimal parts of 0 to 255 each.
uint32_t ParseIPv4(const std::string& address);
// One echo request (24 bytes of data, time-to-live 20, 200 ms): the status
// of the answer. The address is parsed first; a text that is no address is
// never handed to anything (kBadDestination).
int32_t Ping(const std::string& address);
// Language text 50:1 for success, 50:2 to 50:19 for 11001 to 11018, a
// note for kUnavailable, else "".
std::string GetPingStatusText(int32_t status);

}  // namespace viewer::modPing
