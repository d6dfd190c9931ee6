/*
 * Reads name=value options from flat text. GetIniOptions scans a buffer for one name.
 * GetIniOptionsFromFile loads and decodes a whole file, then hands it to that scanner.
 * GetOrvaneMainPath takes the install folder from the first usable of three registry values.
 * GetOptionsFromOrvaneInf chains them: it finds the folder, opens orvane.inf there, reads the
 * named option and trims its leading white space.
 */
#include <orvane/FlatOptions.h>

#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>
#include <orvane/RegistryFunctions.h>

#include <platform/Text.h>
#include "PathText.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvane {

namespace {

// Name characters past the 255th are dropped while scanning, so a query name longer than 255
// characters never matches.
constexpr size_t kNameBuffer = 256;
// The install folder, trailing slash included, must fit in this many characters; buffers for it
// add one byte for the terminator.
constexpr size_t kPathWidth = 127;

// suffix is appended directly to the value read, with no separator, before the trailing slash is
// added.
struct InstallValue {
  const char* key;
  const char* value;
  const char* suffix;
};

// Tried in order; the first value that reads without error and is not blank decides the outcome.
constexpr InstallValue kInstallValues[] = {
    {"Software\\Norvale\\Orvane", "Localisation", ""},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane_is1", "InstallLocation", "Orvane"},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tovessa_is1", "InstallLocation", "Orvane"},
};

// Skips space, tab, CR and LF at the front only; trailing white space is kept.
std::string WithoutLeadingWhiteSpace(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
  return text;
}

}  // namespace

// Scans exactly textLength bytes, not stopping at a null. The first line whose name equals name
// (case-sensitive) wins. For example, " port = 80\n" with name "port" skips the leading space and
// trims "port " to "port". The value is " 80": spaces after '=' are kept. Lines starting with '#'
// after leading spaces are skipped.
bool GetIniOptions(const char* text, const char* name, int textLength, char* out, int outLength) {
  if (!out || outLength < 1) return false;
  // Zeroing the whole buffer is what terminates the value, since nothing writes a null later and
  // position stops at outLength - 1.
  std::memset(out, 0, static_cast<size_t>(outLength));
  if (!text || !name || textLength < 0) return false;
  const size_t valueLimit = static_cast<size_t>(outLength) - 1;

  std::string nameBuffer;
  size_t position = 0;
  bool lineStart = true;
  bool comment = false;
  bool found = false;
  for (int i = 0; i < textLength; ++i) {
    const char c = text[i];
    // Only spaces are skipped at a line start; a leading tab becomes part of the name.
    if (lineStart && c == ' ') continue;
    if (lineStart) {
      if (c == '#') comment = true;
      lineStart = false;
    }
    // The value ends at the first CR or LF, or when outLength - 1 bytes are stored; a longer value
    // is cut there.
    if (found && (c == '\r' || c == '\n' || position >= valueLimit)) return true;
    // A new line resets the name and the comment flag, so '#' only comments out its own line.
    if (c == '\n') {
      position = 0;
      nameBuffer.clear();
      lineStart = true;
      comment = false;
      continue;
    }
    if (comment) continue;
    if (found) {
      // An "=" inside a value is part of the value.
      out[position++] = c;
    } else if (c == '=') {
      while (!nameBuffer.empty() && nameBuffer.back() == ' ') nameBuffer.pop_back();
      if (nameBuffer == name) {
        found = true;
        position = 0;
      }
    } else if (nameBuffer.size() < kNameBuffer - 1) {
      nameBuffer += c;
    }
  }
  // A match whose value runs to the end of the text without a newline still succeeds.
  if (found) return true;
  OUTPUTDEBUGSTRING("[GetIniOptions],  unknown parameter %s", name);
  return false;
}

// Fails for a file that cannot be opened, is empty, or is over INT_MAX bytes. Here outLength comes
// before out, unlike GetIniOptions.
bool GetIniOptionsFromFile(const char* path, const char* name, int outLength, char* out) {
  const std::string localPath = ToLocalPath(path);
  std::ifstream in(localPath, std::ios::binary);
  if (!in) {
    OUTPUTSYSTEMDEBUGSTRING("[GetIniOptionsFromFile],  error openning file %s", localPath.c_str());
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > INT_MAX) {
    OUTPUTDEBUGSTRING("[GetIniOptionsFromFile],  incorrect file %s", localPath.c_str());
    return false;
  }
  in.seekg(0);
  std::string bytes;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    OUTPUTERRORDEBUGSTRING(kOutOfMemory, "[GetIniOptionsFromFile] - cBuffer");
    return false;
  }
  if (!in.read(bytes.data(), size)) {
    OUTPUTSYSTEMDEBUGSTRING("[GetIniOptionsFromFile],  error reading file %s", localPath.c_str());
    return false;
  }
  const std::string text = platform::DecodeLegacyText(bytes);
  if (text.size() > INT_MAX ||
      !GetIniOptions(text.data(), name, static_cast<int>(text.size()), out, outLength)) {
    OUTPUTDEBUGSTRING("[GetIniOptionsFromFile],  unknown option %s in file %s", name ? name : "",
                      localPath.c_str());
    return false;
  }
  return true;
}

// out must hold kPathWidth + 1 bytes and receives the folder ending in '/'.
bool GetOrvaneMainPath(char* out) {
  if (!out) return false;
  for (const InstallValue& entry : kInstallValues) {
    char value[kRegistryTextSize] = {};
    if (GetRegKeyString(HKEY_LOCAL_MACHINE, entry.key, entry.value, value) != 0) continue;
    const std::string location = WithoutLeadingWhiteSpace(value);
    // An empty value names no folder; it must not become the root folder.
    if (location.empty()) continue;
    std::string folder = ToLocalPath(location.c_str()) + entry.suffix;
    if (folder.back() != '/') folder += '/';
    // A folder that is too long ends the search at once; later entries are not tried.
    if (folder.size() > kPathWidth) {
      OUTPUTERRORDEBUGSTRING(kNotInstalled, "[GetOrvaneMainPath] - main path too long: %s", folder.c_str());
      return false;
    }
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    return true;
  }
  OUTPUTDEBUGSTRING("[GetOrvaneMainPath] - Error reading main path");
  return false;
}

// On success out holds the value, cut to min(outLength, kPathWidth) - 1 characters: with outLength
// 256, at most 126. On any failure out is left unchanged.
extern "C" bool GetOptionsFromOrvaneInf(const char* name, char* out, int outLength) {
  char folder[kPathWidth + 1] = {};
  if (!out || outLength < 1 || !GetOrvaneMainPath(folder)) return false;
  const std::string path = std::string(folder) + "orvane.inf";
  std::vector<char> value(static_cast<size_t>(outLength), '\0');
  if (!GetIniOptionsFromFile(path.c_str(), name, outLength, value.data())) return false;
  const std::string trimmed = WithoutLeadingWhiteSpace(value.data());
  // Only the first width bytes of out are cleared; bytes beyond them keep their old contents.
  const size_t width = std::min(static_cast<size_t>(outLength), kPathWidth);
  std::memset(out, 0, width);
  std::memcpy(out, trimmed.c_str(), std::min(trimmed.size(), width - 1));
  return true;
}

}  // namespace orvane
