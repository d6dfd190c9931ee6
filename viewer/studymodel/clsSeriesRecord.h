/*
 * Series attributes as plain fields, with the generic tables inherited from RecordTables.
 */
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "RecordTables.h"

namespace viewer {

// Series attributes.
class clsSeriesRecord : public RecordTables {
 public:
  std::string SeriesInst;
  std::string SeriesNumb;
  std::string SeriesDate;
  std::string SeriesTime;
  std::string SeriesDesc;
  std::string Modality;
  std::string PatientPos;
  std::string ContrastBo;
  std::string StudyInsta;
  // This is stored as a tagged long after the nine texts.
  int32_t AccessTime = 0;
  std::string SeriesPat;
  // It is not part of the record file form, and Copy keeps the target's value.
  int16_t liczba = 0;

  // Every field but liczba; the tables stay.
  void Copy(const clsSeriesRecord& source);
  int32_t Write2File(std::ostream& out) const;
  int32_t ReadFromFile(std::istream& in);
};

}  // namespace viewer
