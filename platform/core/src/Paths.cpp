/*
 * Resolves folders on Linux: the user's home, the running executable's folder and a per-user
 * private temporary folder, and finds files and paths whatever their letter case.
 * PrivateTempFolder first tries a fixed per-user name under TMPDIR or /tmp and checks it through
 * IsPrivateFolder. When that check fails, it creates a unique folder with mkdtemp and remembers it
 * in a static that a mutex guards. LookupPathIgnoringCase walks a path one part at a time,
 * resolving each part through LookupFileIgnoringCase against the path built so far. Folder results
 * get a trailing slash from WithSlash.
 */
#include <platform/Paths.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include <platform/RuntimeFailure.h>
#include <platform/Text.h>

namespace platform {
namespace {

// Adds a slash unless one is already last, so an empty string becomes "/".
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Opens `folder` without following a symlink and checks that it is a folder
// of this user that nobody else may enter; a folder of ours with a wider
// mode is narrowed.
bool IsPrivateFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
  if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  return ok;
}

std::string TempBase() {
  const char* tmp = std::getenv("TMPDIR");
  // Only an absolute TMPDIR is used; a relative or empty one falls back to /tmp/.
  if (tmp != nullptr && tmp[0] == '/') return WithSlash(tmp);
  return "/tmp/";
}

}  // namespace

std::string HomeFolder() {
  // HOME wins when it is absolute, then the password entry of the real user id, then "/"; unlike
  // the other folders, no trailing slash is added.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return "/";
}

std::string ProgramFolder() {
  std::error_code ec;
  // /proc/self/exe links to the running executable, so /opt/app/bin/tool yields /opt/app/bin/.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw RuntimeFailure(failure::kPathNotFound, "Cannot find the program's folder");
  return WithSlash(exe.parent_path().string());
}

std::string PrivateTempFolder() {
  // fallback lives across calls so that later calls reuse one mkdtemp folder instead of making a
  // new one each time.
  static std::mutex mutex;
  static std::string fallback;
  std::lock_guard lock(mutex);

  const std::string base = TempBase();
  // The fixed name ends in the effective user id, so each user gets their own folder.
  const std::string usual = base + "kavrin-" + std::to_string(::geteuid());
  if (::mkdir(usual.c_str(), 0700) != 0 && errno != EEXIST) {
    // Fall through to the fallback below.
  }
  if (IsPrivateFolder(usual)) return WithSlash(usual);

  // Someone else holds the usual name (or it is a link): never use it.
  if (fallback.starts_with(usual + "-") && IsPrivateFolder(fallback)) return WithSlash(fallback);
  // mkdtemp replaces the six X's with unique characters and creates the folder with mode 0700.
  std::string pattern = usual + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw RuntimeFailure(failure::kPathFileAccessError,
                         "Cannot create a private temporary folder in " + base + ": " +
                             std::strerror(errno));
  }
  fallback = pattern;
  return WithSlash(fallback);
}

std::string ToSlashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::optional<std::filesystem::path> LookupFileIgnoringCase(const std::filesystem::path& folder,
                                                            std::string_view name) {
  // An empty name or a name with a slash is not a single entry, so nothing is looked up.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  const auto exact = dir / std::string(name);
  // symlink_status does not follow links, so a dangling link with the exact name still counts as
  // found.
  if (std::filesystem::symlink_status(exact, ec).type() != std::filesystem::file_type::not_found &&
      !ec) {
    return exact;
  }
  const std::string wanted = FoldCase(name);
  std::optional<std::string> best;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    // When several entries fold to the wanted name, the byte-wise smallest wins, so the result
    // does not depend on directory order.
    if (FoldCase(candidate) == wanted && (!best || candidate < *best)) best = std::move(candidate);
  }
  if (!best) return std::nullopt;
  return dir / *best;
}

std::optional<std::filesystem::path> LookupPathIgnoringCase(std::string_view path) {
  const std::string slashed = ToSlashes(path);
  if (slashed.empty()) return std::nullopt;
  // An absolute path starts from "/"; a relative one starts empty so that results stay relative.
  std::filesystem::path current = slashed.front() == '/' ? "/" : "";
  std::size_t pos = 0;
  // The <= also handles the text after the last slash; a trailing slash yields an empty part,
  // which is skipped.
  while (pos <= slashed.size()) {
    std::size_t next = slashed.find('/', pos);
    if (next == std::string::npos) next = slashed.size();
    const std::string_view part = std::string_view(slashed).substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    // ".." is appended as is and is not resolved against earlier parts.
    if (part == "..") {
      current /= "..";
      continue;
    }
    auto found = LookupFileIgnoringCase(current, part);
    if (!found) return std::nullopt;
    // With an empty current the lookup ran in "." and returned "./name", so only the file name is
    // kept.
    current = current.empty() ? found->filename() : *found;
  }
  if (current.empty()) return std::nullopt;
  return current;
}

}  // namespace platform
