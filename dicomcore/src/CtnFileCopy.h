#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dicomcore {

// A file's bytes as CTN gets them: read once, with read() and never mapped,
// into an anonymous memory file sealed against any change; walked there
// (CtnInputWalker) and opened by CTN from there. CTN opens the file it is
// given by name and keeps that descriptor to read pixel data and fragments
// when asked for them: given the file itself, it read whatever the file had
// become since the walk (rewritten, or shortened while a disc is taken out
// or a copy is still being written). The sealed copy cannot change, and it
// cannot shrink under the walk's mapping. CTN's DCM_OpenFile is routed here
// by the linker (--wrap), its own opens of received data sets included.
class CtnFileCopy {
 public:
  // The file's bytes. A file that cannot be read (missing, not a regular
  // file, a read error, 4 GiB or more, which CTN counts in 32 bits) is a
  // copy of no bytes, which nothing opens. A file shortened while it is read
  // is copied as far as it reached.
  static CtnFileCopy Read(const std::string& path);

  CtnFileCopy() = default;
  CtnFileCopy(CtnFileCopy&& other) noexcept;
  CtnFileCopy& operator=(CtnFileCopy&& other) noexcept;
  CtnFileCopy(const CtnFileCopy&) = delete;
  CtnFileCopy& operator=(const CtnFileCopy&) = delete;
  ~CtnFileCopy();

  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }

  // CTN's open of the copy with these option bits, when the walker proves
  // that CTN reads it inside its buffers (else CTN's "file open failed").
  // `object` becomes CTN's DCM_OBJECT, or null when the open failed. CTN
  // never deletes the copy: DCM_DELETEONCLOSE is honoured when the file is
  // read (see the wrapper of DCM_OpenFile).
  std::uint32_t Open(unsigned long ctnOptions, void*& object) const;

 private:
  void Release() noexcept;

  std::string path_;  // named in CTN's complaints
  int descriptor_ = -1;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace dicomcore
