#pragma once

#include <optional>
#include <string>

namespace discwriter {

// Kinds of recorder, as "RecorderType" names them (case ignored).
enum RecorderType : int {
  kRecorderUnknown = 0,
  kRecorderRimage = 1,
  kRecorderNero = 3,
  kRecorderDbase = 5,
};

inline constexpr int kRecorderCount = 10;   // sections [Recorder0] .. [Recorder9]
inline constexpr int kAddressBufferSize = 128;

// One recorder of "orvane.inf". Its number is its section index plus one.
struct Recorder {
  int number = 0;
  std::string section;
  std::string name;
  std::string address;  // at most 127 characters
  int port = 0;         // the key's value; the network uses its low 16 bits
  RecorderType type = kRecorderUnknown;
  std::string typeText;
  bool directBurn = false;  // only ever true for Nero recorders
  std::string realRecorderName;  // Dbase: the recorder behind this entry
};

// The first section (lowest index) whose RecorderName equals name exactly.
std::optional<Recorder> LookupRecorder(const char* name);
// The recorder numbered 1 to 10; absent when its section has no address.
std::optional<Recorder> LookupRecorder(int number);

// The exported lookups. The outputs are written only when the result is a
// recorder's number (not 0); address must hold kAddressBufferSize bytes.
int FindRecorderDefinition(const char* name, char* address, int* port, bool* directBurn, int* type);
int FindRecorderDefinition(int number, char* address, int* port, bool* directBurn, int* type);

extern "C" {
int DecodeRecorderType(const char* typeName);
// For a Dbase recorder, the number of the real recorder behind it (0 when no
// recorder has that name); otherwise the number itself.
int CDB_GetRealRecorderID(int number);
}

}  // namespace discwriter
