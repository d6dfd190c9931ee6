#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <platform/RuntimeFailure.h>

namespace platform {

enum class RegistryRoot {
  CurrentUser,   // $XDG_CONFIG_HOME/kavrin/ (else ~/.config/kavrin/)
  LocalMachine,  // $KAVRIN_MACHINE_REGISTRY when set, else the folder chosen at build time
};

// A registry failure: Number() is the system code the Windows-era callers
// pass on (2 key or value missing, 5 no access, 161 bad key name).
class RegistryError : public RuntimeFailure {
 public:
  using RuntimeFailure::RuntimeFailure;
};

namespace registry {
inline constexpr int kNotFound = 2;
inline constexpr int kAccessDenied = 5;
inline constexpr int kBadKeyName = 161;
}  // namespace registry

enum class KeyCreation {
  ExistingKey,  // writing to a missing key fails with kNotFound
  CreateKey,    // the key and any missing keys above it are created
};

// One registry hive kept as a text file (registry.txt) in a folder. Keys are
// paths of names separated by "\" (or "/"), compared without regard to case,
// as are value names; "" is the root key and the default value. Every change
// re-reads the file under a folder lock and replaces it atomically, so
// several processes can write at once without losing a value. A change
// edits only its own lines (see RegistryText); one that stores what is there
// already leaves the file untouched, and a file that cannot be read is never
// replaced. Lookups read the file only when it changed since this process
// last read it (a stat tells), so a change made by another process is seen
// by the next lookup and one made here at once.
class RegistryStore {
 public:
  explicit RegistryStore(std::filesystem::path folder);

  // The store of a root at its usual folder (read from the environment on
  // every call, so tests can point it elsewhere).
  static RegistryStore ForRoot(RegistryRoot root);
  static std::filesystem::path FolderOf(RegistryRoot root);

  const std::filesystem::path& Folder() const { return folder_; }

  bool KeyExists(std::string_view key) const;
  // Creates the key and any missing keys above it; an existing key is kept.
  void CreateKey(std::string_view key);
  // Removes the key with its values and sub-keys; false when it was missing.
  bool DeleteKey(std::string_view key);

  // Nothing when the key or the value is missing or of the other type.
  std::optional<std::string> LookupString(std::string_view key, std::string_view name) const;
  std::optional<std::uint32_t> LookupDword(std::string_view key, std::string_view name) const;

  void WriteString(std::string_view key, std::string_view name, std::string_view value,
                   KeyCreation creation = KeyCreation::ExistingKey);
  void WriteDword(std::string_view key, std::string_view name, std::uint32_t value,
                  KeyCreation creation = KeyCreation::ExistingKey);
  // False when the key or the value was missing.
  bool DeleteValue(std::string_view key, std::string_view name);

  // How many times this process has read a registry file's content: what
  // the tests of an idle program count.
  static std::uint64_t ReadCount();

 private:
  std::filesystem::path folder_;
};

}  // namespace platform
