/*
 * Single-element reads that map CTN's outcome to the image codes: ReadValue checks presence before
 * reading and turns a failed read or a failed allocation into its code, and FirstUs builds on
 * ReadValue.
 */
#include "ElementReader.h"

#include <new>

#include <dicomcore/ResultCodes.h>

namespace dicomcore {

std::int32_t ElementReader::ReadValue(const CtnDataSet& dataSet, std::uint32_t tag,
                                      std::vector<std::uint8_t>& value) {
  if (!dataSet.Find(tag)) return Result::ElementMissing;
  try {
    if (dataSet.Read(tag, value) != kCtnNormal) return Result::ValueNotReadable;
  } catch (const std::bad_alloc&) {
    return Result::NoMemory;
  }
  return 0;
}

std::int32_t ElementReader::FirstUs(const CtnDataSet& dataSet, std::uint32_t tag) {
  std::vector<std::uint8_t> value;
  const std::int32_t read = ReadValue(dataSet, tag, value);
  if (read != 0) return read;
  if (value.size() < 2) return Result::ValueNotReadable;
  // Little-endian: the bytes 0x00 0x02 give 512.
  return value[0] | (value[1] << 8);
}

std::int32_t ElementReader::Length(const CtnDataSet& dataSet, std::uint32_t tag) {
  const auto found = dataSet.Find(tag);
  if (!found) return -1;
  return static_cast<std::int32_t>(found->length);
}

}  // namespace dicomcore
