/*
 * Reads a DICOM file element by element into a table of records, through a Source that hands out
 * bytes at 1-based positions. Parse builds a Walk, which skips an optional preamble, reads each
 * tag and chooses explicit or implicit reading for each element. The Walk keeps a stack of open
 * sequences and items, which gives each record its depth and the end of its enclosing sequence.
 * The transfer syntax is caught while the meta group is read. From the first element after that
 * group, it decides whether the rest is read as implicit VR. An exception thrown by a Source
 * becomes ReadFailure.
 */
#include "DicomFileParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "ParseCode.h"

namespace viewer {

namespace {

// Tags of group FFFE carry no VR in any encoding: item, item delimiter and sequence delimiter.
constexpr uint16_t kItemGroup = 0xFFFE;
constexpr uint16_t kItem = 0xE000;
constexpr uint16_t kItemEnd = 0xE00D;
constexpr uint16_t kSequenceEnd = 0xE0DD;
constexpr const char* kImplicitLittleEndian = "1.2.840.10008.1.2";

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t I32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Strips the NUL and space padding, so the UID can be compared exactly with kImplicitLittleEndian.
std::string TrimUid(const std::vector<uint8_t>& value) {
  std::string text(value.begin(), value.end());
  while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

// An open sequence, item or undefined-length element; end is the first
// position after it, 0 while only a delimiter can close it. Items of a
// sequence hold data sets; fragments of encapsulated pixel data do not.
struct Container {
  // 1-based, like every position the walk uses.
  int64_t end;
  bool isItem;
  // False for encapsulated pixel data. A defined-length item inside it is then read as a value (a
  // fragment), not opened as a container.
  bool holdsItems = true;
};

class Walk {
 public:
  Walk(DicomFileParser::Source& source, std::vector<DCMElement>& table, int32_t& count,
       bool exitOnFailure, bool loadPixels)
      : src_(source), table_(table), count_(count), exitOnFailure_(exitOnFailure),
        loadPixels_(loadPixels), fileLen_(source.Size()) {}

  int16_t Run() {
    // The table always holds one record, even for an empty source, because the first element
    // reuses this slot.
    table_.assign(1, DCMElement{});
    count_ = 0;
    std::array<uint8_t, 4> magic{};
    src_.Read(129, 4, magic.data());
    // The 128-byte preamble puts "DICM" at positions 129-132, so the first element starts at 133.
    // Without the marker, reading starts at position 1.
    int64_t pos = std::memcmp(magic.data(), "DICM", 4) == 0 ? 133 : 1;
    while (pos < fileLen_) {
      // Containers whose end has been reached are closed first, so this record gets the depth of
      // the level it actually sits at.
      CloseEnded(pos);
      ++count_;
      if (count_ > 1) table_.emplace_back();
      DCMElement& rec = table_.back();
      // Clamped so that files larger than 2 GiB do not wrap the 32-bit offset.
      rec.fileOffset = static_cast<int32_t>(std::min<int64_t>(pos, INT32_MAX));
      std::array<uint8_t, 6> head{};
      // Six bytes: the tag and two bytes that are a VR in explicit form, or the low half of the
      // length in implicit form.
      src_.Read(pos, 6, head.data());
      rec.grupa = static_cast<int16_t>(U16(head.data()));
      rec.element = static_cast<int16_t>(U16(head.data() + 2));
      pos += 4;
      // Only a first element of group 0000 is refused; that group found later is read like any
      // other.
      if (count_ == 1 && rec.grupa == 0) return ParseCode::GroupZero;
      rec.sequenceEnd = InnermostEnd();
      if (!dataSetStarted_ && rec.Group() != 0x0002) StartDataSet();
      std::string code{static_cast<char>(head[4]), static_cast<char>(head[5])};
      // Example of why the transfer syntax wins: an implicit length of 0x424F is stored as the
      // bytes 4F 42, which spell "OB" and would otherwise be read as a VR.
      bool explicitVr = rec.Group() != kItemGroup && !implicitBody_ && DicomFileParser::IsKnownVR(code);
      int16_t result = explicitVr ? ReadExplicit(rec, code, pos) : ReadImplicit(rec, pos);
      if (result != ParseCode::Ok) return result;
      // Captured while the meta group is read, before StartDataSet runs at the first element of
      // another group.
      if (rec.Is(0x0002, 0x0010)) transferSyntax_ = TrimUid(rec.value);
    }
    return ParseCode::Ok;
  }

 private:
  // The first element after the meta group: from here on the declared
  // transfer syntax says how elements are read.
  void StartDataSet() {
    dataSetStarted_ = true;
    implicitBody_ = transferSyntax_ == kImplicitLittleEndian;
  }

  int16_t ReadImplicit(DCMElement& rec, int64_t& pos) {
    // Two blanks mark an implicit record. Its header is 8 bytes: tag and 4-byte length.
    rec.VR = "  ";
    rec.totalLength = 8;
    rec.form = 0;
    std::array<uint8_t, 4> len{};
    src_.Read(pos, 4, len.data());
    rec.length32 = I32(len.data());
    pos += 4;
    int16_t depth = CurrentDepth();
    rec.depth = depth;
    bool nested = DicomFileParser::IsNestedElement(rec);
    if (nested) rec.depth = static_cast<int16_t>(depth + 1);
    // Delimiters close their container before the length is looked at, so the records after them
    // come out one level shallower.
    if (rec.Group() == kItemGroup && (rec.Element() == kItemEnd || rec.Element() == kSequenceEnd)) {
      CloseByDelimiter(rec.Element() == kSequenceEnd);
    }
    if (rec.length32 < 1) {
      // Only 0 and -1 are taken below 1.
      if (rec.length32 < -1) return ParseCode::ReadFailure;  // a length no writer produces
      rec.length16 = static_cast<int16_t>(rec.length32);
      if (rec.length32 == -1) {
        // End 0 means that only a delimiter closes this container.
        return Open({0, rec.Is(kItemGroup, kItem), !rec.Is(0x7FE0, 0x0010)});
      }
      return ParseCode::Ok;
    }
    // A defined-length item is opened only directly inside a sequence of data sets.
    if (rec.Is(kItemGroup, kItem) && InsideSequence()) return OpenDefined(rec, pos, true);
    if (LooksLikeSequence(rec, pos)) {
      rec.depth = static_cast<int16_t>(depth + 1);
      return OpenDefined(rec, pos, false);
    }
    return ReadValue(rec, pos, rec.length32, true);
  }

  // The elements of a defined-length item or sequence follow as records of
  // their own, one level deeper; the record keeps the raw content as well.
  int16_t OpenDefined(DCMElement& rec, int64_t pos, bool item) {
    // pos is a copy here, so the walk continues at the first element inside, not after the
    // content.
    int64_t end = pos + rec.length32;
    if (Fits(pos, rec.length32)) {
      rec.value.resize(static_cast<size_t>(rec.length32));
      src_.Read(pos, rec.value.size(), rec.value.data());
    } else if (exitOnFailure_) {
      return ParseCode::ValuePastEnd;
    }
    if (!item) rec.sequenceEnd = static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
    return Open({end, item});
  }

  bool InsideSequence() const { return !open_.empty() && !open_.back().isItem && open_.back().holdsItems; }

  // Without a VR a defined-length sequence is known by its first item tag.
  bool LooksLikeSequence(const DCMElement& rec, int64_t pos) const {
    // Shorter than 8 bytes, the value cannot hold even an item header.
    if (rec.Group() == kItemGroup || rec.Group() == 0x7FE0 || rec.length32 < 8) return false;
    std::array<uint8_t, 4> tag{};
    src_.Read(pos, 4, tag.data());
    return U16(tag.data()) == kItemGroup && U16(tag.data() + 2) == kItem;
  }

  int16_t ReadExplicit(DCMElement& rec, const std::string& code, int64_t& pos) {
    rec.VR = code;
    rec.totalLength = 0;
    int16_t depth = CurrentDepth();
    // Short form: tag, VR and a 2-byte length, 8 bytes in all. The long form below adds two
    // reserved bytes and a 4-byte length, 12 bytes.
    if (!DicomFileParser::HasLongLength(code)) {
      rec.depth = depth;
      rec.form = 1;
      pos += 2;
      std::array<uint8_t, 2> len{};
      src_.Read(pos, 2, len.data());
      pos += 2;
      uint16_t length = U16(len.data());
      rec.length16 = static_cast<int16_t>(length);
      rec.length32 = length;
      rec.totalLength = 8;
      if (length == 0) return ParseCode::Ok;
      return ReadValue(rec, pos, length, true);
    }
    rec.form = 2;
    pos += 4;
    std::array<uint8_t, 4> len{};
    src_.Read(pos, 4, len.data());
    pos += 4;
    rec.length32 = I32(len.data());
    rec.totalLength = 12;
    rec.depth = depth;
    if (rec.length32 < 1) {
      // A zero length, like any negative length other than -1, leaves the record without a value.
      if (rec.length32 != -1) return ParseCode::Ok;
      // An undefined length opens a sequence (or encapsulated pixel data)
      // whose items follow, closed by the sequence delimiter.
      rec.length16 = -1;
      rec.depth = static_cast<int16_t>(depth + 1);
      return Open({0, false, !rec.Is(0x7FE0, 0x0010)});
    }
    if (code == "SQ") {
      rec.depth = static_cast<int16_t>(depth + 1);
      return OpenDefined(rec, pos, false);
    }
    return ReadValue(rec, pos, rec.length32, false);
  }

  // Reads a value of a defined length and steps over it.
  int16_t ReadValue(DCMElement& rec, int64_t& pos, int64_t length, bool addToTotal) {
    if (Fits(pos, length)) {
      rec.value.resize(static_cast<size_t>(length));
      // Pixel data not asked for still gets a value of the right size, left as zero bytes, and pos
      // still steps over it.
      bool skip = !loadPixels_ && rec.Is(0x7FE0, 0x0010);
      if (!skip) src_.Read(pos, rec.value.size(), rec.value.data());
    } else if (exitOnFailure_) {
      return ParseCode::ValuePastEnd;
    }
    pos += length;
    if (addToTotal) {
      // Implicit and short explicit records end with 8 + length; long explicit ones end with 12 +
      // length.
      rec.totalLength = static_cast<int32_t>(std::min<int64_t>(rec.totalLength + length, INT32_MAX));
    } else {
      rec.totalLength = static_cast<int32_t>(std::min<int64_t>(12 + length, INT32_MAX));
    }
    return ParseCode::Ok;
  }

  // Example: with fileLen_ 100, pos 97 and length 4, the last byte read is 100, and 97 + 4 = 101
  // fits.
  bool Fits(int64_t pos, int64_t length) const { return pos + length <= fileLen_ + 1; }

  int16_t Open(Container container) {
    // Refusing deeper nesting bounds the stack that a file of endless nested sequences could grow.
    if (open_.size() >= DicomFileParser::kMaxDepth) return ParseCode::ReadFailure;
    open_.push_back(container);
    return ParseCode::Ok;
  }

  void CloseEnded(int64_t pos) {
    for (size_t i = 0; i < open_.size(); ++i) {
      // The outermost ended container is dropped together with every container opened inside it.
      if (open_[i].end != 0 && pos >= open_[i].end) {
        open_.resize(i);
        return;
      }
    }
  }

  void CloseByDelimiter(bool sequence) {
    if (open_.empty()) return;
    if (!sequence) {
      // An item delimiter closes only the innermost container.
      open_.pop_back();
      return;
    }
    // A sequence delimiter also closes an item left open before it.
    while (!open_.empty()) {
      // Pops up to and including the nearest sequence.
      bool wasItem = open_.back().isItem;
      open_.pop_back();
      if (!wasItem) return;
    }
  }

  int16_t CurrentDepth() const { return static_cast<int16_t>(open_.size()); }

  int32_t InnermostEnd() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
      // Items and undefined-length containers are skipped; only the end of a defined-length
      // sequence is reported.
      if (it->end != 0 && !it->isItem) return static_cast<int32_t>(std::min<int64_t>(it->end, INT32_MAX));
    }
    return 0;
  }

