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

// Verification.
inline constexpr std::int32_t EchoFailed = 6;
inline constexpr std::int32_t EchoRejected = 3;
inline constexpr std::int32_t EchoNetworkFailed = -1;
inline constexpr std::int32_t EchoProposalFailed = -2;

// Storage. The senders otherwise pass CTN's condition on.
inline constexpr std::int32_t SendPortNotNumeric = -1;  // also a title or address too long
inline constexpr std::int32_t SendBadArguments = -1;    // no path, or a count of paths below 1
inline constexpr std::int32_t SendAssociationFailed = -6;
inline constexpr std::int32_t SendKeptAssociationFailed = -136;
inline constexpr std::int32_t SendFileNotOpened = 654321;  // also: the paths hold no file at all
inline constexpr std::int32_t AssociationClosed = 1;
inline constexpr std::int32_t NoKeptAssociation = -1;

// A store or retrieve that the peer answered with a failure status (or with
// failed sub-operations): not sent, though the exchange itself worked.
inline constexpr std::int32_t PeerFailureStatus = -7;

// Query and result lists.
inline constexpr std::int32_t QueryFailed = -1;  // also a key, title or address too long
inline constexpr std::int32_t ResultIndexNegative = -1;
inline constexpr std::int32_t NoQueryOfLevel = -2;
inline constexpr std::int32_t ResultIndexBeyond = -3;

// Retrieve.
inline constexpr std::int32_t MoveDone = 1;  // series and image levels
inline constexpr std::int32_t MoveNetworkFailed = 0;
inline constexpr std::int32_t MoveAssociationFailed = -1;  // also an argument too long
// Series and image levels: the peer went quiet, aborted or sent a reply that
// cannot be read (the study level gives CTN's condition then).
inline constexpr std::int32_t MoveExchangeFailed = -1;
inline constexpr std::int32_t MoveCancelled = 131;  // study level: CTN's cancel condition, low 16 bits

}  // namespace dicomcore::Result
