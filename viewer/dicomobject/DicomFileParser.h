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

  // Reads through a buffer of its own: the parser asks for a few bytes at a
  // time, mostly one after the other and sometimes a step back, and a file
  // of many small elements must not cost a seek for each of them.
  class FileSource : public Source {
   public:
    explicit FileSource(const std::filesystem::path& path);  // throws when it cannot be opened
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    int64_t Size() const override { return size_; }
    void Read(int64_t pos1, size_t count, uint8_t* out) override;

   private:
    static constexpr size_t kBufferSize = 64 * 1024;
    // Reads n bytes at a 0-based offset, seeking only when the file is elsewhere.
    void ReadAt(int64_t offset, size_t n, uint8_t* out);

    std::FILE* file_ = nullptr;
    int64_t size_ = 0;
    int64_t filePos_ = -1;  // where the next fread starts; -1 unknown
    std::vector<uint8_t> buffer_;
    int64_t bufferStart_ = 0;  // file offset of buffer_[0]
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
