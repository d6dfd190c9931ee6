#pragma once

#include "discwriter/BurnServerMessages.h"

// The exports that send a burn server one of its numbered commands. Each
// returns 0 or a code of ResultCodes.h; outputs are written only when a reply
// of the right size came. The status block is kStatusBlockSize bytes.

namespace discwriter {

// The Rimage robot's loader and hardware state, as the burn server sends it.
struct _RimageHardwareStatus {
  unsigned char bytes[kLoaderStatusSize];
};
static_assert(sizeof(_RimageHardwareStatus) == kLoaderStatusSize);

extern "C" {
int CDB_GetStatusDevice(const char* address, int port, int* status);
int CDB_GetMediaType(const char* recorderName, int* mediaType, int value);
int CDB_ChangeMediaType(const char* recorderName, int mediaType, int bin);
int CDB_GetLog(const char* recorderName, int first, int second, const char* filePath);
int CDB_GetServerState(const char* recorderName, int* state);
int CDB_SetServerState(const char* recorderName, int first, int second);
int CDB_ReloadBin(const char* recorderName, int bin);
int CDB_DialogAction(const char* address, int port, const char* text, int value);
int CDB_CheckVersion(const char* address, int port, int* version);
int CDB_getLoaderState(const char* recorderName, _RimageHardwareStatus* status);
int CDB_removeOldEvents(const char* recorderName, int value);
int CDB_getEcho(const char* recorderName, int* value);
}

}  // namespace discwriter
