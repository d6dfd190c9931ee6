#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/lst.h>
#include <ctn/condition.h>
#include <ctn/dicom_objects.h>

#include "CtnFileCopy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "CtnInputWalker.h"

extern "C" {
CONDITION __real_DCM_OpenFile(const char* name, unsigned long opt, DCM_OBJECT** object);
CONDITION __real_DCM_CloseObject(DCM_OBJECT** object);
}

namespace dicomcore {
namespace {

// CTN keeps the descriptor of the file it opened in every object that holds
// pixel data, items included, and DCM_CloseObject closes it once per such
// object; an open that fails may close it twice as well (the reader closes
// the half-built object, then DCM_OpenFile closes the file). Every close
// after the first fails, or closes whatever another thread has opened under
// that number meanwhile. So a descriptor CTN opened of a copy is closed here,
// once: when the object that opened it is closed (the wrapper of
// DCM_CloseObject below), or as soon as the open ends when no object keeps
// it. CTN's own closes of it are not passed on: CTN's objects call open and
// close under other names (ctn/RebuildCtnArchive.cmake), which land here.
class HeldDescriptors {
 public:
  // Never destroyed: CTN objects may still be closed while the library unloads.
  static HeldDescriptors& Instance() {
    static HeldDescriptors* const instance = new HeldDescriptors;
    return *instance;
  }

  void Hold(int descriptor, const void* object) {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_.push_back({descriptor, Disguised(object)});
  }

  bool Holds(int descriptor) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(held_.begin(), held_.end(), [&](const Held& held) { return held.descriptor == descriptor; });
  }

  // The descriptor held for the object, no longer held; -1 when none is.
  int Release(const void* object) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found =
        std::find_if(held_.begin(), held_.end(), [&](const Held& held) { return held.object == Disguised(object); });
    if (found == held_.end()) return -1;
    const int descriptor = found->descriptor;
    held_.erase(found);
    return descriptor;
  }

 private:
  // The object is kept as a number no leak checker takes for a pointer: a
  // data set our code forgets to close must still show as lost.
  static std::uintptr_t Disguised(const void* object) { return ~reinterpret_cast<std::uintptr_t>(object); }

  struct Held {
    int descriptor;
    std::uintptr_t object;  // the object DCM_OpenFile returned, disguised
  };
  std::mutex mutex_;
  std::vector<Held> held_;
};

// A copy CTN is opening on this thread: the name it was given, and the
// descriptor it got for that name.
struct Opening {
  const char* name;
  int descriptor = -1;
  bool closedByCtn = false;  // at the end of a sound open: no object keeps it
};
thread_local Opening* opening = nullptr;

class OpeningScope {
 public:
  explicit OpeningScope(const char* name) : opening_{name} { opening = &opening_; }
  ~OpeningScope() { opening = nullptr; }
  OpeningScope(const OpeningScope&) = delete;
  OpeningScope& operator=(const OpeningScope&) = delete;

  // Once CTN is done: the descriptor stays with the object that keeps it, or
  // is closed now.
  void Settle(const DCM_OBJECT* object) {
    opening = nullptr;
    if (opening_.descriptor < 0) return;
    if (object != nullptr && !opening_.closedByCtn) {
      HeldDescriptors::Instance().Hold(opening_.descriptor, object);
    } else {
      (void)::close(opening_.descriptor);
    }
  }

 private:
  Opening opening_;
};

constexpr std::uint64_t kLargestCopy = 0xFFFFFFFEu;  // CTN takes a file's size in 32 bits

}  // namespace

