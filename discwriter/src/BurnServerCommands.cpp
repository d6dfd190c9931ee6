/*
 * Implements the C exports that send single commands to a recorder's burn server and turn its
 * replies into result codes. Many exports find the recorder by name, send a payload built by the
 * message functions over one TCP exchange and hand the reply bytes to a reader chosen for that
 * command. A reader takes the reply as the result code, as a value for the caller, as a log file
 * or as a status block. Each export runs inside Guarded, and nonzero results are traced with their
 * error description. A media-type change first fetches the device status, so that an unspecified
 * bin can be chosen from it.
 */
#include "discwriter/BurnServerCommands.h"

#include "discwriter/RecorderDefinitions.h"
#include "discwriter/ResultCodes.h"

#include "ExportGuard.h"

#include <orvane/DebugOutput.h>
#include <orvane/ErrorTexts.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>

namespace discwriter {

namespace {

// The format must take one %d and then one %s: the code and its description.
void TraceResult(const char* format, int code) { orvane::OUTPUTDEBUGSTRING(format, code, orvane::GetErrorDesc(code)); }

// A failure inside an export is a reply that cannot be used.
template <class F>
int Guarded(const char* exportName, F&& body) {
  return discwriter::Guarded(exportName, Result::BadServerReply, std::forward<F>(body));
}

using ReplyReader = std::function<int(std::span<const unsigned char>)>;

// Looks up the recorder, checks its type, runs one exchange and hands the
// reply to the reader. Codes are traced as "<export>: return %d - %s".
int RecorderCommand(const char* exportName, const char* recorderName, bool rimageOnly, const Payload& payload,
                    BurnCommand command, const ReplyReader& reader) {
  // A name matching no recorder is traced and returned before any connection is made.
  const auto recorder = LookupRecorder(recorderName);
  if (!recorder) {
    TraceResult((std::string(exportName) + ": return %d - %s").c_str(), Result::CommandRecorderNotDefined);
    return Result::CommandRecorderNotDefined;
  }
  // Exports limited to Rimage servers refuse other recorder types with WrongRecorderType, traced
  // by name only, without the code.
  if (rimageOnly && recorder->type != kRecorderRimage) {
    orvane::OUTPUTDEBUGSTRING("%s - wrong device type", exportName);
    return Result::WrongRecorderType;
  }
  const BurnReply reply =
      SendBurnCommand(recorder->address.c_str(), recorder->port, payload, true, BurnCommandTimeout(command));
  // A transport error wins; otherwise a received reply goes to the reader, and a successful
  // exchange that brought no bytes is BadServerReply.
  const int result = reply.code != 0 ? reply.code : reply.received ? reader(reply.bytes) : Result::BadServerReply;
  if (result != 0) TraceResult((std::string(exportName) + ": return %d - %s").c_str(), result);
  return result;
}

// The reply is the result code.
ReplyReader CodeReply() {
  // The reply must be exactly four bytes; its value becomes the result as sent, so the server's
  // own codes pass through unchanged.
  return [](std::span<const unsigned char> bytes) {
    std::int32_t value = 0;
    const int rc = ReadInt32Reply(bytes, value);
    return rc != 0 ? rc : value;
  };
}

// The reply is a value for the caller; the result is 0.
ReplyReader ValueReply(int* out) {
  // On a bad reply *out keeps its old value; a null out still has the reply checked.
  return [out](std::span<const unsigned char> bytes) {
    std::int32_t value = 0;
    const int rc = ReadInt32Reply(bytes, value);
    if (rc == 0 && out != nullptr) *out = value;
    return rc;
  };
}

// Backslashes become slashes; callers pass a non-null path.
std::string LocalPath(const char* path) {
  std::string local = path;
  for (char& c : local) {
    if (c == '\\') c = '/';
  }
  return local;
}

// Replaces the file's content with the bytes; false when that fails.
bool WriteWholeFile(const char* path, std::span<const unsigned char> bytes) {
  if (path == nullptr || *path == '\0') return false;
  // Truncated first: a shorter log must not keep the tail of an older one.
  const int fd = ::open(LocalPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  // write may take only part of the bytes, so the loop resumes where it stopped, and an
  // interrupted write is retried.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes would repeat forever, so it fails the call like an error does.
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // The file is closed even after a failed write, and a failing close also fails the call; an
  // empty reply leaves an empty file.
  return ::close(fd) == 0 && ok;
}

// The caller's block must hold kStatusBlockSize bytes. It is zeroed and given its size in the
// first int before the exchange, so the caller finds a sized block even when the exchange fails.
int StatusDevice(const char* address, int port, int* status) {
  if (status != nullptr) {
    std::memset(status, 0, kStatusBlockSize);
    status[0] = static_cast<int>(kStatusBlockSize);
  }
  const BurnReply reply =
      SendBurnCommand(address, port, CommandPayload(kBurnDeviceStatus), true, BurnCommandTimeout(kBurnDeviceStatus));
  if (reply.code != 0) {
    TraceResult("CDB_GetStatusDevice: SendTCPMsg return %d - %s", reply.code);
    return reply.code;
  }
  // A reply shorter than the block leaves the rest zero, a longer one is cut to the block, and an
  // empty one is BadServerReply.
  const int rc = reply.received ? CopyStatusReply(reply.bytes, reinterpret_cast<unsigned char*>(status))
                                : Result::BadServerReply;
  if (rc != 0) TraceResult("CDB_GetStatusDevice: return %d - %s", rc);
  return rc;
}

}  // namespace

// Reaches the server by address and port directly, without a recorder lookup.
extern "C" int CDB_GetStatusDevice(const char* address, int port, int* status) {
  return Guarded("CDB_GetStatusDevice", [&] { return StatusDevice(address, port, status); });
}

extern "C" int CDB_GetMediaType(const char* recorderName, int* mediaType, int value) {
  return Guarded("CDB_GetMediaType", [&] {
    auto recorder = LookupRecorder(recorderName);
    int result = Result::CommandRecorderNotDefined;
    // A direct-burn recorder answers success at once, and *mediaType is left untouched.
    if (recorder && recorder->directBurn) return static_cast<int>(Result::Ok);
    if (recorder && recorder->type == kRecorderDbase) {
      // The entry stands for a real recorder; that one's server answers.
      const int real = CDB_GetRealRecorderID(recorder->number);
      // If the real recorder cannot be found, recorder becomes empty and the result stays
      // CommandRecorderNotDefined.
      if (real != recorder->number) recorder = LookupRecorder(real);
    }
    if (recorder) {
      // `value` goes to the server as the command's only argument.
      const Payload payload = CommandPayload(kBurnMediaType, {value});
      const BurnReply reply =
          SendBurnCommand(recorder->address.c_str(), recorder->port, payload, true, BurnCommandTimeout(kBurnMediaType));
      result = reply.code != 0 ? reply.code : reply.received ? ValueReply(mediaType)(reply.bytes) : Result::BadServerReply;
    }
    if (result != 0) TraceResult("CDB_GetMediaType: return error %d - %s", result);
    return result;
  });
}

extern "C" int CDB_ChangeMediaType(const char* recorderName, int mediaType, int bin) {
  return Guarded("CDB_ChangeMediaType", [&] {
    const auto recorder = LookupRecorder(recorderName);
    // A missing recorder is returned untraced here, unlike in the exports that go through
    // RecorderCommand.
    if (!recorder) return static_cast<int>(Result::CommandRecorderNotDefined);
    if (recorder->type != kRecorderRimage) {
      orvane::OUTPUTDEBUGSTRING("CDB_ChangeMediaType: urządzenie nie jest typu RIMAGE");
      return static_cast<int>(Result::WrongRecorderType);
    }
    // The block is held as ints so that StatusDevice can write its size field.
    std::vector<int> status(kStatusBlockSize / sizeof(int));
    // The status is fetched even when a bin is given, and a failure here ends the call before any
    // change is sent.
    const int statusCode = StatusDevice(recorder->address.c_str(), recorder->port, status.data());
    if (statusCode != 0) {
      TraceResult("CDB_ChangeMediaType: CDB_GetStatusDevice zwróciła %d - %s", statusCode);
      return statusCode;
    }
    // Bin 0 asks for a choice: an active bin that already holds the media ends the call with
    // MediaAlreadyHandled; otherwise ChooseBin's one-based bin is sent.
    if (bin == 0) {
      const BinChoice choice = ChooseBin(
          std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(status.data()), kStatusBlockSize),
          mediaType);
      if (choice.alreadyHandled) {
        orvane::OUTPUTDEBUGSTRING("CDB_ChangeMediaType: urządzenie już obsługuje żądany typ płytek");
        return static_cast<int>(Result::MediaAlreadyHandled);
      }
      bin = choice.bin;
    }
    const BurnReply reply = SendBurnCommand(recorder->address.c_str(), recorder->port,
                                            CommandPayload(kBurnChangeMediaType, {mediaType, bin}), true,
                                            BurnCommandTimeout(kBurnChangeMediaType));
    const int result = reply.code != 0 ? reply.code : reply.received ? CodeReply()(reply.bytes) : Result::BadServerReply;
    if (result != 0) TraceResult("CDB_ChangeMediaType: return %d - %s", result);
    return result;
  });
}

extern "C" int CDB_GetLog(const char* recorderName, int first, int second, const char* filePath) {
  return Guarded("CDB_GetLog", [&] {
    // Works for any recorder type; the reply bytes are the log itself and replace the file's
    // content.
    return RecorderCommand("CDB_GetLog", recorderName, false, CommandPayload(kBurnGetLog, {first, second}),
                           kBurnGetLog, [filePath](std::span<const unsigned char> bytes) {
                             // A write failure is LogFileWrite, which RecorderCommand then traces.
                             return WriteWholeFile(filePath, bytes) ? Result::Ok : Result::LogFileWrite;
                           });
  });
}

extern "C" int CDB_GetServerState(const char* recorderName, int* state) {
  return Guarded("CDB_GetServerState", [&] {
    return RecorderCommand("CDB_GetServerState", recorderName, true, CommandPayload(kBurnServerState),
                           kBurnServerState, ValueReply(state));
  });
}

extern "C" int CDB_SetServerState(const char* recorderName, int first, int second) {
  return Guarded("CDB_SetServerState", [&] {
    return RecorderCommand("CDB_SetServerState", recorderName, true,
                           CommandPayload(kBurnSetServerState, {first, second}), kBurnSetServerState, CodeReply());
  });
}

extern "C" int CDB_ReloadBin(const char* recorderName, int bin) {
  return Guarded("CDB_ReloadBin", [&] {
    return RecorderCommand("CDB_ReloadBin", recorderName, true, CommandPayload(kBurnReloadBin, {bin}),
                           kBurnReloadBin, CodeReply());
  });
}

extern "C" int CDB_DialogAction(const char* address, int port, const char* text, int value) {
  return Guarded("CDB_DialogAction", [&] {
    // No reply is asked for, so only the transport result comes back.
    const BurnReply reply = SendBurnCommand(address, port, DialogActionPayload(text, value), false,
                                            BurnCommandTimeout(kBurnDialogAction));
    if (reply.code != 0) TraceResult("CDB_DialogAction: return %d - %s", reply.code);
    return reply.code;
  });
}

// *version is set only when a four-byte reply arrives.
extern "C" int CDB_CheckVersion(const char* address, int port, int* version) {
  return Guarded("CDB_CheckVersion", [&] {
    const BurnReply reply =
        SendBurnCommand(address, port, CommandPayload(kBurnVersion), true, BurnCommandTimeout(kBurnVersion));
    if (reply.code != 0) {
      TraceResult("CDB_CheckVersion: return %d - %s", reply.code);
      return reply.code;
    }
    return reply.received ? ValueReply(version)(reply.bytes) : Result::BadServerReply;
  });
}

extern "C" int CDB_getLoaderState(const char* recorderName, _RimageHardwareStatus* status) {
  return Guarded("CDB_getLoaderState", [&] {
    return RecorderCommand("CDB_getLoaderState", recorderName, true, CommandPayload(kBurnLoaderState),
                           kBurnLoaderState, [status](std::span<const unsigned char> bytes) {
                             // The reply must be exactly the loader status size; a null status
                             // still has it checked.
                             if (bytes.size() != kLoaderStatusSize) return Result::BadServerReply;
                             if (status != nullptr) std::memcpy(status->bytes, bytes.data(), kLoaderStatusSize);
                             return Result::Ok;
                           });
  });
}

extern "C" int CDB_removeOldEvents(const char* recorderName, int value) {
  return Guarded("CDB_removeOldEvents", [&] {
    return RecorderCommand("CDB_removeOldEvents", recorderName, true, CommandPayload(kBurnRemoveOldEvents, {value}),
                           kBurnRemoveOldEvents, CodeReply());
  });
}

extern "C" int CDB_getEcho(const char* recorderName, int* value) {
  return Guarded("CDB_getEcho", [&] {
    return RecorderCommand("CDB_getEcho", recorderName, true, CommandPayload(kBurnEcho), kBurnEcho,
                           ValueReply(value));
  });
}

}  // namespace discwriter
