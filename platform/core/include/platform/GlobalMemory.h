#pragma once

#include <cstddef>

namespace platform {

// Movable memory blocks handed between libraries by handle, as image
// transfers do: one library allocates, another locks, reads and frees. The
// handle is the block itself, so every copy of this code agrees on it.
using MemoryHandle = void*;

// A zero-filled block of size bytes; nullptr when memory runs out.
MemoryHandle GlobalAlloc(std::size_t size);
// The block's bytes, nullptr for a null or foreign handle. Locks nest.
void* GlobalLock(MemoryHandle handle);
// true while the block stays locked.
bool GlobalUnlock(MemoryHandle handle);
// nullptr after freeing; the handle itself when it names no block.
MemoryHandle GlobalFree(MemoryHandle handle);
// Bytes of the block; 0 for a null or foreign handle.
std::size_t GlobalSize(MemoryHandle handle);

}  // namespace platform