  DicomFileParser::Source& src_;
  std::vector<DCMElement>& table_;
  int32_t& count_;
  bool exitOnFailure_;
  bool loadPixels_;
  int64_t fileLen_;
  std::vector<Container> open_;
  std::string transferSyntax_;
  bool dataSetStarted_ = false;
  bool implicitBody_ = false;
};

}  // namespace

// Two-character codes back to back: code i sits at characters 2i and 2i+1.
const char* const DicomFileParser::VRList = "AEASATCSDADSDTFLFDISLOLTOBOWPNSHSLSQSSSTTMUIULUNUSUTRT";

int DicomFileParser::FindVR(const std::string& code) {
  if (code.size() != 2) return -1;
  // Stops at the terminating NUL, so the count follows the length of the string.
  for (int i = 0; VRList[2 * i] != '\0'; ++i) {
    if (VRList[2 * i] == code[0] && VRList[2 * i + 1] == code[1]) return i;
  }
  return -1;
}

bool DicomFileParser::HasLongLength(const std::string& code) {
  static constexpr std::array<const char*, 13> kLong = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ",
                                                         "SV", "UC", "UN", "UR", "UT", "UV"};
  return std::any_of(kLong.begin(), kLong.end(), [&](const char* c) { return code == c; });
}

bool DicomFileParser::IsKnownVR(const std::string& code) { return FindVR(code) >= 0 || HasLongLength(code); }

