#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "RecordTables.h"

namespace viewer {

// Study attributes of one study entry, as their sources give them.
class clsStudyRecord : public RecordTables {
 public:
  std::string StudyInsta;
  std::string PatientNam;
  std::string StudyDate;
  std::string StudyTime;
  std::string StudyID;
  std::string typ;  // the study type: the modality found on the study record
  std::string StudyDescr;
  std::string AccessionN;
  std::string ReferPhysi;
  std::string PatientBir;
  std::string Sex;
  std::string PatientID;
  int32_t AccessTime = 0;
  std::string PatientAge;
  std::string PatientWeight;
  std::string StudyModality;
  std::string StationName;
  std::string InstitutionalDepartmentName;
  int16_t liczba = 0;

  // Every field but liczba; the tables stay.
  void Copy(const clsStudyRecord& source);
  int32_t Write2File(std::ostream& out) const;
  int32_t ReadFromFile(std::istream& in);
};

}  // namespace viewer
