#include <platform/RegistryStore.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <platform/AtomicFile.h>
#include <platform/Paths.h>
#include <platform/RegistryText.h>
#include <platform/Text.h>

namespace platform {
namespace {

constexpr const char* kFileName = "registry.txt";

std::atomic<std::uint64_t> readCount{0};

// A file that cannot be read throws, so it is never replaced.
RegistryText Load(const std::filesystem::path& folder) {
  ++readCount;
  try {
    return RegistryText(ReadWholeFile(folder / kFileName).value_or(std::string()));
  } catch (const RegistryError&) {
    throw;
  } catch (const RuntimeFailure& e) {
    throw RegistryError(registry::kAccessDenied, e.what());
  }
}

// What a stat tells of a file. A writer replaces the file (a new inode) or
// rewrites it (new times), so the same stamp means the same content, once
// the file has stood still for longer than its file system's clock step.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;  // ns
  std::int64_t changed = 0;   // ns

  static std::int64_t Nanoseconds(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }
  explicit FileStamp(const struct stat& st)
      : device(st.st_dev), inode(st.st_ino), size(st.st_size), modified(Nanoseconds(st.st_mtim)),
        changed(Nanoseconds(st.st_ctim)) {}
  bool operator==(const FileStamp&) const = default;
};

// Whether the file may change again and keep its stamp: Linux file systems
// stamp with the kernel's coarse clock, a few ms a step; those keeping whole
// seconds (no nanoseconds) step by up to 2 s, as FAT does.
bool MayChangeUnseen(const FileStamp& stamp) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const std::int64_t step = stamp.changed % 1'000'000'000LL == 0 ? 2'000'000'000LL : 50'000'000LL;
  return now - stamp.changed <= step;
}

// The text this process last read of each folder's file, with the stamp the
// file had before it was read: a file replaced meanwhile has another stamp
// and is read again.
struct CachedText {
  FileStamp stamp;
  std::shared_ptr<const RegistryText> text;
};

std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, CachedText>& Cache() {
  static std::map<std::string, CachedText> cache;
  return cache;
}

void Forget(const std::filesystem::path& folder) {
  std::lock_guard lock(CacheMutex());
  Cache().erase(folder.native());
}

// The text for a lookup: read only when the file changed since the last read.
std::shared_ptr<const RegistryText> LoadForLookup(const std::filesystem::path& folder) {
  struct stat st {};
  if (::stat((folder / kFileName).c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return std::make_shared<const RegistryText>(Load(folder));
    Forget(folder);
    static const auto kEmpty = std::make_shared<const RegistryText>();
    return kEmpty;
  }
  // What is no plain file fails to read as before.
  if (!S_ISREG(st.st_mode)) return std::make_shared<const RegistryText>(Load(folder));
  const FileStamp stamp(st);
  std::lock_guard lock(CacheMutex());
  auto& cache = Cache();
  if (const auto it = cache.find(folder.native()); it != cache.end() && it->second.stamp == stamp) {
    return it->second.text;
  }
  auto text = std::make_shared<const RegistryText>(Load(folder));
  if (MayChangeUnseen(stamp)) {
    cache.erase(folder.native());
  } else {
    // The program uses two folders; tests make many that are gone.
    if (cache.size() >= 16) cache.clear();
    cache.insert_or_assign(folder.native(), CachedText{stamp, text});
  }
  return text;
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
    if (change(text)) {
      WriteFileAtomically(folder / kFileName, text.Text(), 0600);
      Forget(folder);
    }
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

bool RegistryStore::KeyExists(std::string_view key) const { return LoadForLookup(folder_)->KeyExists(key); }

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
  const auto data = LoadForLookup(folder_)->Lookup(key, name);
  if (!data || !std::holds_alternative<std::string>(*data)) return std::nullopt;
  return std::get<std::string>(*data);
}

std::optional<std::uint32_t> RegistryStore::LookupDword(std::string_view key,
                                                        std::string_view name) const {
  const auto data = LoadForLookup(folder_)->Lookup(key, name);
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

std::uint64_t RegistryStore::ReadCount() { return readCount; }

bool RegistryStore::DeleteValue(std::string_view key, std::string_view name) {
  RegistryText::NormaliseKey(key);
  bool found = false;
  Modify(folder_, [&](RegistryText& text) { return found = text.DeleteValue(key, name); });
  return found;
}

}  // namespace platform