bool DicomFileParser::IsNestedElement(const DCMElement& record) {
  // An undefined length, tag (0004,1220) or an item tag makes the record one level deeper than its
  // container.
  return record.length32 == -1 || record.Is(0x0004, 0x1220) || record.Is(kItemGroup, kItem);
}

int16_t DicomFileParser::Parse(Source& source, std::vector<DCMElement>& table, int32_t& count,
                               bool bExitOnFailure, bool bLoadPixels) {
  try {
    // Records read before an exception stay in the table.
    return Walk(source, table, count, bExitOnFailure, bLoadPixels).Run();
  } catch (const std::exception&) {
    return ParseCode::ReadFailure;
  }
}

DicomFileParser::FileSource::FileSource(const std::filesystem::path& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) throw std::runtime_error("cannot open " + path.string());
  // The source buffers for itself; stdio's buffer would only copy twice.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  if (std::fseek(file_, 0, SEEK_END) != 0) {
    std::fclose(file_);
    throw std::runtime_error("cannot size " + path.string());
  }
  // filePos_ stays -1 after this seek to the end, so the first ReadAt seeks.
  size_ = ftello(file_);
}

DicomFileParser::FileSource::~FileSource() {
  if (file_ != nullptr) std::fclose(file_);
}

void DicomFileParser::FileSource::ReadAt(int64_t offset, size_t n, uint8_t* out) {
  // A seek is needed only when the last fread did not end exactly at offset.
  if (filePos_ != offset && fseeko(file_, offset, SEEK_SET) != 0) {
    // An unknown position forces a seek on the next read.
    filePos_ = -1;
    throw std::runtime_error("seek error");
  }
  if (std::fread(out, 1, n, file_) != n) {
    filePos_ = -1;
    throw std::runtime_error("read error");
  }
  filePos_ = offset + static_cast<int64_t>(n);
}

