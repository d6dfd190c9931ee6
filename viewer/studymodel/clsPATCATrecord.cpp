/*
 * Writes and reads the patient catalogue form: untagged fields first, then the full tables. Each
 * table value carries its own type code for its variant alternative. The long and text codes come
 * from the record file, and local codes cover empty, null and double. Write and read walk the same
 * order: UniqueNo, thirteen texts, liczba, then 32 values, 32 names and 32 type codes.
 */
#include "clsPATCATrecord.h"

#include <istream>
#include <ostream>
#include <stdexcept>

#include "RecordFile.h"

namespace viewer {

namespace {

// These are codes for the alternatives that have no record file type.
constexpr int16_t kEmpty = 0;
constexpr int16_t kNull = 1;
constexpr int16_t kDouble = 5;

void WriteValue(std::ostream& out, const TableValue& value) {
  if (std::holds_alternative<std::monostate>(value)) {
    RecordFile::WriteBareInt16(out, kEmpty);
  } else if (std::holds_alternative<TableNull>(value)) {
    RecordFile::WriteBareInt16(out, kNull);
  } else if (const auto* number = std::get_if<int32_t>(&value)) {
    // WriteLong emits the long type code and 4 bytes, which ReadValue reads back as a code and
    // then a bare int32.
    RecordFile::WriteLong(out, *number);
  } else if (const auto* real = std::get_if<double>(&value)) {
    RecordFile::WriteBareInt16(out, kDouble);
    out.write(reinterpret_cast<const char*>(real), sizeof *real);  // IEEE 754, little-endian hosts
  } else {
    // A text goes out as type 8, its 2-byte length and its code page 1250 bytes.
    RecordFile::WriteText(out, std::get<std::string>(value));
  }
}

// Type code 2 or any other unknown code throws here, unlike in ReadLong.
TableValue ReadValue(std::istream& in) {
  switch (RecordFile::ReadBareInt16(in)) {
    case kEmpty:
      return std::monostate{};
    case kNull:
      return TableNull{};
    case RecordFile::kLongType:
      return RecordFile::ReadBareInt32(in);
    case kDouble: {
      double real = 0;
      // The 8 bytes come back in host order, matching the write.
      in.read(reinterpret_cast<char*>(&real), sizeof real);
      return real;
    }
    case RecordFile::kTextType:
      return RecordFile::ReadBareText(in);
    default:
      throw std::runtime_error("Type mismatch");
  }
}

}  // namespace

void clsPATCATrecord::vTbl(int16_t index, TableValue value) {
  // Returns before the base Slot check, which would throw.
  if (index < 1 || index > kSize) return;
  RecordTables::vTbl(index, std::move(value));
}

// Any text over 65535 bytes throws std::length_error, and the stream may then hold only part of
// the record.
int32_t clsPATCATrecord::Write2File(std::ostream& out) const {
  RecordFile::WriteBareInt32(out, UniqueNo);
  for (const std::string* text : {&PatientName, &PatientID, &FullName, &LastInArch, &StudyDate, &DOB, &Sex,
                                  &ImageLoc, &StudyDescr, &ReferPhysi, &typ, &StudyID, &StudyUID}) {
    RecordFile::WriteBareText(out, *text);
  }
  RecordFile::WriteBareInt16(out, liczba);
  for (const auto& value : values_) WriteValue(out, value);
  for (const auto& name : names_) RecordFile::WriteBareText(out, name);
  for (int16_t type : types_) RecordFile::WriteBareInt16(out, type);
  return 0;
}

// Fields are replaced one by one, so a throw partway leaves the record partly overwritten.
int32_t clsPATCATrecord::ReadFromFile(std::istream& in) {
  UniqueNo = RecordFile::ReadBareInt32(in);
  for (std::string* text : {&PatientName, &PatientID, &FullName, &LastInArch, &StudyDate, &DOB, &Sex, &ImageLoc,
                            &StudyDescr, &ReferPhysi, &typ, &StudyID, &StudyUID}) {
    *text = RecordFile::ReadBareText(in);
  }
  liczba = RecordFile::ReadBareInt16(in);
  // The read values replace whatever the tables held; the type codes are taken as stored.
  for (auto& value : values_) value = ReadValue(in);
  for (auto& name : names_) name = RecordFile::ReadBareText(in);
  for (auto& type : types_) type = RecordFile::ReadBareInt16(in);
  return 0;
}

}  // namespace viewer
