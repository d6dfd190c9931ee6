#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace dicomcore {

// The folder into which CTN writes what a peer sends on an association. It
// keeps a received data set of up to 16 KiB in memory; a larger one it
// writes into "<folder>/<process>.<counter>" first and reads back from
// there, and a data set it cannot import it writes out as
// "<folder>/ctn_bad_dataset.dcm". Given an empty name, it writes into the
// current folder: the program's folder, or a read-only disc where such
// answers cannot be received at all. This one is a folder of its own in the
// private temporary folder, which the association empties after each
// request and removes when it ends.
class CtnReceiveFolder {
 public:
  // No folder yet.
  CtnReceiveFolder() = default;
  // A new folder; throws DicomCoreError with `failureCode` when none can be
  // made.
  static CtnReceiveFolder Make(std::int32_t failureCode);

  CtnReceiveFolder(CtnReceiveFolder&& other) noexcept;
  CtnReceiveFolder& operator=(CtnReceiveFolder&& other) noexcept;
  CtnReceiveFolder(const CtnReceiveFolder&) = delete;
  CtnReceiveFolder& operator=(const CtnReceiveFolder&) = delete;
  ~CtnReceiveFolder();

  // Without a trailing "/", as CTN adds its own.
  const std::string& Path() const { return path_; }

  // Removes whatever CTN left in the folder. CTN does not close its file
  // when the data set breaks off (the peer aborts or closes, or the reply is
  // refused): the descriptors of the process that are open on a file in the
  // folder are closed too. Never throws.
  void Empty() noexcept;
  // Empties and removes the folder. Never throws.
  void Remove() noexcept;

 private:
  explicit CtnReceiveFolder(std::string path) : path_(std::move(path)) {}

  std::string path_;
};

}  // namespace dicomcore
