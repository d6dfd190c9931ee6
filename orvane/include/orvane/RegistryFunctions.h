#pragma once

#include <cstdint>

namespace orvane {

// Root keys as the suite's callers name them; each root is a store of the
// platform layer (the machine root: a folder that the administrator sets up).
enum class RootKey { LocalMachine, CurrentUser };
using HKEY = RootKey;
inline constexpr HKEY HKEY_LOCAL_MACHINE = RootKey::LocalMachine;
inline constexpr HKEY HKEY_CURRENT_USER = RootKey::CurrentUser;

// The registry's own result codes that the functions pass on.
enum RegistryCode : int {
  kRegistryOk = 0,
  kRegistryNotFound = 2,
  kRegistryAccessDenied = 5,
  kRegistryMoreData = 234,
  kRegistryInternal = 1359,
};

// Bytes a text value may take, its terminating zero included.
inline constexpr int kRegistryTextSize = 260;

extern "C" {
// Reads a text value into out (at least kRegistryTextSize bytes); out is
// untouched on failure. 0 or the registry's code (2 missing, 234 too long).
int GetRegKeyString(HKEY root, const char* subkey, const char* name, char* out);
// Reads a 32-bit value; *out is untouched on failure.
int GetRegKeyInt(HKEY root, const char* subkey, const char* name, std::int32_t* out);
// Write a value, creating the subkey and the keys above it when missing.
int SetRegKeyInt(HKEY root, const char* subkey, const char* name, std::int32_t value);
int SetRegKeyString(HKEY root, const char* subkey, const char* name, const char* value);
}

}  // namespace orvane
