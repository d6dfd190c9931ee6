#pragma once

namespace orvane {

// A small mailbox between the processes of one user: a named block of ten
// status slots (signed 32-bit, little-endian, slot 0 first; 0 is empty).
// A block name is the user's own: two users never share a block.

inline constexpr int kStatusSlots = 10;
inline constexpr int kStatusBlockSize = 4 * kStatusSlots;

extern "C" {
// Creates the block (all zeros), or opens it when it exists; null on
// failure. The block exists until the handle that created it is closed.
void* shm_create_map(const char* name);
// The block's kStatusBlockSize bytes, readable and writable; null on
// failure. Release it with munmap(view, kStatusBlockSize).
void* shm_get_map(void* handle);
// Closes a handle (null does nothing); a view stays valid.
void shm_close_map(void* handle);
// 0, 52 (no such block), 53 (cannot be mapped) or 54 (slot not 0 to 9).
int shm_write_status(const char* name, int slot, int value);
// Takes the slot's value into *value and empties the slot; *value is left
// as it was on failure.
int shm_read_status(const char* name, int slot, int* value);
}

}  // namespace orvane
