#pragma once

// Length-prefixed request and reply messages over TCP between the suite's
// programs. A request is int32 N (little-endian) and N payload bytes; a reply
// is int32 P = payload length + 4 and P - 4 payload bytes.

#include <cstdint>

namespace orvane {

class CLog;

enum TcpCode : int {
  kTcpOk = 0,
  kTcpStartFailed = 1280,
  kTcpNoSocket = 1281,
  kTcpBindFailed = 1282,
  kTcpListenFailed = 1283,
  kTcpNoServerSlot = 1284,
  kTcpNoListenerThread = 1285,
  kTcpSendFailed = 1286,
  kTcpNoReply = 1287,
  kTcpReceiveFailed = 1288,
  kTcpNoAddress = 1289,
};

inline constexpr int kTcpServerSlots = 128;
inline constexpr int kTcpConnectionSlots = 1024;

// Handles one complete request on its connection's thread; the payload is
// freed when it returns.
using TcpRequestHandler = int (*)(unsigned int socket, char* payload, int length);

extern "C" int InitWinsock();
void StopWinsock();

// Servers listen on this address (default "127.0.0.1"); set it before
// StartTCPServer. A text that is not a dotted IPv4 address is refused (false).
bool SetTCPServerAddress(const char* dottedAddress);
// The largest payload either side accepts from a peer (default 64 MiB);
// a larger or negative announced length ends the connection or the request.
void SetTCPMaxMessageSize(int bytes);
int GetTCPMaxMessageSize();

int StartTCPServer(std::uint16_t port, const char* name, TcpRequestHandler handler, CLog* log);
// Closes the listener and every connection of the port and waits for their
// threads to end.
void StopTCPServer(std::uint16_t port);

// Sends the reply prefix and payload; 0, or kTcpSendFailed when the peer
// did not take every byte.
int SendResponse(unsigned int socket, const char* payload, int length);

// One request on a connection of its own. The address is a dotted IPv4 text
// or a host name. With waitForReply, *reply receives a buffer that the caller
// frees with free() and *replyLength its length; both stay untouched on failure.
int SendTCPMsg(const char* address, std::uint16_t port, const char* payload, int length, int waitForReply,
               char** reply, int* replyLength, int timeoutSeconds);

int GetTCPClientInfo(unsigned int socket, char* address, int* port);
int GetTCPServerInfo(unsigned int socket, char* address, int* port);

// Reads one reply (prefix and payload) from a connected socket, waiting at
// most timeoutSeconds for it to start. Used by SendTCPMsg.
int ReceiveTCPReply(int socket, int timeoutSeconds, char** reply, int* replyLength);

}  // namespace orvane
