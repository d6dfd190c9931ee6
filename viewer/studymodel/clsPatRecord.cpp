/*
 * Fills a patient record from a study record and gives it its tagged record-file form.
 */
#include "clsPatRecord.h"

#include "RecordFile.h"
#include "clsStudyRecord.h"

namespace viewer {

// The field names differ between the two records: PatientBir goes to PatientBirthDate and Sex to
// PatientSex.
void clsPatRecord::Copy(const clsStudyRecord& source) {
  PatientID = source.PatientID;
  PatientNam = source.PatientNam;
  StudyDate = source.StudyDate;
  AccessTime = source.AccessTime;
  PatientBirthDate = source.PatientBir;
  PatientSex = source.Sex;
}

// The order is ID, name, study date, AccessTime, birth date, sex; ReadFromFile must follow it
// exactly.
int32_t clsPatRecord::Write2File(std::ostream& out) const {
  RecordFile::WriteText(out, PatientID);
  RecordFile::WriteText(out, PatientNam);
  RecordFile::WriteText(out, StudyDate);
  RecordFile::WriteLong(out, AccessTime);
  RecordFile::WriteText(out, PatientBirthDate);
  RecordFile::WriteText(out, PatientSex);
  return 0;
}

int32_t clsPatRecord::ReadFromFile(std::istream& in) {
  PatientID = RecordFile::ReadText(in);
  PatientNam = RecordFile::ReadText(in);
  StudyDate = RecordFile::ReadText(in);
  AccessTime = RecordFile::ReadLong(in);
  PatientBirthDate = RecordFile::ReadText(in);
  PatientSex = RecordFile::ReadText(in);
  return 0;
}

}  // namespace viewer
