#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "RecordTables.h"

namespace viewer {

// A patient catalogue record, with its own file form. Bare texts in that
// form carry a 2-byte length before their characters.
class clsPATCATrecord : public RecordTables {
 public:
  int32_t UniqueNo = 0;
  std::string PatientName;
  std::string PatientID;
  std::string FullName;
  std::string LastInArch;
  std::string StudyDate;
  std::string DOB;
  std::string Sex;
  std::string ImageLoc;
  std::string StudyDescr;
  std::string ReferPhysi;
  std::string typ;
  std::string StudyID;
  std::string StudyUID;
  int16_t liczba = 0;

  using RecordTables::vTbl;
  // An index outside 1..32 is ignored here.
  void vTbl(int16_t index, TableValue value);
  int32_t ClearTables() { return RecordTables::ClearTables(-1); }
  int32_t Write2File(std::ostream& out) const;
  int32_t ReadFromFile(std::istream& in);
};

}  // namespace viewer
