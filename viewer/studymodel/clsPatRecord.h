#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "RecordTables.h"

namespace viewer {

class clsStudyRecord;

// Patient attributes of one study entry.
class clsPatRecord : public RecordTables {
 public:
  std::string PatientID;
  std::string PatientNam;
  std::string StudyDate;
  int32_t AccessTime = 0;
  std::string PatientBirthDate;
  std::string PatientSex;
  int16_t liczba = 0;

  // Fills the patient fields from a study record; liczba and the tables stay.
  void Copy(const clsStudyRecord& source);
  int32_t Write2File(std::ostream& out) const;
  int32_t ReadFromFile(std::istream& in);
};

}  // namespace viewer
