/*
 * Copies image records and gives them their tagged record-file form. The write and read lists must
 * keep the same order, because the form carries no field names.
 */
#include "clsImageRecord.h"

#include "RecordFile.h"

namespace viewer {

int32_t clsImageRecord::FillRec(const clsImageRecord& source) {
  CopyFields(*this, source);
  // A copy from a record with no frame count ends with NumberOfFr "1".
  if (NumberOfFr.empty()) NumberOfFr.assign(1, '1');
  return 0;
}

// FileStatus, FilePath, liczba and the tables are not written.
int32_t clsImageRecord::Write2File(std::ostream& out) const {
  for (const std::string* text :
       {&SOPInstanc, &SOPclassUI, &ImageNumbe, &ImageDate, &ImageTime, &EchoNumber, &NumberOfFr, &SeriesInst}) {
    RecordFile::WriteText(out, *text);
  }
  RecordFile::WriteLong(out, AccessTime);
  for (const std::string* text : {&ObjectFile, &DeviceName, &ImagePat}) RecordFile::WriteText(out, *text);
  return 0;
}

int32_t clsImageRecord::ReadFromFile(std::istream& in) {
  for (std::string* text :
       {&SOPInstanc, &SOPclassUI, &ImageNumbe, &ImageDate, &ImageTime, &EchoNumber, &NumberOfFr, &SeriesInst}) {
    *text = RecordFile::ReadText(in);
  }
  // ReadLong also accepts a stored 2-byte integer or a numeric text here.
  AccessTime = RecordFile::ReadLong(in);
  for (std::string* text : {&ObjectFile, &DeviceName, &ImagePat}) *text = RecordFile::ReadText(in);
  return 0;
}

}  // namespace viewer
