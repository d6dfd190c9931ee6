/*
 * Copies series records and gives them their tagged record-file form: nine texts, AccessTime as a
 * long, then SeriesPat.
 */
#include "clsSeriesRecord.h"

#include "RecordFile.h"

namespace viewer {

// The target keeps its own liczba and tables.
void clsSeriesRecord::Copy(const clsSeriesRecord& source) { CopyFields(*this, source); }

int32_t clsSeriesRecord::Write2File(std::ostream& out) const {
  for (const std::string* text : {&SeriesInst, &SeriesNumb, &SeriesDate, &SeriesTime, &SeriesDesc, &Modality,
                                  &PatientPos, &ContrastBo, &StudyInsta}) {
    RecordFile::WriteText(out, *text);
  }
  // The long sits between the texts, and reading expects it in the same place.
  RecordFile::WriteLong(out, AccessTime);
  RecordFile::WriteText(out, SeriesPat);
  return 0;
}

int32_t clsSeriesRecord::ReadFromFile(std::istream& in) {
  for (std::string* text : {&SeriesInst, &SeriesNumb, &SeriesDate, &SeriesTime, &SeriesDesc, &Modality,
                            &PatientPos, &ContrastBo, &StudyInsta}) {
    *text = RecordFile::ReadText(in);
  }
  // ReadLong also accepts a stored 2-byte integer or a numeric text.
  AccessTime = RecordFile::ReadLong(in);
  SeriesPat = RecordFile::ReadText(in);
  return 0;
}

}  // namespace viewer
