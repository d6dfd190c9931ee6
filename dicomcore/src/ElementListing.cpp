/*
 * Builds a text dump of a CTN data set. ListInto first copies every element seen through ForEach
 * into Collected records. It then prints a header and, for each run of elements sharing a group
 * number, a group line followed by one line per element. ValuePart renders each value by its VR
 * and calls ListInto again for each item of a sequence, so nested items appear inside their
 * sequence. List returns the text with LF line ends, and WriteFile saves it with CR LF.
 */
#include "ElementListing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <dicomcore/ObjectResultCodes.h>

namespace dicomcore {

namespace {

// One element as seen during ForEach. Value bytes are copied only for a non-sequence element of
// defined, nonzero length whose bytes are in memory; onDisk marks one whose value pointer was
// null.
struct Collected {
  std::uint32_t tag = 0;
  std::int32_t vr = Vr::UN;
  std::uint32_t length = 0;
  bool onDisk = false;
  std::optional<std::uint32_t> fragments;  // encapsulated pixel data
  std::uint64_t fragmentBytes = 0;
  std::vector<std::uint8_t> value;
  std::string description;
};

// snprintf returns the length it wanted, not the length that fit, so the append is clamped to the
// 511 characters the buffer holds. A longer line is cut, and an encoding error (negative n)
// appends nothing.
void Append(std::string& out, const char* format, auto... args) {
  char line[512];
  const int n = std::snprintf(line, sizeof line, format, args...);
  if (n > 0) out.append(line, std::min<std::size_t>(std::size_t(n), sizeof line - 1));
}

template <typename T>
T ValueAt(const std::vector<std::uint8_t>& value, std::size_t index) {
  T v{};
  // A value too short for the index yields a zero T instead of reading past the end: a 3-byte
  // value read as int32 at index 0 needs 4 bytes and gives 0.
  if ((index + 1) * sizeof(T) <= value.size()) std::memcpy(&v, value.data() + index * sizeof(T), sizeof(T));
  return v;
}

// Up to vm numbers (8 bytes), eight to a line; a single value is not repeated.
template <typename T>
void ValueList(std::string& out, const std::vector<std::uint8_t>& value, std::size_t count, std::size_t most,
               bool bytes) {
  // A vm of 0 or less makes most 0, so no list is printed.
  const std::size_t n = std::min(count, most);
  if (n <= 1) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes)
      Append(out, "%02x ", static_cast<unsigned>(ValueAt<std::uint8_t>(value, i)));
    else
      Append(out, "%7d ", static_cast<int>(ValueAt<T>(value, i)));
    if ((i + 1) % 8 == 0) out += "\n";
  }
  out += "\n";
}

void ListInto(std::string& out, const CtnDataSet& dataSet, long vm);

void ValuePart(std::string& out, const CtnDataSet& dataSet, const Collected& e, long vm) {
  const std::size_t most = vm > 0 ? std::size_t(vm) : 0;
  if (e.vr == Vr::SQ) {
    out += "SEQUENCE\n";
    out += "DCM Dump Sequence\n";
    // Each item is listed in full by the same routine, with the same vm.
    for (const CtnDataSet& item : dataSet.Items(e.tag)) ListInto(out, item, vm);
    out += "DCM Dump Sequence Complete\n";
    return;
  }
  if (e.fragments) {
    // Compressed pixel data is not read here either; its fragments are counted.
    Append(out, "Data on disk (%u fragments)\n", *e.fragments);
    return;
  }
  if (e.onDisk) {
    out += "Data on disk\n";
    return;
  }
  switch (e.vr) {
    case Vr::AT: case Vr::SL: case Vr::UL: {
      const auto first = ValueAt<std::int32_t>(e.value, 0);
      // The first value is shown in hex and decimal; an AT gets no further list.
      Append(out, "%8x %d\n", static_cast<unsigned>(first), first);
      if (e.vr != Vr::AT) ValueList<std::int32_t>(out, e.value, e.length / 4, most, false);
      return;
    }
    case Vr::SS: {
      const int first = ValueAt<std::int16_t>(e.value, 0);
      Append(out, "%4x %d\n", static_cast<unsigned>(first), first);
      ValueList<std::int16_t>(out, e.value, e.length / 2, most, false);
      return;
    }
    case Vr::US: {
      const int first = ValueAt<std::uint16_t>(e.value, 0);
      Append(out, "%4x %d\n", static_cast<unsigned>(first), first);
      ValueList<std::uint16_t>(out, e.value, e.length / 2, most, false);
      return;
    }
    case Vr::UN: case Vr::OB:
      // Raw bytes: at most the first 8, in hex, whatever vm is.
      ValueList<std::uint8_t>(out, e.value, e.length, 8, true);
      return;
    case Vr::DD: case Vr::FD: case Vr::FL: case Vr::OT: case Vr::RET: case Vr::OW:
      out += "Unimplemented\n";
      return;
    case Vr::CTX: case Vr::DLM:
      out += "Some unimplemented logic if here\n";
      return;
    default:
      // Any VR code numbered above UT is not rendered.
      if (e.vr > Vr::UT) {
        out += "Some unimplemented logic if here\n";
        return;
      }
      {
        // Up to the first NUL, at most 127 bytes; an empty value has no bytes
        // to look at (and no address to hand to the C string routines).
        const auto end = e.value.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(e.value.size(), 127));
        out.append(e.value.begin(), std::find(e.value.begin(), end, std::uint8_t{0}));
        out += "\n";
      }
  }
}