void DicomFileParser::FileSource::Read(int64_t pos1, size_t count, uint8_t* out) {
  // Zero-filled first, so every byte past the end reads as zero.
  std::memset(out, 0, count);
  if (pos1 < 1 || pos1 > size_) return;
  const int64_t offset = pos1 - 1;
  // Example: size_ 100, pos1 99, count 4 gives offset 98 and available 2, and the last two output
  // bytes stay zero.
  const size_t available = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), size_ - offset));
  const int64_t bufferEnd = bufferStart_ + static_cast<int64_t>(buffer_.size());
  // Served from the buffer only when every available byte is inside it.
  if (offset >= bufferStart_ && offset + static_cast<int64_t>(available) <= bufferEnd) {
    std::memcpy(out, buffer_.data() + (offset - bufferStart_), available);
    return;
  }
  // Large values (pixel data) go straight to their destination.
  if (available >= kBufferSize) {
    ReadAt(offset, available, out);
    return;
  }
  // Refills from the requested offset, shorter near the end of the file.
  buffer_.resize(static_cast<size_t>(std::min<int64_t>(kBufferSize, size_ - offset)));
  bufferStart_ = offset;
  try {
    ReadAt(offset, buffer_.size(), buffer_.data());
  } catch (...) {
    // bufferStart_ has already moved, so the old bytes must not be served as if they were at the
    // new offset.
    buffer_.clear();
    throw;
  }
  std::memcpy(out, buffer_.data(), available);
}

void DicomFileParser::MemorySource::Read(int64_t pos1, size_t count, uint8_t* out) {
  // Same rules as FileSource: 1-based positions, zeros past the end, and no buffering, since the
  // data is already in memory.
  std::memset(out, 0, count);
  if (pos1 < 1 || pos1 > static_cast<int64_t>(size_)) return;
  size_t available = std::min(count, size_ - static_cast<size_t>(pos1 - 1));
  std::memcpy(out, data_ + (pos1 - 1), available);
}

}  // namespace viewer