CtnFileCopy CtnFileCopy::Read(const std::string& path) {
  CtnFileCopy copy;
  copy.path_ = path;
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return copy;
  struct stat info {};
  if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<std::uint64_t>(info.st_size) > kLargestCopy) {
    (void)::close(file);
    return copy;
  }
  const auto expected = static_cast<std::size_t>(info.st_size);
  const int memory = ::memfd_create("ctn-file-copy", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (memory < 0) {
    (void)::close(file);
    return copy;
  }
  // Read straight into the memory file's pages: the bytes are held once.
  std::size_t got = 0;
  bool failed = ::ftruncate(memory, static_cast<off_t>(expected)) != 0;
  void* writable = failed ? MAP_FAILED : ::mmap(nullptr, expected, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  failed = failed || writable == MAP_FAILED;
  while (!failed && got < expected) {
    const ssize_t part = ::read(file, static_cast<std::uint8_t*>(writable) + got, expected - got);
    if (part < 0 && errno == EINTR) continue;
    if (part < 0) failed = true;
    if (part <= 0) break;  // at 0 the file ends earlier than it did: it was shortened
    got += static_cast<std::size_t>(part);
  }
  if (writable != MAP_FAILED) (void)::munmap(writable, expected);
  (void)::close(file);
  // Sealed, the copy can neither change nor shrink, so its mapping never
  // faults.
  if (!failed && got > 0 && (got == expected || ::ftruncate(memory, static_cast<off_t>(got)) == 0) &&
      ::fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0) {
    void* readable = ::mmap(nullptr, got, PROT_READ, MAP_SHARED, memory, 0);
    if (readable != MAP_FAILED) {
      copy.descriptor_ = memory;
      copy.data_ = static_cast<const std::uint8_t*>(readable);
      copy.size_ = got;
      return copy;
    }
  }
  (void)::close(memory);
  return copy;
}

CtnFileCopy::CtnFileCopy(CtnFileCopy&& other) noexcept
    : path_(std::move(other.path_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

CtnFileCopy& CtnFileCopy::operator=(CtnFileCopy&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

CtnFileCopy::~CtnFileCopy() { Release(); }

void CtnFileCopy::Release() noexcept {
  if (data_ != nullptr) (void)::munmap(const_cast<std::uint8_t*>(data_), size_);
  if (descriptor_ >= 0) (void)::close(descriptor_);
  data_ = nullptr;
  size_ = 0;
  descriptor_ = -1;
}

std::uint32_t CtnFileCopy::Open(unsigned long ctnOptions, void*& object) const {
  object = nullptr;
  if (descriptor_ < 0 || CtnInputWalker::WalkFile(data_, size_, ctnOptions) != CtnInputWalker::Verdict::Sound) {
    return COND_PushCondition(DCM_FILEOPENFAILED, DCM_Message(DCM_FILEOPENFAILED), path_.c_str(), "DCM_OpenFile");
  }
  // CTN opens by name; this one is the copy's, and CTN's descriptor for it
  // reads the copy from its own offset.
  char name[32];
  std::snprintf(name, sizeof name, "/proc/self/fd/%d", descriptor_);
  OpeningScope scope(name);
  DCM_OBJECT* opened = nullptr;
  const CONDITION cond = __real_DCM_OpenFile(name, ctnOptions & ~static_cast<unsigned long>(DCM_DELETEMASK), &opened);
  // CTN may return a half-built object from a failed open.
  if (cond != DCM_NORMAL && opened != nullptr) (void)__real_DCM_CloseObject(&opened);
  scope.Settle(opened);
  object = opened;
  return cond;
}

}  // namespace dicomcore

extern "C" {

// CTN's open and close (renamed in its objects).
__attribute__((visibility("hidden"))) int dicomcore_ctn_open(const char* name, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  const int descriptor = ::open(name, flags, mode);
  using dicomcore::opening;
  if (descriptor >= 0 && opening != nullptr && opening->descriptor < 0 && std::strcmp(name, opening->name) == 0) {
    opening->descriptor = descriptor;
  }
  return descriptor;
}

__attribute__((visibility("hidden"))) int dicomcore_ctn_close(int descriptor) {
  using dicomcore::opening;
  if (opening != nullptr && descriptor >= 0 && descriptor == opening->descriptor) {
    opening->closedByCtn = true;
    return 0;
  }
  if (dicomcore::HeldDescriptors::Instance().Holds(descriptor)) return 0;
  return ::close(descriptor);
}

// Every file the library and CTN's services open: read once into a copy,
// walked, and opened from the copy.
__attribute__((visibility("hidden"))) CONDITION __wrap_DCM_OpenFile(const char* name, unsigned long opt,
                                                                     DCM_OBJECT** object) {
  if (object != nullptr) *object = nullptr;
  if (name == nullptr || object == nullptr) {
    return COND_PushCondition(DCM_FILEOPENFAILED, DCM_Message(DCM_FILEOPENFAILED), "", "DCM_OpenFile");
  }
  const dicomcore::CtnFileCopy copy = dicomcore::CtnFileCopy::Read(name);
  // CTN's services hand over a received data set in a file to be deleted
  // with the object: read, it is deleted at once, opened or refused.
  if ((opt & DCM_DELETEMASK) == DCM_DELETEONCLOSE) (void)::unlink(name);
  void* opened = nullptr;
  const CONDITION cond = copy.Open(opt, opened);
  *object = static_cast<DCM_OBJECT*>(opened);
  return cond;
}

// Closing an object that keeps a copy's descriptor closes the descriptor too.
__attribute__((visibility("hidden"))) CONDITION __wrap_DCM_CloseObject(DCM_OBJECT** object) {
  const void* closing = object != nullptr ? *object : nullptr;
  const CONDITION cond = __real_DCM_CloseObject(object);
  if (closing != nullptr) {
    const int descriptor = dicomcore::HeldDescriptors::Instance().Release(closing);
    if (descriptor >= 0) (void)::close(descriptor);
  }
  return cond;
}

}  // extern "C"
