/*
 * Keeps a VOI lookup table as the first item of the VOI LUT Sequence of a held data set. Set
 * replaces the whole sequence with one item holding the descriptor, explanation and table. Get
 * reads the descriptor from the first item that has one and the table from the first item with
 * data. Modify only changes descriptor values the caller holds and touches no data set.
 */
#include "HeldLookupTable.h"

#include <cstring>
#include <vector>

#include <dicomcore/ObjectResultCodes.h>
#include <dicomcore/ResultCodes.h>

namespace dicomcore {

namespace {
constexpr std::uint32_t kVoiLutSequence = MakeTag(0x0028, 0x3010);
constexpr std::uint32_t kLutDescriptor = MakeTag(0x0028, 0x3002);
constexpr std::uint32_t kLutExplanation = MakeTag(0x0028, 0x3003);
constexpr std::uint32_t kLutData = MakeTag(0x0028, 0x3006);
}  // namespace

// Replaces any existing sequence by one item with the descriptor's three values, the explanation
// and count 16-bit entries (count*2 bytes). A null table is allowed only with count 0, and the Add
// results are not checked.
std::int32_t HeldLookupTable::Set(CtnDataSet& dataSet, const char* explanation, const std::uint16_t* descriptor,
                                  const std::uint16_t* table, std::int32_t count) {
  if (descriptor == nullptr || count < 0 || (table == nullptr && count > 0)) return Result::InvalidArgument;
  (void)dataSet.Remove(kVoiLutSequence);
  CtnDataSet item;
  if (CtnDataSet::Create(1, item) != kCtnNormal) return Result::NoMemory;
  (void)item.Add(kLutDescriptor, Vr::US, descriptor, 6);
  std::string text = explanation != nullptr ? explanation : "";
  if (text.size() % 2 != 0) text.push_back(' ');  // LO pads with a blank
  (void)item.Add(kLutExplanation, Vr::LO, text.data(), static_cast<std::uint32_t>(text.size()));
  (void)item.Add(kLutData, Vr::US, table, static_cast<std::uint32_t>(count) * 2);
  std::vector<CtnDataSet> items;
  items.push_back(std::move(item));
  (void)dataSet.AddSequence(kVoiLutSequence, std::move(items));
  return 0;
}

// *count comes in as the caller's room in entries and is then overwritten with the descriptor's
// first value, so room must be taken before the loops.
std::int32_t HeldLookupTable::Get(const CtnDataSet& dataSet, std::int16_t* count, std::int16_t* firstMapped,
                                  std::int16_t* bits, std::uint16_t* table) {
  if (count == nullptr || firstMapped == nullptr || bits == nullptr) return Result::InvalidArgument;
  const std::size_t room = *count > 0 ? std::size_t(*count) : 0;
  if (!dataSet.Find(kVoiLutSequence)) return Result::NoVoiLutSequence;
  const std::vector<CtnDataSet> items = dataSet.Items(kVoiLutSequence);
  bool described = false;
  // A descriptor under 6 bytes leaves the outputs unchanged yet still counts as found.
  for (const CtnDataSet& item : items) {
    if (!item.Find(kLutDescriptor)) continue;
    std::vector<std::uint8_t> value;
    if (item.Read(kLutDescriptor, value) != kCtnNormal) return Result::ValueNotReadable;
    if (value.size() >= 6) {
      std::uint16_t d[3];
      std::memcpy(d, value.data(), 6);
      *count = static_cast<std::int16_t>(d[0]);
      *firstMapped = static_cast<std::int16_t>(d[1]);
      *bits = static_cast<std::int16_t>(d[2]);
    }
    described = true;
    break;
  }
  if (!described) return Result::NoLutDescriptor;
  // The table item may differ from the descriptor item. With room 256, a 512-byte table is copied
  // and a 1024-byte one gives LutRoomTooSmall, after the outputs were already set.
  for (const CtnDataSet& item : items) {
    if (!item.Find(kLutData)) continue;
    std::vector<std::uint8_t> value;
    if (item.Read(kLutData, value) != kCtnNormal) return Result::LutTableUnreadable;
    // A table larger than the caller's room is not copied, and says so.
    if (room * 2 < value.size()) return Result::LutRoomTooSmall;
    if (table != nullptr && !value.empty()) std::memcpy(table, value.data(), value.size());
    return Result::Copied;
  }
  return Result::LutDataMissing;
}

// firstMapped 100 with centreShift 3 becomes 85, and count 4096 with widthCut 10 becomes 4076. A
// widthCut whose doubled 16-bit value is zero or negative leaves count alone.
std::int32_t HeldLookupTable::Modify(std::int16_t* count, std::int16_t* firstMapped, std::int32_t centreShift,
                                     std::int32_t widthCut) {
  if (count == nullptr || firstMapped == nullptr) return Result::InvalidArgument;
  *firstMapped = static_cast<std::int16_t>(*firstMapped - 5 * centreShift);
  const auto cut = static_cast<std::int16_t>(2 * widthCut);
  if (cut > 0) *count = static_cast<std::int16_t>(*count - cut);
  return 0;
}

}  // namespace dicomcore
