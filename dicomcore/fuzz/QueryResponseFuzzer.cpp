// The attributes of a C-FIND response identifier as a peer may fill them (any
// bytes, any length), read into a result record of each level the way the
// query exports read them, then copied out as the result exports copy them.
// CTN's own decoding of the PDUs stays outside: the input builds the data set
// through CTN's element calls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CtnDataSet.h"
#include "QueryRecords.h"

#include <testing/DicomMutator.h>

using namespace dicomcore;

namespace {

// Every attribute any level reads.
std::vector<QueryAttribute> AllAttributes() {
  std::vector<QueryAttribute> all;
  for (QueryLevel level : {QueryLevel::Patient, QueryLevel::Study, QueryLevel::Series, QueryLevel::Image}) {
    const auto& table = ResponseTable(level);
    all.insert(all.end(), table.begin(), table.end());
  }
  return all;
}

}  // namespace

// Input: records of (attribute index, length, that many value bytes).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<QueryAttribute> attributes = AllAttributes();
  CtnDataSet identifier;
  if (CtnDataSet::Create(0, identifier) != kCtnNormal) return 0;
  std::size_t at = 0;
  while (at + 2 <= size) {
    const QueryAttribute& attribute = attributes[data[at] % attributes.size()];
    std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    std::string value(reinterpret_cast<const char*>(data + at + 2), length);
    (void)identifier.Modify(MakeTag(attribute.group, attribute.element), attribute.vr, value.data(),
                            static_cast<std::uint32_t>(value.size()));
    at += 2 + length;
  }
  for (QueryLevel level : {QueryLevel::Patient, QueryLevel::Study, QueryLevel::Series, QueryLevel::Image}) {
    auto record = ParseResponse(level, [&](std::uint16_t group, std::uint16_t element, std::size_t width) {
      return LookupTextWithin(identifier, group, element, width);
    });
    if (!record) continue;
    for (std::size_t field = 0; field < record->fields.size(); ++field) {
      // The caller's buffer holds the field's width and the NUL, no more.
      std::vector<char> out(FieldWidth(level, field) + 1);
      const auto& value = record->fields[field];
      if (value.size() + 1 > out.size()) std::abort();
      std::memcpy(out.data(), value.c_str(), value.size() + 1);
    }
  }
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  return testing_fixtures::MutateDicom(testing_fixtures::DicomFraming::QueryRecords, data, size, maxSize, seed);
}
