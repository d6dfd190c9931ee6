/*
 * Movable memory handles built as one calloc block: a header followed by the zeroed bytes. The
 * handle points at the header, and GlobalLock returns the bytes after it. The header carries the
 * size and a lock count. Every call checks the mark first, so a pointer without the mark yields
 * nullptr, false or 0.
 */
#include <platform/GlobalMemory.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace platform {
namespace {

// A header before the bytes; the mark tells a block of ours from a stray
// pointer that a caller passes as a handle.
constexpr std::uint64_t kMark = 0x4B41564D454D424Cull;

// The 16-byte alignment puts the caller's bytes after the header on a 16-byte boundary.
struct alignas(16) BlockHeader {
  std::uint64_t mark;
  std::size_t size;
  int locks;
};

BlockHeader* HeaderOf(MemoryHandle handle) {
  auto* header = static_cast<BlockHeader*>(handle);
  if (header == nullptr || header->mark != kMark) return nullptr;
  return header;
}

}  // namespace

MemoryHandle GlobalAlloc(std::size_t size) {
  // Rejects sizes that would overflow once the header is added.
  if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  void* raw = std::calloc(1, sizeof(BlockHeader) + size);
  if (raw == nullptr) return nullptr;
  auto* header = new (raw) BlockHeader{kMark, size, 0};
  return header;
}

void* GlobalLock(MemoryHandle handle) {
  BlockHeader* header = HeaderOf(handle);
  if (header == nullptr) return nullptr;
  ++header->locks;
  return header + 1;
}

bool GlobalUnlock(MemoryHandle handle) {
  BlockHeader* header = HeaderOf(handle);
  if (header == nullptr || header->locks == 0) return false;
  // Returns true while locks remain: after two GlobalLock calls, the first unlock returns true and
  // the second returns false.
  return --header->locks > 0;
}

MemoryHandle GlobalFree(MemoryHandle handle) {
  BlockHeader* header = HeaderOf(handle);
  // A handle that is not a block is returned unchanged, and a freed block returns nullptr. The
  // mark is cleared before the block is released.
  if (header == nullptr) return handle;
  header->mark = 0;
  std::free(header);
  return nullptr;
}

std::size_t GlobalSize(MemoryHandle handle) {
  BlockHeader* header = HeaderOf(handle);
  return header == nullptr ? 0 : header->size;
}

}  // namespace platform
