#include <platform/RegistryStore.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <platform/AtomicFile.h>
#include <platform/Paths.h>
#include <platform/RegistryText.h>
#include <platform/Text.h>

namespace platform {
namespace {

constexpr const char* kFileName = "registry.txt";

// A file that cannot be read throws, so it is never replaced.
RegistryText Load(const std::filesystem::path& folder) {
  try {
    return RegistryText(ReadWholeFile(folder / kFileName).value_or(std::string()));
  } catch (const RegistryError&) {
    throw;
  } catch (const RuntimeFailure& e) {
    throw RegistryError(registry::kAccessDenied, e.what());
  }
}

// Re-reads the file under the folder lock, lets `change` edit it and, when it
// reports a change, replaces the file atomically.
void Modify(const std::filesystem::path& folder, const std::function<bool(RegistryText&)>& change) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      throw RegistryError(registry::kAccessDenied, "Cannot create " + folder.string() + ": " +
                                                       std::strerror(errno));
    }
  }
  try {
    FolderLock lock(folder);
    RegistryText text = Load(folder);
    if (change(text)) WriteFileAtomically(folder / kFileName, text.Text(), 0600);
  } catch (const RegistryError&) {
    throw;
  } catch (const RuntimeFailure& e) {
    throw RegistryError(registry::kAccessDenied, e.what());
  }
}

}  // namespace

RegistryStore::RegistryStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path RegistryStore::FolderOf(RegistryRoot root) {
  if (root == RegistryRoot::LocalMachine) {
    if (const char* dir = std::getenv("KAVRIN_MACHINE_REGISTRY"); dir != nullptr && dir[0] != 0) {
      return dir;
    }
    return KAVRIN_MACHINE_REGISTRY_DIR;
  }
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "kavrin";
  }
  return std::filesystem::path(HomeFolder()) / ".config" / "kavrin";
}

RegistryStore RegistryStore::ForRoot(RegistryRoot root) { return RegistryStore(FolderOf(root)); }

bool RegistryStore::KeyExists(std::string_view key) const { return Load(folder_).KeyExists(key); }

void RegistryStore::CreateKey(std::string_view key) {
  RegistryText::NormaliseKey(key);  // a bad name fails before the folder is made
  Modify(folder_, [&](RegistryText& text) { return text.CreateKey(key); });
}

bool RegistryStore::DeleteKey(std::string_view key) {
  if (RegistryText::NormaliseKey(key).empty()) {
    throw RegistryError(registry::kAccessDenied, "The root key cannot be deleted");
  }
  bool found = false;
  Modify(folder_, [&](RegistryText& text) { return found = text.DeleteKey(key); });
  return found;
}

std::optional<std::string> RegistryStore::LookupString(std::string_view key,
                                                       std::string_view name) const {
  const auto data = Load(folder_).Lookup(key, name);
  if (!data || !std::holds_alternative<std::string>(*data)) return std::nullopt;
  return std::get<std::string>(*data);
}

std::optional<std::uint32_t> RegistryStore::LookupDword(std::string_view key,
                                                        std::string_view name) const {
  const auto data = Load(folder_).Lookup(key, name);
  if (!data || !std::holds_alternative<std::uint32_t>(*data)) return std::nullopt;
  return std::get<std::uint32_t>(*data);
}

void RegistryStore::WriteString(std::string_view key, std::string_view name,
                                std::string_view value, KeyCreation creation) {
  RegistryText::NormaliseKey(key);
  Modify(folder_, [&](RegistryText& text) {
    return text.SetValue(key, name, std::string(value), creation);
  });
}

void RegistryStore::WriteDword(std::string_view key, std::string_view name, std::uint32_t value,
                               KeyCreation creation) {
  RegistryText::NormaliseKey(key);
  Modify(folder_, [&](RegistryText& text) { return text.SetValue(key, name, value, creation); });
}

bool RegistryStore::DeleteValue(std::string_view key, std::string_view name) {
  RegistryText::NormaliseKey(key);
  bool found = false;
  Modify(folder_, [&](RegistryText& text) { return found = text.DeleteValue(key, name); });
  return found;
}

}  // namespace platform
