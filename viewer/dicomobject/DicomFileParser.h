#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DCMElement.h"

namespace viewer {

// Walks a DICOM file element by element into the image object's element
// table. The encoding of the data set follows the Transfer Syntax UID when
// the file has one; without it each element is read as explicit VR when its
// two bytes after the tag spell a known VR, else as implicit VR.
class DicomFileParser {
 public:
  // Where the bytes come from; reads past the end give zero bytes.
  class Source {
   public:
    virtual ~Source() = default;
    virtual int64_t Size() const = 0;
    virtual void Read(int64_t pos1, size_t count, uint8_t* out) = 0;  // pos1 is 1-based
  };

  class FileSource : public Source {
   public:
    explicit FileSource(const std::filesystem::path& path);  // throws when it cannot be opened
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    int64_t Size() const override { return size_; }
    void Read(int64_t pos1, size_t count, uint8_t* out) override;

   private:
    std::FILE* file_ = nullptr;
    int64_t size_ = 0;
  };

  class MemorySource : public Source {
   public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int64_t Size() const override { return static_cast<int64_t>(size_); }
    void Read(int64_t pos1, size_t count, uint8_t* out) override;

   private:
    const uint8_t* data_;
    size_t size_;
  };

  // Deeper nesting than this is refused as a damaged or hostile file.
  static constexpr size_t kMaxDepth = 64;

  static const char* const VRList;
  // Index of a two-character code in VRList, -1 when absent (exact, case-sensitive).
  static int FindVR(const std::string& code);
  // Codes read as explicit VR: VRList and the newer codes with a 4-byte length.
  static bool IsKnownVR(const std::string& code);
  // The explicit VRs whose header carries two reserved bytes and a 4-byte length.
  static bool HasLongLength(const std::string& code);
  static bool IsNestedElement(const DCMElement& record);

  // Fills table (1 record at least) and count; returns a ParseCode.
  static int16_t Parse(Source& source, std::vector<DCMElement>& table, int32_t& count,
                       bool bExitOnFailure, bool bLoadPixels);
};

}  // namespace viewer
