/*
 * Looks up recorder definitions in the numbered RecorderN sections of the suite's configuration
 * file, which FindOrvaneInf locates, either by matching RecorderName or by recorder number.
 * ReadRecorder turns one section into a Recorder. The exported FindRecorderDefinition overloads
 * copy its address, port, burn mode and type into caller-supplied outputs, any of which may be
 * null, and return the 1-based number or 0. CDB_GetRealRecorderID follows a dbase entry's
 * RecorderID to the recorder it names, and every entry point turns a thrown exception into 0.
 */
#include "discwriter/RecorderDefinitions.h"

#include "discwriter/OrvaneInf.h"

#include <orvane/CConfigFile.h>
#include <orvane/DebugOutput.h>

#include <climits>
#include <cstring>
#include <memory>

namespace discwriter {

namespace {

// Opened read-only: discwriter never rewrites the suite's file.
std::unique_ptr<orvane::CConfigFile> OpenConfig(const std::string& path) {
  auto config = std::make_unique<orvane::CConfigFile>(path);
  config->EnableSave(false);
  return config;
}

// Index 0 gives "Recorder0", which is recorder number 1.
std::string SectionName(int index) { return "Recorder" + std::to_string(index); }

Recorder ReadRecorder(orvane::CConfigFile& config, int index) {
  Recorder r;
  r.number = index + 1;
  r.section = SectionName(index);
  r.name = config.GetString("RecorderName", r.section, "");
  // Cut to one byte below the buffer size, so WriteOutputs can copy it and still keep a
  // terminating zero.
  r.address = config.GetString("RecorderAddress", r.section, "").substr(0, kAddressBufferSize - 1);
  // INT_MIN marks a section without a port.
  r.port = config.GetInt("RecorderPort", r.section, INT_MIN);
  r.typeText = config.GetString("RecorderType", r.section, "");
  r.type = static_cast<RecorderType>(DecodeRecorderType(r.typeText.c_str()));
  // Only nero recorders can burn directly, and they do unless DirectBurn says otherwise.
  r.directBurn = r.type == kRecorderNero && config.GetBool("DirectBurn", r.section, true);
  if (r.type == kRecorderDbase) r.realRecorderName = config.GetString("RecorderID", r.section, "");
  return r;
}

void WriteOutputs(const Recorder& r, char* address, int* port, bool* directBurn, int* type) {
  if (address) {
    // Zeroing the whole buffer first supplies the terminator, because the copied text is at most
    // kAddressBufferSize - 1 bytes.
    std::memset(address, 0, kAddressBufferSize);
    std::memcpy(address, r.address.data(), r.address.size());
  }
  if (port) *port = r.port;
  if (directBurn) *directBurn = r.directBurn;
  if (type) *type = r.type;
}

std::optional<Recorder> ByName(const char* name, const char* reader) {
  const auto path = FindOrvaneInf(reader);
  // A missing configuration file is checked before a null name, and both give nothing.
  if (!path || name == nullptr) return std::nullopt;
  auto config = OpenConfig(*path);
  for (int i = 0; i < kRecorderCount; ++i) {
    const std::string section = SectionName(i);
    const std::string candidate = config->GetString("RecorderName", section, "");
    // An empty RecorderName never matches, even when the name asked for is empty, and the first
    // matching section wins.
    if (candidate.empty() || candidate != name) continue;
    Recorder r = ReadRecorder(*config, i);
    orvane::OUTPUTDEBUGSTRING("FindRecorderDefinition, Device %s, device type %s", r.section.c_str(),
                              r.typeText.c_str());
    return r;
  }
  orvane::OUTPUTDEBUGSTRING("FindRecorderDefinition, CANNOT find device %s in file %s", name, path->c_str());
  return std::nullopt;
}

}  // namespace

std::optional<Recorder> LookupRecorder(const char* name) { return ByName(name, "FindRecorderDefinition"); }

std::optional<Recorder> LookupRecorder(int number) {
  // All ten sections are reachable by number, the last one included.
  if (number < 1 || number > kRecorderCount) return std::nullopt;
  const auto path = FindOrvaneInf("FindRecorderDefinition");
  if (!path) return std::nullopt;
  auto config = OpenConfig(*path);
  Recorder r = ReadRecorder(*config, number - 1);
  // On this path a section without an address counts as undefined; the lookup by name has no such
  // check.
  if (r.address.empty()) {
    orvane::OUTPUTDEBUGSTRING("Nagrywarka %s nie jest zdefiniowana", r.section.c_str());
    return std::nullopt;
  }
  return r;
}

int FindRecorderDefinition(const char* name, char* address, int* port, bool* directBurn, int* type) {
  try {
    const auto r = LookupRecorder(name);
    if (!r) return 0;
    WriteOutputs(*r, address, port, directBurn, type);
    return r->number;
  } catch (...) {
    return 0;
  }
}

int FindRecorderDefinition(int number, char* address, int* port, bool* directBurn, int* type) {
  try {
    const auto r = LookupRecorder(number);
    if (!r) return 0;
    WriteOutputs(*r, address, port, directBurn, type);
    return r->number;
  } catch (...) {
    return 0;
  }
}

extern "C" int DecodeRecorderType(const char* typeName) {
  if (typeName == nullptr) return kRecorderUnknown;
  if (orvane::CompareNoCase(typeName, "rimage") == 0) return kRecorderRimage;
  if (orvane::CompareNoCase(typeName, "nero") == 0) return kRecorderNero;
  if (orvane::CompareNoCase(typeName, "dbase") == 0) return kRecorderDbase;
  return kRecorderUnknown;
}

extern "C" int CDB_GetRealRecorderID(int number) {
  try {
    const auto path = FindOrvaneInf("CDB_GetRealRecorderID");
    if (!path) return 0;
    // Zero and negative numbers come back unchanged, but only when the configuration file exists;
    // otherwise the result is 0.
    if (number <= 0) return number;
    auto config = OpenConfig(*path);
    const std::string section = SectionName(number - 1);
    // A recorder that is not of dbase type is its own real recorder.
    if (DecodeRecorderType(config->GetString("RecorderType", section, "").c_str()) != kRecorderDbase) return number;
    const std::string real = config->GetString("RecorderID", section, "");
    // The file handle is released before ByName opens the file again.
    config.reset();
    const auto r = ByName(real.c_str(), "CDB_GetRealRecorderID");
    // An unknown or empty RecorderID gives 0.
    return r ? r->number : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace discwriter
