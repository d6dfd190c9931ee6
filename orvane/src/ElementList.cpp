/*
 * Holds DICOM elements as raw byte values keyed by group and element, with helpers that store
 * texts and little-endian integers. It writes them as a flat little-endian stream of tag, 32-bit
 * length and even-padded value. Save writes that stream to a file and returns kFileCreate on any
 * open, write or flush failure, kOk otherwise.
 */
#include <orvane/ElementList.h>

#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>

#include <cstdio>
#include <memory>

namespace orvane {

namespace {

void Put16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Rounds up to even: 5 gives 6, 4 stays 4, 0 stays 0.
std::uint32_t EvenLength(size_t length) { return static_cast<std::uint32_t>((length + 1) & ~size_t(1)); }

}  // namespace

void ElementList::AddText(std::uint16_t group, std::uint16_t element, const std::string& value) {
  AddBytes(group, element, std::vector<unsigned char>(value.begin(), value.end()));
}

void ElementList::AddBytes(std::uint16_t group, std::uint16_t element, std::vector<unsigned char> value) {
  elements_.emplace(Tag{group, element}, std::move(value));
}

void ElementList::AddUint16(std::uint16_t group, std::uint16_t element, std::uint16_t value) {
  std::vector<unsigned char> bytes;
  Put16(bytes, value);
  AddBytes(group, element, std::move(bytes));
}

void ElementList::AddUint32(std::uint16_t group, std::uint16_t element, std::uint32_t value) {
  std::vector<unsigned char> bytes;
  Put32(bytes, value);
  AddBytes(group, element, std::move(bytes));
}

const std::vector<unsigned char>* ElementList::Find(std::uint16_t group, std::uint16_t element) const {
  const auto it = elements_.find(Tag{group, element});
  return it == elements_.end() ? nullptr : &it->second;
}

std::string ElementList::Text(std::uint16_t group, std::uint16_t element) const {
  const auto* value = Find(group, element);
  // A missing element and an empty one both give an empty string.
  return value ? std::string(value->begin(), value->end()) : std::string();
}

std::vector<unsigned char> ElementList::Serialise() const {
  std::vector<unsigned char> out;
  for (auto it = elements_.begin(); it != elements_.end(); ++it) {
    const auto [group, element] = it->first;
    Put16(out, group);
    Put16(out, element);
    // Element 0 is the group length. Its stored value is ignored and replaced by the size of the
    // entries after it in the same group, which expects one group's entries to follow each other.
    if (element == 0) {
      std::uint32_t size = 0;
      for (auto next = std::next(it); next != elements_.end() && next->first.first == group; ++next) {
        // Each following entry adds its 8 header bytes plus its padded value: values of 5 and 2
        // bytes give 14 + 10 = 24.
        size += 8 + EvenLength(next->second.size());
      }
      Put32(out, 4);
      Put32(out, size);
      continue;
    }
    Put32(out, EvenLength(it->second.size()));
    out.insert(out.end(), it->second.begin(), it->second.end());
    // An odd value gets a zero byte: right for UIDs and binary values, and
    // readers trim it from texts.
    if (it->second.size() % 2 != 0) out.push_back(0);
  }
  return out;
}

int ElementList::Save(const std::string& path) const {
  const std::vector<unsigned char> bytes = Serialise();
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    OUTPUTSYSTEMDEBUGSTRING("[Save] - cannot create %s", path.c_str());
    return kFileCreate;
  }
  // The flush makes errors in buffered writes show up before kOk is returned.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0) {
    OUTPUTSYSTEMDEBUGSTRING("[Save] - cannot write %s", path.c_str());
    return kFileCreate;
  }
  return kOk;
}

}  // namespace orvane
