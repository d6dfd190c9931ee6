/*
 * Creates, empties and deletes a private folder for CTN to write received data into. Make turns a
 * mkdtemp pattern under the private temporary folder into a new folder and keeps its canonical
 * path. The object owns that path: a move hands it over and leaves the source empty, and the
 * destructor or a move-assignment removes the folder. Empty closes the process's descriptors still
 * open on files inside and then deletes each entry; Remove empties the folder and then deletes the
 * folder itself. An empty path means no folder, and every cleanup step then does nothing.
 */
#include "CtnReceiveFolder.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include <platform/Paths.h>
#include <platform/RuntimeFailure.h>

#include "DicomCoreError.h"

namespace dicomcore {

namespace fs = std::filesystem;

namespace {

// Closes the descriptors of the process whose file lies in `folder`. Only
// CTN opens files there, under the CTN lock, and the ones it leaves open it
// has forgotten, so no one else can be using them.
void CloseDescriptorsWithin(const std::string& folder) {
  // The trailing "/" stops a sibling folder whose name merely begins with this one's from
  // matching.
  const std::string prefix = folder + "/";
  // Descriptor numbers are collected first and closed only after the walk, so the listing is not
  // changed while it is being read.
  std::vector<int> forgotten;
  std::error_code error;
  for (fs::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error)) {
    std::error_code linkError;
    const std::string target = fs::read_symlink(it->path(), linkError).string();
    if (linkError || !target.starts_with(prefix)) continue;
    const std::string name = it->path().filename().string();
    int descriptor = -1;
    // Only an entry name that parses wholly as a number is closed; a partial parse is skipped.
    const auto [rest, parsed] = std::from_chars(name.data(), name.data() + name.size(), descriptor);
    if (parsed == std::errc() && rest == name.data() + name.size()) forgotten.push_back(descriptor);
  }
  for (int descriptor : forgotten) ::close(descriptor);
}

}  // namespace

CtnReceiveFolder CtnReceiveFolder::Make(std::int32_t failureCode) {
  std::string pattern;
  try {
    pattern = platform::PrivateTempFolder() + "ctn-XXXXXX";
  } catch (const platform::RuntimeFailure& failure) {
    throw DicomCoreError(failureCode, failure.what());
  }
  // mkdtemp replaces the six X's in place, so from here on the pattern holds the folder's real
  // name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    const int reason = errno;
    throw DicomCoreError(failureCode, "Cannot make the folder " + pattern + ": " + std::strerror(reason));
  }
  // The descriptors CTN leaves open name their file by its canonical path.
  std::error_code error;
  fs::path canonical = fs::canonical(pattern, error);
  if (error) {
    // The folder that was just made is removed before throwing, so a failed Make leaves nothing
    // behind.
    fs::remove(pattern, error);
    throw DicomCoreError(failureCode, "Cannot find the folder " + pattern);
  }
  return CtnReceiveFolder(canonical.string());
}

CtnReceiveFolder::CtnReceiveFolder(CtnReceiveFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

CtnReceiveFolder& CtnReceiveFolder::operator=(CtnReceiveFolder&& other) noexcept {
  if (this != &other) {
    // The folder this object already held is deleted before it takes over the other's path.
    Remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

CtnReceiveFolder::~CtnReceiveFolder() { Remove(); }

void CtnReceiveFolder::Empty() noexcept {
  if (path_.empty()) return;
  std::error_code error;
  // An empty or unreadable folder returns at once, and then no descriptor is closed.
  if (fs::is_empty(path_, error) || error) return;
  CloseDescriptorsWithin(path_);
  for (fs::directory_iterator it(path_, error), end; !error && it != end; it.increment(error)) {
    std::error_code removeError;
    // A failure on one entry is ignored so the rest are still tried.
    fs::remove_all(it->path(), removeError);
  }
}

void CtnReceiveFolder::Remove() noexcept {
  if (path_.empty()) return;
  Empty();
  std::error_code error;
  fs::remove(path_, error);
  // Clearing the path turns a later Remove or the destructor into a no-op.
  path_.clear();
}

}  // namespace dicomcore