void ListInto(std::string& out, const CtnDataSet& dataSet, long vm) {
  std::vector<Collected> elements;
  dataSet.ForEach([&](const ListedElement& listed) {
    Collected e;
    e.tag = listed.tag;
    e.vr = listed.vr;
    e.length = listed.length;
    e.description = listed.description;
    e.fragments = listed.fragments;
    e.fragmentBytes = listed.fragmentBytes;
    // Sequences and undefined lengths never get value bytes; their length stays in e.length.
    if (listed.vr != Vr::SQ && listed.length > 0 && listed.length != 0xFFFFFFFFu) {
      if (listed.value == nullptr)
        e.onDisk = true;
      else
        e.value.assign(listed.value, listed.value + listed.length);
    }
    elements.push_back(std::move(e));
  });
  std::uint32_t size = 0;
  (void)dataSet.Size(size);
  out += "\nDCM Dump Elements\n";
  out += "Object type: ELEMENT LIST\n";
  Append(out, "Object size: %ld\n", static_cast<long>(size));
  for (std::size_t i = 0; i < elements.size();) {
    const std::uint32_t group = elements[i].tag >> 16;
    std::size_t end = i;
    std::int64_t groupLength = 0;
    // A group ends at the first element with another group number.
    for (; end < elements.size() && (elements[end].tag >> 16) == group; ++end) {
      const Collected& e = elements[end];
      // Element 0000, the group length itself, does not count. Each other element adds its value
      // length plus 8 header bytes, so lengths 10 and 4 give 30.
      if ((e.tag & 0xFFFF) == 0) continue;
      // An undefined length counts as the bytes its fragments take.
      groupLength += (e.fragments ? static_cast<std::int64_t>(e.fragmentBytes) : std::int64_t{e.length}) + 8;
    }
    Append(out, "Group: %04x, Length: %8d\n", group, static_cast<int>(groupLength));
    for (; i < end; ++i) {
      const Collected& e = elements[i];
      // An undefined length shows as -1, not as 4294967295.
      const long length = e.length == 0xFFFFFFFFu ? -1L : static_cast<long>(e.length);
      Append(out, "%04x %04x %8ld ", e.tag >> 16, e.tag & 0xFFFF, length);
      // The description is right-aligned in 31 columns between double slashes.
      Append(out, "//%31s//", e.description.c_str());
      ValuePart(out, dataSet, e, vm);
    }
  }
  out += "DCM Dump Elements Complete\n\n";
}

}  // namespace

std::string ElementListing::List(const CtnDataSet& dataSet, long vm) {
  std::string out;
  ListInto(out, dataSet, vm);
  return out;
}

std::int32_t ElementListing::WriteFile(const CtnDataSet& dataSet, const char* path) {
  if (path == nullptr) return Result::ListingNotCreated;
  // The deleter closes the file on every return, including the failed write.
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), &std::fclose);
  if (!file) return Result::ListingNotCreated;
  // The listing is a text file of the system it was made for: CR LF line ends.
  std::string text;
  // Lists up to 128 values per element and puts a CR before each LF.
  for (char c : List(dataSet, 128)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) return Result::ListingNotCreated;
  return 0;
}

}  // namespace dicomcore
