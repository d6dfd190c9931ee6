/*
 * Builds DICOM bytes by hand, little endian throughout, so tests can hold exact headers, lengths
 * and nesting. Static helpers each return one encoded piece, and an instance gathers them: Meta
 * resets the bytes to a preamble and meta group, Add appends, and Bytes or Write hand the result
 * out. Meta must come first, because it discards anything added before it. Files go into one
 * folder per process, which is removed at exit.
 */
#pragma once

// Byte-exact DICOM fixtures for the parser's tests: the headers, lengths and
// nesting are written exactly as asked, including the ones that lie.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace viewer::test {

class DicomBytes {
 public:
  // Low byte first, so U16(0x4541) gives the bytes 0x41 0x45.
  static std::string U16(uint16_t x) { return {static_cast<char>(x & 0xFF), static_cast<char>(x >> 8)}; }
  static std::string U32(uint32_t x) { return U16(static_cast<uint16_t>(x)) + U16(static_cast<uint16_t>(x >> 16)); }
  static std::string Tag(uint16_t g, uint16_t e) { return U16(g) + U16(e); }
  // These VRs take an explicit header with two reserved bytes and a 32-bit length.
  static bool IsLong(const std::string& vr) {
    for (const char* v : {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"}) {
      if (vr == v) return true;
    }
    return false;
  }

  // Preamble, "DICM" and a meta group declaring the transfer syntax.
  DicomBytes& Meta(std::string transferSyntax) {
    // UIDs are padded with a NUL to an even length, so the 17-character implicit syntax UID takes
    // 18 bytes.
    if (transferSyntax.size() % 2) transferSyntax.push_back('\0');
    std::string group = Explicit(0x0002, 0x0002, "UI", std::string("1.2.840.10008.5.1.4.1.1.7") + '\0') +
                        Explicit(0x0002, 0x0010, "UI", transferSyntax);
    // The group length counts only the group's bytes after it.
    bytes_ = std::string(128, '\0') + "DICM" + Explicit(0x0002, 0x0000, "UL", U32(static_cast<uint32_t>(group.size()))) +
             group;
    return *this;
  }
  // An explicit element with the header its VR calls for.
  static std::string Explicit(uint16_t g, uint16_t e, const std::string& vr, const std::string& value) {
    // A long VR header is 12 bytes and any other is 8, so an 8-byte OW element totals 20 bytes.
    if (IsLong(vr)) return Tag(g, e) + vr + U16(0) + U32(static_cast<uint32_t>(value.size())) + value;
    return Tag(g, e) + vr + U16(static_cast<uint16_t>(value.size())) + value;
  }
  static std::string Implicit(uint16_t g, uint16_t e, const std::string& value) {
    return Tag(g, e) + U32(static_cast<uint32_t>(value.size())) + value;
  }
  static std::string ImplicitLength(uint16_t g, uint16_t e, uint32_t length) { return Tag(g, e) + U32(length); }
  static std::string LongHeader(uint16_t g, uint16_t e, const std::string& vr, uint32_t length) {
    return Tag(g, e) + vr + U16(0) + U32(length);
  }
  static std::string Item(const std::string& content) { return ImplicitLength(0xFFFE, 0xE000, static_cast<uint32_t>(content.size())) + content; }
  static std::string OpenItem() { return ImplicitLength(0xFFFE, 0xE000, 0xFFFFFFFF); }
  static std::string ItemEnd() { return ImplicitLength(0xFFFE, 0xE00D, 0); }
  static std::string SequenceEnd() { return ImplicitLength(0xFFFE, 0xE0DD, 0); }

  DicomBytes& Add(const std::string& raw) {
    bytes_ += raw;
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

  // Writes into a folder of this test process and returns the path.
  std::filesystem::path Write(const std::string& name) const {
    auto path = Folder() / name;
    std::ofstream(path, std::ios::binary).write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    return path;
  }
  // The folder is created once per process. Its path is copied into a static array because the
  // atexit callback cannot capture, and sizeof - 1 keeps the final NUL. Removal takes an error
  // code so it cannot throw at exit.
  static std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
      auto f = std::filesystem::temp_directory_path() / ("kavrin-dcm-" + std::to_string(::getpid()));
      std::filesystem::create_directories(f);
      static char kept[4096];
      f.string().copy(kept, sizeof(kept) - 1);
      std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(kept, ec);
      });
      return f;
    }();
    return folder;
  }

 private:
  std::string bytes_;
};

}  // namespace viewer::test
