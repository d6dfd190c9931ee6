/*
 * Copies study records and gives them their tagged record-file form: twelve texts, AccessTime as a
 * long, then five more texts.
 */
#include "clsStudyRecord.h"

#include "RecordFile.h"

namespace viewer {

// The target keeps its own liczba and tables.
void clsStudyRecord::Copy(const clsStudyRecord& source) { CopyFields(*this, source); }

int32_t clsStudyRecord::Write2File(std::ostream& out) const {
  for (const std::string* text : {&StudyInsta, &PatientNam, &StudyDate, &StudyTime, &StudyID, &typ,
                                  &StudyDescr, &AccessionN, &ReferPhysi, &PatientBir, &Sex, &PatientID}) {
    RecordFile::WriteText(out, *text);
  }
  // AccessTime sits between PatientID and PatientAge, and ReadFromFile reads it at the same point.
  RecordFile::WriteLong(out, AccessTime);
  for (const std::string* text :
       {&PatientAge, &PatientWeight, &StudyModality, &StationName, &InstitutionalDepartmentName}) {
    RecordFile::WriteText(out, *text);
  }
  return 0;
}

// A stream that ends early throws std::ios_base::failure, and the fields read before that are
// already replaced.
int32_t clsStudyRecord::ReadFromFile(std::istream& in) {
  for (std::string* text : {&StudyInsta, &PatientNam, &StudyDate, &StudyTime, &StudyID, &typ, &StudyDescr,
                            &AccessionN, &ReferPhysi, &PatientBir, &Sex, &PatientID}) {
    *text = RecordFile::ReadText(in);
  }
  AccessTime = RecordFile::ReadLong(in);
  for (std::string* text :
       {&PatientAge, &PatientWeight, &StudyModality, &StationName, &InstitutionalDepartmentName}) {
    *text = RecordFile::ReadText(in);
  }
  return 0;
}

}  // namespace viewer
