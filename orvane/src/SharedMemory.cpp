/*
 * Gives processes of one user small named shared blocks of kStatusSlots status slots of 4 bytes
 * each. shm_create_map creates a block or opens an existing one and returns a heap-allocated Block
 * handle. shm_get_map maps the block, and shm_close_map closes the handle, removing the name only
 * when that handle created it. shm_write_status and shm_read_status need no handle: each call
 * opens the block by name, maps it, touches one slot and unmaps it. A read resets a nonzero slot
 * to 0, so each value is consumed once.
 */
#include <orvane/SharedMemory.h>

#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

struct Block {
  int fd;
  std::string objectName;
  bool created;  // this handle made the block and ends it when closed
};

// The system's name of a user's block: a leading "/", the user id, and the
// block name with any "/" replaced (the system allows none inside).
std::string ObjectName(const char* name) {
  // Example: name "a/b" for user 1000 becomes "/kavrin-1000-a_b"; a null name becomes
  // "/kavrin-1000-".
  std::string text = name ? name : "";
  for (char& c : text) {
    if (c == '/') c = '_';
  }
  return "/kavrin-" + std::to_string(geteuid()) + "-" + text;
}

// Only a block of this user with no rights for others is ours: anybody may
// create names in the system's shared-memory folder.
bool IsOwnBlock(int fd) {
  struct stat status {};
  // The size test keeps a full-length mapping inside the object, since touching mapped pages past
  // its end raises SIGBUS.
  return fstat(fd, &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 077) == 0 &&
         status.st_size >= kStatusBlockSize;
}

int OpenExisting(const char* name) {
  const int fd = shm_open(ObjectName(name).c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd >= 0 && !IsOwnBlock(fd)) {
    close(fd);
    // A foreign block reports EACCES; a failed open keeps the errno that shm_open set.
    errno = EACCES;
    return -1;
  }
  return fd;
}

// Slots are little-endian whatever the host order: 258 is stored as bytes 02 01 00 00, and -1 as
// four FF bytes that Load turns back into -1.
void Store(unsigned char* slot, int value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) slot[i] = static_cast<unsigned char>(bits >> (8 * i));
}

int Load(const unsigned char* slot) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(slot[i]) << (8 * i);
  return static_cast<int>(bits);
}

}  // namespace

extern "C" void* shm_create_map(const char* name) {
  const std::string objectName = ObjectName(name);
  bool created = true;
  // O_EXCL tells making the block apart from finding one that already exists.
  int fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    // fchmod sets 0600 whatever the umask removed from the mode, and ftruncate gives the new block
    // its full size, zero-filled. On failure the name is removed, so no unsized block is left
    // behind.
    if (fchmod(fd, 0600) != 0 || ftruncate(fd, kStatusBlockSize) != 0) {
      OUTPUTSYSTEMDEBUGSTRING("[shm_create_map] - CreateFileMapping %s", name ? name : "");
      close(fd);
      shm_unlink(objectName.c_str());
      return nullptr;
    }
  } else if (errno == EEXIST) {
    created = false;
    fd = OpenExisting(name);
  }
  if (fd < 0) {
    OUTPUTSYSTEMDEBUGSTRING("[shm_create_map] - CreateFileMapping %s", name ? name : "");
    return nullptr;
  }
  // The caller owns the Block until shm_close_map deletes it.
  return new Block{fd, objectName, created};
}

extern "C" void* shm_get_map(void* handle) {
  if (!handle) return nullptr;
  // Every call makes a new view, and closing the handle does not unmap it.
  void* view = mmap(nullptr, kStatusBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, static_cast<Block*>(handle)->fd, 0);
  if (view == MAP_FAILED) {
    OUTPUTSYSTEMDEBUGSTRING("[shm_get_map] - MapViewOfFile");
    return nullptr;
  }
  return view;
}

extern "C" void shm_close_map(void* handle) {
  if (!handle) return;
  Block* block = static_cast<Block*>(handle);
  close(block->fd);
  // Only the creator removes the name. Later opens by name then fail, while existing views stay
  // usable.
  if (block->created) shm_unlink(block->objectName.c_str());
  delete block;
}

namespace {

// Opens and maps the named block, runs `use` on the slot, unmaps and closes.
template <typename Use>
int WithSlot(const char* function, const char* name, int slot, Use use) {
  const int fd = OpenExisting(name);
  if (fd < 0) {
    OUTPUTSYSTEMDEBUGSTRING("[%s] - OpenFileMapping name %s", function, name ? name : "");
    return kSharedMemoryMissing;
  }
  void* view = mmap(nullptr, kStatusBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    OUTPUTSYSTEMDEBUGSTRING("[%s] - MapViewOfFile name %s", function, name ? name : "");
    close(fd);
    return kSharedMemoryMap;
  }
  // Slot n starts at byte 4 * n; callers have already checked the range with ValidSlot.
  use(static_cast<unsigned char*>(view) + 4 * slot);
  // A failed unmap is only traced; the call still returns kOk.
  if (munmap(view, kStatusBlockSize) != 0) {
    OUTPUTSYSTEMDEBUGSTRING("[%s] - UnmapViewOfFile name %s", function, name ? name : "");
  }
  close(fd);
  return kOk;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kStatusSlots; }

}  // namespace

extern "C" int shm_write_status(const char* name, int slot, int value) {
  if (!ValidSlot(slot)) return kSharedMemoryIndex;
  // An invalid slot returns without a trace.
  return WithSlot("shm_write_status", name, slot, [value](unsigned char* at) { Store(at, value); });
}

extern "C" int shm_read_status(const char* name, int slot, int* value) {
  if (!ValidSlot(slot)) {
    OUTPUTERRORDEBUGSTRING(kSharedMemoryIndex, "[shm_read_status] - invalid index %d", slot);
    return kSharedMemoryIndex;
  }
  return WithSlot("shm_read_status", name, slot, [value](unsigned char* at) {
    const int current = Load(at);
    if (value) *value = current;
    // The slot is cleared even when value is null, and a slot that is already zero is left
    // unwritten.
    if (current != 0) Store(at, 0);
  });
}

}  // namespace orvane
